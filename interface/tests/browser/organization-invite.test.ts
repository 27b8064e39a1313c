// The organization screen end to end: an invitation mailed, accepted in another browser and
// the member seen by the owner; what an administrator may and may not do; the business data.
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { invitationLink } from '../contract/auth-support';
import { startService, type RunningService } from '../contract/harness';
import { signedInOwner, type Account } from './accounts';
import {
	allowPageErrors,
	builtInterface,
	launchChromium,
	SIGNED_OUT_CHECK,
	type Browser
} from './harness';

const owner: Account = { nombre: 'Olga', email: 'olga@example.com', clave: 'Negocio2025x' };
const employee: Account = { nombre: 'Ernesto', email: 'ernesto@example.com', clave: 'Empleo2025x' };
const admin: Account = { nombre: 'Adela', email: 'adela@example.com', clave: 'Gestion2025x' };
const restaurantOwner: Account = {
	nombre: 'Fabio',
	email: 'fabio@example.com',
	clave: 'Fonda2025x'
};
const waiter: Account = { nombre: 'Mateo', email: 'mateo@example.com', clave: 'Mesas2025x' };

const PNG_1X1 =
	'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==';

const card = (page: Page, email: string) =>
	page.getByTestId('member-card').and(page.locator(`[data-email="${email}"]`));

