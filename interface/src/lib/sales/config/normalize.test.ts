import { afterEach, describe, expect, it } from 'vitest';
import { STORAGE_KEYS } from '$lib/core/storage';
import { PAYMENT_METHODS } from '../payment-methods';
import { customRate, normalizeSalesConfig } from './normalize';

const ALL_METHODS = PAYMENT_METHODS.map((m) => m.value);

afterEach(() => localStorage.clear());

describe('the sales configuration as screens read it', () => {
	it('fills every default into an empty record', () => {
		expect(normalizeSalesConfig(null)).toEqual({
			warehouse_id: '',
			business_mode: 'inventory',
			tasa_preferida: 'oficial',
			tasa_personalizada: null,
			hora_formato: '12h',
			ventas_fiadas: false,
			ventas_en_cuotas: false,
			control_caja_enabled: false,
			allow_bs_rounding: false,
			presentacion_bulto_default: false,
			modo_lector: false,
			mostrar_fotos_tabla: false,
			iva_default_pct: 16,
			metricas_activas: ['cantidad_hoy', 'total_mes', 'total_general', 'ticket_promedio_mes'],
			metricas_panel: ['total_mes', 'ticket_promedio_mes', 'clientes_unicos_mes', 'proyeccion_mes'],
			pdf_config: {
				show_membrete: true,
				show_item_num: true,
				show_subtotal: true,
				show_iva_col: true,
				show_tasa: true,
				show_total_bs: true,
				show_base_iva_rows: true
			},
			custom_sale_fields: [],
			sale_images_enabled: false,
			notas_venta_enabled: false,
			metodos_pago_habilitados: ALL_METHODS
		});
	});

	it.each([
		['a number in range', 7.5, 7.5],
		['zero', 0, 0],
		['above 100', 120, 100],
		['below 0', -3, 0],
		['a text', '12', 16],
		['null', null, 16],
		['not finite', Number.NaN, 16]
	])('reads a VAT rate of %s', (_, iva, expected) => {
		expect(normalizeSalesConfig({ iva_default_pct: iva }).iva_default_pct).toBe(expected);
	});

	it.each([
		[
			'known ids kept in their order, unknown and repeated ones dropped',
			['total_mes', 'ganancia_x', 'total_mes', 'total_hoy'],
			['total_mes', 'total_hoy']
		],
		[
			'at most four',
			['cantidad_hoy', 'total_hoy', 'total_mes', 'cantidad_mes', 'total_semana'],
			['cantidad_hoy', 'total_hoy', 'total_mes', 'cantidad_mes']
		],
		[
			'nothing known left gives the defaults',
			['hora_pico'],
			['cantidad_hoy', 'total_mes', 'total_general', 'ticket_promedio_mes']
		]
	])('reads the history metrics: %s', (_, stored, expected) => {
		expect(normalizeSalesConfig({ metricas_activas: stored }).metricas_activas).toEqual(expected);
	});

	it('reads the panel metrics against the panel catalogue', () => {
		const config = normalizeSalesConfig({ metricas_panel: ['hora_pico', 'cantidad_jornada'] });
		expect(config.metricas_panel).toEqual(['hora_pico']);
	});

	it.each([
		[
			'a known rate kind and the own rate',
			{ tasa_preferida: 'personalizada', tasa_personalizada: { valor: 45.5, nombre: ' Calle ' } },
			'personalizada',
			{ valor: 45.5, nombre: 'Calle' }
		],
		[
			'an own rate without name',
			{ tasa_personalizada: { valor: 40 } },
			'oficial',
			{ valor: 40, nombre: 'Mi Tasa' }
		],
		['an own rate of 0', { tasa_personalizada: { valor: 0, nombre: 'X' } }, 'oficial', null],
		['an unknown rate kind', { tasa_preferida: 'bcv' }, 'oficial', null]
	])('reads %s', (_, raw, kind, own) => {
		const config = normalizeSalesConfig(raw);
		expect([config.tasa_preferida, config.tasa_personalizada]).toEqual([kind, own]);
	});

	it.each([
		[
			['zelle', 'efectivo'],
			['efectivo', 'zelle']
		],
		[[], ALL_METHODS],
		[['cheque'], ALL_METHODS]
	])('enables the payment methods %j as %j', (stored, expected) => {
		expect(
			normalizeSalesConfig({ metodos_pago_habilitados: stored }).metodos_pago_habilitados
		).toEqual(expected);
	});

	it('keeps well-formed custom fields, each id once, at most ten, free text when the kind is unknown', () => {
		const stored = [
			{ id: 'color_1', nombre: 'Color', tipo: 'selector', opciones: [' Rojo ', '', 'Azul', 3] },
			{
				id: 'placa_2',
				nombre: 'Placa',
				tipo: 'matricula',
				requerido: true,
				recordar_cliente: true
			},
			{ id: '', nombre: 'Sin id' },
			{ id: 'vacio_3', nombre: '  ' },
			{ id: 'color_1', nombre: 'Color repetido' },
			'no es un campo',
			...Array.from({ length: 12 }, (_, i) => ({
				id: `c${i}`,
				nombre: `Campo ${i}`,
				tipo: 'fecha'
			}))
		];
		const fields = normalizeSalesConfig({ custom_sale_fields: stored }).custom_sale_fields;
		expect(fields).toHaveLength(10);
		expect(fields.slice(0, 3)).toEqual([
			{
				id: 'color_1',
				nombre: 'Color',
				tipo: 'selector',
				opciones: ['Rojo', 'Azul'],
				requerido: false,
				recordar_cliente: false
			},
			{ id: 'placa_2', nombre: 'Placa', tipo: 'texto', requerido: true, recordar_cliente: true },
			{ id: 'c0', nombre: 'Campo 0', tipo: 'fecha', requerido: false, recordar_cliente: false }
		]);
	});

	it('turns only an explicit false PDF option off', () => {
		const pdf = normalizeSalesConfig({
			pdf_config: { show_tasa: false, show_iva_col: 0 }
		}).pdf_config;
		expect([pdf.show_tasa, pdf.show_iva_col, pdf.show_membrete]).toEqual([false, true, true]);
	});

	it.each([
		['the record’s choice wins over the device flag', false, 'true', false],
		['the device flag decides when the record has none', undefined, 'true', true],
		['without either the photos stay off', undefined, null, false]
	])('photo column: %s', (_, stored, flag, expected) => {
		if (flag !== null) localStorage.setItem(STORAGE_KEYS.mostrarFotosTablaVentas, flag);
		expect(normalizeSalesConfig({ mostrar_fotos_tabla: stored }).mostrar_fotos_tabla).toBe(
			expected
		);
	});

	it('keeps members of other screens and a club setting, and drops a club setting that is no record', () => {
		const club = { birthday_discount_pct: 5 };
		expect(normalizeSalesConfig({ club_config: club, otro: 1 })).toMatchObject({
			club_config: club,
			otro: 1
		});
		expect(normalizeSalesConfig({ club_config: 'x' })).not.toHaveProperty('club_config');
	});

	it.each([
		['a value above 0', 36.5, '', { valor: 36.5, nombre: 'Mi Tasa' }],
		['a long name, cut at 50', 1, 'n'.repeat(60), { valor: 1, nombre: 'n'.repeat(50) }],
		['0', 0, 'Mía', null],
		['a negative value', -2, 'Mía', null],
		['no number', null, 'Mía', null]
	])('the own rate from %s', (_, valor, nombre, expected) => {
		expect(customRate(valor, nombre)).toEqual(expected);
	});
});
