import { beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError, type Envelope } from '$lib/core/api';
import { toast } from '$lib/core/toast';
import { CashAuditState, REFUSAL, WAREHOUSES_FAILED, type AuditCalls } from './cash-audit.svelte';
import { closed, sesion } from './test-support';

const OWNER = { authed: true, role: 'owner' };
const page = (sesiones = [sesion()], total = sesiones.length): Envelope => ({
	success: true,
	data: { sesiones },
	meta: { total, pages: Math.ceil(total / 15), page: 1, per_page: 15 }
});

function deferred<T>() {
	let resolve!: (value: T) => void;
	const promise = new Promise<T>((r) => (resolve = r));
	return { promise, resolve };
}

/** A stand-in service; each test may change an answer. */
function fakeCalls() {
	return {
		historial: vi.fn<AuditCalls['historial']>(() => Promise.resolve(page())),
		resumen: vi.fn<AuditCalls['resumen']>(() => Promise.reject(new Error('sin resumen'))),
		warehouses: vi.fn<AuditCalls['warehouses']>(() =>
			Promise.resolve({ data: { warehouses: [{ _id: 'w1', nombre: 'Tienda Centro' }] } })
		),
		go: vi.fn<AuditCalls['go']>(() => Promise.resolve())
	};
}

describe('the cash audit screen state', () => {
	beforeEach(() => {
		vi.restoreAllMocks();
		vi.spyOn(toast, 'error');
	});

	it('loads the warehouses and the first page together, unfiltered', async () => {
		const calls = fakeCalls();
		const audit = new CashAuditState(OWNER, calls);
		const started = audit.start();
		expect(calls.warehouses).toHaveBeenCalledOnce();
		expect(calls.historial).toHaveBeenCalledWith(1, {
			warehouse_id: null,
			desde: null,
			hasta: null
		});
		await started;
		expect(audit.phase).toBe('ready');
		expect(audit.rows.map((r) => r.sede)).toEqual(['Tienda Centro']);
	});

	it.each([
		['the employee role, before asking anything', 'EMPLOYEE', null, REFUSAL],
		[
			'the service’s refusal',
			'viewer',
			new ApiError(403, 'Acceso denegado a la caja.'),
			'Acceso denegado a la caja.'
		]
	])('refuses on %s and goes back once', async (_name, role, refusal, message) => {
		const calls = fakeCalls();
		if (refusal) calls.historial.mockRejectedValue(refusal);
		const audit = new CashAuditState({ authed: true, role }, calls);
		await audit.start();
		expect(audit.phase).toBe('refused');
		expect(toast.error).toHaveBeenCalledExactlyOnceWith(message, { reportable: false });
		// The sales screen is still to come: the refused land where they sell.
		expect(calls.go).toHaveBeenCalledExactlyOnceWith('/ventas/nueva');
		if (!refusal) expect(calls.historial).not.toHaveBeenCalled();
	});

	it('sends the signed-out to sign in', async () => {
		const calls = fakeCalls();
		calls.historial.mockRejectedValue(new ApiError(401, 'Sesión expirada'));
		calls.warehouses.mockRejectedValue(new ApiError(401, 'Sesión expirada'));
		await new CashAuditState(OWNER, calls).start();
		expect(calls.go).toHaveBeenCalledExactlyOnceWith('/auth/login');
		expect(toast.error).not.toHaveBeenCalled();
	});

	it('shows the error block and the message, and the retry reads the page again', async () => {
		const calls = fakeCalls();
		calls.historial.mockRejectedValueOnce(new ApiError(500, 'Base de datos no disponible'));
		const audit = new CashAuditState(OWNER, calls);
		await audit.start();
		expect(audit.phase).toBe('failed');
		expect(toast.error).toHaveBeenCalledWith('Base de datos no disponible');
		await audit.retry();
		expect(audit.phase).toBe('ready');
		expect(audit.rows).toHaveLength(1);
	});

	it('keeps going without the warehouses, saying so', async () => {
		const calls = fakeCalls();
		calls.warehouses.mockRejectedValue(new Error('fetch failed'));
		const audit = new CashAuditState(OWNER, calls);
		await audit.start();
		expect(toast.error).toHaveBeenCalledWith(WAREHOUSES_FAILED);
		expect(audit.phase).toBe('ready');
		expect(audit.rows[0]?.sede).toBe('Sede Principal');
	});

	it('has the service filter by dates over all shifts, showing its page and counts as sent', async () => {
		const calls = fakeCalls();
		const audit = new CashAuditState(OWNER, calls);
		await audit.start();
		// Whatever the service answers for the dates stands: the page is not filtered again here.
		const answered = [sesion({ _id: 'open' }), closed({ usd: 1, bs: 1 }, { usd: 1, bs: 1 })];
		calls.historial.mockResolvedValue(page(answered, 17));
		await audit.goToPage(2);
		await audit.setFilter('hasta', '2026-03-01');
		await audit.setFilter('desde', '2026-02-01');
		await audit.setFilter('warehouse_id', 'w1');
		expect(calls.historial.mock.calls.slice(1)).toEqual([
			[2, { warehouse_id: null, desde: null, hasta: null }],
			[1, { warehouse_id: null, desde: null, hasta: '2026-03-01' }],
			[1, { warehouse_id: null, desde: '2026-02-01', hasta: '2026-03-01' }],
			[1, { warehouse_id: 'w1', desde: '2026-02-01', hasta: '2026-03-01' }]
		]);
		expect(audit.activeFilters).toBe(3);
		expect(audit.rows.map((r) => r.id)).toEqual(['open', 'a1']);
		expect(audit.page.meta).toMatchObject({ total: 17, pages: 2 });

		await audit.setFilter('warehouse_id', 'w1');
		expect(calls.historial).toHaveBeenCalledTimes(5);
		await audit.clearFilters();
		expect(calls.historial).toHaveBeenLastCalledWith(1, {
			warehouse_id: null,
			desde: null,
			hasta: null
		});
		expect(audit.activeFilters).toBe(0);
	});

	it('shows the answer of the last read when an older one arrives after it', async () => {
		const calls = fakeCalls();
		const audit = new CashAuditState(OWNER, calls);
		await audit.start();
		const slow = deferred<Envelope>();
		calls.historial.mockReturnValueOnce(slow.promise);
		const older = audit.setFilter('desde', '2026-01-01');
		calls.historial.mockResolvedValueOnce(page([sesion({ _id: 'nuevo' })]));
		await audit.setFilter('desde', '2026-02-01');
		slow.resolve(page([sesion({ _id: 'viejo' })]));
		await older;
		expect(audit.rows.map((r) => r.id)).toEqual(['nuevo']);
		expect(audit.phase).toBe('ready');
	});

	describe('the detail dialog', () => {
		it('shows a closed shift as recorded, asking nothing', async () => {
			const calls = fakeCalls();
			calls.historial.mockResolvedValue(
				page([closed({ usd: 10, bs: 0 }, { usd: 9, bs: 0 }, { notas_cierre: 'Faltó' })])
			);
			const audit = new CashAuditState(OWNER, calls);
			await audit.start();
			await audit.openDetail('a1');
			expect(audit.detailOpen).toBe(true);
			expect(calls.resumen).not.toHaveBeenCalled();
			expect(audit.detail).toMatchObject({
				title: 'Detalle de Jornada — Tienda Centro',
				diferencia: { usd: '-$1,00', bs: 'Bs. 0,00' },
				nota: { label: 'Justificación del cajero:', text: '“Faltó”' }
			});
		});

		it('asks an open shift’s summary for expected cash and movements', async () => {
			const calls = fakeCalls();
			const egreso = { _id: 'e1', concepto: 'Hielo', monto_usd: 3, monto_bs: 0, fecha: '' };
			calls.resumen.mockResolvedValue({
				data: { monto_esperado_cierre: { usd: 47, bs: 730 }, ingresos: [], egresos: [egreso] }
			});
			const audit = new CashAuditState(OWNER, calls);
			await audit.start();
			await audit.openDetail('a1');
			expect(calls.resumen).toHaveBeenCalledWith('a1');
			expect(audit.detail?.esperado).toBe('$47,00 / Bs. 730,00');
			expect(audit.detail?.egresos.map((e) => e.concepto)).toEqual(['Hielo']);
		});

		it('keeps the row’s figures when the summary fails, without a notice', async () => {
			const calls = fakeCalls();
			const audit = new CashAuditState(OWNER, calls);
			await audit.start();
			await audit.openDetail('a1');
			expect(audit.detail).toMatchObject({ esperado: 'En curso', cierre: 'Turno Activo' });
			expect(toast.error).not.toHaveBeenCalled();
		});

		it('does not let a late summary replace the shift opened after it', async () => {
			const calls = fakeCalls();
			calls.historial.mockResolvedValue(
				page([sesion({ _id: 'a1' }), sesion({ _id: 'a2', warehouse_id: null })])
			);
			const slow = deferred<Envelope>();
			calls.resumen.mockReturnValueOnce(slow.promise);
			const audit = new CashAuditState(OWNER, calls);
			await audit.start();
			const first = audit.openDetail('a1');
			await audit.openDetail('a2');
			slow.resolve({ data: { monto_esperado_cierre: { usd: 99, bs: 0 } } });
			await first;
			expect(audit.detail?.title).toBe('Detalle de Jornada — Sede Principal');
			expect(audit.detail?.esperado).toBe('En curso');
		});
	});
});
