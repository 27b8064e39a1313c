// The product editor's rules: the form, its amounts and rates, and the body it saves.
export type { Built } from './built';
export { newId } from './ids';
export {
	amountCents,
	amountText,
	centsAmountText,
	quantityText,
	readAmount,
	reformatAmount
} from './amounts';
export {
	categoryChanges,
	catalogDescriptionCounter,
	CATALOG_DESCRIPTION_MAX,
	emptyCharacteristic,
	newProductForm,
	SECTION_KEYS,
	type CharacteristicRow,
	type ProductForm,
	type ProductType,
	type SectionKey
} from './form-state';
export {
	customRateLink,
	formRate,
	rateChoices,
	rateNote,
	startingRateKey,
	type EditorSettings,
	type RateChoice
} from './rates';
export {
	MARGIN_TONE_CLASS,
	marginPct,
	marginTone,
	marginTyped,
	pairedBs,
	pairedUsd,
	priceForMargin,
	profitPerUnit,
	type MarginTone
} from './pricing';
export {
	baseUnitName,
	CUSTOM_UNIT_MAX,
	CUSTOM_UNIT_PLACEHOLDER,
	customUnitTyped,
	measureUnit,
	soldByMeasureChanges,
	UNIT_GROUPS,
	unitChanges,
	unitFieldsOf,
	unitGroupChanges,
	unitLabels,
	type MeasureFields,
	type UnitChoice,
	type UnitFields,
	type UnitGroup
} from './measure-units';
export {
	preparationChanges,
	preparationTypes,
	PRODUCT_TYPES,
	productTypeChanges,
	type TypeChoice
} from './product-type';
export {
	AVAILABILITY_MODES,
	MODE_DIALOG,
	modeChoice,
	NO_STOCK_NOTE,
	stockBlockHidden,
	stockTypedChanges
} from './availability';
export { defaultIva, taxHint, taxPlaceholder, taxTypeChanges } from './tax';
export {
	emptyTier,
	tierQuantityTyped,
	tiersWhenSwitchedOn,
	type VolumeTierRow
} from './volume-prices';
export {
	additionalPricesWhenSwitchedOn,
	newAdditionalPrice,
	SUGGESTED_PRICE_NAMES,
	type AdditionalPriceRow
} from './additional-prices';
export {
	newPresentationRow,
	presentationsWhenSwitchedOn,
	type PresentationRow
} from './presentations';
export { fillMissingQr, missingQrCount } from './presentation-qr';
export {
	newVariantRow,
	variantHighlighted,
	type VariantFields,
	type VariantRow
} from './variant-rows';
export {
	activeVariants,
	addDimension,
	addOption,
	addVariant,
	combinationCountText,
	combinationGroups,
	combinations,
	multiNotice,
	removeDimension,
	removeOption,
	removeVariant,
	startVariantEditor,
	switchToMulti,
	switchToSimple,
	toggleGroup,
	updateCombination,
	updateVariant,
	variantReport,
	type Combination,
	type CombinationGroup,
	type VariantDimension,
	type VariantEditorState,
	type VariantMode,
	type VariantReport
} from './variant-editor';
export {
	copySubGroupsToGroup,
	moveModifierGroup,
	newModifierGroup,
	newModifierOption,
	type ModifierGroupRow,
	type ModifierOptionRow
} from './modifiers';
export {
	BARCODE_FIELD_HINT,
	BARCODE_MAX,
	CUSTOM_FIELDS_INVALID,
	customFieldError,
	customFieldErrors,
	QR_FIELD_HINT,
	QR_TEXT_MAX,
	urlToOpen
} from './custom-fields';
export {
	canFill,
	MAX_PICTURES,
	picturesCaption,
	placePicture,
	removePicture,
	slotsOf,
	uploadPictures,
	type PictureSlot
} from './pictures';
export {
	draftHasData,
	draftText,
	DRAFT_RESTORE_FAILED,
	restoreDraft,
	type ProductDraft
} from './draft';
export { formFromProduct, type LoadedProductForm } from './load-product';
export { buildProductBody, picturesMembers, SAVE_TEXTS, type SaveContext } from './save-body';
export { INVENTORY_PATH, returnPath } from './return-path';
