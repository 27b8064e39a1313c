// The customer's document: its prefixes, how its number is typed and when it is looked up.

export const DOCUMENT_PREFIXES = [
	{ value: 'V', label: 'V (venezolano)' },
	{ value: 'E', label: 'E (extranjero)' },
	{ value: 'P', label: 'P (pasaporte)' },
	{ value: 'J', label: 'J (jurídico)' },
	{ value: 'G', label: 'G (gubernamental)' }
] as const;

/** Companies and public bodies carry eight digits and a check digit: 12345678-9. */
const isRegistry = (prefix: string) => prefix === 'J' || prefix === 'G';

const REGISTRY_LENGTH = 10;
const PERSON_MIN = 7;
const PERSON_MAX = 10;

export interface DocumentField {
	placeholder: string;
	inputmode: 'text' | 'numeric';
	maxlength: number;
}

export function documentField(prefix: string): DocumentField {
	return isRegistry(prefix)
		? { placeholder: '00000000-0', inputmode: 'text', maxlength: REGISTRY_LENGTH }
		: { placeholder: '30200100', inputmode: 'numeric', maxlength: PERSON_MAX };
}

export const digitsOf = (text: string): string => text.replace(/\D/g, '');

/** The number as typed under the prefix's rule: digits only, and "-" before a J or G check digit. */
export function typedDocument(prefix: string, typed: string): string {
	const digits = digitsOf(typed);
	if (!isRegistry(prefix)) return digits.slice(0, PERSON_MAX);
	const kept = digits.slice(0, 9);
	return kept.length > 8 ? `${kept.slice(0, 8)}-${kept.slice(8)}` : kept;
}

/** Long enough to look up: a whole J or G number, or a cédula from 7 digits on. */
export function lookupReady(prefix: string, number: string): boolean {
	return isRegistry(prefix)
		? number.length === REGISTRY_LENGTH
		: number.length >= PERSON_MIN && number.length <= PERSON_MAX;
}

/** What a lookup is remembered by, so the same number is not asked for twice in a row. */
export const lookupKey = (prefix: string, number: string): string => `${prefix}${number}`;
