export const NAME_MAX_LENGTH = 50;
export const NAME_REJECTED_TEXT = 'Solo se permiten letras';

// Letters of Latin script with their accents (ñ, á, ü …), spaces, hyphens and apostrophes.
const NOT_ALLOWED = /[^A-Za-zÀ-ÖØ-öø-ÿ '-]/g;

/** The name as the field keeps it while typing: other characters removed, 50 at most. */
export function sanitizeName(typed: string): string {
	return typed.replace(NOT_ALLOWED, '').slice(0, NAME_MAX_LENGTH);
}

export function isValidName(name: string): boolean {
	return (
		name.trim().length > 0 && name.length <= NAME_MAX_LENGTH && !new RegExp(NOT_ALLOWED).test(name)
	);
}

const capitalise = (part: string) =>
	part.charAt(0).toLocaleUpperCase('es-VE') + part.slice(1).toLocaleLowerCase('es-VE');

/** "mARÍA  josé pérez-gómez" → "María José Pérez-Gómez". */
export function titleCaseName(name: string): string {
	return name
		.trim()
		.split(/\s+/)
		.filter(Boolean)
		.map((word) => word.split('-').map(capitalise).join('-'))
		.join(' ');
}
