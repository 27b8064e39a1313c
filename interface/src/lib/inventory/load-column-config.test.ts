import { describe, expect, it } from 'vitest';
import type { FetchFn } from '$lib/core/api';
import { loadColumnConfigPage } from './load-column-config';

/** A service answering each path with a status and a body. */
const service =
	(answers: Readonly<Record<string, readonly [number, unknown]>>): FetchFn =>
	(input) => {
		const path = new URL(String(input), 'http://localhost').pathname;
		const [status, body] = answers[path] ?? [404, { success: false, message: 'No existe' }];
		return Promise.resolve(new Response(JSON.stringify(body), { status }));
	};

const CONFIG = '/api/v1/productos/column-config';
const SETTINGS = '/api/v1/ventas/configuracion';
const saved = { column_order: ['nombre'], hidden_columns: [], custom_columns: [] };

describe('loading the column configuration', () => {
	it.each([
		{
			name: 'both answers',
			answers: {
				[CONFIG]: [200, { success: true, data: saved }],
				[SETTINGS]: [200, { success: true, data: { business_mode: 'no_inventory' } }]
			},
			expected: { noInventory: true, error: null }
		},
		{
			name: 'the sales settings failing only loses the warning',
			answers: {
				[CONFIG]: [200, { success: true, data: saved }],
				[SETTINGS]: [500, { success: false, message: 'Fallo' }]
			},
			expected: { noInventory: false, error: null }
		}
	] as const)('$name', async ({ answers, expected }) => {
		const data = await loadColumnConfigPage(service(answers));
		expect(data).toMatchObject(expected);
		// Presets missing from an older record come back, so every column can be placed.
		expect(data.config?.column_order).toEqual([
			'nombre',
			'qr',
			'categoria',
			'caracteristicas',
			'stock',
			'precio',
			'imagen'
		]);
	});

	it('without the configuration there is nothing to edit, and the failure is told', async () => {
		const data = await loadColumnConfigPage(
			service({ [CONFIG]: [500, { success: false, message: 'Base de datos no disponible' }] })
		);
		expect(data).toEqual({
			config: null,
			noInventory: false,
			error: 'Base de datos no disponible'
		});
	});

	it('a lost session leaves for the sign-in screen', async () => {
		await expect(
			loadColumnConfigPage(
				service({ [CONFIG]: [401, { success: false, message: 'No autenticado' }] })
			)
		).rejects.toMatchObject({ status: 307, location: '/auth/login' });
	});
});
