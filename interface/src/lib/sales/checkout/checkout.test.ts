import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError, type ClienteVenta, type VentaRequest } from '$lib/core/api';
import { STORAGE_KEYS } from '$lib/core/storage';
import { toast } from '$lib/core/toast';
import { PAYMENT_METHODS } from '../payment-methods';
import { CheckoutState, type CheckoutSale } from './checkout.svelte';
import type { SaleOwner } from '$lib/offline';
import type { CheckoutServices } from './checkout-services';
import type { SaleCustomer } from './directory-entries';
import type { FoundCustomer } from './found-customer';
import { cart, customer } from './test-support';

const OWNER = { org_id: 'o1', user_id: 'u1' };
const ANA: ClienteVenta = {
	nombre: 'Ana Pérez',
	email: 'ana@x.com',
	telefono_prefijo: '0414',
	telefono: '7654321',
	descuentos: [],
	cantidad_compras: 5
};
const CLUB = { tier1_purchases: 3, tier1_discount_pct: 5 };
const CREDIT = { ...cart().config, club_config: CLUB, ventas_fiadas: true };

function setup(over: Partial<CheckoutSale> = {}) {
	const base = cart();
	const sale: CheckoutSale = {
		...base,
		config: { ...base.config, club_config: CLUB },
		paymentMethods: PAYMENT_METHODS,
		employee: false,
		owner: OWNER,
		keep: vi.fn(),
		clearCart: vi.fn(),
		...over
	};
	const services = {
		create: vi.fn((_: VentaRequest) => Promise.resolve({})),
		enqueue: vi.fn((_b: VentaRequest, _o: SaleOwner) => Promise.resolve()),
		online: vi.fn(() => true),
		registered: vi.fn(),
		uploadImage: vi.fn((file: File) => Promise.resolve(`https://x/${file.name}`)),
		findCustomer: vi.fn((_p: string, _c: string) => Promise.resolve<ClienteVenta | null>(null)),
		searchCustomers: vi.fn((_: string) => Promise.resolve<ClienteVenta[]>([])),
		directory: {
			findByDocument: vi.fn((_p: string, _n: string) =>
				Promise.resolve<FoundCustomer | null>(null)
			),
			searchByName: vi.fn((_: string) => Promise.resolve<FoundCustomer[]>([])),
			add: vi.fn((_: SaleCustomer) => Promise.resolve())
		},
		go: vi.fn(() => Promise.resolve()),
		month: () => 5,
		newId: vi.fn(() => `id-${Math.random()}`)
	} satisfies CheckoutServices;
	return { sale, services, checkout: new CheckoutState(sale, services) };
}

/** A customer typed in full, ready for any kind of sale. */
function withCustomer(checkout: CheckoutState) {
	checkout.setQuickSale(false);
	checkout.typeDocument(customer.cedula);
	checkout.typeName(customer.nombre);
	checkout.typePhone(customer.telefono);
}

beforeEach(() => {
	vi.useFakeTimers();
	for (const kind of ['success', 'error', 'warning', 'info'] as const) vi.spyOn(toast, kind);
});
afterEach(() => {
	vi.useRealTimers();
	vi.restoreAllMocks();
	localStorage.clear();
});

describe('looking up the document', () => {
	it('looks a J number up once it is whole, and the same number only once', async () => {
		const { checkout, services } = setup();
		checkout.choosePrefix('J');
		expect(checkout.typeDocument('12345678')).toBe('12345678');
		await vi.advanceTimersByTimeAsync(400);
		expect(services.findCustomer).not.toHaveBeenCalled();

		expect(checkout.typeDocument('123456789')).toBe('12345678-9');
		await vi.advanceTimersByTimeAsync(399);
		expect(services.findCustomer).not.toHaveBeenCalled();
		await vi.advanceTimersByTimeAsync(1);
		await checkout.lookUpDocument();
		expect(services.findCustomer).toHaveBeenCalledExactlyOnceWith('J', '12345678-9');
	});

	it('looks a cédula up from 7 digits on, each new number again', async () => {
		const { checkout, services } = setup();
		checkout.typeDocument('123456');
		await vi.advanceTimersByTimeAsync(400);
		checkout.typeDocument('1234567');
		await vi.advanceTimersByTimeAsync(400);
		checkout.typeDocument('12345678');
		await vi.advanceTimersByTimeAsync(400);
		expect(services.findCustomer.mock.calls).toEqual([
			['V', '1234567'],
			['V', '12345678']
		]);
	});

	it("fills the form from the service's customer with the club's discount", async () => {
		const { checkout, services } = setup();
		services.findCustomer.mockResolvedValue(ANA);
		checkout.typeDocument('12345678');
		await vi.advanceTimersByTimeAsync(400);
		expect(checkout.customer).toMatchObject({
			cedula: '12345678',
			nombre: 'Ana Pérez',
			email: 'ana@x.com',
			telefono: '7654321'
		});
		expect(checkout.telefonoPrefijo).toBe('0414');
		expect(checkout.discounts).toEqual([
			{ producto_id: 'all', presentacion_id: null, tipo: 'porcentaje', valor: 5 }
		]);
		expect(toast.success).toHaveBeenCalledWith('Cliente encontrado y datos actualizados.');
	});

	it.each([
		['offline', false, 0],
		['when the service does not know the customer', true, 1]
	])('asks the directory of this device %s', async (_, online, asked) => {
		const { checkout, services } = setup();
		services.online.mockReturnValue(online);
		services.directory.findByDocument.mockResolvedValueOnce({
			nombre: 'Luis',
			email: '',
			prefijo: 'V',
			numero: '7654321',
			telefonoPrefijo: null,
			telefono: '1112223',
			descuentos: null,
			custom_field_values: {},
			cantidad_compras: 0
		});
		checkout.typeDocument('7654321');
		await vi.advanceTimersByTimeAsync(400);
		expect(services.findCustomer).toHaveBeenCalledTimes(asked);
		expect(checkout.customer.nombre).toBe('Luis');
		expect(toast.success).toHaveBeenCalledWith('Cliente encontrado en directorio local.');
	});

	it('forgets the customer when the number is emptied, so typing it again looks it up again', async () => {
		const { checkout, services } = setup();
		services.findCustomer.mockResolvedValue(ANA);
		checkout.typeDocument('12345678');
		await vi.advanceTimersByTimeAsync(400);
		checkout.typeDocument('');
		expect(checkout.discounts).toEqual([]);
		checkout.typeDocument('12345678');
		await vi.advanceTimersByTimeAsync(400);
		expect(services.findCustomer).toHaveBeenCalledTimes(2);
	});
});

