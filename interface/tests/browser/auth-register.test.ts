import { beforeEach, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { allowPageErrors, servedInterface, SIGNED_OUT_CHECK } from './harness';

interface Case {
	name: string;
	fill: { nombre?: string; email?: string; numero?: string; clave?: string };
	shownName?: string;
	enabled: boolean;
	query?: string;
	text?: string;
}

const valid = { nombre: 'ana', email: 'ana@example.com', numero: '1234567', clave: 'Abcdefgh1' };

const cases: Case[] = [
	{ name: 'every field valid', fill: valid, enabled: true },
	{ name: 'score 3 keeps the button off', fill: { ...valid, clave: 'abcdefgh1' }, enabled: false },
	{
		name: 'digits are removed from the name',
		fill: { ...valid, nombre: 'Ana3' },
		shownName: 'Ana',
		enabled: true
	},
	{ name: 'short mobile number', fill: { ...valid, numero: '12345' }, enabled: false },
	{ name: 'no e-mail', fill: { ...valid, email: '' }, enabled: false },
	{
		name: 'valid referral',
		fill: valid,
		query: '?ref=abcd2345',
		text: 'Referido por código ABCD2345',
		enabled: true
	},
	{
		name: 'referral with a 0',
		fill: valid,
		query: '?ref=ABCD2340',
		text: 'Código de referido inválido — no se aplicará',
		enabled: true
	}
];

async function fill(page: Page, values: Case['fill']) {
	if (values.nombre) await page.getByLabel('Tu nombre').pressSequentially(values.nombre);
	if (values.email) await page.getByLabel('Tu email').fill(values.email);
	if (values.numero) await page.getByLabel('Número de celular').fill(values.numero);
	if (values.clave) await page.getByLabel('Tu contraseña').fill(values.clave);
}

describe('the sign-up form in Chromium', () => {
	const served = servedInterface();
	beforeEach(() => allowPageErrors(SIGNED_OUT_CHECK));

	it.for(cases)('$name', async (c) => {
		const page = await served.browser.context.newPage();
		await page.goto(`${served.service.url}/auth/register${c.query ?? ''}`);
		await page.getByRole('heading', { name: 'Registro' }).waitFor();
		await fill(page, c.fill);
		if (c.shownName)
			await expect.poll(() => page.getByLabel('Tu nombre').inputValue()).toBe(c.shownName);
		if (c.text) expect(await page.getByTestId('referral').textContent()).toContain(c.text);
		const submit = page.getByRole('button', { name: 'Registrarse' });
		expect(await submit.isEnabled()).toBe(c.enabled);
		expect(await page.locator('meta[name="robots"]').getAttribute('content')).toContain('noindex');
		await page.close();
	});

	it('"/" sends a signed-out visitor to /auth/login, replacing the entry', async () => {
		const page = await served.browser.context.newPage();
		await page.goto(`${served.service.url}/`);
		await page.waitForURL('**/auth/login');
		await page.getByRole('heading', { name: 'Iniciar Sesión' }).waitFor();
		// The new tab's blank page and one entry for the visit: "/" was replaced, not kept.
		expect(await page.evaluate(() => history.length)).toBe(2);
		await page.close();
	});
});
