// The settings screen's sections and the words that find each of them.

export type SectionId =
	| 'modo_operativo'
	| 'almacen'
	| 'tasa_preferida'
	| 'tasa_personalizada'
	| 'formato_hora'
	| 'impresora'
	| 'impresora_bt'
	| 'fiadas'
	| 'cuotas'
	| 'metodos_pago'
	| 'control_caja'
	| 'ajuste_bs'
	| 'presentacion'
	| 'modo_lector'
	| 'fotos'
	| 'metricas_ventas'
	| 'metricas_panel'
	| 'iva'
	| 'pdf'
	| 'campos';

export interface SettingsSection {
	id: SectionId;
	title: string;
	keywords: readonly string[];
	/** Restaurants sell through their orders: these settings do not concern them. */
	outsideRestaurantsOnly?: true;
}

export const SETTINGS_SECTIONS: readonly SettingsSection[] = [
	{
		id: 'modo_operativo',
		title: 'Modo Operativo',
		keywords: ['operativo', 'inventario', 'stock', 'catálogo'],
		outsideRestaurantsOnly: true
	},
	{
		id: 'almacen',
		title: 'Almacén Predeterminado',
		keywords: ['predeterminado', 'almacén', 'sede', 'ventas por defecto'],
		outsideRestaurantsOnly: true
	},
	{
		id: 'tasa_preferida',
		title: 'Tasa de Cambio Preferida',
		keywords: ['preferida', 'tasa de cambio', 'bcv', 'paralelo', 'bolívares', 'oficial']
	},
	{
		id: 'tasa_personalizada',
		title: 'Tasa Personalizada',
		keywords: ['personalizada', 'mi tasa', 'valor', 'dólar', 'tasa']
	},
	{
		id: 'formato_hora',
		title: 'Formato de Hora',
		keywords: ['formato de hora', 'hora', '12h', '24h', 'reloj']
	},
	{
		id: 'impresora',
		title: 'Impresora Térmica Alámbrica',
		keywords: ['impresión', 'imprimir', 'escanear', 'ticket', 'lector', 'código de barras']
	},
	{
		id: 'impresora_bt',
		title: 'Impresora Térmica Inalámbrica',
		keywords: ['bluetooth', 'inalámbrica', 'bt', 'esc/pos', 'preset', 'ticket']
	},
	{
		id: 'fiadas',
		title: 'Ventas Fiadas / Pendientes',
		keywords: ['fiadas', 'crédito', 'cobros pendientes', 'deuda']
	},
	{
		id: 'cuotas',
		title: 'Ventas en Cuotas',
		keywords: ['cuotas', 'financiamiento', 'pagos parciales']
	},
	{
		id: 'metodos_pago',
		title: 'Métodos de Pago',
		keywords: [
			'métodos de pago',
			'pago móvil',
			'débito',
			'divisa',
			'efectivo',
			'cashea',
			'biopago',
			'transferencia'
		]
	},
	{
		id: 'control_caja',
		title: 'Control de Caja (Arqueo)',
		keywords: ['caja', 'arqueo', 'caja chica', 'egresos', 'ingresos']
	},
	{
		id: 'ajuste_bs',
		title: 'Ajuste de Precios en Bs.',
		keywords: ['redondeo', 'céntimos', 'bolívares', 'decimales', 'precios']
	},
	{
		id: 'presentacion',
		title: 'Presentación por Defecto',
		keywords: ['presentación', 'bulto', 'unidad', 'mayor', 'detal'],
		outsideRestaurantsOnly: true
	},
	{
		id: 'modo_lector',
		title: 'Modo Lector de Códigos',
		keywords: ['lector', 'lector de código', 'código de barras', 'pistola', 'scanner'],
		outsideRestaurantsOnly: true
	},
	{ id: 'fotos', title: 'Fotos de Productos en Tabla', keywords: [] },
	{
		id: 'metricas_ventas',
		title: 'Métricas en Ventas',
		keywords: ['métricas', 'estadísticas', 'ganancia', 'ventas', 'hoy', 'mes']
	},
	{
		id: 'metricas_panel',
		title: 'Métricas en Panel de Control',
		keywords: ['panel', 'dashboard', 'crecimiento', 'estrella', 'roi']
	},
	{ id: 'iva', title: 'IVA General', keywords: ['alícuota', 'impuesto'] },
	{
		id: 'pdf',
		title: 'Configuración de PDF / Facturas',
		keywords: ['pdf', 'factura', 'nota de entrega', 'membrete', 'subtotal', 'iva', 'diseño']
	},
	{
		id: 'campos',
		title: 'Campos Personalizados',
		keywords: [
			'campos',
			'notas',
			'datos adicionales',
			'formulario',
			'personalizado',
			'imágenes',
			'fotos'
		]
	}
];

/** Lower case without accents, so "metodos" finds "Métodos". */
const folded = (text: string) => text.normalize('NFD').replace(/\p{M}/gu, '').toLowerCase();

const wordsOf = (text: string) =>
	folded(text)
		.split(/[\s/(),.]+/)
		.filter(Boolean);

const SECTION_WORDS = new Map(
	SETTINGS_SECTIONS.map((s) => [s.id, wordsOf([s.title, ...s.keywords].join(' '))])
);

/**
 * The sections where every word of `query` begins a word of the title or the keywords ("cuota"
 * finds "cuotas"; "iva" does not find "bolívares").
 */
export function sectionsMatching(query: string): SettingsSection[] {
	const asked = wordsOf(query);
	return SETTINGS_SECTIONS.filter((s) => {
		const words = SECTION_WORDS.get(s.id) ?? [];
		return asked.every((a) => words.some((w) => w.startsWith(a)));
	});
}