describe('searching customers by name', () => {
	it('shows the directory when the service has nobody, and a pick needs no document lookup', async () => {
		const { checkout, services } = setup();
		services.directory.searchByName.mockResolvedValueOnce([
			{
				nombre: 'Comercial Uno',
				email: '',
				prefijo: 'J',
				numero: '123456789',
				telefonoPrefijo: '0424',
				telefono: '1234567',
				descuentos: [],
				custom_field_values: {},
				cantidad_compras: 10
			}
		]);
		checkout.names.focus();
		checkout.typeName('C');
		checkout.typeName('Co');
		await vi.advanceTimersByTimeAsync(300);
		expect(services.searchCustomers).toHaveBeenCalledExactlyOnceWith('Co');
		expect(checkout.names.open).toBe(true);
		const [found] = checkout.names.suggestions;

		checkout.pick(found!);
		expect(checkout.customer).toMatchObject({ prefijo: 'J', cedula: '12345678-9' });
		expect(checkout.discounts).toEqual([
			{ producto_id: 'all', presentacion_id: null, tipo: 'porcentaje', valor: 5 }
		]);
		expect(checkout.names.open).toBe(false);
		await checkout.lookUpDocument();
		expect(services.findCustomer).not.toHaveBeenCalled();
	});
});

describe('the customer mode', () => {
	it('forgets the customer in a quick sale and remembers the choice', async () => {
		const { checkout, services } = setup();
		services.findCustomer.mockResolvedValue(ANA);
		withCustomer(checkout);
		await vi.advanceTimersByTimeAsync(400);
		checkout.setQuickSale(true);
		expect(checkout.customer).toMatchObject({ cedula: '', nombre: '', telefono: '', email: '' });
		expect(checkout.discounts).toEqual([]);
		expect(localStorage.getItem(STORAGE_KEYS.posClientMode)).toBe('sin_cliente');
	});
});

