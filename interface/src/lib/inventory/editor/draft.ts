/**
 * The new-product draft (`negova_producto_borrador`): one JSON object with the form's members
 * and the open state of each section. Pictures are no part of it. Restoring trusts nothing:
 * a member of the wrong shape takes the new form's value.
 */
import type { AvailabilityMode, TipoFiscal, TipoPreparacion } from '$lib/core/api';
import type { RateKey } from '$lib/core/money';
import { fail, ok, type Built } from './built';
import { newProductForm, type ProductForm, type ProductType, type SectionKey } from './form-state';
import { newId } from './ids';
import type { UnitGroup } from './measure-units';
import { newModifierGroup, newModifierOption, type ModifierGroupRow } from './modifiers';
import { newPresentationRow, type PresentationRow } from './presentations';
import { productTypeChanges } from './product-type';
import { newVariantRow } from './variant-rows';
import { emptyTier } from './volume-prices';

type DraftMembers = Omit<ProductForm, 'sections' | 'subcategoria' | 'estacionId'>;
export type ProductDraft = DraftMembers & Record<SectionKey, boolean>;

export const DRAFT_RESTORE_FAILED = 'Error al restaurar borrador';

/** Whether the form holds anything worth keeping; an empty form stores no draft. */
export function draftHasData(form: ProductForm): boolean {
	const typed = [
		form.nombre,
		form.precioUSD,
		form.precioBs,
		form.stock,
		form.stockMinimo,
		form.costoUSD,
		form.costoBs,
		form.costoPresentacionUSD,
		form.costoPresentacionBs,
		form.categoria,
		form.proveedor,
		form.catalogDescription
	].some((text) => text.trim() !== '');
	return (
		typed ||
		form.preciosAdicionales.length > 0 ||
		form.presentacionesExtra.length > 0 ||
		form.modificadores.length > 0 ||
		form.vmVariantesDraft.length > 0 ||
		form.vmDimensiones.length > 0 ||
		form.caracteristicas.some((row) => row.nombre.trim() || row.valor.trim()) ||
		Object.values(form.customValues).some((value) => value.trim() !== '')
	);
}

/** The draft's text. */
export function draftText(form: ProductForm): string {
	const members: Partial<ProductForm> = { ...form };
	delete members.sections;
	delete members.subcategoria;
	delete members.estacionId;
	const draft = { ...members, ...form.sections } as ProductDraft;
	return JSON.stringify(draft);
}

// ── restoring ──

type Reader<T> = (value: unknown, fallback: T) => T;

const isRecord = (value: unknown): value is Record<string, unknown> =>
	typeof value === 'object' && value !== null && !Array.isArray(value);

/** `blank` with every member `value` holds in the same shape; `readers` for the others. */
function conform<T extends object>(
	value: unknown,
	blank: T,
	readers: { [K in keyof T]?: Reader<T[K]> } = {}
): T {
	const source = isRecord(value) ? value : {};
	const out = { ...blank };
	for (const key of Object.keys(blank) as (keyof T & string)[]) {
		const read = readers[key];
		const member = source[key];
		if (read) out[key] = read(member, blank[key]);
		else if (typeof member === typeof blank[key] && !Array.isArray(blank[key])) {
			out[key] = member as T[typeof key];
		}
	}
	return out;
}

const listOf =
	<T>(row: (value: unknown) => T): Reader<T[]> =>
	(value) =>
		Array.isArray(value) ? value.map(row) : [];

const texts: Reader<string[]> = (value) =>
	Array.isArray(value) ? value.filter((v): v is string => typeof v === 'string') : [];

const textRecord: Reader<Record<string, string>> = (value) =>
	isRecord(value)
		? Object.fromEntries(
				Object.entries(value).filter(
					(entry): entry is [string, string] => typeof entry[1] === 'string'
				)
			)
		: {};

const oneOf =
	<T extends string>(...allowed: T[]): Reader<T> =>
	(value, fallback) =>
		allowed.find((v) => v === value) ?? fallback;

const withId = <T extends { id: string }>(row: T): T => (row.id ? row : { ...row, id: newId() });

const tierRow = (value: unknown) => conform(value, emptyTier());

const presentationRow = (value: unknown): PresentationRow =>
	withId(
		conform(
			value,
			{ ...newPresentationRow(''), id: '', qrInterno: '' },
			{ preciosVolumen: listOf(tierRow) }
		)
	);

function modifierGroupRow(value: unknown): ModifierGroupRow {
	const option = (v: unknown) =>
		conform(v, newModifierOption(), { subGrupos: listOf(modifierGroupRow) });
	const blank: ModifierGroupRow = { ...newModifierGroup(), opciones: [] };
	return conform(value, blank, { opciones: listOf(option) });
}

const RATE_KEYS: RateKey[] = ['oficial', 'paralelo', 'promedio', 'euro', 'personalizada'];
const MODES: AvailabilityMode[] = ['stock', 'unlimited', 'on_demand', 'service', 'quote'];

const READERS: { [K in keyof DraftMembers]?: Reader<DraftMembers[K]> } = {
	productType: oneOf<ProductType>('estandar', 'granel', 'variantes', 'servicio'),
	unitCategory: oneOf<UnitGroup>('peso', 'volumen', 'longitud', 'otra'),
	tipoPreparacion: oneOf<TipoPreparacion>('cocina', 'barra', 'reventa'),
	tasaTipo: oneOf(...RATE_KEYS),
	costoTasaTipo: oneOf(...RATE_KEYS),
	tipoFiscal: oneOf<TipoFiscal>('exento', 'gravado'),
	availabilityMode: oneOf(...MODES),
	basePreciosVolumen: listOf(tierRow),
	preciosAdicionales: listOf((v) =>
		withId(conform(v, { id: '', nombre: '', precioUsd: '', precioBs: '' }))
	),
	presentacionesExtra: listOf(presentationRow),
	vmVariantesDraft: listOf((v) =>
		withId(conform(v, { ...newVariantRow(), id: '' }, { atributos: textRecord }))
	),
	vmDimensiones: texts,
	modificadores: listOf(modifierGroupRow),
	caracteristicas: listOf((v) => conform(v, { nombre: '', valor: '' })),
	customValues: textRecord
};

/**
 * The form a stored draft gives: the product type applied first, then every stored member.
 * Text that is not a JSON object is a broken draft.
 */
export function restoreDraft(text: string | null): Built<ProductForm> {
	let stored: unknown;
	try {
		stored = JSON.parse(text ?? '');
	} catch {
		return fail(DRAFT_RESTORE_FAILED);
	}
	if (!isRecord(stored)) return fail(DRAFT_RESTORE_FAILED);
	const blank = newProductForm();
	const type = READERS.productType?.(stored.productType, blank.productType) ?? blank.productType;
	const typed = { ...blank, ...productTypeChanges(blank, type) };
	const { sections, subcategoria, estacionId, ...members } = typed;
	const restored = conform<DraftMembers>(stored, members, READERS);
	const open = conform<Record<SectionKey, boolean>>(stored, sections);
	return ok({ ...restored, subcategoria, estacionId, sections: open });
}
