import type { PhotoAttribution } from '$lib/core/api';
import { openableUrl } from './custom-cell';

/** The picture after `index` (`step` 1) or before it (-1), going round at the ends. */
export const stepPicture = (index: number, step: 1 | -1, count: number): number =>
	count > 0 ? (index + step + count) % count : 0;

/** Who asks the stock-photo service to credit its photographers. */
const REFERRAL = 'negova_app';
const STOCK_PHOTO_SITE = 'https://unsplash.com/';

const withReferral = (address: string): string => {
	const url = new URL(address);
	url.searchParams.set('utm_source', REFERRAL);
	url.searchParams.set('utm_medium', 'referral');
	return url.href;
};

/** The credit line's links; a photographer's page that is not a web address is left out. */
export function attributionLinks(credit: PhotoAttribution): {
	photographer: string;
	photographerHref: string | null;
	siteHref: string;
} {
	const page = openableUrl(credit.photographer_url ?? '');
	return {
		photographer: credit.photographer,
		photographerHref: page ? withReferral(page) : null,
		siteHref: withReferral(STOCK_PHOTO_SITE)
	};
}
