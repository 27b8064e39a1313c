import { describe, expect, it } from 'vitest';
import type { CustomSaleField } from '$lib/core/api';
import { withEmailDomain } from '$lib/core/email-domains';
import { filledValues, rememberedValues } from './sale-fields';

const field = (id: string, recordar_cliente: boolean): CustomSaleField => ({
	id,
	nombre: id,
	tipo: 'texto',
	requerido: false,
	recordar_cliente
});

describe('what a found customer fills in', () => {
	it("replaces the remembered fields with the customer's values, emptied when they have none", () => {
		const fields = [field('placa', true), field('color', true), field('nota', false)];
		const current = { placa: 'OLD', color: 'rojo', nota: 'frágil' };
		expect(rememberedValues(fields, current, { placa: 'AB1' })).toEqual({
			placa: 'AB1',
			color: '',
			nota: 'frágil'
		});
	});

	it('sends only the values that were filled', () => {
		expect(filledValues({ placa: ' AB1 ', color: '  ' })).toEqual({ placa: 'AB1' });
		expect(filledValues({ color: '' })).toBeNull();
	});
});

describe('the e-mail domain picker', () => {
	it.each([
		['ana', 'gmail.com', 'ana@gmail.com'],
		['ana@hotmail.com', 'gmail.com', 'ana@gmail.com'],
		['', 'yahoo.com', '@yahoo.com']
	])('%s with %s is %s', (email, domain, result) => {
		expect(withEmailDomain(email, domain)).toBe(result);
	});
});
