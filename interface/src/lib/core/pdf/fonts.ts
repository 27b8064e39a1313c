// Poppins travels as separate asset files, fetched only when a document is made, so the
// fonts stay out of the page's scripts.
import boldUrl from '@expo-google-fonts/poppins/700Bold/Poppins_700Bold.ttf?url';
import regularUrl from '@expo-google-fonts/poppins/400Regular/Poppins_400Regular.ttf?url';

/** TrueType files of the two weights every document uses. */
export interface FontFiles {
	regular: Uint8Array;
	bold: Uint8Array;
}

export type FontLoader = () => Promise<FontFiles>;

async function fontFile(url: string): Promise<Uint8Array> {
	// eslint-disable-next-line no-restricted-globals -- a file of our own build, not the service
	const response = await fetch(url);
	if (!response.ok) throw new Error(`[pdf] No se pudo cargar la fuente ${url}: ${response.status}`);
	return new Uint8Array(await response.arrayBuffer());
}

let loading: Promise<FontFiles> | null = null;

/** The page's Poppins files, fetched once; a failed fetch is tried again next time. */
export const loadPoppins: FontLoader = () => {
	loading ??= Promise.all([fontFile(regularUrl), fontFile(boldUrl)]).then(
		([regular, bold]) => ({ regular, bold }),
		(error: unknown) => {
			loading = null;
			throw error;
		}
	);
	return loading;
};
