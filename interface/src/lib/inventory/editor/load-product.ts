// A stored product as the edit route's form.
import type { CustomColumn, Presentacion, Producto } from '$lib/core/api';
import type { RateKey } from '$lib/core/money';
import { dayText } from '../custom-cell';
import { costUsd, priceSides, productPictures } from '../product-record';
import { amountText, quantityText } from './amounts';
import { characteristicRowsOf } from './characteristics';
import { newProductForm, type ProductForm } from './form-state';
import { newId } from './ids';
import { unitFieldsOf } from './measure-units';
import { modifierRowsOf } from './modifiers';
import type { PresentationRow } from './presentations';
import { preparationOf } from './product-type';
import { variantRowOf } from './variant-rows';
import type { VolumeTierRow } from './volume-prices';

const finite = (value: unknown): number | null =>
	typeof value === 'number' && Number.isFinite(value) ? value : null;

/** The bolívar cost from whichever shape the answer uses; the dollar one is `costUsd`'s. */
function costBs(p: Producto): number | null {
	const nested = typeof p.costo === 'object' && p.costo ? finite(p.costo.bs) : null;
	return finite(p.costo_bs) ?? nested;
}

const tierRowsOf = (pack: Presentacion | undefined): VolumeTierRow[] =>
	(pack?.precios_volumen ?? []).map((tier) => ({
		cantidad: quantityText(tier.cantidad_minima),
		precioUsd: amountText(tier.precio_usd),
		precioBs: amountText(tier.precio_bs),
		etiqueta: tier.etiqueta ?? ''
	}));

function presentationRowOf(pack: Presentacion): PresentationRow {
	const ownStock = finite(pack.stock_propio);
	const tiers = tierRowsOf(pack);
	return {
		id: pack.id || newId(),
		nombre: pack.nombre ?? '',
		factor: quantityText(pack.factor),
		precioUsd: amountText(pack.precio_usd),
		precioBs: amountText(pack.precio_bs),
		costoUsd: amountText(pack.costo_usd),
		costoBs: amountText(pack.costo_bs),
		barcodeExterno: pack.barcode_externo ?? '',
		qrInterno: pack.qr_interno ?? '',
		// An inactive pack comes back inactive and is saved so.
		activa: pack.activa !== false,
		stockPropioOn: ownStock !== null,
		stockPropio: quantityText(ownStock),
		showPreciosVolumen: tiers.length > 0,
		preciosVolumen: tiers
	};
}

export interface LoadedProductForm {
	form: ProductForm;
	/** The picture slots' addresses: `imagenes`, else the single `imagen`. */
	pictures: string[];
}

/**
 * The edit form of a stored product. The base presentation is the one of factor 1, else the
 * first; sections with stored content open switched on.
 */
export function formFromProduct(
	p: Producto,
	options: { customColumns: readonly CustomColumn[]; rateKey: RateKey }
): LoadedProductForm {
	const packs = p.presentaciones ?? [];
	const base = packs.find((pack) => pack.factor === 1) ?? packs[0];
	const extra = packs.filter((pack) => pack !== base).map(presentationRowOf);
	const baseTiers = tierRowsOf(base);
	const adicionales = (p.precios_adicionales ?? []).map((price) => ({
		id: price.id || newId(),
		nombre: price.nombre ?? '',
		precioUsd: amountText(price.precio_usd),
		precioBs: amountText(price.precio_bs)
	}));
	const price = priceSides(p);
	const gravado = p.tipo_fiscal === 'gravado';
	const rate = finite(p.alicuota_iva);
	const blank = newProductForm();
	const form: ProductForm = {
		...blank,
		...unitFieldsOf(p.weight_unit),
		soldByWeight: p.sold_by_weight === true,
		tipoPreparacion: preparationOf(p.tipo_preparacion),
		nombre: p.nombre ?? '',
		categoria: p.categoria ?? '',
		subcategoria: p.subcategoria ?? '',
		estacionId: p.estacion_id ?? '',
		unidadBase: p.unidad_base || base?.nombre || 'Unidad',
		almacenId: p.warehouse_id ?? '',
		precioUSD: amountText(price.usd),
		precioBs: amountText(price.bs),
		tasaTipo: options.rateKey,
		stock: quantityText(p.stock),
		stockMinimo: quantityText(p.stock_minimo),
		tipoFiscal: gravado ? 'gravado' : 'exento',
		alicuotaIva: gravado && rate ? quantityText(rate) : '',
		baseShowPreciosVolumen: baseTiers.length > 0,
		basePreciosVolumen: baseTiers,
		showPreciosAdicionales: adicionales.length > 0,
		preciosAdicionales: adicionales,
		showPresentaciones: extra.length > 0,
		presentacionesExtra: extra,
		vmVariantesDraft: (p.variantes ?? []).map(variantRowOf),
		vmDimensiones: [...(p.variante_dimensiones ?? [])],
		modificadores: modifierRowsOf(p.modificadores),
		caracteristicas: characteristicRowsOf(p.caracteristicas),
		// A cost of 0 shows empty, as a cents-entry field shows 0.
		costoUSD: amountText(costUsd(p) || null),
		costoBs: amountText(costBs(p)),
		costoTasaTipo: options.rateKey,
		costoPresentacionUSD: amountText(p.costo_presentacion_usd),
		costoPresentacionBs: amountText(p.costo_presentacion_bs),
		fechaCompra: p.fecha_compra ? dayText(p.fecha_compra) : '',
		proveedor: p.proveedor ?? '',
		customValues: Object.fromEntries(
			options.customColumns.map((column) => [column.name, customText(p[column.name])])
		),
		availabilityMode: p.availability_mode ?? 'stock',
		catalogVisible: p.catalog_visible !== false,
		catalogFeatured: p.featured === true,
		catalogDescription: p.catalog_description ?? ''
	};
	return { form, pictures: productPictures(p) };
}

/** A stored custom value as typed text; "None" means none. */
function customText(value: unknown): string {
	if (typeof value !== 'string' && typeof value !== 'number') return '';
	const text = String(value);
	return text === 'None' ? '' : text;
}
