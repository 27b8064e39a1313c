import { afterEach, describe, expect, it } from 'vitest';
import { ThemeState } from './theme.svelte';

afterEach(() => {
	localStorage.clear();
	document.documentElement.classList.remove('dark');
});

describe('theme', () => {
	it.each([
		{ stored: 'light', dark: false },
		{ stored: 'dark', dark: true },
		{ stored: null, dark: true },
		{ stored: 'Light', dark: true },
		{ stored: '', dark: true }
	])('stored $stored starts dark=$dark and marks the root', ({ stored, dark }) => {
		if (stored !== null) localStorage.setItem('theme', stored);
		const theme = new ThemeState();
		expect(theme.dark).toBe(dark);
		expect(document.documentElement.classList.contains('dark')).toBe(dark);
	});

	it('toggling updates the root and survives a restart', () => {
		const theme = new ThemeState();
		theme.toggle();
		expect(document.documentElement.classList.contains('dark')).toBe(false);
		expect(localStorage.getItem('theme')).toBe('light');
		expect(new ThemeState().dark).toBe(false);
		theme.toggle();
		expect(localStorage.getItem('theme')).toBe('dark');
		expect(document.documentElement.classList.contains('dark')).toBe(true);
	});
});
