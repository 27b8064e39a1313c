import { afterEach, describe, expect, it } from 'vitest';
import { STORAGE_KEYS } from '$lib/core/storage';
import { customFieldId } from './custom-field-id';
import { keepSalesConfig, readKeptSalesConfig } from './kept-config';
import { normalizeSalesConfig } from './normalize';
import { sectionsMatching } from './sections';

afterEach(() => localStorage.clear());

describe('the id of a new custom sale field', () => {
	it.each([
		['N° de orden', 'n_de_orden_1700000000000'],
		['Placa del Vehículo', 'placa_del_vehculo_1700000000000'],
		['Color-2', 'color2_1700000000000'],
		['°°', '_1700000000000']
	])('%s → %s', (nombre, id) => {
		expect(customFieldId(nombre, 1_700_000_000_000)).toBe(id);
	});
});

describe('this device’s copy of the sales configuration', () => {
	it('keeps the main members with the time of writing, and reads them back', () => {
		const config = normalizeSalesConfig({
			control_caja_enabled: true,
			club_config: { tier1_purchases: 5 },
			otro_miembro: 'no viaja'
		});
		keepSalesConfig(config, 1234);
		const kept = readKeptSalesConfig();
		expect(kept).toMatchObject({
			control_caja_enabled: true,
			club_config: { tier1_purchases: 5 },
			timestamp: 1234
		});
		expect(kept).not.toHaveProperty('otro_miembro');
		expect(normalizeSalesConfig(kept)).toEqual({
			...config,
			otro_miembro: undefined,
			timestamp: 1234
		});
	});

	it.each([
		['nothing stored', null],
		['text that is not JSON', '{roto'],
		['JSON that is not a record', '[1,2]']
	])('reads %s as no copy', (_, stored) => {
		if (stored !== null) localStorage.setItem(STORAGE_KEYS.ventasConfig, stored);
		expect(readKeptSalesConfig()).toBeNull();
	});
});

describe('finding settings sections', () => {
	const ids = (query: string) => sectionsMatching(query).map((s) => s.id);

	it.each([
		['cuotas', ['cuotas']],
		['CUOTA', ['cuotas']],
		['esc/pos', ['impresora_bt']],
		['ticket', ['impresora', 'impresora_bt']],
		['pago movil', ['metodos_pago']],
		['caja chica', ['control_caja']],
		['bolívares', ['tasa_preferida', 'ajuste_bs']],
		['bolivares precios', ['ajuste_bs']],
		['fotos', ['fotos', 'campos']],
		['iva', ['iva', 'pdf']],
		['tasa', ['tasa_preferida', 'tasa_personalizada']],
		['impresora', ['impresora', 'impresora_bt']],
		['lector', ['impresora', 'modo_lector']],
		['cuotas deuda', []]
	])('“%s” shows %j', (query, expected) => {
		expect(ids(query)).toEqual(expected);
	});

	it('shows every section for an empty or blank query', () => {
		expect(ids('')).toHaveLength(20);
		expect(ids('   ')).toHaveLength(20);
	});
});
