import { readItem, STORAGE_KEYS } from '../storage';

const ACCENTS = ['red', 'teal', 'navy'] as const;
export type WorkshopAccent = (typeof ACCENTS)[number];

/** The stored workshop accent; anything else is the default red. */
export function storedAccent(): WorkshopAccent {
	const stored = readItem(STORAGE_KEYS.pitsThemeColor);
	return ACCENTS.find((a) => a === stored) ?? 'red';
}

/** The accent is on the root only while workshop screens are shown. */
export function applyWorkshopAccent(active: boolean): void {
	const root = document.documentElement;
	if (active) root.dataset.pitsTheme = storedAccent();
	else delete root.dataset.pitsTheme;
}
