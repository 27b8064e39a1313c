import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { pedidosApi, productosApi, setApiBase, type FetchFn } from '$lib/core/api';
import { databaseKinds, startService, type RunningService } from './harness';
import { signedUpOwner, statusOf } from './auth-support';

const PNG = new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 1, 2, 3, 4]);
const photo = (bytes: Uint8Array<ArrayBuffer>, name = 'foto.png', type = 'image/png') =>
	new File([bytes], name, { type });

interface Entry {
	_id: string;
	cantidad: number;
	costo_usd: number;
	compra_id: string | null;
}
interface History {
	pedidos: Entry[];
	total: number;
	costo_promedio_usd: number;
}

async function newProduct(owner: FetchFn, body: Record<string, unknown>): Promise<string> {
	const created = await productosApi.create(
		{ nombre: 'Aceite 1 L', precio_usd: 3, precio_bs: 109.5, ...body },
		owner
	);
	return (created.data as { _id: string })._id;
}

describe.each(databaseKinds())('product pictures and cost history on %s', (database) => {
	let service: RunningService;

	beforeAll(async () => {
		service = await startService({ database });
		setApiBase(service.url);
	});
	afterAll(() => service?.stop());

	it('stores pictures by their content under names of its own and serves them to anyone', async () => {
		const owner = await signedUpOwner(service, 'fotos@example.com');
		const url = await productosApi.uploadImage(
			photo(PNG, '../../etc/passwd.png'),
			'product',
			owner
		);
		// Absolute, from the request's host, whatever name the file came with.
		expect(url).toMatch(
			new RegExp(`^${service.url}/api/v1/productos/imagen/[0-9a-f]{24}/[A-Za-z0-9_-]{43}\\.png$`)
		);
		const served = await fetch(String(url));
		expect(served.status).toBe(200);
		expect(served.headers.get('content-type')).toBe('image/png');
		expect(served.headers.get('x-content-type-options')).toBe('nosniff');
		expect(new Uint8Array(await served.arrayBuffer())).toEqual(PNG);

		const html = new TextEncoder().encode('<html><script>alert(1)</script></html>');
		expect(await statusOf(productosApi.uploadImage(photo(html), 'product', owner))).toBe(422);
		const big = new Uint8Array(5 * 1024 * 1024 + 1);
		big.set(PNG);
		expect(await statusOf(productosApi.uploadImage(photo(big), 'product', owner))).toBe(413);

		const [, org, file] = /imagen\/([0-9a-f]{24})\/(.+)$/.exec(String(url)) ?? [];
		for (const crafted of [
			`${org}/..%2F..%2Fsecrets.key`,
			`${org}/${file}.part`,
			`..%2F${org}/${file}`,
			`${'0'.repeat(24)}/${file}`
		]) {
			const answer = await fetch(`${service.url}/api/v1/productos/imagen/${crafted}`);
			expect(answer.status, crafted).toBe(404);
		}
	});

	it('lists the cost history with its average and takes back what a deleted entry added', async () => {
		const owner = await signedUpOwner(service, 'costos@example.com');
		const id = await newProduct(owner, { stock: 4 });
		await pedidosApi.create(
			{ product_id: id, cantidad: 10, costo_usd: 2, costo_bs: 73, proveedor: 'Mavesa' },
			owner
		);
		const second = (
			await pedidosApi.create(
				{ product_id: id, cantidad: 30, costo_usd: 2.4, fecha_pedido: '2026-01-05' },
				owner
			)
		).data as Entry;
		const history = (await pedidosApi.list(id, owner)).data as History;
		expect(history.total).toBe(2);
		expect(history.costo_promedio_usd).toBeCloseTo(2.3, 6);
		expect(((await productosApi.get(id, owner)).data as { stock: number }).stock).toBe(44);

		await pedidosApi.remove(second._id, owner);
		expect(((await productosApi.get(id, owner)).data as { stock: number }).stock).toBe(14);
		expect(((await pedidosApi.list(id, owner)).data as History).total).toBe(1);
		expect(await statusOf(pedidosApi.remove(second._id, owner))).toBe(404);
	});
});
