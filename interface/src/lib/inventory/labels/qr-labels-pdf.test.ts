import { describe, expect, it } from 'vitest';
import { nodeFonts, readBack } from '$lib/core/pdf/test-support';
import { buildQrLabelsPdf, labelPriceText, qrLabelsFileName, type QrLabel } from './qr-labels-pdf';

const label = (n: number): QrLabel => ({
	title: `Harina de maíz precocida blanca tipo exportación ${n} — paquete familiar de 1kg`,
	subtitle: n % 2 ? 'Víveres' : undefined,
	price: n % 3 ? n * 1.5 : null,
	qrText: `https://tienda.example/producto/${n}`
});

describe('buildQrLabelsPdf', () => {
	it('lays thirteen labels on two Letter pages with Poppins embedded', async () => {
		const labels = Array.from({ length: 13 }, (_, n) => label(n + 1));
		const back = await readBack(await buildQrLabelsPdf(labels, { fonts: nodeFonts }));
		expect(back.pages).toHaveLength(2);
		expect(back.fonts).toHaveLength(2);
	});

	it('refuses an empty list', async () => {
		await expect(buildQrLabelsPdf([], { fonts: nodeFonts })).rejects.toThrow(
			'No hay etiquetas para imprimir'
		);
	});
});

describe('label texts', () => {
	it.each([
		[12.5, '$12,50'],
		[1234, '$1.234,00'],
		[0, '$0,00'],
		[null, 'Sin precio'],
		[undefined, 'Sin precio'],
		[Number.NaN, 'Sin precio']
	])('price %s reads %s', (price, text) => {
		expect(labelPriceText(price)).toBe(text);
	});

	it.each([
		// 23:30 in Caracas is already the next day in UTC.
		['productos', '2025-03-07T03:30:00Z', 'EtiquetasQR_2025-03-06.pdf'],
		['presentaciones', '2025-03-07T04:30:00Z', 'EtiquetasQR_Presentaciones_2025-03-07.pdf']
	] as const)('%s on %s are saved as %s', (kind, instant, name) => {
		expect(qrLabelsFileName(kind, new Date(instant))).toBe(name);
	});
});
