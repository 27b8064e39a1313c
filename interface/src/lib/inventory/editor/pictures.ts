// The five picture slots of a product and their upload on saving.
import { openableUrl } from '../custom-cell';
import { fail, ok, type Built } from './built';

export const MAX_PICTURES = 5;

/** A filled slot: an address already stored, or a file chosen here (already reduced). */
export type PictureSlot =
	{ kind: 'stored'; url: string } | { kind: 'new'; file: File; preview: string };

export const slotsOf = (urls: readonly string[]): PictureSlot[] =>
	urls.slice(0, MAX_PICTURES).map((url) => ({ kind: 'stored', url }));

/** "{n}/5 imágenes · La primera es la imagen principal". */
export const picturesCaption = (slots: readonly PictureSlot[]): string =>
	`${slots.length}/${MAX_PICTURES} imágenes · La primera es la imagen principal`;

/** A slot takes a picture only when every earlier one is filled (or to replace its own). */
export const canFill = (slots: readonly PictureSlot[], index: number): boolean =>
	index >= 0 && index < MAX_PICTURES && index <= slots.length;

/** Fills the slot, or replaces its picture ("Reemplazar imagen {n}"). */
export function placePicture(
	slots: readonly PictureSlot[],
	index: number,
	slot: PictureSlot
): PictureSlot[] {
	if (!canFill(slots, index)) return [...slots];
	const next = [...slots];
	next[index] = slot;
	return next;
}

/** "Eliminar imagen {n}": the later pictures move up. */
export const removePicture = (slots: readonly PictureSlot[], index: number): PictureSlot[] =>
	slots.filter((_, i) => i !== index);

/**
 * Uploads the new pictures one after another in slot order and gives the addresses to save:
 * every slot's address in order, only http(s) ones. Any failure stops the save with one message
 * naming every file that failed.
 */
export async function uploadPictures(
	slots: readonly PictureSlot[],
	upload: (file: File) => Promise<string | undefined>
): Promise<Built<string[]>> {
	const urls: string[] = [];
	const failures: string[] = [];
	for (const slot of slots) {
		if (slot.kind === 'stored') {
			urls.push(slot.url);
			continue;
		}
		try {
			const url = await upload(slot.file);
			if (url) urls.push(url);
			else failures.push(`${slot.file.name}: el servidor no devolvió URL`);
		} catch (error) {
			const message =
				error instanceof Error && error.message ? error.message : 'Error al subir imagen';
			failures.push(`No se pudo subir ${slot.file.name}: ${message}`);
		}
	}
	if (failures.length) {
		return fail(`No se pudieron subir ${failures.length} imagen(es): ${failures.join(' | ')}`);
	}
	return ok(urls.filter((url) => openableUrl(url) !== null));
}
