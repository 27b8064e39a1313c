export interface PasswordCriterion {
	label: string;
	test: (password: string) => boolean;
}

export const PASSWORD_CRITERIA: readonly PasswordCriterion[] = [
	{ label: 'Mínimo 8 caracteres', test: (p) => p.length >= 8 },
	{ label: 'Una letra mayúscula (A-Z)', test: (p) => /[A-Z]/.test(p) },
	{ label: 'Una letra minúscula (a-z)', test: (p) => /[a-z]/.test(p) },
	{ label: 'Un número', test: (p) => /\d/.test(p) },
	{ label: 'Un carácter especial', test: (p) => /[!@#$%^&*(),.?":{}|<>]/.test(p) }
];

/** Sign-up, reset and change all accept a password meeting at least this many criteria. */
export const MIN_PASSWORD_SCORE = 4;

export function passwordScore(password: string): number {
	return PASSWORD_CRITERIA.filter((c) => c.test(password)).length;
}

/** The label under the bar of the reset screen. */
export function resetStrengthLabel(score: number): string {
	if (score <= 2) return 'Contraseña débil';
	return score < 5 ? 'Contraseña media' : 'Contraseña fuerte';
}

/** The label of the change-password screen, which tells media from buena. */
export function changeStrengthLabel(password: string): string {
	if (!password) return 'Ingresa tu nueva contraseña';
	const score = passwordScore(password);
	if (score <= 2) return 'Contraseña débil';
	if (score === 3) return 'Contraseña media';
	return score === 4 ? 'Contraseña buena' : 'Contraseña fuerte';
}
