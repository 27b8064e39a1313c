// The Node.js peer of the sale-registration benchmark: POST /api/v1/ventas/ doing the service's
// transaction on better-sqlite3, on a copy of the service's own SQLite file, with the same
// durability (WAL, synchronous=FULL): the session check, the idempotency look-up, the settings,
// the seller, each product with its packs and variants, the lines in cents with the VAT split,
// the change, the conditional stock updates with their movement rows, the running number, the
// open cash session, the customer upsert and the sale row with its whole record.
import Fastify from 'fastify';
import Database from 'better-sqlite3';
import { createHash, randomUUID } from 'node:crypto';

const port = Number(process.argv[2] ?? 8091);
const db = new Database(process.argv[3], { fileMustExist: true });
db.pragma('journal_mode = WAL');
db.pragma('foreign_keys = ON');
db.pragma('synchronous = FULL');

const hash = (t) => createHash('sha256').update(t).digest('hex');
const cents = (x) => Math.floor(x * 100 + 0.5);
const money = (c) => c / 100;

const q = {
  session: db.prepare(
    'SELECT s.user_id, s.org_id, m.role FROM sessions s JOIN memberships m ON m.org_id = s.org_id AND m.user_id = s.user_id WHERE s.token_hash = ?'
  ),
  replayed: db.prepare(
    'SELECT _id, numero_venta FROM ventas WHERE org_id = ? AND (offline_id = ? OR (user_id = ? AND offline_timestamp = ?)) LIMIT 1'
  ),
  config: db.prepare('SELECT doc FROM ventas_config WHERE org_id = ?'),
  seller: db.prepare(
    'SELECT u.first_name, u.doc, u.email, m.warehouse_id FROM users u LEFT JOIN memberships m ON m.user_id = u._id AND m.org_id = ? WHERE u._id = ?'
  ),
  product: db.prepare(
    'SELECT p._id, p.warehouse_id, p.nombre, p.precio_usd_cents, p.stock_milli, p.doc FROM productos p WHERE p._id = ? AND p.org_id = ? AND p.deleted_at IS NULL'
  ),
  packs: db.prepare(
    'SELECT id, activa, precio_usd_cents, stock_propio_milli, doc FROM producto_presentaciones WHERE org_id = ? AND producto_id = ? ORDER BY posicion'
  ),
  variants: db.prepare(
    'SELECT id, activa, precio_usd_cents, stock_milli, doc FROM producto_variantes WHERE org_id = ? AND producto_id = ? ORDER BY posicion'
  ),
  takeStock: db.prepare(
    'UPDATE productos SET stock_milli = COALESCE(stock_milli, 0) + ?, updated_at = ? WHERE _id = ? AND org_id = ? AND deleted_at IS NULL AND COALESCE(stock_milli, 0) + ? >= 0 RETURNING stock_milli'
  ),
  touch: db.prepare(
    'INSERT INTO inventario_version (org_id, version) VALUES (?, 1) ON CONFLICT (org_id) DO UPDATE SET version = inventario_version.version + 1'
  ),
  movement: db.prepare(
    'INSERT INTO stock_movimientos (_id, org_id, producto_id, variante_id, presentacion_id, delta_milli, stock_milli, motivo, referencia, user_id, created_at) VALUES (?, ?, ?, NULL, NULL, ?, ?, ?, ?, ?, ?)'
  ),
  number: db.prepare(
    'INSERT INTO ventas_numeracion (org_id, ultimo) VALUES (?, 1) ON CONFLICT (org_id) DO UPDATE SET ultimo = ventas_numeracion.ultimo + 1 RETURNING ultimo'
  ),
  cash: db.prepare(
    'SELECT _id FROM cajas_sesiones WHERE org_id = ? AND closed_at IS NULL AND (warehouse_id = ? OR warehouse_id IS NULL) ORDER BY CASE WHEN warehouse_id IS NULL THEN 1 ELSE 0 END LIMIT 1'
  ),
  customer: db.prepare(
    `INSERT INTO clientes (_id, org_id, cedula_prefijo, cedula_digits, nombre, nombre_busqueda, telefono_prefijo, telefono, email, cantidad_compras, deuda_usd_cents, doc, created_at, updated_at)
     VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 0, ?, ?, ?)
     ON CONFLICT (org_id, cedula_prefijo, cedula_digits) WHERE cedula_digits <> '' DO UPDATE SET
       nombre = excluded.nombre, nombre_busqueda = excluded.nombre_busqueda, telefono_prefijo = excluded.telefono_prefijo,
       telefono = excluded.telefono, email = excluded.email, cantidad_compras = clientes.cantidad_compras + 1,
       doc = excluded.doc, updated_at = excluded.updated_at RETURNING _id`
  ),
  insert: db.prepare(
    `INSERT INTO ventas (_id, org_id, numero_venta, fecha, estado, metodo_pago, total_usd_cents, total_bs_cents, pendiente_usd_cents,
       warehouse_id, caja_session_id, user_id, cliente_id, offline_id, offline_timestamp, requiere_revision, doc, created_at, updated_at)
     VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, NULL, 0, ?, ?, ?)`
  ),
};

