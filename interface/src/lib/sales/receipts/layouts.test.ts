import { describe, expect, it } from 'vitest';
import {
	buildKitchenTicket,
	buildRestaurantReceipt,
	buildSaleReceipt,
	buildShiftClosingReport,
	type KitchenTicketData,
	type RestaurantReceiptData,
	type SaleReceiptData,
	type ShiftClosingData
} from '.';
import { fixture, layout, printedLines, render } from './test-support';

// 14:05 in Caracas.
const STAMP = '2026-03-14T18:05:00.000Z';

const MIXED_SALE: SaleReceiptData = {
	numero_venta: 123,
	fecha_venta: STAMP,
	cajero: 'María Pérez',
	cliente_nombre: 'José Núñez',
	tipo_cobro: 'de_contado',
	items: [
		{ nombre: 'Café Molido Montaña 500g', cantidad: 2, precio_usd: 4.75 },
		{ nombre: 'Queso Guayanés', cantidad: 0.125, precio_usd: 12 },
		{ nombre: 'Nevera Ejecutiva Doble Puerta', cantidad: 1, precio_usd: 10000 },
		{ nombre: 'Pan', cantidad: 3, precio_usd: 1.2 }
	],
	subtotal_usd: 10014.6,
	base_imponible_usd: 0,
	exento_usd: 0,
	iva_usd: 0,
	descuento_usd: 0.5,
	total_usd: 10014.1,
	total_bs: 400564.5,
	tasa_bs: 40,
	pagos: [
		{ metodo: 'zelle', monto_usd: 10000, referencia: 'ZL-99812' },
		{ metodo: 'pago_movil', monto_usd: 10, referencia: '0412-778899' },
		{ metodo: 'efectivo', monto_usd: 5 }
	],
	negocio_nombre: 'Bodega La Esquina de Ñaña',
	ticket_pie: 'Gracias por su compra'
};

const INSTALLMENT_SALE: SaleReceiptData = {
	numero_venta: null,
	fecha_venta: STAMP,
	cajero: 'María Pérez',
	cliente_nombre: 'Ana Gómez',
	tipo_cobro: 'credito',
	items: [{ nombre: 'Licuadora', cantidad: 1, precio_usd: 100 }],
	subtotal_usd: 100,
	base_imponible_usd: 86.21,
	exento_usd: 0,
	iva_usd: 13.79,
	descuento_usd: 0,
	total_usd: 100,
	total_bs: 3650,
	tasa_bs: 36.5,
	pagos: [],
	monto_pendiente_usd: 60,
	negocio_nombre: 'Electro Hogar',
	ticket_pie: 'Conserve su factura'
};

const KITCHEN: KitchenTicketData = {
	hora: STAMP,
	negocio_nombre: 'Arepera Doña Inés',
	encabezado_extra: 'Sucursal Chacao\nPedidos al 0212-5551234',
	tipo: 'mesa',
	mesa_nombre: '5',
	cliente_nombre: 'Luis',
	numero_dia: 17,
	numero_comanda: 1042,
	items: [
		{
			nombre: 'Arepa Reina Pepiada',
			cantidad: 2,
			estacion_id: 'plancha',
			notas: 'Sin mayonesa',
			modificadores_seleccionados: [
				{
					modificador: 'Relleno extra',
					opcion: 'Queso amarillo',
					precio_extra: 1,
					sub_selecciones: [
						{ opcion: 'Rallado' },
						{ opcion: 'Doble', precio_extra: 0.5 },
						{ opcion: 'Tostado', precio_extra: 0 }
					]
				},
				{ modificador: 'Salsas', opcion: 'Ajo' },
				{ modificador: 'Relleno extra', opcion: 'Aguacate' }
			]
		},
		{
			nombre: 'Jugo de Parchita',
			cantidad: 1,
			estacion_id: 'bar',
			modificadores_seleccionados: [
				{
					opcion: 'Sin azúcar',
					sub_selecciones: [{ opcion: 'Hielo extra', precio_extra: 0.25 }]
				}
			]
		}
	],
	items_anulados: [{ nombre: 'Cachapa con Queso de Mano', cantidad: 1, estacion_id: 'plancha' }]
};

