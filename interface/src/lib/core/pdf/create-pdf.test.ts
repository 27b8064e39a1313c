import { describe, expect, it } from 'vitest';
import { createPdf } from './create-pdf';
import { grey } from './pdf-types';
import { nodeFonts, readBack } from './test-support';

// A 1×1 white PNG.
const PNG =
	'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGP4//8/AAX+Av4N70a4AAAAAElFTkSuQmCC';

describe('createPdf', () => {
	it('saves US Letter pages that read back with both Poppins weights embedded', async () => {
		const pdf = await createPdf({ fonts: nodeFonts, title: 'Prueba' });
		pdf.rect(
			{ x: 10, y: 10, width: 50, height: 20 },
			{ radius: 1.5, stroke: { color: grey(180) } }
		);
		pdf.line({ x: 10, y: 40 }, { x: 60, y: 40 });
		pdf.text(['Señor Ñandú', 'Azúcar'], { x: 10, y: 50 }, { size: 9, weight: 'bold' });
		pdf.addPage();
		pdf.text('Café molido', { x: 10, y: 20 }, { size: 6, color: grey(80) });
		await pdf.image(PNG, { x: 10, y: 30, width: 28, height: 28 });

		const back = await readBack(await pdf.save());
		expect(back.pages).toHaveLength(2);
		for (const page of back.pages) {
			expect(page.width).toBeCloseTo(215.9, 3);
			expect(page.height).toBeCloseTo(279.4, 3);
		}
		expect(back.title).toBe('Prueba');
		expect(back.fonts).toHaveLength(2);
		expect(back.fonts).toEqual(
			expect.arrayContaining([
				expect.stringMatching(/^\/Poppins-Regular\b/),
				expect.stringMatching(/^\/Poppins-Bold\b/)
			])
		);
	});

	it('wraps to the width measured with the font of the style', async () => {
		const pdf = await createPdf({ fonts: nodeFonts });
		const style = { size: 7.5, weight: 'bold' } as const;
		const text = 'Harina de maíz precocida blanca tipo exportación 1kg';
		const lines = pdf.wrap(text, 30, style);
		expect(lines.length).toBeGreaterThan(1);
		expect(lines.join(' ')).toBe(text);
		for (const line of lines) expect(pdf.textWidth(line, style)).toBeLessThanOrEqual(30);
		expect(pdf.textWidth('MMMM', style)).toBeGreaterThan(pdf.textWidth('MMMM', { size: 7.5 }));
	});
});
