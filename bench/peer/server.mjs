// A minimal Node.js peer answering the same endpoints with the same envelope,
// on better-sqlite3, so the service's figures have a yardstick measured in the same run.
// `/auth/me` does the same reads as the service: the session by token hash with its
// membership, the user by id, and the person's organizations.
import Fastify from 'fastify';
import Database from 'better-sqlite3';
import { createHash } from 'node:crypto';
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const port = Number(process.argv[2] ?? 8090);
const token = process.argv[3] ?? '';
const dir = mkdtempSync(join(tmpdir(), 'negova-peer-'));
const db = new Database(join(dir, 'peer.db'));
db.pragma('journal_mode = WAL');
db.exec(`
  CREATE TABLE users (_id TEXT PRIMARY KEY, email TEXT UNIQUE, first_name TEXT, default_organization_id TEXT, created_at TEXT);
  CREATE TABLE organizations (_id TEXT PRIMARY KEY, name TEXT, subscription_plan TEXT, doc TEXT);
  CREATE TABLE memberships (org_id TEXT, user_id TEXT, role TEXT, warehouse_id TEXT, PRIMARY KEY (org_id, user_id));
  CREATE TABLE sessions (_id TEXT PRIMARY KEY, token_hash TEXT UNIQUE, user_id TEXT, org_id TEXT, last_activity_at TEXT);
`);
const hash = (t) => createHash('sha256').update(t).digest('hex');
const now = new Date().toISOString();
db.prepare('INSERT INTO users VALUES (?, ?, ?, ?, ?)').run('u1', 'demo@negova.app', 'Demo', 'o1', now);
db.prepare('INSERT INTO organizations VALUES (?, ?, ?, ?)').run('o1', 'Negocio de Demo', 'starter', '{"modules":[]}');
db.prepare('INSERT INTO memberships VALUES (?, ?, ?, ?)').run('o1', 'u1', 'owner', null);
db.prepare('INSERT INTO sessions VALUES (?, ?, ?, ?, ?)').run('s1', hash(token), 'u1', 'o1', now);

const ping = db.prepare('SELECT 1 AS ok');
const sessionByToken = db.prepare(
  'SELECT s._id, s.user_id, s.org_id, m.role FROM sessions s LEFT JOIN memberships m ON m.org_id = s.org_id AND m.user_id = s.user_id WHERE s.token_hash = ?'
);
const userById = db.prepare('SELECT _id, email, first_name, default_organization_id, created_at FROM users WHERE _id = ?');
const organizationsOf = db.prepare(
  'SELECT m.org_id, o.name, o.subscription_plan, o.doc, m.role, m.warehouse_id FROM memberships m JOIN organizations o ON o._id = m.org_id WHERE m.user_id = ?'
);

const envelope = (data, meta = null) => ({ success: true, message: '', data, meta });
const app = Fastify({ logger: false });

app.get('/api/v1/health', async () => {
  ping.get();
  return envelope({ status: 'ok', version: 'peer', database: 'sqlite' });
});

app.get('/api/v1/auth/me', async (request, reply) => {
  const bearer = (request.headers.authorization ?? '').replace(/^Bearer /, '');
  const session = bearer ? sessionByToken.get(hash(bearer)) : undefined;
  if (!session) return reply.code(401).send({ success: false, message: 'Debes iniciar sesión', data: null, meta: null });
  const user = userById.get(session.user_id);
  const organizations = organizationsOf.all(session.user_id);
  const current = organizations.find((o) => o.org_id === session.org_id);
  return envelope({
    user: { _id: user._id, id: user._id, email: user.email, name: user.first_name, first_name: user.first_name,
            created_at: user.created_at, default_organization_id: user.default_organization_id },
    organization: current ? { _id: current.org_id, name: current.name, subscription_plan: current.subscription_plan,
                              ...JSON.parse(current.doc) } : null,
    organizations: organizations.map((o) => ({ organization_id: o.org_id, organization_name: o.name,
                                               subscription_plan: o.subscription_plan })),
    permissions: ['*'],
    role: session.role,
    modules: [],
    warehouse_id: current?.warehouse_id ?? null,
    cocina_puede_gestionar_stock: false,
    mesero_puede_cobrar: false,
  });
});

