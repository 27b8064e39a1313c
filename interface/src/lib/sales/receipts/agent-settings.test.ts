import { beforeEach, describe, expect, it } from 'vitest';
import { STORAGE_KEYS } from '$lib/core/storage';
import { readAgentSettings, writeAgentSettings, type AgentSettings } from '.';

const DEFAULTS: AgentSettings = {
	autoPrint: true,
	printerName: 'XP-80C',
	columns: 48,
	copies: 2,
	encabezado: '',
	pie: 'Gracias por su compra',
	membrete: true,
	logoEnabled: false,
	logoUrl: ''
};

describe('print agent settings', () => {
	beforeEach(() => localStorage.clear());

	it('start from the defaults', () => {
		expect(readAgentSettings()).toEqual(DEFAULTS);
	});

	it.each([
		['autoPrintTicket', 'no', { autoPrint: true }],
		['autoPrintTicket', 'false', { autoPrint: false }],
		['printerColumns', '30', { columns: 30 }],
		['printerColumns', '40', { columns: 48 }],
		['printerCopies', '1', { copies: 1 }],
		['printerCopies', '3', { copies: 2 }],
		['printerPie', '   ', { pie: 'Gracias por su compra' }],
		['printerMembrete', 'false', { membrete: false }],
		['printerLogoEnabled', 'yes', { logoEnabled: false }]
	] as const)('read %s %j as %j', (key, stored, read) => {
		localStorage.setItem(STORAGE_KEYS[key], stored);
		expect(readAgentSettings()).toEqual({ ...DEFAULTS, ...read });
	});

	it('read back what was written', () => {
		const settings: AgentSettings = {
			autoPrint: false,
			printerName: 'POS-58',
			columns: 32,
			copies: 1,
			encabezado: 'Sucursal Norte',
			pie: 'Vuelva pronto',
			membrete: false,
			logoEnabled: true,
			logoUrl: 'https://negova.example/logo.png'
		};
		writeAgentSettings(settings);
		expect(readAgentSettings()).toEqual(settings);
	});
});
