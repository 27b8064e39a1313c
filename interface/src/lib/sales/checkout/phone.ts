// Venezuelan mobile numbers: the operator prefix chosen apart from the seven digits.

export const PHONE_PREFIXES = ['0412', '0422', '0414', '0424', '0416', '0426'] as const;
export const DEFAULT_PHONE_PREFIX = '0412';
const PHONE_DIGITS = 7;

/** Prefixes a stored whole number is split on; 0418 still appears in older records. */
const SPLIT_PREFIXES = [...PHONE_PREFIXES, '0418'];

export const typedPhone = (typed: string): string =>
	typed.replace(/\D/g, '').slice(0, PHONE_DIGITS);

export interface SplitPhone {
	/** Null when the number carries no known operator prefix. */
	prefijo: string | null;
	numero: string;
}

/** A stored number of 10 digits or more, split into its operator prefix and the rest. */
export function splitWholePhone(digits: string): SplitPhone {
	const prefijo = SPLIT_PREFIXES.find((p) => digits.startsWith(p));
	return prefijo
		? { prefijo, numero: digits.slice(prefijo.length) }
		: { prefijo: null, numero: digits };
}

/** The chooser's prefixes, with a stored one it does not list kept visible. */
export const phonePrefixChoices = (current: string): string[] =>
	PHONE_PREFIXES.includes(current as (typeof PHONE_PREFIXES)[number])
		? [...PHONE_PREFIXES]
		: [...PHONE_PREFIXES, current];
