// What callers of the PDF builder describe pages with: millimetres from the top-left corner.
import type { FontLoader } from './fonts';

export interface PageSize {
	width: number;
	height: number;
}

export const US_LETTER: PageSize = { width: 215.9, height: 279.4 };

/** A colour as red, green and blue from 0 to 255. */
export type Rgb = readonly [number, number, number];
export const grey = (level: number): Rgb => [level, level, level];

export interface Point {
	x: number;
	y: number;
}

export interface Box extends Point {
	width: number;
	height: number;
}

export interface Stroke {
	color?: Rgb;
	/** Millimetres. */
	width?: number;
}

export type FontWeight = 'regular' | 'bold';

export interface TextStyle {
	/** Points. */
	size: number;
	weight?: FontWeight;
	color?: Rgb;
}

export interface PdfOptions {
	pageSize?: PageSize;
	title?: string;
	/** Where the font files come from; the page's own assets unless told. */
	fonts?: FontLoader;
}
