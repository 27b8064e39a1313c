/** Floating items kept at the bottom of the window; a lower priority sits lower. */
export const BANNER_PRIORITY = {
	install: 0,
	pushPrompt: 1,
	downloadProgress: 3,
	networkBadge: 4
} as const;

export interface StackedItem {
	priority: number;
	/** Current height in pixels; 0 when not shown. */
	height: number;
}

const NARROW_WINDOW_PX = 768;

function stackGap(windowWidth: number): number {
	return windowWidth < NARROW_WINDOW_PX ? 14 : 12;
}

/** How far each item is raised: the heights of the shown items below it, plus a gap for each. */
export function stackOffsets(items: readonly StackedItem[], windowWidth: number): number[] {
	const gap = stackGap(windowWidth);
	return items.map((item) =>
		items
			.filter((other) => other.height > 0 && other.priority < item.priority)
			.reduce((raise, other) => raise + other.height + gap, 0)
	);
}
