// The sales configuration every sales screen obeys: its defaults, its copy on this device, and
// the settings screen's catalogues.
export {
	customRate,
	ivaPct,
	normalizeSalesConfig,
	CUSTOM_FIELD_NAME_MAX,
	CUSTOM_RATE_NAME_MAX,
	DEFAULT_IVA_PCT,
	MAX_CUSTOM_FIELDS
} from './normalize';
export {
	metricChoice,
	DEFAULT_HISTORY_METRICS,
	DEFAULT_PANEL_METRICS,
	HISTORY_METRICS,
	MAX_METRICS,
	PANEL_METRICS,
	type MetricOption
} from './metrics';
export { customFieldId } from './custom-field-id';
export { keepSalesConfig, readKeptSalesConfig, type KeptSalesConfig } from './kept-config';
export {
	sectionsMatching,
	SETTINGS_SECTIONS,
	type SectionId,
	type SettingsSection
} from './sections';
