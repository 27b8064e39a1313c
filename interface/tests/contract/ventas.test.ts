// Registering sales through the real client: the answered record and the one read back, a replay
// of the same sale, stock refusals and reviewed offline replays, the customer a credit sale
// leaves behind, and the shared mixed-payment cases priced by the screen's own rule.
import { randomUUID } from 'node:crypto';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
	api,
	ApiError,
	buildQuery,
	productosApi,
	setApiBase,
	ventasApi,
	type FetchFn,
	type Payload,
	type Venta,
	type VentaItemRequest,
	type VentaRequest
} from '$lib/core/api';
import { toBs } from '$lib/core/money';
import { mixedPagos } from '$lib/sales/checkout/mixed-payment';
import { moneyCases, rows } from '$lib/sales/checkout/test-support';
import { signedUpOwner, statusOf } from './auth-support';
import { databaseKinds, startService, type RunningService } from './harness';

interface Producto {
	_id: string;
	nombre: string;
	stock: number | null;
}

/** `cantidad` units at `precio` dollars each, as the cart sends a line. */
const line = (p: Producto, cantidad: number, precio: number): VentaItemRequest => ({
	producto_id: p._id,
	nombre: p.nombre,
	cantidad,
	cantidad_presentaciones: cantidad,
	presentacion_id: null,
	variante_id: null,
	precio_usd: precio,
	precio_original: precio,
	descuento_aplicado: 0,
	precio_lista_base: precio
});

/** A paid cash sale of `items` totalling `usd` at `rate`, with a new idempotency id. */
function sale(
	items: VentaItemRequest[],
	usd: number,
	rate: number,
	over: Partial<VentaRequest> = {}
): VentaRequest {
	return {
		total: { usd, bs: toBs(usd, rate) ?? 0 },
		items,
		metodo_pago: 'efectivo',
		estado_venta: 'activa',
		sin_cliente: true,
		tasa_seleccionada: 'oficial',
		...(rate > 0 ? { tasa_valor: rate } : {}),
		offline_id: randomUUID(),
		...over
	};
}

