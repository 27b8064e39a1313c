// Eight characters; I, O, 0 and 1 are left out because they are easily confused.
const REFERRAL_CODE = /^[A-HJ-NP-Z2-9]{8}$/;

export const normaliseReferral = (raw: string | null | undefined): string =>
	(raw ?? '').trim().toUpperCase();

export const isValidReferral = (code: string): boolean => REFERRAL_CODE.test(code);
