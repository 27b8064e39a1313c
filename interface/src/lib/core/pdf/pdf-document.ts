// The one PDF builder of the interface: callers draw in millimetres from the page's top-left
// corner, as on paper; text is set in Poppins (regular and bold) embedded in the file.
import fontkit from '@pdf-lib/fontkit';
import { PDFDocument, rgb, type PDFFont, type PDFPage } from 'pdf-lib';
import { loadPoppins } from './fonts';
import {
	grey,
	US_LETTER,
	type Box,
	type FontWeight,
	type PageSize,
	type PdfOptions,
	type Point,
	type Rgb,
	type Stroke,
	type TextStyle
} from './pdf-types';
import { oneLine, wrapText } from './text-wrap';

const PT_PER_MM = 72 / 25.4;

const BLACK = grey(0);
const DEFAULT_STROKE_MM = 0.2;

const pdfColor = ([r, g, b]: Rgb) => rgb(r / 255, g / 255, b / 255);

/** An SVG path of a rectangle from (0, 0), its corners rounded by `r`. */
function roundedRectPath(width: number, height: number, radius: number): string {
	const r = Math.max(0, Math.min(radius, width / 2, height / 2));
	if (r === 0) return `M 0 0 H ${width} V ${height} H 0 Z`;
	const arc = (x: number, y: number) => `A ${r} ${r} 0 0 1 ${x} ${y}`;
	return [
		`M ${r} 0 H ${width - r}`,
		arc(width, r),
		`V ${height - r}`,
		arc(width - r, height),
		`H ${r}`,
		arc(0, height - r),
		`V ${r}`,
		arc(r, 0),
		'Z'
	].join(' ');
}

export class PdfDocument {
	readonly pageSize: PageSize;
	#doc: PDFDocument;
	#fonts: Record<FontWeight, PDFFont>;
	#page: PDFPage | null = null;

	private constructor(doc: PDFDocument, fonts: Record<FontWeight, PDFFont>, pageSize: PageSize) {
		this.#doc = doc;
		this.#fonts = fonts;
		this.pageSize = pageSize;
	}

	/** A document without pages yet (the first drawing adds one); portrait US Letter unless told. */
	static async create(options: PdfOptions = {}): Promise<PdfDocument> {
		const doc = await PDFDocument.create();
		doc.registerFontkit(fontkit);
		const files = await (options.fonts ?? loadPoppins)();
		// Subsetting keeps only the glyphs used: a few kilobytes instead of the whole family.
		const [regular, bold] = await Promise.all([
			doc.embedFont(files.regular, { subset: true }),
			doc.embedFont(files.bold, { subset: true })
		]);
		if (options.title) doc.setTitle(options.title);
		return new PdfDocument(doc, { regular, bold }, options.pageSize ?? US_LETTER);
	}

	/** Starts a new page; what is drawn next goes on it. */
	addPage(): void {
		const { width, height } = this.pageSize;
		this.#page = this.#doc.addPage([width * PT_PER_MM, height * PT_PER_MM]);
	}

	#current(): PDFPage {
		if (!this.#page) this.addPage();
		return this.#page as PDFPage;
	}

	#x = (mm: number) => mm * PT_PER_MM;
	#y = (mm: number) => (this.pageSize.height - mm) * PT_PER_MM;

	/** A rectangle, its corners rounded by `radius` mm; outlined, filled or both. */
	rect(box: Box, style: { radius?: number; stroke?: Stroke; fill?: Rgb }): void {
		const { stroke, fill } = style;
		// The path is drawn in millimetres (scaled to points), so the line width is in mm too.
		this.#current().drawSvgPath(roundedRectPath(box.width, box.height, style.radius ?? 0), {
			x: this.#x(box.x),
			y: this.#y(box.y),
			scale: PT_PER_MM,
			color: fill ? pdfColor(fill) : undefined,
			borderColor: stroke ? pdfColor(stroke.color ?? BLACK) : undefined,
			borderWidth: stroke ? (stroke.width ?? DEFAULT_STROKE_MM) : 0
		});
	}

	line(from: Point, to: Point, stroke: Stroke = {}): void {
		this.#current().drawLine({
			start: { x: this.#x(from.x), y: this.#y(from.y) },
			end: { x: this.#x(to.x), y: this.#y(to.y) },
			thickness: (stroke.width ?? DEFAULT_STROKE_MM) * PT_PER_MM,
			color: pdfColor(stroke.color ?? BLACK)
		});
	}

	/** Width in mm of one line of text. */
	textWidth(text: string, style: TextStyle): number {
		const font = this.#fonts[style.weight ?? 'regular'];
		return font.widthOfTextAtSize(oneLine(text), style.size) / PT_PER_MM;
	}

	/** The text broken into lines at most `width` mm wide, cut to `maxLines`. */
	wrap(text: string, width: number, style: TextStyle, maxLines?: number): string[] {
		return wrapText(text, width, (part) => this.textWidth(part, style), maxLines);
	}

	/** Lines of text, the first one's baseline at `at`, each next one `lineHeight` mm lower. */
	text(
		lines: string | readonly string[],
		at: Point,
		style: TextStyle & { lineHeight?: number }
	): void {
		const page = this.#current();
		const font = this.#fonts[style.weight ?? 'regular'];
		const color = pdfColor(style.color ?? BLACK);
		const step = style.lineHeight ?? (style.size / PT_PER_MM) * 1.2;
		(typeof lines === 'string' ? [lines] : lines).forEach((line, index) => {
			page.drawText(oneLine(line), {
				x: this.#x(at.x),
				y: this.#y(at.y + index * step),
				size: style.size,
				font,
				color
			});
		});
	}

	/** A PNG (bytes or a data address) stretched over `box`. */
	async image(png: Uint8Array | string, box: Box): Promise<void> {
		const image = await this.#doc.embedPng(png);
		this.#current().drawImage(image, {
			x: this.#x(box.x),
			y: this.#y(box.y + box.height),
			width: box.width * PT_PER_MM,
			height: box.height * PT_PER_MM
		});
	}

	save(): Promise<Uint8Array> {
		return this.#doc.save();
	}
}
