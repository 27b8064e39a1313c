import { describe, expect, it } from 'vitest';
import { isPlannedScreen } from './planned-screens';

describe('screens announced before they are built', () => {
	it.each([
		['/ventas/clientes', true],
		['/ventas/clientes/', true],
		['/inventario/nuevo', true],
		['/food/comanda/123', true],
		['/inventario/editar/abc', true],
		['/almacenes/otra-cosa', false],
		['/pits/ordenes', true],
		['/home/horarios/plantillas', true],
		['/ventas/nuevas', false],
		['/ventas/cajas', false],
		['/home/no-existe', false],
		['/inventario/no-existe', false],
		['/pitstop', false],
		['/cualquier-cosa', false]
	])('%s: %s', (path, planned) => expect(isPlannedScreen(path)).toBe(planned));
});
