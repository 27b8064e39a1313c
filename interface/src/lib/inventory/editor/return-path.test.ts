import { describe, expect, it } from 'vitest';
import { returnPath } from './return-path';

describe('the address the editor returns to', () => {
	it.each([
		['/inventario', '/inventario'],
		['/inventario?warehouse_id=w1&page=2', '/inventario?warehouse_id=w1&page=2'],
		['/inventario/', '/inventario/'],
		['/inventario#fila', '/inventario#fila'],
		['/inventario/buscar?search=arroz', '/inventario/buscar?search=arroz'],
		[null, '/inventario'],
		['', '/inventario'],
		['/inventarios', '/inventario'],
		['/ventas', '/inventario'],
		['https://evil.example/inventario', '/inventario'],
		['//evil.example/inventario', '/inventario'],
		['/inventario//evil.example', '/inventario'],
		['/inventario/\\evil.example', '/inventario'],
		['/inventario/../admin', '/inventario'],
		['/inventario/%2E%2E/admin', '/inventario'],
		['/inventario\n/x', '/inventario'],
		['javascript:alert(1)', '/inventario']
	])('from %j goes to %j', (from, path) => {
		expect(returnPath(from)).toBe(path);
	});
});