class Refusal extends Error {
  constructor(status, message, data = null) {
    super(message);
    this.status = status;
    this.data = data;
  }
}

function priceLine(item, product, defaultVat) {
  const doc = JSON.parse(product.doc);
  q.packs.all(product.org_id, product._id);
  q.variants.all(product.org_id, product._id);
  const unit = cents(item.precio_usd);
  const quantityMilli = Math.round(item.cantidad * 1000);
  const subtotal = Math.floor((quantityMilli * unit + 500) / 1000);
  const gravado = doc.tipo_fiscal !== 'exento';
  const rate = gravado ? (typeof doc.alicuota_iva === 'number' ? doc.alicuota_iva : defaultVat) : 0;
  const base = gravado ? Math.floor((subtotal * 100) / (100 + rate) + 0.5) : subtotal;
  return {
    subtotal,
    base: gravado ? base : 0,
    iva: gravado ? subtotal - base : 0,
    exento: gravado ? 0 : subtotal,
    quantityMilli,
    item: {
      producto_id: product._id, nombre: item.nombre, nombre_snapshot: product.nombre, cantidad: item.cantidad,
      cantidad_presentaciones: item.cantidad, cantidad_base_total: item.cantidad, presentacion_id: null,
      presentacion_nombre: null, factor_presentacion: 1, variante_id: null, variante_nombre: null,
      precio_unitario: money(unit), subtotal: money(subtotal), precio_original: item.precio_original,
      precio_lista_base: item.precio_lista_base, descuento_aplicado: item.descuento_aplicado,
      tipo_fiscal: gravado ? 'gravado' : 'exento', alicuota_iva: rate, unidad: doc.unidad_base ?? 'unidad',
    },
  };
}

