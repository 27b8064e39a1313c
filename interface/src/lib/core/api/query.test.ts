import { describe, expect, it } from 'vitest';
import { buildQuery, buildTruthyQuery } from './query';

describe('buildQuery', () => {
	it.each([
		{ params: { a: 0, b: false, c: '', d: null }, query: '?a=0&b=false' },
		{ params: {}, query: '' },
		{ params: undefined, query: '' },
		{ params: null, query: '' },
		{ params: { q: 'pan dulce', x: undefined }, query: '?q=pan+dulce' },
		{ params: { q: 'a&b=c/ñ' }, query: '?q=a%26b%3Dc%2F%C3%B1' },
		{ params: { page: 2, per_page: 20 }, query: '?page=2&per_page=20' }
	])('$params → "$query"', ({ params, query }) => {
		expect(buildQuery(params)).toBe(query);
	});

	it('the workshop filters keep only truthy values', () => {
		expect(buildTruthyQuery({ q: 'x', a: 0, b: false, c: '', d: 'y' })).toBe('?q=x&d=y');
	});
});
