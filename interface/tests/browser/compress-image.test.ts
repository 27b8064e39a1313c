import { fileURLToPath } from 'node:url';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { bundleScript } from '../../build-tools/shell-bridge';
import { launchChromium, type Browser } from './harness';

// Runs in the page: helpers that make images with a real canvas and read them back.
const PAGE_HELPERS = `
window.makeImage = async (width, height, name, type, fill) => {
	const canvas = new OffscreenCanvas(width, height);
	const context = canvas.getContext('2d');
	if (fill) { context.fillStyle = fill; context.fillRect(0, 0, width, height); }
	const blob = await canvas.convertToBlob({ type: 'image/png' });
	return new File([blob], name, { type });
};
window.padTo = async (file, size) => {
	const bytes = new Uint8Array(size);
	bytes.set(new Uint8Array(await file.arrayBuffer()));
	return new File([bytes], file.name, { type: file.type });
};
window.describeFile = async (file) => {
	const out = { name: file.name, type: file.type, size: file.size };
	try {
		const bitmap = await createImageBitmap(file);
		const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
		const context = canvas.getContext('2d');
		context.drawImage(bitmap, 0, 0);
		const [r, g, b] = context.getImageData(bitmap.width >> 1, bitmap.height >> 1, 1, 1).data;
		Object.assign(out, { width: bitmap.width, height: bitmap.height, center: [r, g, b] });
	} catch {}
	return out;
};
/** The file the upload call put into its form, as the service would receive it. */
window.sentFile = async (call) => {
	let sent;
	const record = (url, init) => {
		for (const [, value] of init.body.entries()) if (value instanceof File) sent = value;
		return Promise.resolve(new Response(JSON.stringify({ success: true, data: {} })));
	};
	await call(record);
	return sent;
};
`;

describe('compressImageForUpload in Chromium', () => {
	let browser: Browser;
	let page: Page;

	beforeAll(async () => {
		const entry = fileURLToPath(new URL('./compress-image.entry.ts', import.meta.url));
		const bundle = await bundleScript(entry, { __NEGOVA_API_BASE__: '""' }, 'negova');
		browser = await launchChromium();
		page = await browser.context.newPage();
		await page.setContent('<!doctype html><html><body></body></html>');
		await page.addScriptTag({ content: bundle });
		await page.addScriptTag({ content: PAGE_HELPERS });
	});
	afterAll(() => browser?.close());

	it.each([
		{ size: 409_600, name: 'foto.png', type: 'image/png' },
		{ size: 409_601, name: 'foto.jpg', type: 'image/jpeg' }
	])('a product photo of $size bytes goes up as $name', async ({ size, name, type }) => {
		const sent = await page.evaluate(async (size) => {
			const w = window as any;
			const file = await w.padTo(
				await w.makeImage(40, 40, 'foto.png', 'image/png', '#336699'),
				size
			);
			const sent = await w.sentFile((f: unknown) =>
				w.negova.productosApi.uploadImage(file, 'product', f)
			);
			return w.describeFile(sent);
		}, size);
		expect(sent).toMatchObject({ name, type });
		if (type === 'image/png') expect(sent.size).toBe(size);
		else expect(sent.size).toBeLessThan(size);
	});

	it.each([
		{ width: 1000, height: 3000, name: 'foto.PNG', out: [667, 2000], outName: 'foto.jpg' },
		{
			width: 3000,
			height: 1000,
			name: 'panorama.webp.png',
			out: [2000, 667],
			outName: 'panorama.webp.jpg'
		},
		{ width: 1500, height: 800, name: 'scan', out: [1500, 800], outName: 'scan.jpg' },
		{ width: 2000, height: 10, name: 'tira.png', out: [2000, 10], outName: 'tira.jpg' }
	])('$width×$height $name → $out as $outName', async ({ width, height, name, out, outName }) => {
		const result = await page.evaluate(
			async ({ width, height, name }) => {
				const w = window as any;
				const file = await w.makeImage(width, height, name, 'image/png', '#884422');
				return w.describeFile(await w.negova.compressImageForUpload(file));
			},
			{ width, height, name }
		);
		expect(result).toMatchObject({
			name: outName,
			type: 'image/jpeg',
			width: out[0],
			height: out[1]
		});
	});

	it('transparent areas turn white, not black', async () => {
		const result = await page.evaluate(async () => {
			const w = window as any;
			const file = await w.makeImage(64, 64, 'logo.png', 'image/png', null);
			return w.describeFile(await w.negova.compressImageForUpload(file));
		});
		for (const channel of result.center as number[]) expect(channel).toBeGreaterThan(245);
	});

	it.each([
		{ name: 'factura.pdf', type: 'application/pdf' },
		{ name: 'lista.CSV', type: 'text/csv' },
		{
			name: 'inventario.xlsx',
			type: 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet'
		},
		{ name: 'datos', type: 'application/vnd.ms-excel' },
		{ name: 'no-es-imagen.png', type: 'image/png' }
	])('$name passes byte for byte through the document reader', async ({ name, type }) => {
		const same = await page.evaluate(
			async ({ name, type }) => {
				const w = window as any;
				const bytes = new Uint8Array(500_000).map((_, i) => (i * 7) % 251);
				const file = new File([bytes], name, { type });
				const sent = await w.sentFile((f: unknown) =>
					w.negova.comprasApi.extractFromDocument(file, f)
				);
				const back = new Uint8Array(await sent.arrayBuffer());
				return (
					sent.name === name && back.length === bytes.length && back.every((b, i) => b === bytes[i])
				);
			},
			{ name, type }
		);
		expect(same).toBe(true);
	});
});
