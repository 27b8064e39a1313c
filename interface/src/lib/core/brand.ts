/** One product line the build can carry; the start-up page marks the chosen one on the root. */
export interface Brand {
	id: 'negova' | 'vireda';
	appName: string;
	productName: string;
	subtitle: string;
	poweredBy: string | null;
	themeColor: string;
	defaultHome: string;
	showPublicPricing: boolean;
}

export const BRANDS: readonly Brand[] = [
	{
		id: 'negova',
		appName: 'Negova App',
		productName: 'Negova',
		subtitle: 'app',
		poweredBy: null,
		themeColor: '#1ec6b6',
		defaultHome: '/home',
		showPublicPricing: true
	},
	{
		id: 'vireda',
		appName: 'Vireda Negocios',
		productName: 'Vireda',
		subtitle: 'Negocios',
		poweredBy: 'Negova',
		themeColor: '#ff5b64',
		defaultHome: '/home',
		showPublicPricing: false
	}
];

/** The brand named by an id; anything unknown (an unset build setting) is the first brand. */
export function brandOf(id: string | null | undefined): Brand {
	return BRANDS.find((b) => b.id === id) ?? BRANDS[0]!;
}

// The build writes its choice into the page shell (PUBLIC_NEGOVA_BRAND) before any module runs.
export const brand: Brand = brandOf(
	typeof document === 'undefined' ? null : document.documentElement.dataset.brand
);

/** Marks the root with the brand and gives the browser its colour. */
export function applyBrand(target: Brand = brand): void {
	document.documentElement.dataset.brand = target.id;
	let meta = document.querySelector<HTMLMetaElement>('meta[name="theme-color"]');
	if (!meta) {
		meta = document.createElement('meta');
		meta.name = 'theme-color';
		document.head.append(meta);
	}
	meta.content = target.themeColor;
}