describe('registering', () => {
	it('sends the sale once, then remembers the customer, clears the form and leaves', async () => {
		const { checkout, services, sale } = setup();
		withCustomer(checkout);
		checkout.chooseMethod('efectivo');
		await Promise.all([checkout.submit(), checkout.submit()]);

		expect(services.create).toHaveBeenCalledOnce();
		expect(services.create.mock.calls[0]![0]).toMatchObject({
			metodo_pago: 'efectivo',
			monto_recibido_usd: 10,
			cliente: { cedula: 'V-12345678' },
			offline_id: expect.stringMatching(/^id-/)
		});
		expect(toast.success).toHaveBeenCalledWith('Venta registrada exitosamente');
		expect(services.directory.add).toHaveBeenCalledWith(
			expect.objectContaining({ numero: '12345678', nombre: 'Ana Pérez' })
		);
		expect(sale.clearCart).toHaveBeenCalled();
		expect([checkout.sinCliente, checkout.customer.nombre, checkout.busy]).toEqual([
			true,
			'',
			false
		]);
		expect(services.go).toHaveBeenCalledWith('/ventas');
	});

	it('keeps an employee on the screen for the next sale', async () => {
		const { checkout, services } = setup({ employee: true });
		checkout.setQuickSale(true);
		checkout.chooseMethod('zelle');
		await checkout.submit();
		expect(services.create).toHaveBeenCalledOnce();
		expect(services.go).not.toHaveBeenCalled();
	});

	it.each([
		['zelle', true, 0],
		['cashea', false, 1]
	])('with credit allowed, %s asks how the sale was paid: %s', async (metodo, asked, sent) => {
		const { checkout, services } = setup({ config: CREDIT });
		checkout.setQuickSale(true);
		checkout.chooseMethod(metodo);
		await checkout.submit();
		expect(checkout.dialogOpen).toBe(asked);
		expect(services.create).toHaveBeenCalledTimes(sent);
	});

	it('refuses a credit sale in quick-sale mode and waits for the customer', async () => {
		const { checkout, services } = setup({ config: CREDIT });
		checkout.setQuickSale(true);
		checkout.chooseState('pendiente');
		expect(checkout.dialogReady).toBe(false);
		await checkout.register();
		expect(toast.error).toHaveBeenCalledWith(
			'Las ventas fiadas requieren cédula, nombre y teléfono del cliente',
			{ reportable: false }
		);
		expect(services.create).not.toHaveBeenCalled();
		withCustomer(checkout);
		expect(checkout.dialogReady).toBe(true);
		await checkout.register();
		expect(services.create.mock.calls[0]![0]).toMatchObject({ estado_venta: 'pendiente' });
	});

	it('keeps the sale with the same id after a refusal, and a new id for the next sale', async () => {
		const { checkout, services } = setup();
		services.create.mockRejectedValueOnce(new ApiError(400, 'Stock insuficiente de Harina'));
		checkout.setQuickSale(true);
		checkout.chooseMethod('zelle');
		await checkout.submit();
		expect(toast.error).toHaveBeenCalledWith('Stock insuficiente de Harina');
		expect(services.go).not.toHaveBeenCalled();
		expect(checkout.busy).toBe(false);

		await checkout.submit();
		await checkout.submit();
		const ids = services.create.mock.calls.map(([body]) => body.offline_id);
		expect(ids[0]).toBe(ids[1]);
		expect(ids[2]).not.toBe(ids[1]);
	});

	it('keeps a sale on this device when the connection is lost, and moves on', async () => {
		const { checkout, services, sale } = setup();
		services.create.mockRejectedValueOnce(new ApiError(503, 'Servicio no disponible'));
		checkout.setQuickSale(true);
		checkout.chooseMethod('zelle');
		await checkout.submit();
		expect(services.enqueue).toHaveBeenCalledWith(services.create.mock.calls[0]![0], OWNER);
		expect(toast.warning).toHaveBeenCalledWith(
			'Sin conexión — venta guardada localmente. Se sincronizará automáticamente al volver la red.'
		);
		expect(sale.clearCart).toHaveBeenCalled();
		expect(services.go).toHaveBeenCalledWith('/ventas');
	});

	it('keeps the whole sale on screen when this device cannot store it either', async () => {
		const { checkout, services, sale } = setup();
		services.enqueue.mockRejectedValueOnce(new Error('quota'));
		services.create.mockRejectedValueOnce(new Error('offline'));
		withCustomer(checkout);
		checkout.chooseMethod('zelle');
		await checkout.submit();
		expect(toast.error).toHaveBeenCalledWith(
			'No se pudo guardar la venta en este equipo. Intenta de nuevo.'
		);
		expect(sale.clearCart).not.toHaveBeenCalled();
		expect([checkout.busy, checkout.customer.nombre]).toEqual([false, 'Ana Pérez']);
	});

	it('offers the last real method after a mixed sale', async () => {
		const { checkout } = setup({ employee: true });
		checkout.setQuickSale(true);
		checkout.chooseMethod('zelle');
		checkout.setMixed(true);
		checkout.setRow(0, { monto_bs: '5' });
		checkout.setRow(1, { monto_bs: '200' });
		await checkout.submit();
		expect(toast.success).toHaveBeenCalled();
		expect([checkout.metodoPago, checkout.pagoMixtoActivo]).toEqual(['zelle', false]);
		expect(localStorage.getItem(STORAGE_KEYS.metodoPago)).toBe('zelle');
	});
});

describe('sale images', () => {
	const file = (name: string) => new File(['x'], name, { type: 'image/jpeg' });

	it('attaches as many as fit into two and refuses a third', async () => {
		const { checkout, services } = setup();
		await checkout.addImages([file('a.jpg'), file('b.jpg'), file('c.jpg')]);
		expect(checkout.images).toEqual(['https://x/a.jpg', 'https://x/b.jpg']);
		expect(services.uploadImage).toHaveBeenCalledTimes(2);
		const picker = vi.fn();
		checkout.chooseImages(picker);
		expect(picker).not.toHaveBeenCalled();
		expect(toast.error).toHaveBeenCalledWith('Máximo 2 imágenes por venta', { reportable: false });
	});

	it('says when an upload fails and keeps what was attached', async () => {
		const { checkout, services } = setup();
		services.uploadImage.mockRejectedValueOnce(new ApiError(413, 'x'));
		await checkout.addImages([file('a.jpg')]);
		expect(checkout.images).toEqual([]);
		expect(toast.error).toHaveBeenCalledWith('Error al subir imagen');
		expect(checkout.uploading).toBe(false);
	});
});
