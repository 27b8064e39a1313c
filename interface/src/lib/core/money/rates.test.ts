import { describe, expect, it } from 'vitest';
import { rateValue, type TasaRecord } from '.';

const both: TasaRecord = {
	oficial: { promedio: 36.5 },
	paralelo: { promedio: 40 },
	euro: { promedio: 39.8 },
	promedio: { promedio: 38 }
};
const onlyParalelo: TasaRecord = { paralelo: { promedio: 40 } };
const onlyEuro: TasaRecord = { euro: { promedio: 39.8 } };
const onlyAverage: TasaRecord = { promedio: { promedio: 38 }, euro: { promedio: 39.8 } };
const zeros: TasaRecord = { oficial: { promedio: 0 }, paralelo: null };
const mine = { nombre: 'Mi Tasa', valor: 42 };
const zeroCustom = { valor: 0 };

describe('rateValue: the rate in force', () => {
	it.each([
		['oficial', both, null, 36.5],
		['paralelo', both, null, 40],
		['euro', both, null, 39.8],
		['promedio', both, null, 38.25],
		['promedio', onlyParalelo, null, 40],
		['personalizada', both, mine, 42],
		['personalizada', both, zeroCustom, 36.5],
		['personalizada', null, mine, 42],
		['oficial', onlyParalelo, null, 40],
		['euro', onlyParalelo, null, 40],
		['oficial', onlyEuro, null, 39.8],
		['oficial', onlyAverage, null, 38],
		['paralelo', zeros, mine, 42],
		['paralelo', zeros, null, 0],
		['desconocida', both, null, 36.5],
		[null, both, null, 36.5],
		['oficial', null, mine, 42],
		['oficial', null, null, 0],
		['oficial', {}, null, 0],
		['oficial', { oficial: { promedio: Number.NaN } }, zeroCustom, 0]
	] as const)('key %s with %j and custom %j → %s', (key, record, custom, expected) => {
		expect(rateValue(record, key, custom)).toBe(expected);
	});
});
