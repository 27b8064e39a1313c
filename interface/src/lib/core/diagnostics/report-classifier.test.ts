import { describe, expect, it } from 'vitest';
import { isReportable } from './report-classifier';

const NOW = Date.parse('2026-03-01T12:00:00Z');
const secondsAgo = (s: number) => new Date(NOW - s * 1000).toISOString();

describe('messages about the person’s own input or rights are not reportable', () => {
	it.each([
		'Stock insuficiente para Harina PAN',
		'No hay suficiente stock de Queso',
		'Producto sin stock',
		'Credenciales inválidas',
		'Invalid credentials',
		'Contraseña incorrecta',
		'La contraseña actual es incorrecta',
		'Las contraseñas no coinciden',
		'Usuario o contraseña incorrectos',
		'Usuario no encontrado',
		'El usuario ya está registrado',
		'Cuenta suspendida. Contacta a soporte',
		'Email no verificado',
		'El correo no está verificado',
		'Este campo es obligatorio',
		'Máximo: 3 imágenes por producto',
		'Sesión inválida',
		'Tu sesión ha expirado',
		'Debes iniciar sesión para continuar',
		'Autenticación cancelada por el usuario.',
		'No tienes permiso para esta acción',
		'Acceso denegado',
		'Rol no autorizado',
		'Completa todos los campos.',
		'El campo nombre es requerido',
		'Debes seleccionar un almacén',
		'Ingresa un monto',
		'Selecciona al menos un producto',
		'Cédula inválida',
		'RIF inválido',
		'Fecha invalida',
		'Monto inválido',
		'El descuento debe ser positivo',
		'La cantidad debe ser mayor a 0',
		'Código incorrecto.',
		'El código ya fue usado',
		'Cupón expirado',
		'Referencia ya utilizada',
		'Ya existe un producto con ese código',
		'Cliente duplicado',
		'Cantidad no disponible',
		'Has alcanzado el límite de passkeys',
		'Puedes registrar máximo 5 credenciales',
		'El carrito está vacío',
		'Caja cerrada',
		'Debes abrir caja antes de vender',
		'La mesa está ocupada',
		'La comanda está cerrada',
		// Own-input wording wins even with a technical sign in the same message.
		'Error del servidor: stock insuficiente',
		// Spaces between words are optional, accents optional.
		'STOCKINSUFICIENTE',
		'contrasena   incorrecta'
	])('%s', (message) => {
		expect(isReportable(message, { now: NOW })).toBe(false);
	});
});

describe('technical failures are reportable', () => {
	it.each([
		'Error del servidor (500)',
		'Error 502',
		'Internal Server Error',
		'Error interno del servidor',
		'No se pudo conectar con el servidor. Verifica tu conexión.',
		'Sin conexion',
		'Failed to fetch',
		'NetworkError when attempting to fetch resource.',
		'Network Error',
		'Timeout exceeded',
		'Tiempo de espera agotado',
		'TypeError: x is undefined',
		"Cannot read properties of undefined (reading 'map')",
		'undefined is not a function',
		'Uncaught exception',
		'cannot access local variable total',
		'UnboundLocalError',
		'KeyError: precio',
		'Traceback (most recent call last)',
		'Bluetooth GATT desconectado',
		'Error de impresión',
		'Impresora térmica no responde',
		'Error inesperado',
		'Unexpected token',
		'Error desconocido',
		'Error al sincronizar',
		'Error de base de datos',
		'Falló la petición',
		'No se pudo procesar la venta',
		'No se pudo guardar la compra',
		'Error subiendo a GCS bucket'
	])('%s', (message) => {
		expect(isReportable(message, { now: NOW })).toBe(true);
	});
});

describe('other rules', () => {
	it.each([
		{ what: 'plain message without signs', message: 'Algo no salió bien', ctx: {}, want: false },
		{ what: 'empty message', message: '   ', ctx: {}, want: false },
		{ what: 'absent message', message: undefined, ctx: {}, want: false },
		{ what: '499 is not a 5xx', message: 'Error 499', ctx: {}, want: false },
		{ what: 'a larger number is no status', message: 'Pedido 5000', ctx: {}, want: false },
		{
			what: 'explicit true wins',
			message: 'Contraseña incorrecta',
			ctx: { reportable: true },
			want: true
		},
		{ what: 'explicit false wins', message: 'Error 500', ctx: { reportable: false }, want: false },
		{
			what: '5xx recorded 9.9 s ago',
			message: 'No se pudo cargar',
			ctx: { lastApiError: { status: 500, timestamp: secondsAgo(9.9) } },
			want: true
		},
		{
			what: '5xx recorded 10 s ago is too old',
			message: 'No se pudo cargar',
			ctx: { lastApiError: { status: 503, timestamp: secondsAgo(10) } },
			want: false
		},
		{
			what: 'recent 4xx does not count',
			message: 'No se pudo cargar',
			ctx: { lastApiError: { status: 422, timestamp: secondsAgo(1) } },
			want: false
		},
		{
			what: 'recent 5xx does not override own-input wording',
			message: 'Monto inválido',
			ctx: { lastApiError: { status: 500, timestamp: secondsAgo(1) } },
			want: false
		}
	])('$what', ({ message, ctx, want }) => {
		expect(isReportable(message, { now: NOW, ...ctx })).toBe(want);
	});
});
