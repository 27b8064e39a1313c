// Selling packs ("Caja x24") after the base unit: their rows and the list saved.
import type { Presentacion } from '$lib/core/api';
import { positiveAmount, readAmount, wholeOrZero } from './amounts';
import { fail, ok, type Built } from './built';
import { newId } from './ids';
import { presentationQr } from './presentation-qr';
import { buildVolumePrices, type VolumeTierRow } from './volume-prices';

export interface PresentationRow {
	id: string;
	nombre: string;
	/** Digits only. */
	factor: string;
	precioUsd: string;
	precioBs: string;
	costoUsd: string;
	costoBs: string;
	/** "EAN / código externo (opcional)". */
	barcodeExterno: string;
	/** The internal QR payload; empty until generated. */
	qrInterno: string;
	/** A stored inactive pack stays inactive: it is kept, never offered. */
	activa: boolean;
	/** "Activar stock independiente para esta variante". */
	stockPropioOn: boolean;
	stockPropio: string;
	showPreciosVolumen: boolean;
	preciosVolumen: VolumeTierRow[];
}

/** A new row: a fresh identifier and its internal QR payload. */
export function newPresentationRow(orgId: string): PresentationRow {
	const id = newId();
	return {
		id,
		nombre: '',
		factor: '',
		precioUsd: '',
		precioBs: '',
		costoUsd: '',
		costoBs: '',
		barcodeExterno: '',
		qrInterno: presentationQr(orgId, id),
		activa: true,
		stockPropioOn: false,
		stockPropio: '',
		showPreciosVolumen: false,
		preciosVolumen: []
	};
}

/** Switching "Presentaciones" on for the first time adds one empty row. */
export const presentationsWhenSwitchedOn = (
	rows: readonly PresentationRow[],
	orgId: string
): PresentationRow[] => (rows.length ? [...rows] : [newPresentationRow(orgId)]);

/** Whether a row holds anything the save must look at: a name, a factor or a price. */
export const presentationHasData = (row: PresentationRow): boolean =>
	[row.nombre, row.factor, row.precioUsd, row.precioBs].some((text) => text.trim() !== '');

/** Codes are kept upper case without spaces. */
export const packCode = (text: string): string => text.replace(/\s/g, '').toUpperCase();

export interface BasePresentation {
	/** The base unit name ("Unidad", "kg" …). */
	nombre: string;
	precioUsd: number;
	precioBs: number;
	preciosVolumen: readonly VolumeTierRow[] | null;
}

const quoted = (name: string) => `"${name}"`;

/** An amount that reads as a number of at least 0, else nothing. */
function cost(text: string): number | undefined {
	const value = readAmount(text);
	return value !== null && value >= 0 ? value : undefined;
}

function packEntry(row: PresentationRow, factor: number, usd: number, bs: number): Presentacion {
	const externo = packCode(row.barcodeExterno);
	const code = externo || packCode(row.qrInterno);
	const tiers = row.showPreciosVolumen ? buildVolumePrices(row.preciosVolumen) : [];
	const costoUsd = cost(row.costoUsd);
	const costoBs = cost(row.costoBs);
	return {
		id: row.id || newId(),
		nombre: row.nombre.trim(),
		factor,
		precio_usd: usd,
		precio_bs: bs,
		activa: row.activa,
		...(code ? { barcode: code } : {}),
		...(externo ? { barcode_externo: externo } : {}),
		...(row.qrInterno ? { qr_interno: row.qrInterno } : {}),
		...(row.stockPropioOn ? { stock_propio: wholeOrZero(row.stockPropio) } : {}),
		...(tiers.length ? { precios_volumen: tiers } : {}),
		...(costoUsd !== undefined ? { costo_usd: costoUsd } : {}),
		...(costoBs !== undefined ? { costo_bs: costoBs } : {})
	};
}

/**
 * The `presentaciones` to save: the base unit first, then every row that holds data, checked
 * in order (first failure wins). Inactive rows are checked and saved like the rest, inactive.
 */
export function buildPresentaciones(
	base: BasePresentation,
	rows: readonly PresentationRow[]
): Built<Presentacion[]> {
	const baseTiers = base.preciosVolumen ? buildVolumePrices(base.preciosVolumen) : [];
	const list: Presentacion[] = [
		{
			id: 'unidad',
			nombre: base.nombre || 'Unidad',
			factor: 1,
			precio_usd: base.precioUsd,
			precio_bs: base.precioBs,
			activa: true,
			...(baseTiers.length ? { precios_volumen: baseTiers } : {})
		}
	];
	const names = new Set([(base.nombre || 'Unidad').toLowerCase()]);
	const codes = new Set<string>();
	for (const row of rows.filter(presentationHasData)) {
		const name = row.nombre.trim();
		if (!name) return fail('Cada presentación debe tener un nombre');
		const prefix = `La presentación ${quoted(name)}`;
		if (names.has(name.toLowerCase())) return fail(`${prefix} está repetida`);
		names.add(name.toLowerCase());
		const factor = /^\d+$/.test(row.factor.trim()) ? Number(row.factor.trim()) : 0;
		if (factor < 2) return fail(`${prefix} debe tener factor entero mayor a 1`);
		const usd = positiveAmount(row.precioUsd);
		if (usd === null) return fail(`${prefix} debe tener un precio USD válido`);
		const bs = positiveAmount(row.precioBs);
		if (bs === null) return fail(`${prefix} debe tener un precio Bs válido`);
		const entry = packEntry(row, factor, usd, bs);
		const code = entry.barcode?.toLowerCase();
		if (code && codes.has(code))
			return fail(`${prefix} repite un código ya usado en este producto`);
		if (code) codes.add(code);
		list.push(entry);
	}
	return ok(list);
}
