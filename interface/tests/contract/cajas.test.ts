// Cash sessions through the real client: a shift opened, sold in, with an expense, counted short
// and closed with a note, then found in the history by day; and a shift opened offline replayed
// twice, recorded once, gathering the sale made in it.
import { randomUUID } from 'node:crypto';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
	ApiError,
	almacenesApi,
	cajasApi,
	productosApi,
	setApiBase,
	ventasApi,
	type FetchFn,
	type ResumenCierre,
	type SesionCaja,
	type VentaRequest
} from '$lib/core/api';
import { signedUpOwner, statusOf } from './auth-support';
import { databaseKinds, startService, type RunningService } from './harness';

/** Today as a Caracas day (UTC−4), YYYY-MM-DD. */
const caracasDay = (offsetDays = 0) =>
	new Date(Date.now() - 4 * 3600_000 + offsetDays * 86_400_000).toISOString().slice(0, 10);

describe.each(databaseKinds())('cash sessions on %s', (database) => {
	let service: RunningService;
	let owner: FetchFn;
	let warehouse: string;
	let productId: string;

	/** A $10 cash sale of one unit at rate 40 in the warehouse. */
	const sale = (over: Partial<VentaRequest> = {}): VentaRequest => ({
		total: { usd: 10, bs: 400 },
		items: [
			{
				producto_id: productId,
				nombre: 'Café',
				cantidad: 1,
				cantidad_presentaciones: 1,
				presentacion_id: null,
				variante_id: null,
				precio_usd: 10,
				precio_original: 10,
				descuento_aplicado: 0,
				precio_lista_base: 10
			}
		],
		metodo_pago: 'efectivo',
		estado_venta: 'activa',
		sin_cliente: true,
		tasa_seleccionada: 'oficial',
		tasa_valor: 40,
		warehouse_id: warehouse,
		offline_id: randomUUID(),
		...over
	});

	beforeAll(async () => {
		service = await startService({ database });
		setApiBase(service.url);
		owner = await signedUpOwner(service, `caja.${database}@example.com`);
		const listed = (await almacenesApi.list(owner)).data as { warehouses: { _id: string }[] };
		warehouse = listed.warehouses[0]!._id;
		const product = await productosApi.create(
			{ nombre: 'Café', precio_usd: 10, precio_bs: 400, stock: 100 },
			owner
		);
		productId = (product.data as { _id: string })._id;
	});
	afterAll(() => service?.stop());

	it('opens, sells, records an expense, closes short with a note and finds it by day', async () => {
		const opened = await cajasApi.abrirCaja(warehouse, { usd: 20, bs: 730 }, owner);
		expect(opened.message).toBe('Caja abierta exitosamente. Turno iniciado.');
		const session = opened.data as SesionCaja;
		expect(session).toMatchObject({
			estado: 'abierta',
			warehouse_id: warehouse,
			is_offline: false
		});
		expect(session.fecha_apertura).toMatch(/Z$/);
		expect(await statusOf(cajasApi.abrirCaja(warehouse, { usd: 0, bs: 0 }, owner))).toBe(409);

		await ventasApi.create(sale(), owner);
		await cajasApi.registrarEgreso(
			{ session_id: session._id, concepto: 'Limpieza', monto_usd: 1.5, monto_bs: 0 },
			owner
		);
		expect(
			await statusOf(
				cajasApi.registrarIngreso(
					{ session_id: session._id, concepto: 'Abono', monto_usd: -5, monto_bs: 10 },
					owner
				)
			)
		).toBe(422);

		const summary = (await cajasApi.getResumenCierre(session._id, owner)).data as ResumenCierre;
		expect(summary.ventas_calculadas.efectivo_usd).toBe(10);
		expect(summary.total_egresos).toEqual({ usd: 1.5, bs: 0 });
		expect(summary.monto_esperado_cierre).toEqual({ usd: 28.5, bs: 730 });

		const noNote = cajasApi.cerrarCaja(
			{ session_id: session._id, monto_real_declarado: { usd: 28, bs: 730 }, notas_cierre: '' },
			owner
		);
		await expect(noNote).rejects.toThrow('Debe ingresar una nota de justificación');
		const closed = await cajasApi.cerrarCaja(
			{
				session_id: session._id,
				monto_real_declarado: { usd: 28, bs: 730 },
				notas_cierre: 'Faltan 0,50'
			},
			owner
		);
		expect(closed.data).toMatchObject({ estado: 'cerrada', diferencia: { usd: -0.5, bs: 0 } });
		expect((await cajasApi.getSessionActiva(warehouse, owner)).data).toBeNull();

		const today = await cajasApi.getHistorial(warehouse, 1, 15, { desde: caracasDay() }, owner);
		expect((today.data as { sesiones: SesionCaja[] }).sesiones[0]).toMatchObject({
			_id: session._id,
			notas_cierre: 'Faltan 0,50'
		});
		const tomorrow = await cajasApi.getHistorial(null, 1, 15, { desde: caracasDay(1) }, owner);
		expect(tomorrow.meta).toMatchObject({ total: 0, pages: 0 });
	});

	it('records a shift opened offline once, and its sale in it', async () => {
		const apertura = {
			warehouse_id: warehouse,
			monto_inicial: { usd: 5, bs: 0 },
			offline_id: `offline_session_${Date.now()}`,
			fecha_apertura: new Date(Date.now() - 60_000).toISOString()
		};
		const first = (await cajasApi.abrirCajaOffline(apertura, owner)).data as SesionCaja;
		expect(first).toMatchObject({ is_offline: true, offline_id: apertura.offline_id });
		const again = await cajasApi.abrirCajaOffline(apertura, owner).catch((e: unknown) => e);
		expect(again).toBeInstanceOf(ApiError);
		expect((again as ApiError).status).toBe(409);

		await ventasApi.create(sale({ caja_session_id: apertura.offline_id }), owner);
		const summary = (await cajasApi.getResumenCierre(apertura.offline_id, owner))
			.data as ResumenCierre;
		expect(summary.monto_esperado_cierre.usd).toBe(15);
	});
});
