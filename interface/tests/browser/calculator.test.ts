import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { startFakeRates, type FakeRates } from '../contract/harness';
import { allowPageErrors, routePublicRates, servedInterface, SIGNED_OUT_CHECK } from './harness';

// Only the rate call is stood in for: it needs a signed-in organization.
const record = {
	oficial: { promedio: 36.5, fecha: '2024-05-15T20:00:00Z' },
	paralelo: { promedio: 40, fecha: '2024-05-15T20:00:00Z' },
	euro: { promedio: 39.8 }
};

describe('the floating calculator in Chromium', () => {
	const served = servedInterface();
	let rates: FakeRates;
	beforeAll(async () => {
		rates = await startFakeRates();
		await routePublicRates(served.browser.context, served.service, rates);
	});
	afterAll(() => rates?.stop());
	beforeEach(() => allowPageErrors(SIGNED_OUT_CHECK));

	async function openCalculator(): Promise<Page> {
		const page = await served.browser.context.newPage();
		await page.route('**/api/v1/tasa/**', (route) =>
			route.fulfill({ json: { success: true, message: '', data: record, meta: {} } })
		);
		await page.goto(`${served.service.url}/ventas/tasa-dolar`);
		// Every case starts from the default mode, whatever an earlier case stored.
		await page.evaluate(() => localStorage.clear());
		await page.reload();
		await page.getByRole('button', { name: 'Calculadora', exact: true }).click();
		await page.getByRole('region', { name: 'Calculadora' }).waitFor();
		return page;
	}

	it.for([
		{ keys: ['1', '0', '/', '0', 'Enter'], shown: '0' },
		{ keys: ['2', '0', '0', '+', '1', '0', '%'], shown: '20' },
		{ keys: ['2', '0', '0', '+', '1', '0', '%', 'Enter'], shown: '220' },
		{ keys: ['1', '.', '5', '*', '4', '='], shown: '6' },
		{ keys: ['1', '2', '3', 'Backspace'], shown: '12' },
		{ keys: ['9', '9', 'Escape'], shown: '0' }
	])('typing $keys on the keyboard shows $shown', async ({ keys, shown }) => {
		const page = await openCalculator();
		for (const key of keys) await page.keyboard.press(key);
		expect((await page.getByTestId('calc-display').textContent())?.trim()).toBe(shown);
		await page.close();
	});

	it('Convertir takes digits as cents and converts at the chosen rate', async () => {
		const page = await openCalculator();
		await page.getByRole('tab', { name: 'Convertir' }).click();
		await page.getByLabel('Tasa').selectOption('paralelo');
		const amount = page.getByLabel('Monto ($)');
		await amount.click();
		for (const [key, shown] of [
			['1', '0,01'],
			['2', '0,12'],
			['a', '0,12'],
			['3', '1,23'],
			['Backspace', '0,12'],
			['3', '1,23']
		] as const) {
			await page.keyboard.press(key);
			expect(await amount.inputValue()).toBe(shown);
		}
		expect(await page.getByTestId('calc-result').textContent()).toBe('Bs. 49,20');

		// Typing in the field did not reach the pad.
		await page.getByRole('tab', { name: 'Calcular' }).click();
		expect((await page.getByTestId('calc-display').textContent())?.trim()).toBe('0');
		await page.close();
	});

	it('remembers the mode and reads the typed rate back before it is used', async () => {
		const page = await openCalculator();
		await page.getByRole('tab', { name: 'Convertir' }).click();
		await page.reload();
		await page.getByRole('button', { name: 'Calculadora', exact: true }).click();
		expect(await page.getByRole('tab', { name: 'Convertir' }).getAttribute('aria-selected')).toBe(
			'true'
		);

		await page.getByLabel('Tasa').selectOption('custom');
		await page.getByLabel('¿A cuánto está el dólar?').fill('36.5');
		expect(await page.getByTestId('custom-rate-echo').textContent()).toBe('= 365,00 Bs/$');
		await page.getByLabel('¿A cuánto está el dólar?').fill('36,5');
		expect(await page.getByTestId('custom-rate-echo').textContent()).toBe('= 36,50 Bs/$');
		await page.close();
	});
});
