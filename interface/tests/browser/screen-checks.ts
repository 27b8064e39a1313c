// What a person would see wrong on the screen as it stands: sideways scrolling, controls out
// of reach or covered by something else, text spilling out of its box, unreadable buttons and
// links, emoji standing in for icons, a stray dialog or a second application root.
import type { Page } from 'playwright-core';

/**
 * Settles the screen, then lists what is wrong with it, one line per problem. `panel` is what
 * the person opened over the screen on purpose (a menu, the calculator): it may cover the
 * screen, and it is the one dialog allowed open.
 */
export async function inspectScreen(page: Page, panel?: string): Promise<string[]> {
	await page.locator('#negova-splash').waitFor({ state: 'detached' });
	// No hover look left over from the last click.
	await page.mouse.move(0, 0);
	await page.evaluate(settle);
	return page.evaluate(findProblems, panel ?? null);
}

/** Fonts loaded, finite animations and transitions over (a second at most), two frames drawn. */
async function settle(): Promise<void> {
	await document.fonts.ready;
	const finite = () =>
		document
			.getAnimations()
			.filter((a) => a.playState === 'running' && a.effect?.getTiming().iterations !== Infinity);
	for (let tries = 0; tries < 20 && finite().length > 0; tries++)
		await new Promise((done) => setTimeout(done, 50));
	await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
}

