import type { Attachment } from 'svelte/attachments';
import { stackOffsets } from './banner-stack';

interface Entry {
	element: HTMLElement;
	priority: number;
}

const entries = new Set<Entry>();
let observer: ResizeObserver | undefined;

function layout(): void {
	const list = [...entries];
	const offsets = stackOffsets(
		list.map((e) => ({ priority: e.priority, height: e.element.offsetHeight })),
		window.innerWidth
	);
	list.forEach((entry, i) => {
		entry.element.style.transform = offsets[i] ? `translateY(-${offsets[i]}px)` : '';
	});
}

function watch(element: HTMLElement): void {
	if (!observer) {
		observer = new ResizeObserver(layout);
		window.addEventListener('resize', layout);
	}
	observer.observe(element);
}

/**
 * Puts a floating item into the bottom stack: `{@attach stackedBanner(BANNER_PRIORITY.x)}`.
 * The item keeps its own bottom position; the stack only raises it above lower items.
 */
export function stackedBanner(priority: number): Attachment<HTMLElement> {
	return (element) => {
		const entry = { element, priority };
		entries.add(entry);
		if (typeof ResizeObserver === 'function') watch(element);
		layout();
		return () => {
			entries.delete(entry);
			observer?.unobserve(element);
			layout();
		};
	};
}
