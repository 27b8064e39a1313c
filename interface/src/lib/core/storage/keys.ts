/** Every local-storage key of the program, declared once. */
export const STORAGE_KEYS = {
	bearerToken: 'negova_bearer_token',
	/** Local day (YYYY-MM-DD) of the last manual exchange-rate refresh. */
	lastTasaRefreshDate: 'last_tasa_refresh_date',
	authSnapshot: 'negova_auth_snapshot_v1',
	hasPasskey: 'has_passkey',
	ventasConfig: 'ventasConfig',
	autoSyncSettings: 'autoSyncSettings',
	theme: 'theme',
	/** The last exchange-rate record (`data` of GET /tasa/), for offline use. */
	tasasCache: 'negova_tasas_cache_v1',
	calcPreferredMode: 'negova_calc_preferred_mode',
	/** The workshop screens' colour accent: "red", "teal" or "navy". */
	pitsThemeColor: 'pits_theme_color',
	/** The last security status (`data` of GET /totp/status) read on this device. */
	securityStatus: 'negova_security_status_v1',
	/** The `products` of the last complete, unfiltered product list, for offline use. */
	productosCache: 'negova_productos_cache_v1',
	/** The last loaded warehouse list, for offline use. */
	almacenesCache: 'negova_almacenes_cache_v1',
	/** "1" once the no-inventory notice was dismissed on this device. */
	noInventoryBannerDismissed: 'negova_noinv_banner_dismissed',
	/** The new-product form's draft (JSON), offered back when the form opens again. */
	productoBorrador: 'negova_producto_borrador',
	/** The sale in progress on the new-sale screen (JSON), while its cart has lines. */
	ventaActual: 'negova_venta_actual',
	/** Sales put on hold on this device (JSON list, at most 5). */
	ventasBorradores: 'negova_ventas_borradores',
	/** The last payment method used at the point of sale. */
	metodoPago: 'negova_metodo_pago_v1',
	/** "con_cliente" or "sin_cliente": the point of sale's last customer mode. */
	posClientMode: 'negova_pos_client_mode_v1',
	/** "true" shows product photos in the sale table. */
	mostrarFotosTablaVentas: 'negova_mostrar_fotos_tabla_ventas',
	/** "true" shows the code scanner button on the sale screen. */
	mostrarEscanerVentas: 'negova_mostrar_escaner_ventas',
	/** "false" stops sending tickets to the local print agent after a sale. */
	autoPrintTicket: 'ventas_auto_print_ticket',
	/** "true" prints the Bluetooth receipt after a sale. */
	btAutoPrint: 'ventas_bt_auto_print',
	/** The print agent's printer as installed in the operating system. */
	printerName: 'ventas_printer_name',
	/** 48, 32 or 30 characters per line on the print agent's paper. */
	printerColumns: 'ventas_printer_columns',
	/** 1 or 2 copies of each agent ticket. */
	printerCopies: 'ventas_printer_copies',
	/** Extra header text of the agent ticket. */
	printerEncabezado: 'ventas_printer_encabezado',
	/** Footer text of the receipts. */
	printerPie: 'ventas_printer_pie',
	/** "false" leaves name, RIF, phone and address off the agent ticket. */
	printerMembrete: 'ventas_printer_membrete',
	/** "true" prints the ticket logo. */
	printerLogoEnabled: 'ventas_printer_logo_enabled',
	/** The ticket logo's uploaded image address. */
	printerLogoUrl: 'ventas_printer_logo_url',
	/** The Bluetooth printer's configuration (JSON). */
	btPrinterConfig: 'food_printer_config',
	/** What this device prints in a restaurant (JSON). */
	rolImpresion: 'food_rol_impresion',
	/** The older kitchen setting read when no print role is stored. */
	cocinaMode: 'food_cocina_mode',
	/** This device's customer directory (JSON list), for lookups without the service. */
	clientesCache: 'negova_clientes_cache_v1',
	/** The sales panel's chosen metric ids (JSON list). */
	dashboardMetricas: 'dashboardMetricas'
} as const;

/** Session-storage keys of the program. */
export const SESSION_KEYS = {
	/** A voided sale handed from the sales history to the new-sale screen to be corrected. */
	corregirVenta: 'negova_corregir_venta'
} as const;

/** Families of local keys completed at run time (`{prefix}{suffix}`). */
export const STORAGE_PREFIXES = {
	/** Time stamp of a diagnostic report; suffix: the message trimmed, lower-cased, 100 characters. */
	reportedError: 'negova_reported_err_',
	/** The last known open cash session of a warehouse (JSON); suffix: the warehouse id. */
	cajaSession: 'negova_caja_session_'
} as const;

/** Families of session-storage keys completed at run time. */
export const SESSION_PREFIXES = {
	/** "1" after a diagnostic report; suffix: path and query, "_", the message. */
	screenErrorReported: 'negova_err_rep_'
} as const;

export type StorageKey =
	| (typeof STORAGE_KEYS)[keyof typeof STORAGE_KEYS]
	| `${(typeof STORAGE_PREFIXES)[keyof typeof STORAGE_PREFIXES]}${string}`;

export type SessionKey =
	| (typeof SESSION_KEYS)[keyof typeof SESSION_KEYS]
	| `${(typeof SESSION_PREFIXES)[keyof typeof SESSION_PREFIXES]}${string}`;

/**
 * Whether a key holds something of the signed-in person. Every key must answer, so a new
 * cache or queue cannot be forgotten by sign-out and account deletion.
 */
const USER_BOUND: Record<keyof typeof STORAGE_KEYS, boolean> = {
	bearerToken: true,
	lastTasaRefreshDate: false,
	authSnapshot: true,
	hasPasskey: true,
	ventasConfig: true,
	autoSyncSettings: true,
	theme: false,
	tasasCache: false,
	calcPreferredMode: false,
	pitsThemeColor: false,
	securityStatus: true,
	productosCache: true,
	almacenesCache: true,
	noInventoryBannerDismissed: false,
	productoBorrador: true,
	ventaActual: true,
	ventasBorradores: true,
	metodoPago: false,
	posClientMode: false,
	mostrarFotosTablaVentas: false,
	mostrarEscanerVentas: false,
	autoPrintTicket: false,
	btAutoPrint: false,
	printerName: false,
	printerColumns: false,
	printerCopies: false,
	printerEncabezado: false,
	printerPie: false,
	printerMembrete: false,
	printerLogoEnabled: false,
	printerLogoUrl: false,
	btPrinterConfig: false,
	rolImpresion: false,
	cocinaMode: false,
	clientesCache: true,
	dashboardMetricas: true
};

export const USER_BOUND_KEYS: readonly StorageKey[] = (
	Object.keys(USER_BOUND) as (keyof typeof STORAGE_KEYS)[]
)
	.filter((name) => USER_BOUND[name])
	.map((name) => STORAGE_KEYS[name]);
