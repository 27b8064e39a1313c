// The one home of money rules: rounding, formatting, conversion, parsing and the rate in force.
export { roundToCents, roundTo } from './round';
export {
	formatNumber,
	formatUsd,
	formatBs,
	formatUsdCompact,
	formatWithLocale,
	toNumber,
	type NumberFormatOptions
} from './format';
export { toBs, fromBs, atOtherRate, rateFromAmounts } from './convert';
export { parseCalculatorNumber, parseTypedAmount } from './parse';

export {
	rateValue,
	publishedRate,
	rateUnit,
	RATE_KEYS,
	RATE_LABELS,
	DEFAULT_CUSTOM_RATE_NAME,
	type TasaRecord,
	type TasaEntry,
	type TasaPersonalizada,
	type RateKey,
	type PublishedRateKey
} from './rates';
