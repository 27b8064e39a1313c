import { describe, expect, it } from 'vitest';
import { pairAfterTyping, type MoneyPairTexts, type MoneySide } from './money-pair';

describe('a money pair after typing', () => {
	const empty: MoneyPairTexts = { usd: '', bs: '' };
	it.each<[string, MoneyPairTexts, MoneySide, number, number, MoneyPairTexts]>([
		['dollars set bolívares', empty, 'usd', 1000, 36.5, { usd: '10,00', bs: '365,00' }],
		['bolívares set dollars', empty, 'bs', 7300, 36.5, { usd: '2,00', bs: '73,00' }],
		['half a cent rounds up', empty, 'usd', 123, 36.5, { usd: '1,23', bs: '44,90' }],
		['thousands are grouped', empty, 'usd', 10000, 40, { usd: '100,00', bs: '4.000,00' }],
		[
			'no rate leaves the twin',
			{ usd: '', bs: '99,00' },
			'usd',
			500,
			0,
			{ usd: '5,00', bs: '99,00' }
		],
		[
			'emptying a field empties its twin',
			{ usd: '0,01', bs: '0,37' },
			'usd',
			0,
			36.5,
			{ usd: '', bs: '' }
		],
		[
			'emptying without a rate keeps the twin',
			{ usd: '5,00', bs: '99,00' },
			'bs',
			0,
			0,
			{ usd: '5,00', bs: '' }
		]
	])('%s', (_, pair, side, cents, rate, expected) => {
		expect(pairAfterTyping(pair, side, cents, rate)).toEqual(expected);
	});
});
