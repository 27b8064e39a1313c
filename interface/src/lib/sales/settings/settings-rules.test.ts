import { describe, expect, it } from 'vitest';
import type { CustomSaleField } from '$lib/core/api';
import { switchPaymentMethod, toggleMetric } from './choices';
import { addCustomField, moveCustomField, newFieldDraft } from './custom-fields';
import { METRICS_MISSING, MODE_MISSING, saveBody, settingsFormOf } from './settings-form';

const NOW = 1_700_000_000_000;
const field = (id: string): CustomSaleField => ({
	id,
	nombre: id,
	tipo: 'texto',
	requerido: false,
	recordar_cliente: false
});

describe('switching payment methods', () => {
	it.each([
		[
			'off keeps the rest in list order',
			['zelle', 'efectivo', 'otro'],
			'otro',
			false,
			['efectivo', 'zelle']
		],
		['on puts it in its place in the list', ['zelle'], 'efectivo', true, ['efectivo', 'zelle']],
		['off for the last one is refused', ['cashea'], 'cashea', false, null]
	])('%s', (_, enabled, value, on, expected) => {
		expect(switchPaymentMethod(enabled, value, on)).toEqual(expected);
	});
});

describe('choosing metric cards', () => {
	const four = ['total_mes', 'total_hoy', 'cantidad_hoy', 'total_general'];
	it.each([
		['a new one is added', ['total_mes'], 'total_hoy', ['total_mes', 'total_hoy']],
		['a chosen one is removed', ['total_mes', 'total_hoy'], 'total_mes', ['total_hoy']],
		['a fifth does nothing', four, 'cantidad_mes', four],
		[
			'removing one of four still works',
			four,
			'total_hoy',
			['total_mes', 'cantidad_hoy', 'total_general']
		]
	])('%s', (_, chosen, id, expected) => {
		expect(toggleMetric(chosen, id)).toEqual(expected);
	});
});

describe('the custom sale fields list', () => {
	it('adds a selector with its options, one per line, trimmed and without empty lines', () => {
		const draft = {
			...newFieldDraft(),
			nombre: '  Talla  ',
			tipo: 'selector' as const,
			opciones: ' S \n\nM\n  \nL ',
			requerido: true
		};
		expect(addCustomField([], draft, NOW)).toEqual([
			{
				id: `talla_${NOW}`,
				nombre: 'Talla',
				tipo: 'selector',
				opciones: ['S', 'M', 'L'],
				requerido: true,
				recordar_cliente: false
			}
		]);
	});

	it.each([
		['an empty name', [], '   '],
		['a full list', Array.from({ length: 10 }, (_, i) => field(`c${i}`)), 'Once']
	])('adds nothing with %s', (_, fields, nombre) => {
		expect(addCustomField(fields, { ...newFieldDraft(), nombre }, NOW)).toBeNull();
	});

	it('cuts a name at 60 characters', () => {
		const added = addCustomField([], { ...newFieldDraft(), nombre: 'x'.repeat(80) }, NOW);
		expect(added?.[0]?.nombre).toHaveLength(60);
	});

	it.each([
		['up', 1, -1, ['b', 'a', 'c']],
		['down', 1, 1, ['a', 'c', 'b']],
		['up from the top: unchanged', 0, -1, ['a', 'b', 'c']],
		['down from the bottom: unchanged', 2, 1, ['a', 'b', 'c']]
	] as const)('moves a field %s', (_, index, step, expected) => {
		const moved = moveCustomField([field('a'), field('b'), field('c')], index, step);
		expect(moved.map((f) => f.id)).toEqual(expected);
	});
});

describe('the settings form and the record it saves', () => {
	const ready = (raw: object = {}) => settingsFormOf({ business_mode: 'inventory', ...raw }, true);

	it('leaves the business mode unchosen when the record has none', () => {
		expect(settingsFormOf({}, true).business_mode).toBe('');
		expect(settingsFormOf({ business_mode: 'no_inventory' }, true).business_mode).toBe(
			'no_inventory'
		);
	});

	it('shows the own rate and the VAT rate as typed numbers', () => {
		const form = ready({
			tasa_personalizada: { valor: 45.25, nombre: 'Calle' },
			iva_default_pct: 8
		});
		expect([form.tasaNombre, form.tasaValor, form.ivaText]).toEqual(['Calle', '45,25', '8']);
		expect([ready().tasaNombre, ready().tasaValor]).toEqual(['Mi Tasa', '']);
	});

	it.each([
		['a business without mode', { business_mode: '' as const }, MODE_MISSING],
		['a history without metrics', { metricas_activas: [] }, METRICS_MISSING],
		['a panel without metrics', { metricas_panel: [] }, METRICS_MISSING]
	])('refuses %s', (_, change, error) => {
		expect(saveBody({ ...ready(), ...change }, false)).toEqual({ ok: false, error });
	});

	it('lets a restaurant save without a mode, leaving the stored one alone', () => {
		const built = saveBody({ ...ready(), business_mode: '' }, true);
		expect(built.ok && 'business_mode' in built.body).toBe(false);
	});

	it.each([
		['empty', '', null],
		['0', '0', null],
		['not a number', 'abc', null],
		['a value with a decimal comma', '1.234,5', { valor: 1234.5, nombre: 'Mi Tasa' }]
	])('saves an own rate typed %s', (_, tasaValor, expected) => {
		const built = saveBody({ ...ready(), tasaValor }, false);
		expect(built.ok && built.body.tasa_personalizada).toEqual(expected);
	});

	it.each([
		['a number', '12,5', 12.5],
		['text that is not a number', 'dieciseis', 16],
		['an empty field', '', 16],
		['more than 100', '150', 100]
	])('saves a VAT rate typed as %s', (_, ivaText, expected) => {
		const built = saveBody({ ...ready(), ivaText }, false);
		expect(built.ok && built.body.iva_default_pct).toBe(expected);
	});

	it('sends every member of the record and nothing of this device', () => {
		const built = saveBody(ready(), false);
		expect(built.ok && Object.keys(built.body).sort()).toEqual(
			[
				'allow_bs_rounding',
				'business_mode',
				'control_caja_enabled',
				'custom_sale_fields',
				'hora_formato',
				'iva_default_pct',
				'metodos_pago_habilitados',
				'metricas_activas',
				'metricas_panel',
				'modo_lector',
				'mostrar_fotos_tabla',
				'notas_venta_enabled',
				'pdf_config',
				'presentacion_bulto_default',
				'sale_images_enabled',
				'tasa_personalizada',
				'tasa_preferida',
				'ventas_en_cuotas',
				'ventas_fiadas',
				'warehouse_id'
			].sort()
		);
	});
});
