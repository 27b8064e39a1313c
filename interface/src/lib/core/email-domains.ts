// The domains an e-mail field offers to complete the address with.

export const EMAIL_DOMAINS = [
	'gmail.com',
	'hotmail.com',
	'outlook.com',
	'yahoo.com',
	'icloud.com'
] as const;

/** Keeps what was typed before "@" and puts the chosen domain after it. */
export function withEmailDomain(typed: string, domain: string): string {
	const at = typed.indexOf('@');
	return `${at < 0 ? typed : typed.slice(0, at)}@${domain}`;
}
