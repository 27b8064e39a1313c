// The `variantes` saved from the variant editor's latest report.
import type { Variante } from '$lib/core/api';
import { positiveAmount, readAmount, wholeOrZero } from './amounts';
import { fail, ok, type Built } from './built';
import type { VariantReport } from './variant-editor';
import type { VariantRow } from './variant-rows';

/** A variant as sent; a removed one goes with prices and stock 0 and `activa` false. */
export type VarianteEntry = Omit<Variante, 'precio_usd' | 'precio_bs'> & {
	precio_usd: number | null;
	precio_bs: number | null;
};

function cost(text: string): number | undefined {
	const value = readAmount(text);
	return value !== null && value >= 0 ? value : undefined;
}

function activeEntry(row: VariantRow, withQr: boolean): VarianteEntry {
	const costoUsd = cost(row.costoUsd);
	const costoBs = cost(row.costoBs);
	const barcode = row.barcode.trim().toUpperCase();
	return {
		id: row.id,
		nombre: row.nombre.trim(),
		atributos: { ...row.atributos },
		precio_usd: positiveAmount(row.precioUsd),
		precio_bs: positiveAmount(row.precioBs),
		stock: wholeOrZero(row.stock),
		activa: true,
		...(costoUsd !== undefined ? { costo_usd: costoUsd } : {}),
		...(costoBs !== undefined ? { costo_bs: costoBs } : {}),
		...(barcode ? { barcode } : {}),
		...(withQr && row.qrInterno ? { qr_interno: row.qrInterno } : {})
	};
}

const removedEntry = (stored: Variante): VarianteEntry => ({
	id: stored.id,
	nombre: stored.nombre,
	atributos: { ...(stored.atributos ?? {}) },
	precio_usd: 0,
	precio_bs: 0,
	stock: 0,
	activa: false
});

function simpleEntries(
	rows: readonly VariantRow[],
	storedIds: ReadonlySet<string>
): Built<VarianteEntry[]> {
	const entries: VarianteEntry[] = [];
	const names = new Set<string>();
	for (const row of rows.filter((r) => r.activa)) {
		const name = row.nombre.trim();
		// A row just added and left blank is no variant; a saved one never vanishes this way.
		if (!name && !row.precioUsd.trim() && !storedIds.has(row.id)) continue;
		if (!name) return fail('Cada variante debe tener un nombre');
		if (names.has(name.toLowerCase())) return fail(`La variante "${name}" está repetida`);
		names.add(name.toLowerCase());
		entries.push(activeEntry(row, true));
	}
	return ok(entries);
}

/**
 * The variant list to save and `variante_dimensiones`. `loaded` is the stored list on the edit
 * route (null on a new product): every stored variant not saved as active goes as inactive,
 * so past sales still name it. Dimensions: the list, or, without any, nothing on a new product
 * and null on an update.
 */
export function buildVariantes(
	report: VariantReport,
	loaded: readonly Variante[] | null
): Built<{ variantes: VarianteEntry[]; dimensiones: string[] | null | undefined }> {
	const storedIds = new Set((loaded ?? []).map((v) => v.id));
	const multi = report.dimensiones.length > 0;
	const active = multi
		? ok(report.variantes.filter((row) => row.activa).map((row) => activeEntry(row, false)))
		: simpleEntries(report.variantes, storedIds);
	if (!active.ok) return active;
	const activeIds = new Set(active.value.map((entry) => entry.id));
	const removed = (loaded ?? []).filter((v) => !activeIds.has(v.id)).map(removedEntry);
	return ok({
		variantes: [...active.value, ...removed],
		dimensiones: multi ? [...report.dimensiones] : loaded ? null : undefined
	});
}
