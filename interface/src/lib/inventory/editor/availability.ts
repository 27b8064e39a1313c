// The stock block, the availability mode and how typed counts are read.
import type { AvailabilityMode } from '$lib/core/api';
import { parseTypedAmount } from '$lib/core/money';
import { fail, ok, type Built } from './built';
import type { ProductForm } from './form-state';

export const AVAILABILITY_MODES: readonly {
	value: AvailabilityMode;
	label: string;
	help: string;
}[] = [
	{ value: 'stock', label: 'Stock', help: 'Descuenta inventario al vender' },
	{ value: 'unlimited', label: 'Ilimitado', help: 'Sin límite, no descuenta stock' },
	{ value: 'on_demand', label: 'Por encargo', help: 'Se fabrica o consigue a pedido' },
	{
		value: 'service',
		label: 'Servicio',
		help: 'Se agrega al carrito sin limitar ni descontar stock'
	},
	{ value: 'quote', label: 'Cotización', help: 'El cliente solicita precio' }
];

export const NO_STOCK_NOTE =
	'Producto configurado como servicio o bajo pedido. No requiere control de stock físico.';

export const MODE_DIALOG = {
	title: 'Cambiar modo de disponibilidad',
	message:
		'Los modos de disponibilidad sin inventario no pueden tener unidades en stock. ¿Deseas borrar la cantidad de stock ingresada para cambiar a este modo?'
} as const;

/** The stock block gives way to `NO_STOCK_NOTE` for services and made-to-order products. */
export const stockBlockHidden = (form: ProductForm): boolean =>
	form.productType === 'servicio' ||
	form.availabilityMode === 'service' ||
	form.availabilityMode === 'on_demand';

/** Typing a stock while the mode keeps none switches the mode to `stock`. */
export function stockTypedChanges(form: ProductForm, text: string): Partial<ProductForm> {
	return text.trim() && form.availabilityMode !== 'stock'
		? { stock: text, availabilityMode: 'stock' }
		: { stock: text };
}

/**
 * Choosing a mode: `confirm` when a mode without stock meets a typed stock (the dialog
 * `MODE_DIALOG`; "Confirmar" applies `confirmed`, which also clears the stock).
 */
export function modeChoice(
	form: ProductForm,
	mode: AvailabilityMode
):
	| { confirm: false; changes: Partial<ProductForm> }
	| { confirm: true; confirmed: Partial<ProductForm> } {
	if (mode !== 'stock' && form.stock.trim()) {
		return { confirm: true, confirmed: { availabilityMode: mode, stock: '' } };
	}
	return { confirm: false, changes: { availabilityMode: mode } };
}

/**
 * A typed count as saved: empty is null; a decimal (comma allowed) when selling by measure,
 * else a whole number. Text that is no count at least 0 is refused with `invalid`.
 */
export function readCount(
	text: string,
	byMeasure: boolean,
	invalid: { notNumber: string; outOfRange: string }
): Built<number | null> {
	if (!text.trim()) return ok(null);
	const value = parseTypedAmount(text);
	if (value === null) return fail(invalid.notNumber);
	const count = byMeasure ? value : Math.trunc(value);
	return count < 0 ? fail(invalid.outOfRange) : ok(count);
}

/** The service's own words for counts out of range, so both sides say the same. */
export function stockTexts(byMeasure: boolean) {
	const range = byMeasure ? 'número válido' : 'número entero';
	return {
		stock: {
			notNumber: 'La cantidad en stock debe ser un número válido',
			outOfRange: `La cantidad en stock debe ser un ${range} mayor o igual a 0`
		},
		minimo: {
			notNumber: 'El stock mínimo debe ser un número válido mayor o igual a 0',
			outOfRange: 'El stock mínimo debe ser un número válido mayor o igual a 0'
		}
	};
}
