/**
 * A shortcut's text as key caps: alternatives (split at " o ", or at " / " when no keys are
 * joined with " + "), each a list of keys split at " + ".
 */
export function keyCaps(combo: string): string[][] {
	const alternatives = combo.includes(' o ')
		? combo.split(' o ')
		: !combo.includes(' + ') && combo.includes(' / ')
			? combo.split(' / ')
			: [combo];
	return alternatives.map((alternative) => alternative.split(' + ').map((key) => key.trim()));
}
