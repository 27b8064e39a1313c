import { describe, expect, it } from 'vitest';
import { ApiError } from '$lib/core/api';
import { loadFailure, NO_PERMISSION } from './load-failure';

describe('a failed load of the organization', () => {
	it.for([
		{ error: new ApiError(403, 'Forbidden'), want: { message: NO_PERMISSION, goHome: true } },
		{ error: new ApiError(403, 'Sin acceso'), want: { message: NO_PERMISSION, goHome: true } },
		{
			error: new Error('No tienes permiso para esto'),
			want: { message: NO_PERMISSION, goHome: true }
		},
		{ error: new Error('Error 403'), want: { message: NO_PERMISSION, goHome: true } },
		{
			error: new ApiError(500, 'Error del servidor (500)'),
			want: { message: 'Error del servidor (500)', goHome: false }
		},
		{ error: new Error(''), want: { message: 'Error al cargar organización', goHome: false } },
		{ error: 'raro', want: { message: 'Error al cargar organización', goHome: false } }
	])('$error.message', ({ error, want }) => {
		expect(loadFailure(error)).toEqual(want);
	});
});
