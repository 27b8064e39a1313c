// The body of "Guardar Producto" (create) and "Guardar Cambios" (update), checked in order.
import type { CustomColumn, Payload, Producto } from '$lib/core/api';
import { readAmount, positiveAmount } from './amounts';
import { readCount, stockTexts } from './availability';
import { fail, ok, type Built } from './built';
import { buildCaracteristicas } from './characteristics';
import { CUSTOM_FIELDS_INVALID, customFieldErrors, customFieldsBody } from './custom-fields';
import { buildPreciosAdicionales } from './additional-prices';
import type { ProductForm } from './form-state';
import { baseUnitName, measureUnit } from './measure-units';
import { buildModificadores } from './modifiers';
import { buildPresentaciones } from './presentations';
import { packCounts, productStockMembers, variantCounts, withLoadedCounts } from './stock-members';
import { ivaRate } from './tax';
import { buildVariantes } from './variants';

export interface SaveContext {
	restaurant: boolean;
	/** `iva_default_pct` of the sales settings (16 when absent). */
	ivaDefault: number;
	customColumns: readonly CustomColumn[];
	/** The edit route: the product as the form loaded it. Null for a new product. */
	loaded: Producto | null;
}

const COST_TEXTS = {
	pair: 'Los costos en USD/Bs deben ser números válidos',
	usd: 'El costo en USD debe ser un número válido',
	bs: 'El costo en Bs debe ser un número válido'
};

/** An amount at least 0; null when the text is not one. */
function nonNegative(text: string): number | null {
	const value = readAmount(text);
	return value !== null && value >= 0 ? value : null;
}

function basics(form: ProductForm, ctx: SaveContext): Built<Payload> {
	const edit = ctx.loaded !== null;
	const texts = stockTexts(form.soldByWeight);
	const stock = readCount(form.stock, form.soldByWeight, texts.stock);
	if (!stock.ok) return stock;
	const minimo = readCount(form.stockMinimo, form.soldByWeight, texts.minimo);
	if (!minimo.ok) return minimo;
	const caracteristicas = buildCaracteristicas(form.caracteristicas, edit ? 'edit' : 'new');
	const description = form.catalogDescription.trim();
	const modificadores = buildModificadores(form.modificadores, edit ? 'edit' : 'new');
	return ok({
		nombre: form.nombre.trim(),
		categoria: form.categoria,
		subcategoria: form.subcategoria,
		...(form.almacenId ? { warehouse_id: form.almacenId } : {}),
		...(ctx.loaded ? productStockMembers(stock.value, ctx.loaded) : { stock: stock.value }),
		stock_minimo: minimo.value,
		sold_by_weight: form.soldByWeight,
		...(form.soldByWeight ? { weight_unit: measureUnit(form) } : {}),
		unidad_base: baseUnitName(form),
		tipo_fiscal: form.tipoFiscal,
		...(caracteristicas ? { caracteristicas } : {}),
		availability_mode: form.availabilityMode,
		catalog_visible: form.catalogVisible,
		featured: form.catalogFeatured,
		// Sent empty on an update too, so a cleared description is cleared.
		...(description || edit ? { catalog_description: description } : {}),
		...(ctx.restaurant ? { tipo_preparacion: form.tipoPreparacion } : {}),
		...(form.estacionId ? { estacion_id: form.estacionId } : edit ? { estacion_id: null } : {}),
		...(ctx.restaurant && (modificadores.length || edit)
			? { modificadores: modificadores.length ? modificadores : null }
			: {})
	});
}

function prices(form: ProductForm): Built<{ usd: number; bs: number }> {
	const usd = positiveAmount(form.precioUSD);
	if (usd === null) return fail('El precio en USD debe ser un número válido mayor a 0');
	const bs = positiveAmount(form.precioBs);
	if (bs === null) return fail('El precio en Bs debe ser un número válido mayor a 0');
	return ok({ usd, bs });
}

