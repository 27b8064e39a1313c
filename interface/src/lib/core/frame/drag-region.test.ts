import { describe, expect, it } from 'vitest';
import { dragAction } from './drag-region';

// The title bar's shape: the name and subtitle are plain text beside the logo link.
document.body.innerHTML = `
	<header data-drag-region>
		<div data-drag-region>
			<a href="/home" id="logo"><svg id="logo-icon"></svg></a>
			<span id="name">Negova <span id="subtitle">app</span></span>
			<button type="button" id="version"><span id="version-text">v1</span></button>
		</div>
		<div id="gap"></div>
		<div role="button" id="role-button"></div>
		<label id="label">Tema <input id="input" /></label>
	</header>
	<main id="page"></main>`;

const at = (id: string) => document.getElementById(id);

describe('what a press on the title bar does', () => {
	it.each([
		{ on: 'name', button: 0, detail: 1, action: 'drag' },
		{ on: 'subtitle', button: 0, detail: 1, action: 'drag' },
		{ on: 'gap', button: 0, detail: 1, action: 'drag' },
		{ on: 'name', button: 0, detail: 2, action: 'toggle-maximize' },
		{ on: 'subtitle', button: 0, detail: 2, action: 'toggle-maximize' },
		// A third press of a triple click does not toggle back.
		{ on: 'name', button: 0, detail: 3, action: 'drag' },
		{ on: 'name', button: 2, detail: 1, action: null },
		{ on: 'name', button: 1, detail: 2, action: null },
		{ on: 'logo-icon', button: 0, detail: 1, action: null },
		{ on: 'logo', button: 0, detail: 2, action: null },
		{ on: 'version-text', button: 0, detail: 2, action: null },
		{ on: 'role-button', button: 0, detail: 1, action: null },
		{ on: 'label', button: 0, detail: 1, action: null },
		{ on: 'input', button: 0, detail: 2, action: null },
		{ on: 'page', button: 0, detail: 1, action: null }
	] as const)('$on, button $button, press $detail: $action', ({ on, button, detail, action }) => {
		expect(dragAction({ target: at(on), button, detail })).toBe(action);
	});

	it('a press without an element (the document) does nothing', () => {
		expect(dragAction({ target: document, button: 0, detail: 1 })).toBeNull();
		expect(dragAction({ target: null, button: 0, detail: 1 })).toBeNull();
	});
});
