import { beforeEach, describe, expect, it, vi } from 'vitest';
import { setApiBase } from './config';
import { ApiError } from './errors';
import { comprasApi } from './groups/compras.api';
import { financeApi } from './groups/finance.api';
import { organizationApi } from './groups/organization.api';
import { pitsApi } from './groups/pits.api';
import { productosApi } from './groups/productos.api';
import { supplierOrdersApi } from './groups/supplier-orders.api';
import { ventasApi } from './groups/ventas.api';
import { answering, unreachable } from './test-support';

beforeEach(() => {
	setApiBase('http://servicio.test');
	vi.spyOn(console, 'error').mockImplementation(() => undefined);
});

const file = () => new File(['hola'], 'foto.png', { type: 'image/png' });
type Call = (f: typeof fetch) => Promise<unknown>;

const calls: Record<string, Call> = {
	importCsv: (f) => productosApi.importCsv(file(), undefined, f),
	confirmCsvImport: (f) => productosApi.confirmCsvImport('imp', undefined, f),
	uploadImage: (f) => productosApi.uploadImage(file(), 'product', f),
	uploadSaleImage: (f) => ventasApi.uploadSaleImage(file(), f),
	analizarGasto: (f) => financeApi.analizarGasto(file(), f),
	analizarVoz: (f) => financeApi.analizarVoz(file(), f),
	uploadLogo: (f) => organizationApi.uploadLogo(file(), f),
	extractFromDocument: (f) => comprasApi.extractFromDocument(file(), f),
	analizarFactura: (f) => comprasApi.analizarFactura(file(), undefined, f),
	uploadSoporte: (f) => comprasApi.uploadSoporte(file(), f),
	uploadPhoto: (f) => pitsApi.orders.uploadPhoto('o1', file(), 'ingreso', undefined, f)
};

const SHORT = 'No se pudo conectar con el servidor.';
const RETRY = 'No se pudo conectar con el servidor. Verifica tu conexión e intenta de nuevo.';
const PHOTO = 'La imagen es demasiado pesada. Intenta con una foto más ligera.';

describe('upload error texts', () => {
	it.each([
		// network failures
		['importCsv', 'network', SHORT],
		['uploadImage', 'network', SHORT],
		['uploadLogo', 'network', SHORT],
		['analizarGasto', 'network', RETRY],
		['extractFromDocument', 'network', RETRY],
		['analizarFactura', 'network', RETRY],
		['uploadSaleImage', 'network', 'Failed to fetch'],
		['uploadSoporte', 'network', 'Failed to fetch'],
		// too large
		[
			'uploadImage',
			413,
			'La imagen es demasiado pesada para el servidor (413). Intenta una foto más ligera o reduce client_max_body_size en Nginx.'
		],
		[
			'uploadLogo',
			413,
			'El logo es demasiado pesado para el servidor (413). Intenta una imagen más ligera.'
		],
		['analizarGasto', 413, PHOTO],
		['analizarFactura', 413, PHOTO],
		['analizarVoz', 413, 'La nota de voz es demasiado larga. Intenta con una más corta.'],
		[
			'extractFromDocument',
			413,
			'El archivo o foto es demasiado pesado. Intenta con una imagen más ligera.'
		],
		// an answer that is not JSON is a failure, 2xx included
		['importCsv', 'html-500', 'Respuesta inválida del servidor (500)'],
		['uploadImage', 'html-200', 'Respuesta inválida del servidor (200)'],
		['uploadSaleImage', 'html-200', 'Respuesta inválida del servidor (200)'],
		['uploadSoporte', 'empty-200', 'Respuesta inválida del servidor (200)'],
		['uploadPhoto', 'empty-200', 'Respuesta inválida del servidor (200)'],
		// refusals
		['confirmCsvImport', 'refused-422', 'Fila inválida'],
		['uploadSaleImage', 'bare-400', 'Error 400'],
		['analizarGasto', 'success-false', 'No se entendió'],
		['uploadSoporte', 'success-false', 'No se entendió'],
		['extractFromDocument', 'success-missing', 'No se pudo analizar el documento']
	] as const)('%s, %s → %s', async (name, situation, text) => {
		const fetchFn = {
			network: unreachable(),
			413: answering(413, '<html>413</html>'),
			'html-500': answering(500, '<html>'),
			'html-200': answering(200, '<html>'),
			'empty-200': answering(200, ''),
			'refused-422': answering(422, { success: false, message: 'Fila inválida' }),
			'bare-400': answering(400, {}),
			'success-false': answering(200, { success: false, message: 'No se entendió' }),
			'success-missing': answering(200, { data: { lineas: [] } })
		}[situation];
		const raised = await calls[name]!(fetchFn).catch((e: unknown) => e);
		expect(raised).toBeInstanceOf(Error);
		expect((raised as Error).message).toBe(text);
		if (typeof situation === 'number') expect(raised).toMatchObject({ status: 413 });
	});

	it('the image upload names the file in the error context and logs with its method name', async () => {
		const raised = await productosApi
			.uploadImage(file(), 'logo', answering(500, { message: 'Falla' }))
			.catch((e: unknown) => e);
		expect(raised).toBeInstanceOf(ApiError);
		expect((raised as ApiError).context).toMatchObject({
			endpoint: '/productos/upload-image',
			file_name: 'foto.png',
			file_size: 4,
			file_type: 'image/png',
			kind: 'logo'
		});
		expect(console.error).toHaveBeenCalledWith('[uploadImage] Server error:', 500, 'Falla');
	});

	it.each([
		['uploadImage', { success: true, data: { url: '/u/1.jpg' } }, '/u/1.jpg'],
		['uploadImage', { success: true, data: {} }, undefined],
		['extractFromDocument', { success: true, data: { lineas: [1] } }, { lineas: [1] }],
		['importCsv', { success: true, data: { creados: 3 } }, { creados: 3 }]
	] as const)('%s resolves to what the screens use', async (name, body, result) => {
		await expect(calls[name]!(answering(200, body))).resolves.toEqual(result);
	});

	it('sends a form without content type, so the platform sets the boundary', async () => {
		const fetchFn = answering(200, { success: true, data: {} });
		await productosApi.importCsv(file(), 'alm1', fetchFn);
		const [url, init] = fetchFn.mock.calls[0]!;
		expect(url).toBe('http://servicio.test/api/v1/productos/import-csv');
		expect(new Headers(init?.headers).has('Content-Type')).toBe(false);
		const form = init?.body as FormData;
		expect(form.get('warehouse_id')).toBe('alm1');
		expect((form.get('file') as File).name).toBe('foto.png');
	});
});

describe('binary downloads', () => {
	it.each([
		['a JSON refusal', answering(404, { message: 'Venta no encontrada' }), 'Venta no encontrada'],
		['an unparsable refusal', answering(500, '<html>'), 'Error 500']
	])('%s', async (_name, fetchFn, text) => {
		await expect(ventasApi.downloadPdf('v1', fetchFn)).rejects.toMatchObject({
			name: 'ApiError',
			message: text
		});
	});

	it('resolves to the body and posts JSON for the supplier order export', async () => {
		const fetchFn = answering(200, 'PDF-BYTES');
		const blob = await supplierOrdersApi.export({ p1: 3 }, fetchFn);
		expect(await blob.text()).toBe('PDF-BYTES');
		expect(fetchFn.mock.calls[0]![1]).toMatchObject({
			method: 'POST',
			body: '{"quantities":{"p1":3}}'
		});
	});
});