const RESTAURANT: RestaurantReceiptData = {
	hora: STAMP,
	negocio_nombre: 'Arepera Doña Inés',
	encabezado_extra: 'Sucursal Chacao',
	tipo_cobro: 'de_contado',
	tipo: 'delivery',
	cliente_nombre: 'Carlos Díaz',
	numero_dia: 8,
	items: [
		{ nombre: 'Arepa Reina Pepiada con Queso Guayanés', cantidad: 2, precio_usd: 5.5 },
		{ nombre: 'Jugo de Parchita', cantidad: 1, precio_usd: 3 }
	],
	subtotal_usd: 14,
	descuento_usd: 2,
	delivery_usd: 1.5,
	propina_usd: 1,
	total_usd: 14.5,
	tasa_bs: 36.5,
	pagos: [
		{ metodo: 'efectivo', monto_usd: 10 },
		{ metodo: 'pago_movil', monto_usd: 5.5, referencia: '123456' }
	],
	ticket_pie: ''
};

const CREDIT_BILL: RestaurantReceiptData = {
	hora: STAMP,
	tipo_cobro: 'credito',
	tipo: 'mesa',
	mesa_nombre: 'Mesa 3',
	numero_comanda: 55,
	cliente_credito: { nombre: 'Pedro Ruiz', cedula: 'V-12345678', telefono: '04141234567' },
	items: [{ nombre: 'Parrilla Mixta', cantidad: 1, precio_usd: 25 }],
	subtotal_usd: 25,
	total_usd: 25,
	tasa_bs: 36.5,
	pagos: []
};

const CLOSED_SHIFT: ShiftClosingData = {
	negocio_nombre: 'Arepera Doña Inés',
	encabezado_extra: 'Sucursal Chacao',
	en_curso: false,
	fecha_apertura: '2026-03-14T12:00:00.000Z',
	fecha_cierre: '2026-03-15T02:30:00.000Z',
	cantidad_cobradas: 48,
	cantidad_canceladas: 2,
	total_usd: 1234.56,
	tasa_bs: 36.5,
	metodos_pago: [
		{ label: 'Divisa (efectivo)', usd: 600, bs: 0 },
		{ label: 'Pago Móvil', usd: 0, bs: 15000.5 },
		{ label: 'Zelle', usd: 0, bs: 0 },
		{ label: 'Otros', usd: 223.6, bs: 0 }
	],
	monto_inicial_usd: 50,
	monto_inicial_bs: 1000,
	total_ingresos_usd: 600,
	total_ingresos_bs: 0,
	total_egresos_usd: 20,
	total_egresos_bs: 0,
	monto_esperado_usd: 630,
	monto_esperado_bs: 1000,
	monto_real_usd: 625,
	monto_real_bs: 1000.5,
	diferencia_usd: -5,
	diferencia_bs: 0.5,
	ticket_pie: 'Fin del turno'
};

const OPEN_SHIFT: ShiftClosingData = {
	en_curso: true,
	fecha_apertura: '2026-03-14T12:00:00.000Z',
	fecha_cierre: null,
	cantidad_cobradas: 0,
	cantidad_canceladas: 0,
	total_usd: 0,
	metodos_pago: [],
	monto_inicial_usd: 20,
	monto_inicial_bs: 0,
	total_ingresos_usd: 0,
	total_ingresos_bs: 0,
	total_egresos_usd: 0,
	total_egresos_bs: 0,
	monto_esperado_usd: 20,
	monto_esperado_bs: 0
};

const PLANCHA = { estacion_filtro: 'plancha', estacion_nombre_filtro: 'Plancha' };

