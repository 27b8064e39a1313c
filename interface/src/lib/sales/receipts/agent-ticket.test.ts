import { describe, expect, it } from 'vitest';
import { agentTicket, type AgentSettings } from '.';
import { venta } from './test-support';

const SETTINGS: AgentSettings = {
	autoPrint: true,
	printerName: 'XP-80C',
	columns: 32,
	copies: 1,
	encabezado: '',
	pie: 'Gracias por su compra',
	membrete: true,
	logoEnabled: false,
	logoUrl: ''
};

const ORGANIZATION = {
	name: 'Bodega Central',
	rif: 'J-12345678-9',
	telefono_oficial: '0212-5551234',
	direccion_fiscal: 'Av. Libertador, Caracas'
};

describe('the print agent ticket', () => {
	it('carries the business, the sale and the printer', () => {
		const ticket = agentTicket(
			venta({ total_bs_ajustado: 745 }),
			{ ...SETTINGS, encabezado: ' Sucursal Norte ' },
			ORGANIZATION,
			'venta'
		);
		expect(ticket).toEqual({
			negocio: {
				nombre: 'Bodega Central',
				rif: 'J-12345678-9',
				telefono: '0212-5551234',
				direccion: 'Av. Libertador, Caracas',
				mostrar_membrete: true,
				encabezado_extra: 'Sucursal Norte',
				pie: 'Gracias por su compra'
			},
			venta: {
				numero_venta: 42,
				fecha: '2026-03-14T18:05:00.000Z',
				estado: 'activa',
				metodo_pago: 'efectivo',
				cajero: 'María Pérez',
				cliente_nombre: 'José Núñez',
				items: [{ nombre: 'Harina P.A.N. 1kg', cantidad: 2, precio: 9.25, subtotal: 18.5 }],
				subtotal_usd: 18.5,
				base_imponible_usd: 0,
				exento_usd: 0,
				iva_usd: 0,
				total_usd: 18.5,
				total_bs: 745,
				tasa: 40
			},
			printer: { name: 'XP-80C', columns: 32, copies: 1 }
		});
	});

	it.each([
		['venta', 'Harina P.A.N. 1kg'],
		['historial', 'Harina PAN']
	] as const)('names lines from the %s screen as %j', (source, name) => {
		expect(agentTicket(venta(), SETTINGS, null, source).venta.items[0]?.nombre).toBe(name);
	});

	it('names a line without names "Producto" and counts presentations', () => {
		const [line] = venta().items;
		if (!line) throw new Error('The sale has a line');
		const ticket = agentTicket(
			venta({
				items: [
					{
						...line,
						nombre: '',
						nombre_snapshot: undefined,
						cantidad: 24,
						cantidad_presentaciones: 2
					}
				]
			}),
			SETTINGS,
			null,
			'venta'
		);
		expect(ticket.venta.items[0]).toMatchObject({ nombre: 'Producto', cantidad: 2 });
		expect(ticket.negocio.nombre).toBe('Mi Negocio');
	});

	it('leaves the letterhead off when it is switched off', () => {
		const { negocio } = agentTicket(
			venta(),
			{ ...SETTINGS, membrete: false },
			ORGANIZATION,
			'venta'
		);
		expect(negocio).toEqual({
			nombre: 'Bodega Central',
			mostrar_membrete: false,
			pie: 'Gracias por su compra'
		});
	});

	it.each([
		[true, 'https://negova.example/uploads/logo.png', 'https://negova.example/uploads/logo.png'],
		[false, 'https://negova.example/uploads/logo.png', undefined],
		[true, 'file:///etc/passwd', undefined],
		[true, 'logo.png', undefined]
	])('with the logo %s sends %j as %j', (logoEnabled, logoUrl, sent) => {
		const ticket = agentTicket(venta(), { ...SETTINGS, logoEnabled, logoUrl }, null, 'venta');
		expect(ticket.negocio.logo_url).toBe(sent);
	});

	it('sends what an installment sale still owes and no number when it has none', () => {
		const ticket = agentTicket(
			venta({
				numero_venta: null,
				estado: 'en_cuotas',
				metodo_pago: 'en_cuotas',
				plan_pago: { cuotas: [], monto_pendiente_usd: 12 }
			}),
			SETTINGS,
			null,
			'historial'
		);
		expect(ticket.venta).toMatchObject({ numero_venta: null, monto_pendiente_usd: 12 });
	});
});
