import { describe, expect, it } from 'vitest';
import {
	canFill,
	placePicture,
	removePicture,
	slotsOf,
	uploadPictures,
	type PictureSlot
} from './pictures';

const fresh = (name: string): PictureSlot => ({
	kind: 'new',
	file: new File(['x'], name),
	preview: ''
});

describe('picture slots', () => {
	it('fill in order, replace in place and close the gap on removal', () => {
		const slots = slotsOf(['https://cdn.example/1.jpg', 'https://cdn.example/2.jpg']);
		expect([
			canFill(slots, 2),
			canFill(slots, 3),
			canFill(slotsOf(['a', 'b', 'c', 'd', 'e']), 5)
		]).toEqual([true, false, false]);
		expect(placePicture(slots, 3, fresh('x.jpg'))).toEqual(slots);
		const replaced = placePicture(slots, 0, fresh('nueva.jpg'));
		expect(replaced.map((s) => s.kind)).toEqual(['new', 'stored']);
		expect(removePicture(slots, 0)).toEqual([{ kind: 'stored', url: 'https://cdn.example/2.jpg' }]);
	});

	it('upload new pictures one after another in slot order and keep only web addresses', async () => {
		const sent: string[] = [];
		const result = await uploadPictures(
			[
				{ kind: 'stored', url: 'https://cdn.example/1.jpg' },
				fresh('b.jpg'),
				{ kind: 'stored', url: 'blob:local' },
				fresh('c.jpg')
			],
			async (file) => {
				sent.push(`${file.name} starts`);
				await new Promise((resolve) => setTimeout(resolve, 1));
				sent.push(`${file.name} ends`);
				return `https://cdn.example/${file.name}`;
			}
		);
		expect(sent).toEqual(['b.jpg starts', 'b.jpg ends', 'c.jpg starts', 'c.jpg ends']);
		expect(result).toEqual({
			ok: true,
			value: ['https://cdn.example/1.jpg', 'https://cdn.example/b.jpg', 'https://cdn.example/c.jpg']
		});
	});

	it('name every failed upload in one message', async () => {
		const result = await uploadPictures(
			[fresh('a.jpg'), fresh('b.jpg'), fresh('c.jpg')],
			(file) => {
				if (file.name === 'a.jpg')
					return Promise.reject(new Error('La imagen es demasiado pesada.'));
				if (file.name === 'b.jpg') return Promise.reject(new Error(''));
				return Promise.resolve(undefined);
			}
		);
		expect(result).toEqual({
			ok: false,
			error:
				'No se pudieron subir 3 imagen(es): No se pudo subir a.jpg: La imagen es demasiado pesada. | No se pudo subir b.jpg: Error al subir imagen | c.jpg: el servidor no devolvió URL'
		});
	});
});
