// The e-mail field's domain picker.

export const EMAIL_DOMAINS = [
	'gmail.com',
	'hotmail.com',
	'outlook.com',
	'yahoo.com',
	'icloud.com'
] as const;

/** The address with its domain replaced, the part before "@" kept. */
export function withDomain(email: string, domain: string): string {
	const at = email.indexOf('@');
	const local = (at >= 0 ? email.slice(0, at) : email).trim();
	return `${local}@${domain}`;
}
