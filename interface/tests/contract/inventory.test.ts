import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
	almacenesApi,
	authApi,
	categoriasApi,
	organizationApi,
	productosApi,
	setApiBase,
	ventasApi,
	type FetchFn
} from '$lib/core/api';
import { databaseKinds, startService, type RunningService } from './harness';
import {
	cookieJarFetch,
	invitationLink,
	signedUpOwner,
	statusOf,
	TEST_PASSWORD
} from './auth-support';

interface Warehouse {
	_id: string;
	nombre: string;
	is_default: boolean;
	product_count: number;
}
interface Product {
	_id: string;
	nombre: string;
	warehouse_id: string;
	precio: { usd: number; bs: number };
	precio_usd: number;
	costo: { $: number | null; bs: number | null };
	stock: number | null;
	proveedor: string;
	presentaciones: { id: string; nombre: string; factor: number }[];
	[custom: string]: unknown;
}
interface ProductList {
	products: Product[];
	warehouses: Warehouse[];
	column_config: { column_order: string[]; custom_columns: { name: string; type: string }[] };
	selected_warehouse_id: string | null;
	name_warehouse: string | null;
	valor_inventario: { usd: number; productos_con_stock: number; productos_sin_costo: number };
}

const warehouses = async (f: FetchFn) =>
	((await almacenesApi.list(f)).data as { warehouses: Warehouse[] }).warehouses;

/** The main warehouse every business starts with. */
async function mainWarehouse(f: FetchFn): Promise<Warehouse> {
	const [main] = await warehouses(f);
	if (!main) throw new Error('la organización no tiene almacén principal');
	return main;
}

