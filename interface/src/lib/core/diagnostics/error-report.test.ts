import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const reportError = vi.fn();
vi.mock('$lib/core/api', async (original) => ({
	...(await original<object>()),
	supportApi: { reportError: (body: unknown) => reportError(body) }
}));

const { ApiError } = await import('$lib/core/api');
const { buildErrorReport, rememberReport, sendErrorReport, wasReported } =
	await import('./error-report');
const { recordConsoleError } = await import('./console-ring');
const { toast } = await import('../toast/toast.svelte');
const { reportToast } = await import('../toast/report-toast');

beforeEach(() => {
	localStorage.clear();
	sessionStorage.clear();
	reportError.mockReset();
	history.replaceState(null, '', '/ventas/nueva?cliente=7');
	delete (globalThis as any).__getPrinterDiagnosticInfo;
	delete (globalThis as any).__lastApiError;
});

describe('error report body', () => {
	it('carries exactly the members the support panel reads', async () => {
		new ApiError(500, 'Error interno', { reason: 'x' }, { endpoint: '/ventas/', method: 'POST' });
		recordConsoleError(['[venta] Error:', 'falló']);
		(globalThis as any).__getPrinterDiagnosticInfo = () => Promise.resolve({ impresora: 'BT-58' });
		Object.assign(window, { innerWidth: 1280, innerHeight: 700 });
		Object.defineProperty(window.screen, 'width', { value: 1920, configurable: true });
		Object.defineProperty(window.screen, 'height', { value: 1080, configurable: true });

		const at = new Date('2026-03-01T12:00:00.000Z');
		const body = await buildErrorReport(
			{
				message: 'Error del servidor (500)',
				notes: 'cobrando',
				details: { source: 'prueba', toast_id: 'toast-3' }
			},
			at
		);
		expect(Object.keys(body)).toEqual([
			'ruta',
			'error_message',
			'error_details',
			'user_notes',
			'client_info'
		]);
		expect(body.ruta).toBe('/ventas/nueva?cliente=7');
		expect(body.error_message).toBe('Error del servidor (500)');
		expect(body.user_notes).toBe('cobrando');
		const { last_api_error, recent_console_errors, ...rest } = body.error_details;
		expect(rest).toEqual({
			printer_diagnostics: { impresora: 'BT-58' },
			network: { online: true },
			source: 'prueba',
			toast_id: 'toast-3'
		});
		expect(last_api_error).toMatchObject({
			status: 500,
			message: 'Error interno',
			data: { reason: 'x' },
			context: { endpoint: '/ventas/', method: 'POST' }
		});
		expect(recent_console_errors.at(-1)).toMatchObject({ message: '[venta] Error: falló' });
		expect(body.client_info).toEqual({
			user_agent: navigator.userAgent,
			screen: '1280x700 (1920x1080)',
			online: true,
			app_version: '1.183.0',
			timestamp_client: '2026-03-01T12:00:00.000Z'
		});
	});

	it('without an API error or printer hook those members are null; a failing hook gives null', async () => {
		const quiet = vi.spyOn(console, 'warn').mockImplementation(() => {});
		expect(
			(await buildErrorReport({ message: 'x', notes: '', details: { source: 's' } })).error_details
		).toMatchObject({ last_api_error: null, printer_diagnostics: null });
		(globalThis as any).__getPrinterDiagnosticInfo = () => {
			throw new Error('sin bluetooth');
		};
		expect(
			(await buildErrorReport({ message: 'x', notes: '', details: { source: 's' } })).error_details
				.printer_diagnostics
		).toBeNull();
		quiet.mockRestore();
	});

	it('a refusal with success false raises the service message', async () => {
		reportError.mockResolvedValue({ success: false, message: 'Demasiados reportes' });
		await expect(
			sendErrorReport({ message: 'x', notes: '', details: { source: 's' } })
		).rejects.toThrow('Demasiados reportes');
	});
});

describe('remembering reports', () => {
	it('stores the time under the trimmed, lower-cased, 100-character message and the screen key', () => {
		const message = `  Error del Servidor ${'x'.repeat(200)} `;
		rememberReport(message, '/ventas?x=1', 1234);
		const key = `negova_reported_err_${message.trim().toLowerCase().slice(0, 100)}`;
		expect(localStorage.getItem(key)).toBe('1234');
		expect(sessionStorage.getItem(`negova_err_rep_/ventas?x=1_${message}`)).toBe('1');
	});

	it('a report from this screen in this session, or of the same message before, counts', () => {
		sessionStorage.setItem('negova_err_rep_/home_Fallo A', '1');
		localStorage.setItem('negova_reported_err_fallo b', '1');
		expect(wasReported('Fallo A', '/home')).toBe(true);
		expect(wasReported('Fallo A', '/ventas')).toBe(false);
		expect(wasReported('FALLO B ', '/ventas')).toBe(true);
		expect(wasReported('Fallo C', '/home')).toBe(false);
	});
});

describe('one-tap report from a toast', () => {
	beforeEach(() => vi.useFakeTimers());
	afterEach(() => vi.useRealTimers());

	it('keeps the toast 6000 ms while sending, then 4000 ms more with the badge', async () => {
		let answer!: (value: unknown) => void;
		reportError.mockReturnValue(new Promise((resolve) => (answer = resolve)));
		const id = toast.error('Error del servidor (500)');
		const item = toast.items.find((t) => t.id === id)!;
		vi.advanceTimersByTime(6500);
		const sending = reportToast(item);
		expect(item.reporting).toBe(true);
		vi.advanceTimersByTime(5000); // past the error's own 7000 ms
		expect(toast.items.map((t) => t.id)).toContain(id);
		answer({ success: true, message: 'Reporte recibido' });
		await sending;
		expect(reportError.mock.calls[0]![0]).toMatchObject({
			error_message: 'Error del servidor (500)',
			user_notes: 'Reportado con un toque desde notificacion Toast en pantalla',
			error_details: { source: 'toast_notification', toast_id: id, toast_type: 'error' }
		});
		expect([item.reported, item.reporting]).toEqual([true, false]);
		expect(wasReported('Error del servidor (500)')).toBe(true);
		vi.advanceTimersByTime(3999);
		expect(toast.items.map((t) => t.id)).toContain(id);
		vi.advanceTimersByTime(1);
		expect(toast.items.map((t) => t.id)).not.toContain(id);
	});

	it('a failed send is only logged: no badge, nothing remembered', async () => {
		const logged = vi.spyOn(console, 'error').mockImplementation(() => {});
		reportError.mockRejectedValue(
			new Error('No se pudo conectar con el servidor. Verifica tu conexión.')
		);
		const id = toast.error('Error del servidor (502)');
		const item = toast.items.find((t) => t.id === id)!;
		await reportToast(item);
		expect([item.reported, item.reporting]).toEqual([false, false]);
		expect(wasReported('Error del servidor (502)')).toBe(false);
		expect(logged).toHaveBeenCalledWith('[reportToast] Error sending report:', expect.any(Error));
		toast.dismiss(id);
		logged.mockRestore();
	});
});