// Runs in the page: everything it uses is declared inside it.
function findProblems(panelSelector: string | null): string[] {
	const problems: string[] = [];
	const panel = panelSelector ? document.querySelector(panelSelector) : null;
	const inPanel = (el: Element) => panel !== null && panel.contains(el);
	const root = document.documentElement;
	const viewWidth = root.clientWidth;
	const viewHeight = root.clientHeight;
	const CONTROLS =
		'a[href], button, input:not([type="hidden"]), select, textarea, summary, [role="button"], ' +
		'[role="link"], [role="tab"], [role="switch"], [role="checkbox"], [role="radio"], [role="menuitem"]';
	const READ_CONTROLS =
		'a[href], button, [role="button"], [role="link"], [role="tab"], [role="menuitem"]';

	const describe = (el: Element): string => {
		const text = (el.getAttribute('aria-label') ?? el.textContent ?? '')
			.replace(/\s+/g, ' ')
			.trim();
		const id = el.getAttribute('data-testid') ?? el.id;
		return `<${el.tagName.toLowerCase()}${id ? ` ${id}` : ''}>${text ? ` "${text.slice(0, 50)}"` : ''}`;
	};
	const style = (el: Element) => getComputedStyle(el);
	const shown = (el: Element) =>
		el.checkVisibility({ opacityProperty: true, visibilityProperty: true });
	// Visually hidden on purpose, for screen readers only.
	const screenReaderOnly = (el: Element) => {
		const r = el.getBoundingClientRect();
		return style(el).clip !== 'auto' || (r.width <= 1 && r.height <= 1);
	};

	// 1. Sideways scrolling, naming the innermost boxes that stick out.
	if (root.scrollWidth > viewWidth) {
		const clipped = (el: Element) => {
			for (let a = el.parentElement; a && a !== document.body && a !== root; a = a.parentElement)
				if (style(a).overflowX !== 'visible') return true;
			return false;
		};
		const out = (el: Element) => {
			const r = el.getBoundingClientRect();
			return r.width > 0 && (r.right > viewWidth + 0.5 || r.left < -0.5);
		};
		const culprits = [...document.body.querySelectorAll('*')]
			.filter((el) => out(el) && shown(el) && !clipped(el) && ![...el.children].some(out))
			.slice(0, 4)
			.map((el) => `${describe(el)} reaches ${Math.round(el.getBoundingClientRect().right)}px`);
		problems.push(
			`scrolls sideways: ${root.scrollWidth}px of content in ${viewWidth}px (${culprits.join('; ')})`
		);
	}

	// 2. Text out of its box, or cut by a clipping box without an ellipsis.
	const EMOJI_ONLY =
		/^(?:\p{Emoji_Presentation}|\p{Extended_Pictographic}\uFE0F|\u200D|\uFE0F|\s)+$/u;
	const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
	const range = document.createRange();
	for (let node = walker.nextNode(); node; node = walker.nextNode()) {
		const parent = node.parentElement;
		const text = node.textContent ?? '';
		if (!parent || !/\S/.test(text) || !shown(parent)) continue;
		if (parent.closest('script, style, noscript, option, select, textarea, title')) continue;
		range.selectNodeContents(node);
		const box = range.getBoundingClientRect();
		if (box.width === 0 || box.height === 0) continue;
		let container: Element = parent;
		while (container.parentElement && ['inline', 'contents'].includes(style(container).display))
			container = container.parentElement;
		if (screenReaderOnly(container)) continue;
		const snippet = `"${text.trim().slice(0, 40)}" in ${describe(container)}`;
		if (/\p{Emoji_Presentation}|\uFE0F/u.test(text) && EMOJI_ONLY.test(text))
			problems.push(`emoji drawn as an icon: ${snippet}`);

		const fontSize = parseFloat(style(parent).fontSize);
		// Glyphs may reach a little past a tight line box; a spill is more than that.
		const slack = { x: 1, y: Math.max(2, fontSize * 0.25) };
		const spills = (edge: DOMRect, axis: 'x' | 'y') =>
			axis === 'x'
				? box.left < edge.left - slack.x || box.right > edge.right + slack.x
				: box.top < edge.top - slack.y || box.bottom > edge.bottom + slack.y;
		for (const axis of ['x', 'y'] as const) {
			const overflowOf = (el: Element) =>
				axis === 'x' ? style(el).overflowX : style(el).overflowY;
			// The nearest box that does not let content show outside it decides.
			let clip: Element | null = container;
			while (clip && clip !== root && overflowOf(clip) === 'visible') clip = clip.parentElement;
			if (clip !== container && spills(container.getBoundingClientRect(), axis)) {
				problems.push(`text spills out of its box (${axis}): ${snippet}`);
				continue;
			}
			if (!clip || clip === root || !['hidden', 'clip'].includes(overflowOf(clip))) continue;
			const edge = clip.getBoundingClientRect();
			// Wholly outside is content folded away on purpose (a collapsed panel), not a spill.
			const touches =
				box.right > edge.left &&
				box.left < edge.right &&
				box.bottom > edge.top &&
				box.top < edge.bottom;
			if (!touches || !spills(edge, axis) || screenReaderOnly(clip)) continue;
			let marked = false;
			for (let a: Element | null = parent; a && !marked; a = a === clip ? null : a.parentElement)
				marked = style(a).textOverflow === 'ellipsis' || style(a).webkitLineClamp !== 'none';
			if (!marked) problems.push(`text cut off (${axis}) by ${describe(clip)}: ${snippet}`);
		}
	}

	// 3. Contrast of the text of buttons and links.
	type Rgba = [number, number, number, number];
	// Any colour syntax the page uses (oklch, color-mix…) read back as sRGB through a canvas.
	const canvas = document.createElement('canvas').getContext('2d', { willReadFrequently: true })!;
	const rgba = (css: string): Rgba => {
		canvas.clearRect(0, 0, 1, 1);
		canvas.fillStyle = '#000';
		canvas.fillStyle = css;
		canvas.fillRect(0, 0, 1, 1);
		const [r, g, b, a] = canvas.getImageData(0, 0, 1, 1).data as unknown as number[];
		return [r!, g!, b!, a! / 255];
	};
	const over = (top: Rgba, under: Rgba): Rgba => {
		const a = top[3];
		return [0, 1, 2].map((i) => top[i]! * a + under[i]! * (1 - a)).concat(1) as Rgba;
	};
	const luminance = (c: Rgba) => {
		const [r, g, b] = c.slice(0, 3).map((v) => {
			const s = v / 255;
			return s <= 0.04045 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
		});
		return 0.2126 * r! + 0.7152 * g! + 0.0722 * b!;
	};
	const ratio = (a: Rgba, b: Rgba) => {
		const [l1, l2] = [luminance(a), luminance(b)].sort((x, y) => y - x);
		return (l1! + 0.05) / (l2! + 0.05);
	};
	const canvasColour = rgba(style(root).colorScheme === 'dark' ? '#121212' : '#ffffff');
	/** The colours that can lie behind `el`'s text (several under a gradient); null under a picture. */
	const backgrounds = (el: Element): Rgba[] | null => {
		const layers: Rgba[][] = [];
		for (let a: Element | null = el; a; a = a.parentElement) {
			const s = style(a);
			if (s.backgroundImage.includes('url(')) return null;
			const stops = s.backgroundImage.includes('gradient')
				? (
						s.backgroundImage.match(/(?:rgba?|hsla?|oklch|oklab|lab|lch|color)\([^()]*\)/g) ?? []
					).map(rgba)
				: [];
			const layer = [...stops, rgba(s.backgroundColor)].filter((c) => c[3] > 0);
			if (layer.length) layers.push(layer);
			if (layer.length && layer.every((c) => c[3] === 1)) break;
		}
		let under = [canvasColour];
		for (const layer of layers.reverse())
			under = under.flatMap((u) => layer.map((c) => over(c, u)));
		return under;
	};
	const opacity = (el: Element) => {
		let product = 1;
		for (let a: Element | null = el; a; a = a.parentElement)
			product *= parseFloat(style(a).opacity);
		return product;
	};
	const worst = (el: Element, colour: string) => {
		const behind = backgrounds(el);
		if (!behind) return Infinity;
		const fg = rgba(colour);
		fg[3] *= opacity(el);
		return Math.min(...behind.map((bg) => ratio(over(fg, bg), bg)));
	};
	for (const control of document.querySelectorAll(READ_CONTROLS)) {
		if (!shown(control) || control.matches(':disabled, [aria-disabled="true"]')) continue;
		const texts: Element[] = [];
		const inside = document.createTreeWalker(control, NodeFilter.SHOW_TEXT);
		for (let t = inside.nextNode(); t; t = inside.nextNode())
			if (/\S/.test(t.textContent ?? '') && t.parentElement && shown(t.parentElement))
				if (!screenReaderOnly(t.parentElement)) texts.push(t.parentElement);
		const least = Math.min(...texts.map((el) => worst(el, style(el).color)));
		if (least < 4.5)
			problems.push(`contrast ${least.toFixed(2)}:1 (needs 4.5:1): ${describe(control)}`);
	}

	// 4. Dialogs left open, and the application mounted once.
	for (const dialog of document.querySelectorAll(
		'[role="dialog"], [role="alertdialog"], dialog[open]'
	))
		if (shown(dialog) && !inPanel(dialog)) problems.push(`a dialog is open: ${describe(dialog)}`);
	const roots = document.querySelectorAll('[data-testid="app-root"]').length;
	if (roots !== 1) problems.push(`${roots} application roots instead of 1`);

	// 5. Controls out of reach or covered at their centre once scrolled into view (notices come
	// and go; an opened panel lies over the screen on purpose).
	for (const control of document.querySelectorAll(CONTROLS)) {
		if (!shown(control) || screenReaderOnly(control) || style(control).pointerEvents === 'none')
			continue;
		control.scrollIntoView({ block: 'center', inline: 'center', behavior: 'instant' });
		const r = control.getBoundingClientRect();
		const [x, y] = [r.left + r.width / 2, r.top + r.height / 2];
		if (r.width < 2 || r.height < 2) continue;
		if (x < 0 || y < 0 || x >= viewWidth || y >= viewHeight) {
			problems.push(`${describe(control)} lies off the screen, out of reach`);
			continue;
		}
		const hit = document.elementFromPoint(x, y);
		if (!hit || hit === control || control.contains(hit) || hit.closest('[aria-live]')) continue;
		if (inPanel(hit) && !inPanel(control)) continue;
		const label = hit.closest('label');
		if (label && label.control === control) continue;
		problems.push(`${describe(control)} is covered by ${describe(hit)}`);
	}
	window.scrollTo({ top: 0, left: 0, behavior: 'instant' });
	return problems;
}
