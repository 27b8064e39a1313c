// Decides whether a message shown to the person is worth a diagnostic report. Messages about
// the person's own input or rights never are; technical failures are.

/** What the classifier needs of the last `ApiError` record. */
export interface RecentApiError {
	status: number;
	timestamp: string;
}

export interface ReportContext {
	/** The caller's own verdict; it wins over every rule. */
	reportable?: boolean;
	lastApiError?: RecentApiError | null;
	/** Milliseconds since 1970; the clock is injected so the 10-second rule can be tested. */
	now?: number;
}

const RECENT_SERVER_ERROR_MS = 10_000;

// Written without accents, lower-case, a single space wherever the message may have any
// number of spaces (also none).
const PERSONS_OWN = [
	'(credencial|credentials?) (es |son )?(incorrect|invalid|errone|equivocad|wrong|mistaken)',
	'(incorrect|invalid|wrong|mistaken)\\w* (credencial|credential)',
	'(contrasena|clave|password)s? (actual )?(es |son )?(incorrect|invalid|errone|equivocad|wrong|no coincid|no es correct|does not match|do not match)',
	'(incorrect|invalid|wrong)\\w* (password|contrasena|clave)',
	'usuario (no encontrado|no existe|ya existe|ya (esta )?registrad)',
	'user (not found|does not exist|already exists|already registered)',
	'usuario o contrasena',
	'cuenta (no encontrada|no existe|(esta )?(suspendida|inactiva|bloqueada))',
	'account (not found|(is )?(suspended|inactive|blocked))',
	'(correo|email|e-mail)( electronico)? (no (esta )?verificado|invalido|no es valido|not verified|(is )?invalid)',
	'(invalid|unverified) (email|e-mail)',
	"(contrasenas|claves|passwords|keys) (no coinciden|do not match|don't match)",
	'(sesion|session) (ha |has )?(expirad|expired|cerrad|closed|invalid|caducad)',
	'debes iniciar sesion',
	'inicia sesion',
	'autenticacion cancelada',
	'authentication (was )?cancel',
	'cancelad[oa] por (el )?usuario',
	'cancell?ed by (the )?user',
	'no tienes permiso',
	'(permiso|acceso) denegado',
	'(permission|access) denied',
	'no autorizad[oa]',
	'(role|rol) (is )?not authori[sz]ed',
	'campos? (es |son )?(requerid|obligatori)',
	'(required field|field (is )?required)',
	'completa (todos )?los campos',
	'debes (ingresar|completar|seleccionar)',
	'ingresa (un|una|el|la)\\b',
	'selecciona (un|una|al menos)\\b',
	'nombre es obligatorio',
	'(cedula|rif|telefono|phone|fecha|date) (es )?(invalid|no (es )?valid)',
	'(invalid) (cedula|rif|phone( number)?|date)',
	'monto (es )?invalido',
	'debe ser',
	'mayor a\\b',
	'menor a\\b',
	'monto recibido',
	'codigo (es )?(incorrecto|invalido|expirado|vencido|ya (fue )?(usado|utilizado))',
	'(invalid|wrong|expired) code',
	'code (is )?(invalid|expired|already used)',
	'cupon (es )?(invalido|expirado|vencido)',
	'(invalid|expired) coupon',
	'referencia (es )?(invalida|ya (fue )?(usada|utilizada|registrada))',
	'ya existe',
	'ya esta registrad[oa]',
	'duplicad[oa]',
	'stock insuficiente',
	'(in)?suficiente stock',
	'insufficient stock',
	'sin stock',
	'no hay stock',
	'cantidad (no disponible|insuficiente)',
	'limite (alcanzado|excedido|superado)',
	'(alcanzado|alcanzaste|excedido|superado) (el )?limite',
	'limit (reached|exceeded)',
	'supera el limite',
	'maximo (de )?:? ?\\d',
	'carrito (esta )?vacio',
	'(cart is empty|empty cart)',
	'caja cerrada',
	'debes abrir (una |la )?caja',
	'mesa (esta )?(ocupada|cerrada)',
	'comanda (esta )?cerrada'
];

const TECHNICAL = [
	'(?<!\\d)5\\d\\d(?!\\d)',
	'internal server error',
	'error interno',
	'servidor',
	'conexion',
	'failed to fetch',
	'network error',
	'time ?out',
	'tiempo de espera',
	'(type|reference|syntax|range) error',
	'uncaught',
	'exception',
	'cannot read properties',
	'undefined is not',
	'null is not',
	'cannot access local variable',
	'(unbound local|attribute|key|name) error',
	'traceback',
	'bluetooth',
	'gatt',
	'impresora',
	'impresion',
	'termica',
	'inesperado',
	'unexpected',
	'desconocido',
	'sincroniz',
	'base de datos',
	'mongodb',
	'crash',
	'fallo la peticion',
	'no se pudo procesar',
	'no se pudo guardar la compra',
	'gcs',
	'bucket'
];

function anyOf(patterns: string[]): RegExp {
	return new RegExp(patterns.map((p) => `(?:${p.replaceAll(' ', '\\s*')})`).join('|'), 'i');
}

const PERSONS_OWN_RE = anyOf(PERSONS_OWN);
const TECHNICAL_RE = anyOf(TECHNICAL);

/** Lower-cased, trimmed, accents removed: "Conexión" and "conexion" read alike. */
function normalizeMessage(message: string): string {
	return message.trim().toLowerCase().normalize('NFD').replace(/\p{M}/gu, '');
}

function recentServerError(error: RecentApiError | null | undefined, now: number): boolean {
	if (!error || error.status < 500) return false;
	const age = now - Date.parse(error.timestamp);
	return age >= 0 && age < RECENT_SERVER_ERROR_MS;
}

export function isReportable(message: string | null | undefined, context: ReportContext): boolean {
	if (context.reportable !== undefined) return context.reportable;
	const text = normalizeMessage(message ?? '');
	if (!text) return false;
	if (PERSONS_OWN_RE.test(text)) return false;
	if (recentServerError(context.lastApiError, context.now ?? Date.now())) return true;
	return TECHNICAL_RE.test(text);
}
