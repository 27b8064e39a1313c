// The sales settings record through the real client: the defaults of a new business, a change
// that keeps what it does not send, and a refusal that names the field and changes nothing.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { ApiError, setApiBase, ventasApi, type FetchFn } from '$lib/core/api';
import { signedUpOwner } from './auth-support';
import { databaseKinds, startService, type RunningService } from './harness';

type SalesConfig = Record<string, unknown>;

const config = async (browser: FetchFn) => (await ventasApi.getConfig(browser)).data as SalesConfig;

describe.each(databaseKinds())('sales settings on %s', (database) => {
	let service: RunningService;
	let owner: FetchFn;

	beforeAll(async () => {
		service = await startService({ database });
		setApiBase(service.url);
		owner = await signedUpOwner(service, `duena.ventas.${database}@example.com`);
	});
	afterAll(() => service?.stop());

	it('answers the defaults to a new business', async () => {
		const pdf = [
			'show_membrete',
			'show_item_num',
			'show_subtotal',
			'show_iva_col',
			'show_tasa',
			'show_total_bs',
			'show_base_iva_rows'
		];
		expect(await config(owner)).toEqual({
			warehouse_id: null,
			business_mode: 'inventory',
			tasa_preferida: 'oficial',
			tasa_personalizada: null,
			allow_bs_rounding: false,
			presentacion_bulto_default: false,
			iva_default_pct: 16,
			control_caja_enabled: false,
			ventas_fiadas: false,
			ventas_en_cuotas: false,
			metodos_pago_habilitados: [
				'efectivo',
				'efectivo_bs',
				'pago_movil',
				'transferencia',
				'debito',
				'credito',
				'cashea',
				'biopago',
				'zelle',
				'binance',
				'otro'
			],
			custom_sale_fields: [],
			sale_images_enabled: false,
			notas_venta_enabled: false,
			modo_lector: false,
			mostrar_fotos_tabla: false,
			hora_formato: '12h',
			metricas_activas: ['cantidad_hoy', 'total_mes', 'total_general', 'ticket_promedio_mes'],
			metricas_panel: ['total_mes', 'ticket_promedio_mes', 'clientes_unicos_mes', 'proyeccion_mes'],
			pdf_config: Object.fromEntries(pdf.map((key) => [key, true]))
		});
	});

	it('changes only the members sent and keeps the ones it does not know', async () => {
		await ventasApi.updateConfig(
			{
				business_mode: 'no_inventory',
				tasa_personalizada: { valor: 0, nombre: 'Mía' },
				iva_default_pct: 'dieciséis',
				club_config: { puntos_por_dolar: 2 }
			},
			owner
		);
		const saved = await ventasApi.updateConfig({ tasa_preferida: 'paralelo' }, owner);
		expect(saved.message).toBe('Configuración guardada');
		expect(saved.data).toEqual(await config(owner));
		expect(saved.data).toMatchObject({
			business_mode: 'no_inventory',
			tasa_preferida: 'paralelo',
			tasa_personalizada: null,
			iva_default_pct: 16,
			club_config: { puntos_por_dolar: 2 }
		});
	});

	it('refuses an invalid member with its message and the field, and saves nothing', async () => {
		const before = await config(owner);
		const refusal = await ventasApi
			.updateConfig({ ventas_fiadas: true, metodos_pago_habilitados: [] }, owner)
			.catch((e: unknown) => e);
		expect(refusal).toBeInstanceOf(ApiError);
		expect(refusal).toMatchObject({
			status: 422,
			message: 'Debe quedar al menos un método habilitado.',
			data: { field: 'metodos_pago_habilitados' }
		});
		expect(await config(owner)).toEqual(before);
	});
});
