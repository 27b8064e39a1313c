// The calls the checkout makes, in one place so tests can hand in fakes.
import { navigate } from '$lib/accounts/navigate';
import {
	compressImageForUpload,
	ventasApi,
	type ClienteVenta,
	type Venta,
	type VentaRequest
} from '$lib/core/api';
import { caracasDay } from '$lib/core/dates';
import { isPlannedScreen } from '$lib/core/diagnostics/planned-screens';
import { enqueueSale, type SaleOwner } from '$lib/offline';
import { printAfterSale } from './auto-print';
import { customerDirectory, type CustomerDirectory } from './customer-directory';
import { newOfflineId } from './offline-id';
import type { SendCalls } from './send-sale';

export interface CheckoutServices extends SendCalls {
	uploadImage: (file: File) => Promise<string | undefined>;
	findCustomer: (prefijo: string, cedula: string) => Promise<ClienteVenta | null>;
	searchCustomers: (nombre: string) => Promise<ClienteVenta[]>;
	directory: CustomerDirectory;
	go: (path: string) => Promise<void>;
	/** The current month in Caracas, 1–12. */
	month: () => number;
	newId: () => string;
}

export const SERVICES: CheckoutServices = {
	create: (body: VentaRequest) => ventasApi.create(body),
	enqueue: (body: VentaRequest, owner: SaleOwner) => enqueueSale(body, owner),
	online: () => globalThis.navigator?.onLine !== false,
	registered: (answer) => {
		const venta = (answer as { data?: Venta | null } | null)?.data;
		if (venta?._id) void printAfterSale(venta);
	},
	uploadImage: async (file) => ventasApi.uploadSaleImage(await compressImageForUpload(file)),
	findCustomer: (prefijo, cedula) => ventasApi.buscarCliente(prefijo, cedula),
	searchCustomers: (nombre) => ventasApi.buscarClienteNombre(nombre),
	directory: customerDirectory,
	// A screen still to come would only say so: until it exists the next sale starts here.
	go: async (path) => (isPlannedScreen(path) ? undefined : navigate(path)),
	month: () => Number(caracasDay().slice(5, 7)),
	newId: newOfflineId
};