function lists(form: ProductForm, ctx: SaveContext, usd: number, bs: number): Built<Payload> {
	const loaded = ctx.loaded;
	const presentaciones = buildPresentaciones(
		{
			nombre: baseUnitName(form),
			precioUsd: usd,
			precioBs: bs,
			preciosVolumen: form.baseShowPreciosVolumen ? form.basePreciosVolumen : null
		},
		form.showPresentaciones ? form.presentacionesExtra : []
	);
	if (!presentaciones.ok) return presentaciones;
	const adicionales = form.showPreciosAdicionales
		? buildPreciosAdicionales(form.preciosAdicionales)
		: [];
	const variants = buildVariantes(
		{ variantes: form.vmVariantesDraft, dimensiones: form.vmDimensiones },
		loaded ? (loaded.variantes ?? []) : null
	);
	if (!variants.ok) return variants;
	const iva = ivaRate(form.tipoFiscal, form.alicuotaIva, ctx.ivaDefault);
	if (!iva.ok) return iva;
	const { variantes, dimensiones } = variants.value;
	return ok({
		presentaciones: loaded
			? withLoadedCounts(presentaciones.value, packCounts(loaded.presentaciones), 'stock_propio')
			: presentaciones.value,
		...(adicionales.length || loaded ? { precios_adicionales: adicionales } : {}),
		...(variantes.length
			? {
					variantes: loaded
						? withLoadedCounts(variantes, variantCounts(loaded.variantes), 'stock')
						: variantes
				}
			: {}),
		...(dimensiones !== undefined ? { variante_dimensiones: dimensiones } : {}),
		alicuota_iva: iva.value
	});
}

function costs(form: ProductForm, edit: boolean): Built<Payload> {
	const body: Payload = {};
	if (edit) {
		if (form.costoUSD.trim()) {
			const usd = nonNegative(form.costoUSD);
			if (usd === null) return fail(COST_TEXTS.usd);
			body.costo_usd = usd;
		}
		if (form.costoBs.trim()) {
			const bs = nonNegative(form.costoBs);
			if (bs === null) return fail(COST_TEXTS.bs);
			body.costo_bs = bs;
		}
	} else if (form.costoUSD.trim() || form.costoBs.trim()) {
		const usd = nonNegative(form.costoUSD);
		const bs = nonNegative(form.costoBs);
		if (usd === null || bs === null) return fail(COST_TEXTS.pair);
		Object.assign(body, { costo_usd: usd, costo_bs: bs });
	}
	const packUsd = nonNegative(form.costoPresentacionUSD);
	const packBs = nonNegative(form.costoPresentacionBs);
	if (packUsd !== null && (edit || packUsd > 0)) body.costo_presentacion_usd = packUsd;
	if (packBs !== null && (edit || packBs > 0)) body.costo_presentacion_bs = packBs;
	if (form.proveedor.trim()) body.proveedor = form.proveedor.trim();
	if (form.fechaCompra) body.fecha_compra = form.fechaCompra;
	return ok(body);
}

/**
 * The create or update body (without pictures, which are uploaded after every check passed).
 * The first failing rule wins. With `CUSTOM_FIELDS_INVALID` the screen shows each field's
 * message from `customFieldErrors`.
 */
export function buildProductBody(form: ProductForm, ctx: SaveContext): Built<Payload> {
	if (!form.nombre.trim()) return fail('El nombre es obligatorio');
	if (!form.almacenId && !ctx.restaurant) return fail('Selecciona un almacén');
	if (Object.keys(customFieldErrors(ctx.customColumns, form.customValues)).length) {
		return fail(CUSTOM_FIELDS_INVALID);
	}
	const head = basics(form, ctx);
	if (!head.ok) return head;
	const price = prices(form);
	if (!price.ok) return price;
	const listed = lists(form, ctx, price.value.usd, price.value.bs);
	if (!listed.ok) return listed;
	const edit = ctx.loaded !== null;
	const cost = costs(form, edit);
	if (!cost.ok) return cost;
	return ok({
		...head.value,
		precio_usd: price.value.usd,
		precio_bs: price.value.bs,
		...listed.value,
		...cost.value,
		...customFieldsBody(ctx.customColumns, form.customValues, edit ? 'edit' : 'new')
	});
}

/** The pictures' members once uploaded; the first is also the single main picture. */
export const picturesMembers = (urls: readonly string[]): Payload => ({
	imagenes: [...urls],
	imagen: urls[0] ?? null
});

export const SAVE_TEXTS = {
	create: {
		button: 'Guardar Producto',
		success: 'Producto creado exitosamente',
		failure: 'Error al crear producto'
	},
	update: {
		button: 'Guardar Cambios',
		success: 'Producto actualizado exitosamente',
		failure: 'Error al actualizar producto'
	},
	busy: 'Guardando…'
} as const;
