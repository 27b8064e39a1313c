import { beforeEach, describe, expect, it, vi } from 'vitest';
import {
	downloadPresentationQr,
	NO_PRESENTATION_QR_TEXT,
	NO_PRESENTATIONS_TEXT,
	presentationLabels,
	presentationQrFileName,
	QR_IMAGE_FAILED_TEXT,
	QR_MISSING_TEXT,
	type PresentationLabelRow
} from './presentation-labels';

const downloads = vi.hoisted(() => vi.fn());
vi.mock('$lib/core/pdf', async (original) => ({
	...(await original<typeof import('$lib/core/pdf')>()),
	downloadBlob: downloads
}));

const row = (fields: Partial<PresentationLabelRow>): PresentationLabelRow => ({
	id: 'p',
	nombre: '',
	factor: '',
	precioUsd: '',
	precioBs: '',
	barcodeExterno: '',
	qrInterno: '',
	...fields
});

describe('presentationLabels', () => {
	it.each([
		['no rows', [], NO_PRESENTATIONS_TEXT],
		['only empty rows', [row({ qrInterno: 'Q1' }), row({ nombre: '  ' })], NO_PRESENTATIONS_TEXT],
		[
			'rows with data but no QR',
			[row({ nombre: 'Caja' }), row({ precioUsd: '3' })],
			NO_PRESENTATION_QR_TEXT
		]
	])('refuses %s', (_case, rows, error) => {
		expect(presentationLabels('Arroz', rows)).toEqual({ ok: false, error });
	});

	it('labels the packs with a QR, skips the others and counts them', () => {
		const rows = [
			row({ nombre: 'Caja x24', factor: '24', precioUsd: '30,5', qrInterno: 'Q1' }),
			row({ nombre: 'Bulto', factor: '12' }),
			row({ qrInterno: 'Q-empty' }),
			row({ factor: '6', precioBs: '100', qrInterno: 'Q4' }),
			row({ barcodeExterno: '7591', qrInterno: 'Q5' }),
			row({ nombre: 'Paca', precioUsd: '0' })
		];
		expect(presentationLabels(' Arroz ', rows)).toEqual({
			ok: true,
			labels: [
				{ title: 'Arroz - Caja x24', subtitle: 'Factor x24', price: 30.5, qrText: 'Q1' },
				{ title: 'Arroz - Presentación 4', subtitle: 'Factor x6', price: null, qrText: 'Q4' },
				{ title: 'Arroz - Presentación 5', subtitle: 'Factor x1', price: null, qrText: 'Q5' }
			],
			notice: 'Se omitieron 2 presentación(es) sin QR'
		});
	});

	it.each([
		['24', 'Factor x24'],
		[' 3 ', 'Factor x3'],
		['0', 'Factor x1'],
		['2.5', 'Factor x1'],
		['-2', 'Factor x1'],
		['abc', 'Factor x1'],
		['', 'Factor x1']
	])('factor %j reads %s', (factor, subtitle) => {
		const result = presentationLabels('Arroz', [row({ nombre: 'Caja', factor, qrInterno: 'Q' })]);
		expect(result).toMatchObject({ labels: [{ subtitle }] });
	});

	it.each([
		['1.234,56', 1234.56],
		['12.5', 12.5],
		['0', null],
		['-4', null],
		['doce', null]
	])('dollar price %j gives %s', (precioUsd, price) => {
		const result = presentationLabels('Arroz', [
			row({ nombre: 'Caja', precioUsd, qrInterno: 'Q' })
		]);
		expect(result).toMatchObject({ labels: [{ price }] });
	});

	it('names a label after the pack alone when the product has no name yet', () => {
		const result = presentationLabels('  ', [row({ nombre: 'Caja', qrInterno: 'Q' })]);
		expect(result).toMatchObject({ ok: true, notice: null, labels: [{ title: 'Caja' }] });
	});
});

describe('presentationQrFileName', () => {
	it.each([
		['Arroz Diana', 'Caja x24', 'p1', 'Arroz-Diana-Caja-x24-qr.png'],
		['  Arroz  ', '   ', 'pres_1', 'Arroz-pres_1-qr.png'],
		['', '', 'pres_1', 'producto-pres_1-qr.png'],
		['Café & Té', 'Bulto (12/1kg)', 'p', 'Café-Té-Bulto-12-1kg--qr.png'],
		['harina_pan-1', 'Ñame', 'p', 'harina_pan-1-Ñame-qr.png'],
		['a/../../b', 'c\\d', 'p', 'a-b-c-d-qr.png']
	])('%j and %j (id %j) give %s', (product, pack, id, name) => {
		expect(presentationQrFileName(product, pack, id)).toBe(name);
	});
});

describe('downloadPresentationQr', () => {
	beforeEach(() => downloads.mockReset());

	it('downloads the pack QR as a PNG named after product and pack', async () => {
		await expect(downloadPresentationQr('Arroz', 'Caja x24', 'p1', 'NGV|o|p1')).resolves.toBeNull();
		expect(downloads).toHaveBeenCalledTimes(1);
		const [bytes, name, type] = downloads.mock.calls[0] as [Uint8Array, string, string];
		expect([...bytes.slice(0, 4)]).toEqual([0x89, 0x50, 0x4e, 0x47]);
		expect([name, type]).toEqual(['Arroz-Caja-x24-qr.png', 'image/png']);
	});

	it.each([
		['without a payload', '  ', QR_MISSING_TEXT],
		// More than a QR with error correction H can hold.
		['when the QR cannot be drawn', 'x'.repeat(2000), QR_IMAGE_FAILED_TEXT]
	])('downloads nothing %s', async (_case, payload, text) => {
		const logged = vi.spyOn(console, 'error').mockImplementation(() => {});
		await expect(downloadPresentationQr('Arroz', 'Caja', 'p1', payload)).resolves.toBe(text);
		expect(downloads).not.toHaveBeenCalled();
		logged.mockRestore();
	});
});