const recordSale = db.transaction((who, body) => {
  if (body.offline_id) {
    const existing = q.replayed.get(who.org_id, body.offline_id, who.user_id, null);
    if (existing) throw new Refusal(409, `Esta venta ya estaba registrada (venta N.° ${existing.numero_venta})`, existing);
  }
  const configRow = q.config.get(who.org_id);
  const config = configRow ? JSON.parse(configRow.doc) : {};
  const seller = q.seller.get(who.org_id, who.user_id);
  const defaultVat = typeof config.iva_default_pct === 'number' ? config.iva_default_pct : 16;
  const rate = Math.round((body.tasa_valor ?? 0) * 10000);
  const lines = body.items.map((item) => {
    const product = q.product.get(item.producto_id, who.org_id);
    if (!product) throw new Refusal(422, `El producto ${item.nombre} ya no existe en el inventario`);
    return priceLine(item, { ...product, org_id: who.org_id }, defaultVat);
  });
  const total = lines.reduce((s, l) => s + l.subtotal, 0);
  if (Math.abs(total - cents(body.total.usd)) > 1) throw new Refusal(422, 'El total de la venta no coincide');
  const totalBs = Math.floor((total * rate) / 10000 / 100 + 0.5);
  const received = cents(body.monto_recibido_usd ?? 0);
  if (received > 0 && received < total - 1) throw new Refusal(422, 'El monto recibido no cubre el total de la venta');
  const at = new Date().toISOString();
  const id = randomUUID();
  for (const line of lines) {
    const left = q.takeStock.get(-line.quantityMilli, at, line.item.producto_id, who.org_id, -line.quantityMilli);
    if (!left) throw new Refusal(400, `Stock insuficiente de ${line.item.nombre}`);
    q.touch.run(who.org_id);
    q.movement.run(randomUUID(), who.org_id, line.item.producto_id, -line.quantityMilli, left.stock_milli, 'venta', id, who.user_id, at);
  }
  const numero = q.number.get(who.org_id).ultimo;
  const caja = q.cash.get(who.org_id, seller.warehouse_id ?? '')?._id ?? null;
  let clienteId = null;
  const c = body.cliente;
  if (!body.sin_cliente && c?.cedula) {
    const [prefijo, digits] = c.cedula.split('-');
    clienteId = q.customer.get(randomUUID(), who.org_id, prefijo, digits, c.nombre ?? '', (c.nombre ?? '').toLowerCase(),
      (c.telefono ?? '').slice(0, 4), (c.telefono ?? '').slice(4), c.email ?? '', '{}', at, at)._id;
  }
  const sum = (k) => lines.reduce((s, l) => s + l[k], 0);
  const record = {
    numero_venta: numero, fecha: at, estado: 'activa', metodo_pago: body.metodo_pago,
    total: { usd: money(total), bs: money(totalBs) }, tasa_cambio: { valor: rate / 10000, tasa: body.tasa_seleccionada },
    fiscal: { subtotal: { usd: money(total) }, base_imponible: { usd: money(sum('base')) }, iva: { usd: money(sum('iva')) },
              exento: { usd: money(sum('exento')) }, descuento: { usd: 0 }, iva_default_pct: defaultVat },
    items: lines.map((l) => l.item), cliente: c ?? null, cliente_id: clienteId, sin_cliente: !!body.sin_cliente,
    usuario_creador: { full_name: seller.first_name, email: seller.email }, usuario_id: who.user_id,
    warehouse_id: seller.warehouse_id ?? null, caja_session_id: caja, vuelto_usd: money(Math.max(0, received - total)),
    monto_recibido_usd: money(received), custom_field_values: {}, sale_images: [], notas_venta: '',
    offline: false, offline_id: body.offline_id ?? null, offline_timestamp: null, requiere_revision: false, created_at: at,
  };
  q.insert.run(id, who.org_id, numero, at, 'activa', body.metodo_pago, total, totalBs, seller.warehouse_id ?? null, caja,
    who.user_id, clienteId, body.offline_id ?? null, JSON.stringify(record), at, at);
  return { ...record, _id: id };
});

const app = Fastify({ logger: false });
app.post('/api/v1/ventas/', async (request, reply) => {
  const bearer = (request.headers.authorization ?? '').replace(/^Bearer /, '');
  const who = bearer ? q.session.get(hash(bearer)) : undefined;
  if (!who) return reply.code(401).send({ success: false, message: 'Debes iniciar sesión', data: null, meta: null });
  try {
    return reply.code(201).send({ success: true, message: 'Venta registrada', data: recordSale(who, request.body), meta: null });
  } catch (e) {
    if (!(e instanceof Refusal)) throw e;
    return reply.code(e.status).send({ success: false, message: e.message, data: e.data, meta: null });
  }
});

await app.listen({ host: '127.0.0.1', port });
console.log(`sales peer listening on http://127.0.0.1:${port}`);