describe.each(databaseKinds())('registering sales on %s', (database) => {
	let service: RunningService;
	let owner: FetchFn;
	/** Counted stock of 5, VAT-exempt. */
	let harina: Producto;
	/** Plenty of stock, VAT at 8.5 %. */
	let aceite: Producto;

	const register = async (body: Payload) => (await ventasApi.create(body, owner)).data as Venta;
	const stockOf = async (p: Producto) =>
		((await productosApi.get(p._id, owner)).data as Producto).stock;

	beforeAll(async () => {
		service = await startService({ database });
		setApiBase(service.url);
		owner = await signedUpOwner(service, `duena.caja.${database}@example.com`);
		const create = async (body: Payload) =>
			(await productosApi.create(body, owner)).data as Producto;
		harina = await create({
			nombre: 'Harina PAN',
			precio_usd: 5.4,
			precio_bs: 216,
			tipo_fiscal: 'exento',
			stock: 5
		});
		aceite = await create({
			nombre: 'Aceite Vatel',
			precio_usd: 10,
			precio_bs: 400,
			tipo_fiscal: 'gravado',
			alicuota_iva: 8.5,
			stock: 500
		});
	});
	afterAll(() => service?.stop());

	describe('one sale, one number', () => {
		// $10 in cash at 40 paid with $20; the line carries VAT at 8.5 %.
		const cash = () =>
			sale([line(aceite, 1, 10)], 10, 40, { monto_recibido_usd: 20, offline_id: 'caja-1' });

		it('answers the recorded cash sale with its change and VAT, and reads it back alike', async () => {
			const answer = await ventasApi.create(cash(), owner);
			expect(answer.message).toBe('Venta registrada exitosamente');
			const venta = answer.data as Venta;
			expect(venta).toMatchObject({
				numero_venta: 1,
				estado: 'activa',
				metodo_pago: 'efectivo',
				total: { usd: 10, bs: 400 },
				tasa_cambio: { valor: 40 },
				vuelto_usd: 10,
				monto_recibido_usd: 20,
				offline_id: 'caja-1',
				requiere_revision: false,
				fiscal: {
					subtotal: { usd: 10, bs: 400 },
					base_imponible: { usd: 9.22 },
					iva: { usd: 0.78 },
					exento: { usd: 0 }
				}
			});
			expect(venta.items).toEqual([
				expect.objectContaining({
					producto_id: aceite._id,
					nombre: 'Aceite Vatel',
					cantidad: 1,
					precio_unitario: 10,
					subtotal: 10,
					tipo_fiscal: 'gravado',
					alicuota_iva: 8.5
				})
			]);
			expect((await ventasApi.get(venta._id, owner)).data).toEqual(venta);
			expect(await stockOf(aceite)).toBe(499);
		});

		it('answers a replay of the same sale 409 with the stored one, and uses no number', async () => {
			const refusal = await ventasApi.create(cash(), owner).catch((e: unknown) => e);
			expect(refusal).toBeInstanceOf(ApiError);
			expect(refusal).toMatchObject({
				status: 409,
				message: 'Esta venta ya estaba registrada (venta N.° 1)',
				data: { _id: expect.stringMatching(/^[0-9a-f]{24}$/), numero_venta: 1 }
			});
			expect(await stockOf(aceite)).toBe(499);

			const next = await register(sale([line(harina, 3, 5.4)], 16.2, 40));
			expect(next.numero_venta).toBe(2);
			expect(await stockOf(harina)).toBe(2);
		});
	});

	describe('stock', () => {
		const short = () => sale([line(harina, 3, 5.4)], 16.2, 40, { offline_id: 'corta-1' });

		it('refuses an online sale short of stock, naming the product, and changes nothing', async () => {
			const refusal = await ventasApi.create(short(), owner).catch((e: unknown) => e);
			expect(refusal).toMatchObject({
				status: 400,
				message: 'Stock insuficiente de Harina PAN: disponible 2',
				data: { reason: 'insufficient_stock' }
			});
			expect(await stockOf(harina)).toBe(2);
		});

		it('records a replayed sale short of stock, below zero and flagged for review', async () => {
			// Made offline yesterday: the queue adds when it was made.
			const made = Date.now() - 86_400_000;
			const venta = await register({ ...short(), offline_timestamp: made });
			expect(venta).toMatchObject({
				// The refusal before it took no number.
				numero_venta: 3,
				offline: true,
				requiere_revision: true,
				revision: { productos: ['Harina PAN'] }
			});
			expect(Date.parse(venta.fecha)).toBe(made);
			expect(await stockOf(harina)).toBe(-1);
		});
	});

	describe('customers', () => {
		const rosa = { cedula: 'V-20111222', nombre: 'Rosa Márquez', telefono: '04241112233' };
		const credit = (over: Partial<VentaRequest>) =>
			sale([line(aceite, 2, 10)], 20, 40, {
				estado_venta: 'pendiente',
				metodo_pago: '',
				...over
			});

		it('refuses a credit sale without a customer', async () => {
			expect(await statusOf(ventasApi.create(credit({}), owner))).toBe(422);
			expect(await stockOf(aceite)).toBe(499);
		});

		it('keeps the customer of a credit sale, found by document and by part of the name', async () => {
			const venta = await register(credit({ sin_cliente: false, cliente: rosa }));
			expect(venta).toMatchObject({
				estado: 'pendiente',
				cliente: rosa,
				pago_pendiente: { monto_pendiente: { usd: 20, bs: 800 } }
			});

			const found = {
				nombre: 'Rosa Márquez',
				cedula_prefijo: 'V',
				cedula: '20111222',
				cedula_full: 'V-20111222',
				telefono_prefijo: '0424',
				telefono: '1112233',
				cantidad_compras: 1
			};
			expect(await ventasApi.buscarCliente('V', '20111222', owner)).toMatchObject(found);
			expect(await ventasApi.buscarClienteNombre('marquez', owner)).toEqual([
				expect.objectContaining(found)
			]);
		});

		it('answers an unknown document as not found, not as a failure', async () => {
			expect(await ventasApi.buscarCliente('V', '99999999', owner)).toBeNull();
			// A refusal would show in the browser's console for every document typed.
			const query = buildQuery({ prefijo: 'V', cedula: '99999999' });
			expect(await api.get(`/ventas/buscar-cliente${query}`, owner)).toMatchObject({
				success: true,
				message: 'Cliente no encontrado'
			});
		});
	});

	describe('mixed payments agree with the screen', () => {
		type Row = [number, number, [string, number][], number[], boolean, number];

		it.each(moneyCases('payment_mixed') as Row[])(
			'$%s at %s paid %j: %j dollars, accepted %s',
			async (total, rate, typed, pagosUsd, accepted, vuelto) => {
				const pagos = mixedPagos(rows(...typed), rate);
				expect(pagos.map((p) => p.monto_usd)).toEqual(pagosUsd);
				const body = sale([line(aceite, 1, total)], total, rate, { metodo_pago: 'mixto', pagos });
				if (!accepted) {
					expect(await statusOf(ventasApi.create(body, owner))).toBe(422);
					return;
				}
				const venta = await register(body);
				expect(venta.vuelto_usd).toBe(vuelto);
				expect(venta.pagos_mixto).toEqual(
					typed.map(([metodo], i) => ({ metodo, monto_usd: pagosUsd[i] }))
				);
			}
		);
	});

	it('takes two copies of one sale sent at once as one sale and one 409', async () => {
		const before = await stockOf(aceite);
		const body = sale([line(aceite, 1, 10)], 10, 40);
		const statuses = await Promise.all(
			[body, body].map((b) => statusOf(ventasApi.create(b, owner)))
		);
		expect(statuses.sort()).toEqual([200, 409]);
		expect(await stockOf(aceite)).toBe(before! - 1);
	});
});
