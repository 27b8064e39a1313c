// A sale rung up with a handheld reader prints by itself: the ticket reaches a stand-in print
// agent on the agent's loopback port, and the receipt's ESC/POS bytes reach a stand-in Bluetooth
// printer put in the page's place of Web Bluetooth.
import { createServer, type Server } from 'node:http';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { signedInOwner } from './accounts';
import { servedInterface } from './harness';
import { openNewSale } from './point-of-sale';
import { serviceCall } from './service-calls';

const CODE = '7590000000017';

interface AgentTicket {
	negocio: { nombre: string; pie: string };
	venta: { numero_venta: number; items: { nombre: string; cantidad: number }[]; total_usd: number };
	printer: { name: string; columns: number; copies: number };
}

/** The print agent as the page sees it: /health and /print/ticket, open to any origin. */
function standInAgent(tickets: AgentTicket[]): Promise<Server> {
	const server = createServer((request, response) => {
		response.setHeader('Access-Control-Allow-Origin', '*');
		response.setHeader('Access-Control-Allow-Headers', 'Content-Type');
		response.setHeader('Content-Type', 'application/json');
		if (request.method === 'OPTIONS') return void response.end();
		if (request.url?.startsWith('/health')) return void response.end('{"ok":true}');
		let body = '';
		request.on('data', (chunk: Buffer) => (body += chunk.toString()));
		request.on('end', () => {
			tickets.push(JSON.parse(body) as AgentTicket);
			response.end('{"ok":true}');
		});
	});
	return new Promise((resolve, reject) => {
		server.once('error', reject);
		server.listen(3001, '127.0.0.1', () => resolve(server));
	});
}

// Runs in the page before its scripts: a printer already paired on this site, whose
// characteristic keeps every byte written to it.
function standInBluetoothPrinter() {
	const printed: number[] = [];
	const uuid = (id: string) => `0000${id}-0000-1000-8000-00805f9b34fb`;
	const characteristic = {
		uuid: uuid('2af1'),
		properties: { write: true, writeWithoutResponse: true },
		writeValueWithResponse: (value: Uint8Array) => Promise.resolve(void printed.push(...value)),
		writeValueWithoutResponse: (value: Uint8Array) => Promise.resolve(void printed.push(...value))
	};
	const service = {
		uuid: uuid('18f0'),
		getCharacteristic: (id: string) =>
			id === characteristic.uuid
				? Promise.resolve(characteristic)
				: Promise.reject(new DOMException('no', 'NotFoundError')),
		getCharacteristics: () => Promise.resolve([characteristic])
	};
	const server = {
		connected: false,
		connect() {
			server.connected = true;
			return Promise.resolve(server);
		},
		disconnect() {
			server.connected = false;
		},
		getPrimaryService: (id: string) =>
			id === service.uuid
				? Promise.resolve(service)
				: Promise.reject(new DOMException('no', 'NotFoundError')),
		getPrimaryServices: () => Promise.resolve([service])
	};
	const device = { id: 'mp58', name: 'MP58-Mostrador', gatt: server, addEventListener() {} };
	Object.defineProperty(navigator, 'bluetooth', {
		value: {
			getDevices: () => Promise.resolve([device]),
			requestDevice: () => Promise.resolve(device)
		}
	});
	Object.assign(window, { __printed: printed });
}

describe('printing after a sale in Chromium', { timeout: 90_000 }, () => {
	const served = servedInterface({ oficial: '40' });
	const tickets: AgentTicket[] = [];
	let agent: Server;
	let page: Page;

	const api = (path: string) => `${served.service.url}/api/v1${path}`;

	beforeAll(async () => {
		agent = await standInAgent(tickets);
		const { context } = served.browser;
		await signedInOwner(context, served.service, {
			nombre: 'Rosa',
			email: 'rosa.tickets@example.com',
			clave: 'Ticket-2025xyz'
		});
		await serviceCall(context, api('/productos/'), 'POST', {
			nombre: 'Arepa de piña',
			precio_usd: 2.5,
			precio_bs: 100,
			tipo_fiscal: 'exento',
			stock: 20,
			presentaciones: [{ id: 'unidad', nombre: 'Unidad', factor: 1, barcode: CODE }]
		});
		await serviceCall(context, api('/ventas/configuracion'), 'PUT', { modo_lector: true });
		page = await context.newPage();
		await page.addInitScript(standInBluetoothPrinter);
		await page.goto(served.service.url);
		await page.evaluate(() => {
			localStorage.setItem('ventas_bt_auto_print', 'true');
			localStorage.setItem('ventas_printer_pie', 'Vuelva pronto');
			localStorage.setItem('ventas_printer_name', 'Caja-1');
		});
	});

	afterAll(
		() => new Promise<void>((resolve) => (agent ? agent.close(() => resolve()) : resolve()))
	);

	it('sends the agent its ticket and the Bluetooth printer its receipt', async () => {
		await openNewSale(page, served.service.url, 'Arepa de piña');
		await page.getByLabel('Captura de lector externo').waitFor();
		await page.getByRole('heading', { name: 'Seleccionar Productos' }).click();
		await page.keyboard.type(`${CODE}\n`);
		await expect.poll(() => page.getByLabel('Cantidad de Arepa de piña').inputValue()).toBe('1');
		await page.getByRole('button', { name: 'Venta rápida' }).click();
		await page.getByLabel('Método de Pago', { exact: true }).selectOption('efectivo');
		await page.getByLabel('Monto Recibido ($)', { exact: true }).fill('5');
		await page
			.getByRole('button', { name: /^Registrar Venta/ })
			.first()
			.click();
		await page.getByText('Venta registrada exitosamente').first().waitFor();

		await expect.poll(() => tickets.length).toBe(1);
		expect(tickets[0]).toMatchObject({
			negocio: { pie: 'Vuelva pronto' },
			venta: { numero_venta: 1, total_usd: 2.5, items: [{ nombre: 'Arepa de piña', cantidad: 1 }] },
			printer: { name: 'Caja-1', columns: 48, copies: 2 }
		});

		const receipt = async () =>
			Buffer.from(
				await page.evaluate(() => (window as unknown as { __printed: number[] }).__printed)
			).toString('latin1');
		await expect.poll(receipt, { timeout: 20_000 }).toContain('Con tecnologia de Negova App');
		const text = await receipt();
		// Initialise first; the text is plain ASCII with the configured footer.
		expect(text.startsWith('\x1b@')).toBe(true);
		for (const line of [
			'Factura #: 000001',
			'Arepa de',
			'Al contado',
			'Vuelto:',
			'$2.50',
			'Vuelva pronto'
		]) {
			expect(text).toContain(line);
		}
		expect([...text].every((c) => c.charCodeAt(0) < 0x80)).toBe(true);
	});
});