// The offline download, answered from the service's own SQLite file (opened read-only): the
// same session check, count, page, packs and variants, warehouses and product JSON. It skips the
// value summary the service adds, so it does a little less work than the service.
const catalogue = process.argv[4];
if (catalogue) {
  const store = new Database(catalogue, { readonly: true, fileMustExist: true });
  const session = store.prepare(
    'SELECT s.user_id, s.org_id FROM sessions s JOIN memberships m ON m.org_id = s.org_id AND m.user_id = s.user_id WHERE s.token_hash = ?'
  );
  const live = 'FROM productos p WHERE p.org_id = ? AND p.deleted_at IS NULL';
  const count = store.prepare(`SELECT COUNT(*) AS n ${live}`);
  const page = store.prepare(
    `SELECT p._id, p.warehouse_id, p.nombre, p.precio_usd_cents, p.precio_bs_cents, p.costo_usd_micros, p.costo_bs_micros,
            p.stock_milli, p.stock_minimo_milli, p.sold_by_weight, p.doc, p.created_at, p.updated_at
     ${live} ORDER BY p.nombre_orden, p._id LIMIT ? OFFSET ?`
  );
  const packs = store.prepare(
    'SELECT producto_id, stock_propio_milli, doc FROM producto_presentaciones WHERE org_id = ? AND producto_id IN (SELECT value FROM json_each(?)) ORDER BY producto_id, posicion'
  );
  const variants = store.prepare(
    'SELECT producto_id, stock_milli, doc FROM producto_variantes WHERE org_id = ? AND producto_id IN (SELECT value FROM json_each(?)) ORDER BY producto_id, posicion'
  );
  const warehouses = store.prepare(
    'SELECT _id, nombre, is_default FROM almacenes WHERE org_id = ? ORDER BY is_default DESC, nombre, _id'
  );
  const perWarehouse = store.prepare(`SELECT p.warehouse_id, COUNT(*) AS n ${live} GROUP BY p.warehouse_id`);
  const columns = store.prepare('SELECT doc FROM producto_columnas WHERE org_id = ?');
  const cost = (micros) => (micros === null ? null : micros / 1e6);
  const quantity = (milli) => (milli === null ? null : milli / 1000);

  const product = (r, children) => {
    const { custom = {}, ...doc } = JSON.parse(r.doc);
    const usd = r.precio_usd_cents / 100;
    const bs = r.precio_bs_cents / 100;
    return {
      ...doc,
      _id: r._id,
      nombre: r.nombre,
      warehouse_id: r.warehouse_id,
      precio_usd: usd,
      precio_bs: bs,
      precio: { usd, bs },
      costo_usd: cost(r.costo_usd_micros),
      costo_bs: cost(r.costo_bs_micros),
      costo: { $: cost(r.costo_usd_micros), bs: cost(r.costo_bs_micros) },
      stock: quantity(r.stock_milli),
      stock_minimo: quantity(r.stock_minimo_milli),
      sold_by_weight: r.sold_by_weight !== 0,
      presentaciones: children.packs,
      variantes: children.variants,
      ...custom,
      created_at: r.created_at,
      updated_at: r.updated_at,
    };
  };

  app.get('/api/v1/productos/', async (request, reply) => {
    const bearer = (request.headers.authorization ?? '').replace(/^Bearer /, '');
    const who = bearer ? session.get(hash(bearer)) : undefined;
    if (!who) return reply.code(401).send({ success: false, message: 'Debes iniciar sesión', data: null, meta: null });
    const perPage = Math.min(Number(request.query.per_page ?? 20), 2500);
    const pageNumber = Math.max(Number(request.query.page ?? 1), 1);
    const total = count.get(who.org_id).n;
    const rows = page.all(who.org_id, perPage, (pageNumber - 1) * perPage);
    const children = new Map(rows.map((r) => [r._id, { packs: [], variants: [] }]));
    const ids = JSON.stringify(rows.map((r) => r._id));
    for (const p of packs.all(who.org_id, ids)) {
      const entry = JSON.parse(p.doc);
      if (p.stock_propio_milli !== null) entry.stock_propio = quantity(p.stock_propio_milli);
      children.get(p.producto_id).packs.push(entry);
    }
    for (const v of variants.all(who.org_id, ids)) {
      children.get(v.producto_id).variants.push({ ...JSON.parse(v.doc), stock: quantity(v.stock_milli) });
    }
    const counts = new Map(perWarehouse.all(who.org_id).map((w) => [w.warehouse_id, w.n]));
    const config = columns.get(who.org_id);
    return envelope({
      products: rows.map((r) => product(r, children.get(r._id))),
      warehouses: warehouses.all(who.org_id).map((w) => ({
        _id: w._id, nombre: w.nombre, is_default: w.is_default !== 0, product_count: counts.get(w._id) ?? 0,
      })),
      column_config: config ? JSON.parse(config.doc) : { column_order: [], hidden_columns: [], custom_columns: [] },
      selected_warehouse_id: null,
      name_warehouse: null,
      valor_inventario: null,
    }, { page: pageNumber, per_page: perPage, total, pages: Math.ceil(total / perPage) });
  });
}

await app.listen({ host: '127.0.0.1', port });
console.log(`peer listening on http://127.0.0.1:${port}`);
