/** Width of a text in the caller's unit. */
export type Measure = (text: string) => number;

/** Collapses every run of spaces, tabs and line breaks into one space. */
export const oneLine = (text: string): string => text.replace(/\s+/g, ' ').trim();

/** Splits a word wider than `width` into pieces that fit, by characters. */
function splitWord(word: string, width: number, measure: Measure): string[] {
	const pieces: string[] = [];
	let piece = '';
	for (const char of word) {
		if (piece && measure(piece + char) > width) {
			pieces.push(piece);
			piece = char;
		} else piece += char;
	}
	return piece ? [...pieces, piece] : pieces;
}

/**
 * Fills lines word by word up to `width`; a word that alone is wider is broken by characters.
 * At most `maxLines` lines are kept: the rest of the text is cut.
 */
export function wrapText(
	text: string,
	width: number,
	measure: Measure,
	maxLines = Number.POSITIVE_INFINITY
): string[] {
	const lines: string[] = [];
	let line = '';
	for (const word of oneLine(text).split(' ').filter(Boolean)) {
		const joined = line ? `${line} ${word}` : word;
		if (measure(joined) <= width) {
			line = joined;
			continue;
		}
		if (line) lines.push(line);
		const pieces = splitWord(word, width, measure);
		line = pieces.pop() ?? '';
		lines.push(...pieces);
		if (lines.length >= maxLines) break;
	}
	if (line) lines.push(line);
	return lines.slice(0, maxLines);
}