describe('the organization screen in Chromium', () => {
	let service: RunningService;
	const browsers: Browser[] = [];
	const newPage = async () => {
		const browser = await launchChromium();
		browsers.push(browser);
		return { context: browser.context, page: await browser.context.newPage() };
	};

	beforeAll(async () => {
		service = await startService({ staticDir: builtInterface() });
	});
	afterAll(async () => {
		for (const browser of browsers) await browser.close();
		await service?.stop();
	});
	// Invitations are opened in a browser nobody has signed in to.
	beforeEach(() => allowPageErrors(SIGNED_OUT_CHECK));

	async function openTeam(page: Page) {
		await page.goto(`${service.url}/home/organization`);
		await page.getByRole('tab', { name: 'Usuarios' }).click();
		await page.getByRole('heading', { name: 'Miembros de la organización' }).waitFor();
	}

	async function invite(page: Page, email: string, role: string) {
		await page.getByLabel('Correo electrónico').fill(email);
		await page.getByLabel('Rol', { exact: true }).selectOption({ label: role });
		await page.getByRole('button', { name: 'Enviar invitación' }).click();
		await page.getByText('Invitación enviada').first().waitFor();
		// The form is cleared for the next invitation.
		await expect.poll(() => page.getByLabel('Correo electrónico').inputValue()).toBe('');
	}

	/** Opens the mailed link in a browser of its own and completes the sign-up there. */
	async function accept(account: Account, roleName: string, orgName = 'Negocio de Olga') {
		const { context, page } = await newPage();
		await page.goto(service.url + (await invitationLink(service.dataDir, account.email)));
		const invitation = page.getByTestId('invitation');
		await invitation.getByText('Invitación a Organización').waitFor();
		expect(await invitation.textContent()).toContain(orgName);
		expect(await invitation.textContent()).toContain(roleName);
		expect(await page.getByLabel('Tu email').inputValue()).toBe(account.email);
		await page.getByLabel('Tu nombre').pressSequentially(account.nombre);
		await page.getByLabel('Número de celular').fill('4241234567');
		await page.getByLabel('Tu contraseña').fill(account.clave);
		await page.getByRole('button', { name: 'Completar Registro' }).click();
		await page.waitForURL('**/auth/bienvenidx?**');
		const me = await (await context.request.get(`${service.url}/api/v1/auth/me`)).json();
		expect(me.data.organization.name).toBe(orgName);
		return page;
	}

	let ownerPage: Page;

	it("an invited employee signs up from the mailed link and shows in the owner's list", async () => {
		const session = await newPage();
		ownerPage = session.page;
		await signedInOwner(session.context, service, owner);
		await openTeam(ownerPage);
		expect(await ownerPage.getByTestId('org-name').textContent()).toContain('Negocio de Olga');
		await invite(ownerPage, employee.email, 'Empleado');

		await accept(employee, 'Empleado');

		await ownerPage.reload();
		await openTeam(ownerPage);
		const member = card(ownerPage, employee.email);
		await member.waitFor();
		expect(await member.getByTestId('role-badge').textContent()).toContain('Empleado');
		expect(await member.textContent()).toContain('Sin asignar (Acceso global)');
	});

	it('a role change shows at once; its dialog closes with Escape', async () => {
		const member = card(ownerPage, employee.email);
		await member.getByRole('button', { name: 'Cambiar Rol' }).click();
		const dialog = ownerPage.getByRole('dialog', { name: 'Cambiar Rol de Usuario' });
		await dialog.waitFor();
		await ownerPage.keyboard.press('Escape');
		await dialog.waitFor({ state: 'hidden' });

		await member.getByRole('button', { name: 'Cambiar Rol' }).click();
		await dialog.getByRole('button', { name: 'Cambiar Rol' }).click();
		await ownerPage.getByText('Por favor selecciona un rol').first().waitFor();
		await dialog.getByRole('radio', { name: /Sólo lectura/ }).check();
		await dialog.getByRole('button', { name: 'Cambiar Rol' }).click();
		await dialog.waitFor({ state: 'hidden' });
		await expect
			.poll(() => member.getByTestId('role-badge').textContent())
			.toContain('Sólo lectura');
	});

	it('an administrator invites but acts neither on the owner nor on removals', async () => {
		await invite(ownerPage, admin.email, 'Administrador');
		const adminPage = await accept(admin, 'Administrador');
		await openTeam(adminPage);

		const roles = adminPage.getByLabel('Rol', { exact: true }).locator('option');
		expect(await roles.allTextContents()).toEqual([
			'Selecciona un rol',
			'Empleado',
			'Sólo lectura'
		]);
		await card(adminPage, owner.email).waitFor();
		expect(await card(adminPage, owner.email).getByRole('button').count()).toBe(0);
		expect(await card(adminPage, admin.email).getByRole('button').count()).toBe(0);
		const other = card(adminPage, employee.email);
		expect(await other.getByRole('button', { name: 'Cambiar Rol' }).count()).toBe(1);
		expect(await other.getByRole('button', { name: 'Asignar Almacén' }).count()).toBe(1);
		expect(await adminPage.getByRole('button', { name: 'Remover' }).count()).toBe(0);

		// The owner, by contrast, may remove: the member is gone after the re-read.
		await ownerPage.reload();
		await openTeam(ownerPage);
		const remove = card(ownerPage, employee.email).getByRole('button', { name: 'Remover' });
		const dialog = ownerPage.getByRole('dialog', { name: 'Remover Usuario' });
		// A click outside closes the dialog and removes nobody.
		await remove.click();
		await dialog.waitFor();
		await ownerPage.mouse.click(5, 5);
		await dialog.waitFor({ state: 'hidden' });
		await remove.click();
		await ownerPage.getByText('Esta acción es irreversible').waitFor();
		await ownerPage.getByRole('button', { name: 'Sí, Remover Usuario' }).click();
		await card(ownerPage, employee.email).waitFor({ state: 'detached' });
	});

	it('the reminders link opens the business tab; typed days are saved as numbers', async () => {
		// A short window puts the reminders below the fold until the screen scrolls to them.
		await ownerPage.setViewportSize({ width: 1024, height: 400 });
		await ownerPage.goto('about:blank');
		await ownerPage.goto(`${service.url}/home/organization#cobros-automaticos`);
		const section = ownerPage.locator('#cobros-automaticos');
		await section.waitFor();
		expect(
			await ownerPage.getByRole('tab', { name: 'Mi Negocio' }).getAttribute('aria-selected')
		).toBe('true');
		const inView = () =>
			section.evaluate((e) => {
				const top = e.getBoundingClientRect().top;
				return top >= 0 && top < window.innerHeight - 40;
			});
		// It lies below the first screenful, so only the scroll brings it into view.
		expect(
			await section.evaluate((e) => e.getBoundingClientRect().top + scrollY > innerHeight)
		).toBe(true);
		await expect.poll(inView).toBe(true);

		await section.getByRole('switch').click();
		await ownerPage.getByLabel('Días Exactos de Atraso').fill('15, treinta, 30');
		await ownerPage.getByLabel('Monto Mínimo de Deuda ($)').fill('12,50');
		await ownerPage.getByLabel('Estado (Ubicación del Negocio)').selectOption('Zulia');
		await ownerPage.getByRole('button', { name: 'Guardar Cambios' }).click();
		await ownerPage.getByText('Configuración guardada').first().waitFor();

		await ownerPage.reload();
		await ownerPage.getByRole('tab', { name: 'Mi Negocio' }).click();
		expect(await ownerPage.getByLabel('Días Exactos de Atraso').inputValue()).toBe('15, 30');
		expect(await ownerPage.getByLabel('Monto Mínimo de Deuda ($)').inputValue()).toBe('12.5');
		expect(await ownerPage.getByLabel('Estado (Ubicación del Negocio)').inputValue()).toBe('Zulia');
	});

	it('a logo is uploaded, kept by saving, and removed again', async () => {
		const logo = ownerPage.getByAltText('Logo del negocio');
		const save = async () => {
			await ownerPage.getByRole('button', { name: 'Guardar Cambios' }).click();
			await ownerPage.getByText('Configuración guardada').first().waitFor();
			await ownerPage.reload();
			await ownerPage.getByRole('tab', { name: 'Mi Negocio' }).click();
		};
		await ownerPage.getByLabel('Archivo del logo').setInputFiles({
			name: 'logo.png',
			mimeType: 'image/png',
			buffer: Buffer.from(PNG_1X1, 'base64')
		});
		await logo.waitFor();
		await save();
		expect(await logo.getAttribute('src')).toContain('/organization/logo/');
		expect(await logo.evaluate((img: HTMLImageElement) => img.complete && img.naturalWidth)).toBe(
			1
		);

		await ownerPage.getByRole('button', { name: 'Quitar Logo' }).click();
		await logo.waitFor({ state: 'detached' });
		await save();
		await ownerPage.getByRole('button', { name: 'Subir Logo' }).waitFor();
		expect(await logo.count()).toBe(0);
	});

	it('in a restaurant a waiter is invited, gets the right to charge and a venue', async () => {
		const session = await newPage();
		const page = session.page;
		await signedInOwner(session.context, service, restaurantOwner, 'food');
		await openTeam(page);
		const roles = page.getByLabel('Rol', { exact: true }).locator('option');
		expect(await roles.allTextContents()).toEqual([
			'Selecciona un rol',
			'Administrador',
			'Cajero',
			'Mesero',
			'Cocina (KDS)'
		]);
		await invite(page, waiter.email, 'Mesero');
		await accept(waiter, 'Mesero', 'Negocio de Fabio');

		await page.reload();
		await openTeam(page);
		const member = card(page, waiter.email);
		await member.waitFor();
		expect(await member.textContent()).toContain('Local / Sede: Sin asignar (Acceso global)');
		const permission = member.getByTestId('permission-switch');
		expect(await permission.textContent()).toContain('Solo toma pedidos');
		await permission.getByRole('switch').click();
		await page.getByText('Cobro habilitado para el mesero').first().waitFor();
		await expect.poll(() => permission.textContent()).toContain('Puede cobrar comandas');

		await member.getByRole('button', { name: 'Asignar Local / Estación' }).click();
		const dialog = page.getByRole('dialog', { name: 'Asignar Local / Estación' });
		expect(await dialog.getByLabel('Sede o Local asignado:').inputValue()).toBe('');
		await dialog.getByRole('button', { name: 'Guardar' }).click();
		await page.getByText('Local asignado exitosamente').first().waitFor();
		await dialog.waitFor({ state: 'hidden' });
	});
});