describe.each(databaseKinds())('products, warehouses and transfers on %s', (database) => {
	let service: RunningService;

	beforeAll(async () => {
		service = await startService({ database });
		setApiBase(service.url);
	});
	afterAll(() => service?.stop());

	it('keeps a product in both price shapes, changes only what is sent and lists it', async () => {
		const owner = await signedUpOwner(service, 'bodega@example.com');
		const main = await mainWarehouse(owner);
		expect(main).toMatchObject({ nombre: 'Almacén Principal', is_default: true });

		await productosApi.updateColumnConfig(
			{ custom_columns: [{ name: 'pasillo', type: 'string' }] },
			owner
		);
		const created = (
			await productosApi.create(
				{
					nombre: 'Café molido 500 g',
					precio_usd: 4.5,
					precio_bs: 164.25,
					costo_usd: 3.4,
					costo_bs: 124.1,
					stock: 12,
					categoria: 'Víveres',
					pasillo: 'A3',
					presentaciones: [
						{ id: 'unidad', nombre: 'Unidad', factor: 1 },
						{ nombre: 'Caja x12', factor: 12, precio_usd: 51, precio_bs: 1861.5 }
					]
				},
				owner
			)
		).data as Product;
		expect(created).toMatchObject({
			warehouse_id: main._id,
			precio: { usd: 4.5, bs: 164.25 },
			precio_usd: 4.5,
			costo: { $: 3.4, bs: 124.1 },
			stock: 12,
			pasillo: 'A3'
		});

		await productosApi.update(created._id, { precio_usd: 5, precio_bs: 182.5 }, owner);
		await productosApi.update(created._id, { stock_minimo: 3, proveedor: 'Café Lara' }, owner);
		const read = (await productosApi.get(created._id, owner)).data as Product;
		expect(read).toMatchObject({
			precio: { usd: 5 },
			stock: 12,
			proveedor: 'Café Lara',
			pasillo: 'A3'
		});
		expect(read.presentaciones.map((p) => p.nombre)).toEqual(['Unidad', 'Caja x12']);

		const answer = await productosApi.list({ search: 'CAFE', warehouse_id: main._id }, owner);
		const list = answer.data as ProductList;
		expect(list.products.map((p) => p.nombre)).toEqual(['Café molido 500 g']);
		expect(list).toMatchObject({ selected_warehouse_id: main._id, name_warehouse: main.nombre });
		expect(list.column_config.custom_columns).toEqual([{ name: 'pasillo', type: 'string' }]);
		expect(list.valor_inventario).toMatchObject({ usd: 60, productos_con_stock: 1 });
		expect(answer.meta).toMatchObject({ page: 1, per_page: 20, total: 1, pages: 1 });
		const all = (await productosApi.list({ warehouse_id: 'all' }, owner)).data as ProductList;
		expect(all.selected_warehouse_id).toBeNull();

		expect(
			((await categoriasApi.list(owner)).data as { categorias: unknown[] }).categorias
		).toEqual([]);
		expect((await ventasApi.getConfig(owner)).data).toMatchObject({ business_mode: 'inventory' });

		expect(await statusOf(productosApi.create({ nombre: '', precio_usd: 1 }, owner))).toBe(422);
		expect(
			await statusOf(
				productosApi.updateColumnConfig(
					{ custom_columns: [{ name: 'precio_usd', type: 'string' }] },
					owner
				)
			)
		).toBe(422);

		const stranger = await signedUpOwner(service, 'otra@example.com');
		expect(await statusOf(productosApi.get(created._id, stranger))).toBe(404);
		await productosApi.remove(created._id, owner);
		expect(await statusOf(productosApi.get(created._id, owner))).toBe(404);
	});

	it('moves stock between warehouses and keeps the main-warehouse rule', async () => {
		const owner = await signedUpOwner(service, 'deposito@example.com');
		const main = await mainWarehouse(owner);
		const back = (
			await almacenesApi.create(
				{
					nombre: 'Depósito',
					descripcion: '',
					direccion: 'Atrás',
					color: '#f59e0b',
					icon: 'archive'
				},
				owner
			)
		).data as Warehouse;
		const harina = (
			await productosApi.create(
				{ nombre: 'Harina de maíz 1 kg', precio_usd: 1.2, precio_bs: 43.8, stock: 10 },
				owner
			)
		).data as Product;

		const sent = await almacenesApi.transferirStock(
			{
				tipo_item: 'producto',
				item_id: harina._id,
				from_warehouse_id: main._id,
				to_warehouse_id: back._id,
				cantidad: 10,
				nota: 'Reserva'
			},
			owner
		);
		expect(sent.message).toBe('Transferencia realizada exitosamente');
		const candidates = (await almacenesApi.getTransferCandidates(owner)).data as {
			products: { total_stock: number; stocks_by_warehouse: Record<string, number> }[];
		};
		expect(candidates.products).toMatchObject([
			{ total_stock: 10, stocks_by_warehouse: { [main._id]: 0, [back._id]: 10 } }
		]);
		expect(
			await statusOf(
				almacenesApi.transferirStock(
					{
						item_id: harina._id,
						from_warehouse_id: main._id,
						to_warehouse_id: back._id,
						cantidad: 1
					},
					owner
				)
			)
		).toBe(422);
		const history = await almacenesApi.getHistorialTransferencias(50, 0, owner);
		expect((history.data as { transferencias: { nota: string }[] }).transferencias).toMatchObject([
			{ nota: 'Reserva' }
		]);

		expect(await statusOf(almacenesApi.remove(back._id, owner))).toBe(409);
		await almacenesApi.update(back._id, { nombre: 'Depósito', is_default: true }, owner);
		const now = await warehouses(owner);
		expect(now.filter((w) => w.is_default).map((w) => w._id)).toEqual([back._id]);
		expect(await statusOf(almacenesApi.remove(back._id, owner))).toBe(409);
	});

	it('lets an employee read the inventory but not change it', async () => {
		const owner = await signedUpOwner(service, 'jefa@example.com');
		await organizationApi.inviteUser('cajero@example.com', 'employee', owner);
		const link = await invitationLink(service.dataDir, 'cajero@example.com');
		const employee = cookieJarFetch();
		await authApi.register(
			{
				first_name: 'Cajero',
				email: 'cajero@example.com',
				phone: '04141234567',
				password: TEST_PASSWORD,
				selected_plan: '',
				billing_cycle: 'monthly',
				invitation_token: new URLSearchParams(link.split('?')[1]).get('token') ?? ''
			},
			employee
		);
		expect((await productosApi.list({}, employee)).success).toBe(true);
		expect(
			await statusOf(productosApi.create({ nombre: 'X', precio_usd: 1, precio_bs: 1 }, employee))
		).toBe(403);
		expect(await statusOf(almacenesApi.create({ nombre: 'Mío' }, employee))).toBe(403);
		const main = await mainWarehouse(employee);
		expect(
			await statusOf(
				almacenesApi.transferirStock(
					{ item_id: 'x', from_warehouse_id: main._id, to_warehouse_id: 'y', cantidad: 1 },
					employee
				)
			)
		).toBe(403);
	});
});
