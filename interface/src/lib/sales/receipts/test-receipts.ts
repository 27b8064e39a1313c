// What the settings screen prints to try a printer.
import type { RestaurantReceiptData, SaleReceiptData } from './receipt-types';

const TEST_FOOTER = 'Prueba de Impresion OK';

export const TEST_SALE_RECEIPT: SaleReceiptData = {
	numero_venta: 9999,
	// Read when printed, so the test print carries its own moment.
	get fecha_venta() {
		return new Date().toISOString();
	},
	tipo_cobro: 'de_contado',
	items: [
		{ nombre: 'Producto de prueba A', cantidad: 2, precio_usd: 8 },
		{ nombre: 'Producto de prueba B', cantidad: 1, precio_usd: 5.5 }
	],
	subtotal_usd: 21.5,
	base_imponible_usd: 0,
	exento_usd: 0,
	iva_usd: 0,
	descuento_usd: 0,
	total_usd: 21.5,
	total_bs: 2150,
	tasa_bs: 100,
	pagos: [{ metodo: 'pago_movil', monto_usd: 21.5 }],
	negocio_nombre: 'Mi Negocio Test',
	ticket_pie: TEST_FOOTER
};

/** Without `hora` it carries the print time. */
export const TEST_RESTAURANT_RECEIPT: RestaurantReceiptData = {
	numero_comanda: 9999,
	tipo: 'mesa',
	mesa_nombre: 'MESA TEST',
	cliente_nombre: 'CLIENTE PRUEBA',
	tipo_cobro: 'de_contado',
	items: [
		{ nombre: 'Arepa con Todo', cantidad: 2, precio_usd: 5.5 },
		{ nombre: 'Jugo de Fresa Grande', cantidad: 1, precio_usd: 3 }
	],
	subtotal_usd: 14,
	descuento_usd: 2,
	total_usd: 12,
	tasa_bs: 36.5,
	pagos: [{ metodo: 'efectivo', monto_usd: 15 }],
	negocio_nombre: 'Negova Test',
	ticket_pie: TEST_FOOTER
};