describe('printed layouts match their fixtures', () => {
	it.each([
		['sale-32.txt', () => buildSaleReceipt(MIXED_SALE, layout(32))],
		['sale-48.txt', () => buildSaleReceipt(MIXED_SALE, layout(48, { modo_corte: 'feed' }))],
		['sale-installment-32.txt', () => buildSaleReceipt(INSTALLMENT_SALE, layout(32))],
		['kitchen-32.txt', () => buildKitchenTicket(KITCHEN, layout(32))],
		['kitchen-48.txt', () => buildKitchenTicket(KITCHEN, layout(48))],
		['kitchen-station-32.txt', () => buildKitchenTicket(KITCHEN, layout(32), PLANCHA)],
		['restaurant-32.txt', () => buildRestaurantReceipt(RESTAURANT, layout(32))],
		['restaurant-48.txt', () => buildRestaurantReceipt(RESTAURANT, layout(48))],
		['restaurant-credit-32.txt', () => buildRestaurantReceipt(CREDIT_BILL, layout(32))],
		['shift-32.txt', () => buildShiftClosingReport(CLOSED_SHIFT, layout(32))],
		['shift-48.txt', () => buildShiftClosingReport(CLOSED_SHIFT, layout(48))],
		['shift-open-32.txt', () => buildShiftClosingReport(OPEN_SHIFT, layout(32))]
	])('%s', (name, build) => {
		expect(render(build())).toBe(fixture(name));
	});
});

describe('sale receipt edge cases', () => {
	const sale = (changes: Partial<SaleReceiptData>): SaleReceiptData => ({
		...MIXED_SALE,
		items: [],
		pagos: [],
		descuento_usd: 0,
		...changes
	});

	it('continues a 24-character name in 11-character pieces on 30 columns', () => {
		const data = sale({
			items: [{ nombre: 'Chocolate Savoy Con Leche', cantidad: 1, precio_usd: 2.5 }]
		});
		const lines = printedLines(buildSaleReceipt(data, layout(30)));
		const first = lines.indexOf('1   Chocolate S  $2.50   $2.50');
		expect(first).toBeGreaterThan(0);
		expect(lines.slice(first + 1, first + 3)).toEqual(['    avoy Con Le', '    che']);
	});

	it('prints $20.00 paid on $18.50 with its change in both currencies', () => {
		const data = sale({
			total_usd: 18.5,
			total_bs: 740,
			tasa_bs: 40,
			pagos: [{ metodo: 'efectivo', monto_usd: 20 }]
		});
		const lines = printedLines(buildSaleReceipt(data, layout(30)));
		expect(lines).toContain('Vuelto:                  $1.50');
		expect(lines).toContain('Vuelto Bs.:          Bs. 60.00');
	});

	it('prints the bolivars charged, not the total times the rate', () => {
		const data = sale({ total_usd: 1.23, total_bs: 45, tasa_bs: 36.5 });
		expect(printedLines(buildSaleReceipt(data, layout(30)))).toContain(
			'TOTAL Bs.:           Bs. 45.00'
		);
	});

	it.each([
		['an empty footer', '', 'Gracias por su compra'],
		['the configured footer', 'Vuelva pronto', 'Vuelva pronto']
	])('ends with %s', (_case, pie, shown) => {
		const lines = printedLines(buildSaleReceipt(sale({ ticket_pie: pie }), layout(30)));
		expect(lines.slice(-3)).toEqual([shown, 'Con tecnologia de Negova App', '']);
	});
});

describe('kitchen ticket', () => {
	it.each([
		['a station without items in the order', { estacion_filtro: 'bar-2' }],
		['items without station when all have one', { estacion_filtro: 'sin_estacion' }]
	])('prints nothing for %s', (_case, filter) => {
		expect(buildKitchenTicket(KITCHEN, layout(32), filter)).toBeNull();
	});

	it.each([
		[{ es_adicion: true }, '*** ADICION ***'],
		[{ tipo: 'mesa' as const, mesa_nombre: 'Mesa Terraza' }, 'Mesa Terraza'],
		[{ tipo: 'mesa' as const, mesa_nombre: '' }, 'Mesa'],
		[{ tipo: 'pickup' as const }, 'PICK-UP'],
		[{ tipo: 'llevar' as const }, 'PARA LLEVAR'],
		[{ numero_dia: null }, 'Comanda #1042']
	])('%j prints "%s"', (changes, line) => {
		expect(printedLines(buildKitchenTicket({ ...KITCHEN, ...changes }, layout(32)))).toContain(
			line
		);
	});
});
