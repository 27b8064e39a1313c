import { describe, expect, it } from 'vitest';
import { attributionLinks, stepPicture } from './picture-viewer';

describe('the picture viewer', () => {
	it.each([
		[0, 1, 3, 1],
		[2, 1, 3, 0],
		[0, -1, 3, 2],
		[1, -1, 3, 0],
		[0, 1, 1, 0]
	] as const)('from %i a step of %i among %i shows %i', (index, step, count, shown) => {
		expect(stepPicture(index, step, count)).toBe(shown);
	});

	it('credits the photographer with the referral on both links', () => {
		expect(
			attributionLinks({
				photographer: 'Ana Ruiz',
				photographer_url: 'https://unsplash.com/@anaruiz'
			})
		).toEqual({
			photographer: 'Ana Ruiz',
			photographerHref: 'https://unsplash.com/@anaruiz?utm_source=negova_app&utm_medium=referral',
			siteHref: 'https://unsplash.com/?utm_source=negova_app&utm_medium=referral'
		});
	});

	it('a photographer page that is no web address is not linked', () => {
		expect(
			attributionLinks({ photographer: 'X', photographer_url: 'javascript:alert(1)' })
				.photographerHref
		).toBeNull();
	});
});
