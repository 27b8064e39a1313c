import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterEach, describe, expect, it } from 'vitest';
import { applyBrand, BRANDS, brandOf } from './brand';

afterEach(() => {
	delete document.documentElement.dataset.brand;
	document.head.querySelectorAll('meta[name="theme-color"]').forEach((m) => m.remove());
});

describe('the brand record', () => {
	it.each([
		['negova', 'Negova App'],
		['vireda', 'Vireda Negocios'],
		['', 'Negova App'],
		[undefined, 'Negova App'],
		['otra', 'Negova App']
	])('build setting %o is %s', (id, appName) => expect(brandOf(id).appName).toBe(appName));

	it('marks the root and the theme colour', () => {
		applyBrand(brandOf('vireda'));
		applyBrand(brandOf('vireda'));
		const metas = document.head.querySelectorAll<HTMLMetaElement>('meta[name="theme-color"]');
		expect([document.documentElement.dataset.brand, metas.length, metas[0]?.content]).toEqual([
			'vireda',
			1,
			'#ff5b64'
		]);
	});

	// The start-up page paints before any module runs, so it carries its own copy of these.
	it('the start-up page knows every brand as the record does', () => {
		const shell = readFileSync(join(process.cwd(), 'src/app.html'), 'utf8');
		for (const b of BRANDS)
			expect(shell).toContain(`${b.id}: ['${b.productName}', '${b.subtitle}', '${b.themeColor}']`);
	});
});
