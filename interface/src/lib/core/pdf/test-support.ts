// Node reads the Poppins files from the package, where the page fetches them.
import { readFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { PDFDict, PDFDocument, PDFName } from 'pdf-lib';
import type { FontFiles } from './fonts';

const require = createRequire(import.meta.url);

async function fontFile(path: string): Promise<Uint8Array> {
	return new Uint8Array(await readFile(require.resolve(path)));
}

export const nodeFonts = async (): Promise<FontFiles> => ({
	regular: await fontFile('@expo-google-fonts/poppins/400Regular/Poppins_400Regular.ttf'),
	bold: await fontFile('@expo-google-fonts/poppins/700Bold/Poppins_700Bold.ttf')
});

/** Reads a saved document back: its page sizes in mm and the names of its embedded fonts. */
export async function readBack(bytes: Uint8Array) {
	const doc = await PDFDocument.load(bytes);
	const fonts = doc.context
		.enumerateIndirectObjects()
		.map(([, object]) => object)
		.filter((object): object is PDFDict => object instanceof PDFDict)
		.filter((dict) => dict.get(PDFName.of('Type')) === PDFName.of('FontDescriptor'))
		.filter((dict) => dict.has(PDFName.of('FontFile2')))
		.map((dict) => String(dict.get(PDFName.of('FontName'))));
	const pages = doc.getPages().map((page) => {
		const { width, height } = page.getSize();
		return { width: (width * 25.4) / 72, height: (height * 25.4) / 72 };
	});
	return { pages, fonts, title: doc.getTitle() };
}
