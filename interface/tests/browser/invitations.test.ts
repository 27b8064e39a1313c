// A person who already has an account and is invited to two businesses: the mailed link sends
// them to sign in, home lists both invitations, one is accepted and the other declined.
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { organizationApi, setApiBase, type FetchFn } from '$lib/core/api';
import { invitationLink, signedUpOwner, TEST_PASSWORD } from '../contract/auth-support';
import { allowPageErrors, failedLoad, servedInterface, SIGNED_OUT_CHECK } from './harness';
import { inspectScreen } from './screen-checks';

const PERSON = 'ya.registrada@example.com';

const VIEWS = [
	{ width: 1280, height: 800 },
	{ width: 390, height: 844 }
].flatMap((viewport) => (['light', 'dark'] as const).map((theme) => ({ viewport, theme })));

/** What is wrong with home at both widths, light and dark. */
async function homeProblems(page: Page): Promise<string[]> {
	const problems: string[] = [];
	for (const { viewport, theme } of VIEWS) {
		await page.setViewportSize(viewport);
		await page.evaluate((t) => localStorage.setItem('theme', t), theme);
		await page.reload();
		await page.getByTestId('invitation-card').first().waitFor();
		for (const problem of await inspectScreen(page))
			problems.push(`${viewport.width}×${viewport.height} ${theme}: ${problem}`);
	}
	return problems;
}

describe('invitations of an existing account in Chromium', () => {
	const served = servedInterface();

	/** An owner whose business carries `name`, signed in outside the browser. */
	async function business(email: string, name: string): Promise<FetchFn> {
		const owner = await signedUpOwner(served.service, email);
		await organizationApi.updateSettings({ name }, owner);
		return owner;
	}

	it('the link sends them to sign in; on home one is accepted, the other declined', async () => {
		setApiBase(served.service.url);
		const { service } = served;
		await signedUpOwner(service, PERSON);
		const sol = await business('duena.sol@example.com', 'Bodega Sol');
		const luna = await business('jefe.luna@example.com', 'Ferretería Luna');
		await organizationApi.inviteUser(PERSON, 'viewer', luna);
		await organizationApi.inviteUser(PERSON, 'employee', sol);

		allowPageErrors(SIGNED_OUT_CHECK, failedLoad(409, '/api/v1/auth/register'));
		const page = await served.browser.context.newPage();
		await page.goto(service.url + (await invitationLink(service.dataDir, PERSON)));
		await page.getByLabel('Tu nombre').pressSequentially('Ana');
		await page.getByLabel('Número de celular').fill('4241234567');
		await page.getByLabel('Tu contraseña').fill(TEST_PASSWORD);
		await page.getByRole('button', { name: 'Completar Registro' }).click();
		await page
			.getByText('Ya tienes una cuenta con este correo. Inicia sesión para aceptar la invitación.')
			.waitFor();
		await page.waitForURL('**/auth/login');

		await page.getByLabel('Correo electrónico').fill(PERSON);
		await page.locator('#login-password').fill(TEST_PASSWORD);
		await page.getByRole('button', { name: 'Inicia Sesión' }).click();
		await page.waitForURL('**/home');
		const invitations = page.getByTestId('pending-invitations');
		await invitations.getByRole('heading', { name: 'Invitaciones pendientes' }).waitFor();
		const cards = invitations.getByTestId('invitation-card');
		// Newest first.
		await expect
			.poll(() => cards.locator('p:first-child').allTextContents())
			.toEqual([
				'Bodega Sol te invitó como Empleado',
				'Ferretería Luna te invitó como Sólo lectura'
			]);
		expect(await cards.first().textContent()).toMatch(/Vence el \d{2}\/\d{2}\/\d{4}, \d{2}:\d{2}/);
		expect(await homeProblems(page)).toEqual([]);

		// Accepting is one call at a time: both buttons wait for the answer.
		let release = () => {};
		const held = new Promise<void>((done) => (release = done));
		await page.route('**/api/v1/profile/invitations/*/accept', async (route) => {
			await held;
			await route.continue();
		});
		const solCard = cards.filter({ hasText: 'Bodega Sol' });
		await solCard.getByRole('button', { name: 'Aceptar' }).click();
		await solCard.getByRole('button', { name: 'Aceptando…' }).waitFor();
		expect(await cards.getByRole('button', { disabled: false }).count()).toBe(0);
		const reloaded = page.waitForEvent('load');
		release();
		await reloaded;
		await page.getByText('Bodega Sol', { exact: true }).first().waitFor();
		await expect
			.poll(() => cards.locator('p:first-child').allTextContents())
			.toEqual(['Ferretería Luna te invitó como Sólo lectura']);

		await cards.getByRole('button', { name: 'Rechazar' }).click();
		const dialog = page.getByRole('alertdialog');
		await dialog.getByText('¿Rechazar la invitación de Ferretería Luna?').waitFor();
		await dialog.getByRole('button', { name: 'Rechazar' }).click();
		await page.getByText('Invitación rechazada').first().waitFor();
		await invitations.waitFor({ state: 'detached' });
		// Read anew, the list is still empty.
		const listed = page.waitForResponse((r) => r.url().endsWith('/api/v1/profile/invitations'));
		await page.reload();
		expect(await (await listed).json()).toMatchObject({ data: [] });
		expect(await invitations.count()).toBe(0);
		await page.close();
	});
});
