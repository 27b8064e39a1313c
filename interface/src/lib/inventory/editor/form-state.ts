// The product form: every number held as the text typed, converted only on saving.
import type { AvailabilityMode, TipoFiscal, TipoPreparacion } from '$lib/core/api';
import type { RateKey } from '$lib/core/money';
import type { AdditionalPriceRow } from './additional-prices';
import type { UnitGroup } from './measure-units';
import type { ModifierGroupRow } from './modifiers';
import type { PresentationRow } from './presentations';
import type { VariantRow } from './variant-rows';
import type { VolumeTierRow } from './volume-prices';

export type ProductType = 'estandar' | 'granel' | 'variantes' | 'servicio';

export const SECTION_KEYS = [
	'secImagen',
	'secInfo',
	'secPrecio',
	'secVariantes',
	'secModificadores',
	'secCostos',
	'secCaract',
	'secCustom',
	'secCatalogo'
] as const;
export type SectionKey = (typeof SECTION_KEYS)[number];

export interface CharacteristicRow {
	nombre: string;
	valor: string;
}

/** Members are named as the draft stores them; pictures live apart (they are no draft). */
export interface ProductForm {
	productType: ProductType;
	soldByWeight: boolean;
	weightUnit: string;
	unitCategory: UnitGroup;
	customUnitInput: string;
	tipoPreparacion: TipoPreparacion;
	nombre: string;
	categoria: string;
	subcategoria: string;
	/** Empty: "Heredar de categoría". */
	estacionId: string;
	unidadBase: string;
	almacenId: string;
	precioUSD: string;
	precioBs: string;
	tasaTipo: RateKey;
	stock: string;
	stockMinimo: string;
	tipoFiscal: TipoFiscal;
	alicuotaIva: string;
	baseShowPreciosVolumen: boolean;
	basePreciosVolumen: VolumeTierRow[];
	showPreciosAdicionales: boolean;
	preciosAdicionales: AdditionalPriceRow[];
	showPresentaciones: boolean;
	presentacionesExtra: PresentationRow[];
	/** The variant editor's latest report. */
	vmVariantesDraft: VariantRow[];
	vmDimensiones: string[];
	modificadores: ModifierGroupRow[];
	caracteristicas: CharacteristicRow[];
	costoUSD: string;
	costoBs: string;
	costoTasaTipo: RateKey;
	costoPresentacionUSD: string;
	costoPresentacionBs: string;
	margenObjetivo: string;
	/** `YYYY-MM-DD`, not after today. */
	fechaCompra: string;
	proveedor: string;
	/** Custom column name → the text typed. */
	customValues: Record<string, string>;
	availabilityMode: AvailabilityMode;
	catalogVisible: boolean;
	catalogFeatured: boolean;
	catalogDescription: string;
	sections: Record<SectionKey, boolean>;
}

export const CATALOG_DESCRIPTION_MAX = 500;

/** "{n}/500" under the catalogue description. */
export const catalogDescriptionCounter = (text: string): string =>
	`${text.length}/${CATALOG_DESCRIPTION_MAX}`;

export const emptyCharacteristic = (): CharacteristicRow => ({ nombre: '', valor: '' });

const closedSections = (): Record<SectionKey, boolean> =>
	Object.fromEntries(SECTION_KEYS.map((key) => [key, false])) as Record<SectionKey, boolean>;

/** A new product: "Estándar", mode stock, exempt, "Unidad", visible, two empty characteristics. */
export function newProductForm(): ProductForm {
	return {
		productType: 'estandar',
		soldByWeight: false,
		weightUnit: 'kg',
		unitCategory: 'peso',
		customUnitInput: '',
		tipoPreparacion: 'cocina',
		nombre: '',
		categoria: '',
		subcategoria: '',
		estacionId: '',
		unidadBase: 'Unidad',
		almacenId: '',
		precioUSD: '',
		precioBs: '',
		tasaTipo: 'oficial',
		stock: '',
		stockMinimo: '',
		tipoFiscal: 'exento',
		alicuotaIva: '',
		baseShowPreciosVolumen: false,
		basePreciosVolumen: [],
		showPreciosAdicionales: false,
		preciosAdicionales: [],
		showPresentaciones: false,
		presentacionesExtra: [],
		vmVariantesDraft: [],
		vmDimensiones: [],
		modificadores: [],
		caracteristicas: [emptyCharacteristic(), emptyCharacteristic()],
		costoUSD: '',
		costoBs: '',
		costoTasaTipo: 'oficial',
		costoPresentacionUSD: '',
		costoPresentacionBs: '',
		margenObjetivo: '',
		fechaCompra: '',
		proveedor: '',
		customValues: {},
		availabilityMode: 'stock',
		catalogVisible: true,
		catalogFeatured: false,
		catalogDescription: '',
		sections: { ...closedSections(), secInfo: true, secPrecio: true }
	};
}

/** Choosing another category clears the subcategory. */
export const categoryChanges = (categoria: string): Partial<ProductForm> => ({
	categoria,
	subcategoria: ''
});
