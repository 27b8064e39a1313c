export const EMAIL_CODE_REQUIRED = 'Ingresa el código de 6 dígitos.';

/** A code received by e-mail as typed, spaces allowed; null until it has six characters. */
export function typedEmailCode(typed: string): string | null {
	const code = typed.replace(/\s/g, '');
	return code.length === 6 ? code : null;
}
