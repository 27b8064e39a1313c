import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError, type Envelope, type SesionCaja } from '$lib/core/api';
import { toast } from '$lib/core/toast';
import { keepCashSession, keptCashSession } from '$lib/offline';
import type { CashCalls } from './cash-calls';
import { CashSessionState } from './cash-session.svelte';
import { localSession } from './opening';

const OWNER = { org_id: 'o1', user_id: 'u1' };
const NOW = Date.UTC(2025, 5, 1, 13, 0);
const NO_ANSWER = new Error('No se pudo conectar con el servidor. Verifica tu conexión.');

const served = (over: Partial<SesionCaja> = {}): SesionCaja => ({
	...localSession('w1', { usd: 20, bs: 700 }, NOW),
	_id: '6760a1b2c3d4e5f601234567',
	id: '6760a1b2c3d4e5f601234567',
	is_offline: false,
	offline_id: null,
	...over
});

const ok = (data: unknown): Promise<Envelope> => Promise.resolve({ success: true, data });

function setUp(over: Partial<CashCalls> = {}) {
	const calls = {
		getSessionActiva: vi.fn<CashCalls['getSessionActiva']>(() => ok(null)),
		abrirCaja: vi.fn<CashCalls['abrirCaja']>(() => ok(served())),
		registrar: vi.fn<CashCalls['registrar']>(() => ok(served())),
		getResumenCierre: vi.fn<CashCalls['getResumenCierre']>(() => ok({})),
		cerrarCaja: vi.fn<CashCalls['cerrarCaja']>(() => ok({})),
		enqueueOpening: vi.fn<CashCalls['enqueueOpening']>(() => Promise.resolve()),
		openingQueued: vi.fn<CashCalls['openingQueued']>(() => Promise.resolve(false)),
		online: vi.fn(() => true),
		now: () => NOW,
		go: vi.fn(() => Promise.resolve())
	};
	// Overrides stay spies, so every test may count calls and change answers.
	for (const [name, impl] of Object.entries(over)) (calls as any)[name].mockImplementation(impl);
	return { calls, cash: new CashSessionState(() => OWNER, calls) };
}

beforeEach(() => {
	localStorage.clear();
	for (const kind of ['success', 'error', 'warning'] as const) vi.spyOn(toast, kind);
});
afterEach(() => vi.restoreAllMocks());

describe('which shift the screen sells in', () => {
	it('takes the open session of the warehouse and keeps a copy of it', async () => {
		const { cash, calls } = setUp({ getSessionActiva: () => ok(served()) });
		await cash.follow(true, 'w1');
		expect(cash.session?._id).toBe(served()._id);
		expect(cash.locked).toBe(false);
		expect(keptCashSession('w1')?._id).toBe(served()._id);
		expect(calls.enqueueOpening).not.toHaveBeenCalled();
	});

	it('asks nothing and holds no shift without cash control or without a warehouse', async () => {
		for (const [enabled, warehouse] of [
			[false, 'w1'],
			[true, null]
		] as const) {
			const { cash, calls } = setUp();
			await cash.follow(enabled, warehouse);
			expect(calls.getSessionActiva).not.toHaveBeenCalled();
			expect(cash.session).toBeNull();
			expect(cash.locked).toBe(enabled);
		}
	});

	it('forgets the copy when the service has no open shift', async () => {
		keepCashSession(served());
		const { cash } = setUp();
		await cash.follow(true, 'w1');
		expect(cash.session).toBeNull();
		expect(keptCashSession('w1')).toBeNull();
	});

	it.each([
		{ what: 'no answer', error: NO_ANSWER, online: true, kept: true },
		{ what: 'a service down', error: new ApiError(503, 'x'), online: true, kept: true },
		{ what: 'any failure while offline', error: new ApiError(401, 'x'), online: false, kept: true },
		{
			what: 'a refusal that speaks of the connection',
			error: new ApiError(403, 'Sin permiso desde esta conexión'),
			online: true,
			kept: false
		}
	])('on $what, the copy is used: $kept', async ({ error, online, kept }) => {
		keepCashSession(served());
		const { cash } = setUp({
			getSessionActiva: () => Promise.reject(error),
			online: () => online
		});
		await cash.follow(true, 'w1');
		expect(cash.session?._id ?? null).toBe(kept ? served()._id : null);
	});

	it('keeps a shift opened here while its opening still waits to be sent', async () => {
		const local = localSession('w1', { usd: 5, bs: 0 }, NOW);
		keepCashSession(local);
		const { cash, calls } = setUp({ openingQueued: () => Promise.resolve(true) });
		await cash.follow(true, 'w1');
		expect(cash.session).toEqual(local);
		calls.openingQueued.mockResolvedValue(false);
		await cash.refresh();
		expect(cash.session).toBeNull();
	});

	it('asks one request at a time, the latest warehouse last', async () => {
		let answer: (value: Envelope) => void = () => {};
		const { cash, calls } = setUp({
			getSessionActiva: vi.fn(
				(w: string) =>
					new Promise<Envelope>((resolve) => {
						answer = resolve;
						if (w === 'w2') resolve({ data: served({ warehouse_id: 'w2' }) });
					})
			)
		});
		const first = cash.follow(true, 'w1');
		const second = cash.follow(true, 'w2');
		expect(calls.getSessionActiva).toHaveBeenCalledTimes(1);
		answer({ data: served() });
		await Promise.all([first, second]);
		expect(calls.getSessionActiva.mock.calls.map(([w]) => w)).toEqual(['w1', 'w2']);
		expect(cash.session?.warehouse_id).toBe('w2');
	});

	it('takes the session the service recorded for a shift opened here', async () => {
		const local = localSession('w1', { usd: 5, bs: 0 }, NOW);
		const { cash } = setUp({ getSessionActiva: () => Promise.reject(NO_ANSWER) });
		keepCashSession(local);
		await cash.follow(true, 'w1');
		const stop = cash.watch();
		keepCashSession(served({ warehouse_id: 'w2' }));
		expect(cash.session).toEqual(local);
		keepCashSession(served({ offline_id: local._id }));
		expect(cash.session?._id).toBe(served()._id);
		stop();
	});
});

describe('opening a shift', () => {
	it('opens it on the service with the amounts typed, what is not a number as 0', async () => {
		const { cash, calls } = setUp();
		await cash.follow(true, 'w1');
		await cash.open(20.005, null);
		expect(calls.abrirCaja).toHaveBeenCalledWith('w1', { usd: 20.01, bs: 0 });
		expect(cash.session?._id).toBe(served()._id);
		expect(keptCashSession('w1')?._id).toBe(served()._id);
		expect(toast.success).toHaveBeenCalledWith('Caja abierta exitosamente. Turno iniciado.');
	});

	it.each([
		{
			what: 'no warehouse',
			warehouse: null,
			usd: 5,
			said: 'Selecciona una sede o almacén primero.'
		},
		{
			what: 'a negative amount',
			warehouse: 'w1',
			usd: -5,
			said: 'El fondo inicial no puede ser negativo.'
		}
	])('refuses $what and asks nothing', async ({ warehouse, usd, said }) => {
		const { cash, calls } = setUp();
		await cash.follow(true, warehouse);
		await cash.open(usd, 0);
		expect(calls.abrirCaja).not.toHaveBeenCalled();
		expect(toast.error).toHaveBeenCalledWith(said, { reportable: false });
	});

	it.each([
		{ what: 'no answer', error: NO_ANSWER, online: true },
		{ what: 'the device offline', error: new ApiError(400, 'x'), online: false },
		{ what: 'a service down', error: new ApiError(502, 'Error del servidor (502)'), online: true }
	])('opens a local shift on $what and queues its opening', async ({ error, online }) => {
		const { cash, calls } = setUp({
			abrirCaja: () => Promise.reject(error),
			online: () => online
		});
		await cash.follow(true, 'w1');
		await cash.open(20, 700);
		const id = `offline_session_${NOW}`;
		expect(cash.session).toMatchObject({ _id: id, is_offline: true, warehouse_id: 'w1' });
		expect(keptCashSession('w1')?._id).toBe(id);
		expect(calls.enqueueOpening).toHaveBeenCalledWith(
			{
				warehouse_id: 'w1',
				monto_inicial: { usd: 20, bs: 700 },
				offline_id: id,
				fecha_apertura: new Date(NOW).toISOString()
			},
			OWNER
		);
		expect(toast.warning).toHaveBeenCalledWith('Caja iniciada en modo local sin conexión.');
	});

	it('does not open a local shift on a refusal that mentions the connection', async () => {
		const refusal = new ApiError(400, 'Conexión rechazada: fetch de caja inválido');
		const { cash, calls } = setUp({ abrirCaja: () => Promise.reject(refusal) });
		await cash.follow(true, 'w1');
		await cash.open(20, 0);
		expect(cash.session).toBeNull();
		expect(calls.enqueueOpening).not.toHaveBeenCalled();
		expect(keptCashSession('w1')).toBeNull();
		expect(toast.error).toHaveBeenCalledWith('Conexión rechazada: fetch de caja inválido');
	});

	it('takes the shift already open that a 409 answers with', async () => {
		const refusal = new ApiError(409, 'Ya hay una caja abierta en esta sede.', served());
		const { cash } = setUp({ abrirCaja: () => Promise.reject(refusal) });
		await cash.follow(true, 'w1');
		await cash.open(20, 0);
		expect(toast.error).toHaveBeenCalledWith('Ya hay una caja abierta en esta sede.');
		expect(cash.session?._id).toBe(served()._id);
	});

	it('opens nothing when the opening cannot be kept on this device', async () => {
		const { cash } = setUp({
			abrirCaja: () => Promise.reject(NO_ANSWER),
			enqueueOpening: () => Promise.reject(new Error('QuotaExceededError'))
		});
		await cash.follow(true, 'w1');
		await cash.open(20, 0);
		expect(cash.session).toBeNull();
		expect(keptCashSession('w1')).toBeNull();
		expect(toast.error).toHaveBeenCalledWith(
			'No se pudo guardar la apertura de caja en este equipo. Intenta de nuevo.'
		);
	});

	it('says so when the service answers without a session', async () => {
		const { cash } = setUp({ abrirCaja: () => Promise.resolve({ success: false }) });
		await cash.follow(true, 'w1');
		await cash.open(20, 0);
		expect(cash.session).toBeNull();
		expect(toast.error).toHaveBeenCalledWith('No se pudo abrir la caja.');
	});
});

describe('a cash movement of the shift', () => {
	async function openShift(over: Partial<CashCalls> = {}) {
		const world = setUp({ getSessionActiva: () => ok(served()), ...over });
		await world.cash.follow(true, 'w1');
		return world;
	}

	it('is refused on the screen when negative, and nothing is sent', async () => {
		const { cash, calls } = await openShift();
		cash.movement.start('egreso');
		cash.movement.concepto = 'Taxi';
		cash.movement.usd = -3;
		await cash.movement.save();
		expect(calls.registrar).not.toHaveBeenCalled();
		expect(cash.movement.open).toBe(true);
		expect(toast.error).toHaveBeenCalledWith('El monto del egreso no puede ser negativo.', {
			reportable: false
		});
	});

	it('is sent, announced, and the shift asked for again', async () => {
		const { cash, calls } = await openShift();
		cash.movement.start('ingreso');
		cash.movement.concepto = ' Cambio ';
		cash.movement.bs = 150;
		await cash.movement.save();
		expect(calls.registrar).toHaveBeenCalledWith('ingreso', {
			session_id: served()._id,
			monto_usd: 0,
			monto_bs: 150,
			concepto: 'Cambio'
		});
		expect(toast.success).toHaveBeenCalledWith('Ingreso/Abono registrado exitosamente.');
		expect(cash.movement.open).toBe(false);
		expect(calls.getSessionActiva).toHaveBeenCalledTimes(2);
	});

	it('shows the service’s refusal and keeps the form', async () => {
		const { cash } = await openShift({
			registrar: () => Promise.reject(new ApiError(409, 'La caja ya está cerrada.'))
		});
		cash.movement.start('egreso');
		cash.movement.concepto = 'Taxi';
		cash.movement.usd = 3;
		await cash.movement.save();
		expect(toast.error).toHaveBeenCalledWith('La caja ya está cerrada.');
		expect(cash.movement.open).toBe(true);
	});
});

describe('the closing wizard', () => {
	const summary = {
		monto_inicial: { usd: 20, bs: 700 },
		monto_esperado_cierre: { usd: 100, bs: 700 },
		total_ingresos: { usd: 0, bs: 0 },
		total_egresos: { usd: 0, bs: 0 },
		ventas_calculadas: { efectivo_usd: 80, efectivo_bs: 0 }
	};

	async function atStepOne(over: Partial<CashCalls> = {}) {
		const world = setUp({
			getSessionActiva: () => ok(served()),
			getResumenCierre: () => ok(summary),
			...over
		});
		await world.cash.follow(true, 'w1');
		world.cash.panelOpen = true;
		await world.cash.closing.start();
		return world;
	}

	it('starts from the summary, with the panel closed and nothing declared', async () => {
		const { cash } = await atStepOne();
		expect(cash.panelOpen).toBe(false);
		expect(cash.closing).toMatchObject({ open: true, step: 1, loading: false, notes: '' });
		expect(cash.closing.figures.esperado).toEqual({ usd: 100, bs: 700 });
	});

	it('closes when the summary cannot be had', async () => {
		const { cash } = await atStepOne({ getResumenCierre: () => Promise.reject(new Error('')) });
		expect(cash.closing.open).toBe(false);
		expect(toast.error).toHaveBeenCalledWith('Error al calcular resumen de cierre');
	});

	it.each([
		{ usd: 100.004, bs: 700, step: 3, refusal: null },
		{ usd: 99.99, bs: 700, step: 2, refusal: 'Debe escribir una nota de justificación.' }
	])(
		'declared $usd: after the note step it is at step $step',
		async ({ usd, bs, step, refusal }) => {
			const { cash } = await atStepOne();
			cash.closing.next();
			expect(toast.error).toHaveBeenCalledWith(
				'Por favor declare el conteo físico en ambas monedas.',
				{
					reportable: false
				}
			);
			cash.closing.declaredUsd = usd;
			cash.closing.declaredBs = bs;
			cash.closing.next();
			cash.closing.next();
			expect(cash.closing.step).toBe(step);
			if (refusal) expect(toast.error).toHaveBeenCalledWith(refusal, { reportable: false });
		}
	);

	it('sends back to the note a difference without justification, and sends nothing', async () => {
		const { cash, calls } = await atStepOne();
		cash.closing.declaredUsd = 100;
		cash.closing.declaredBs = 700;
		cash.closing.next();
		cash.closing.next();
		cash.closing.declaredBs = 690;
		await cash.closing.confirm();
		expect(cash.closing.step).toBe(2);
		expect(calls.cerrarCaja).not.toHaveBeenCalled();
		expect(toast.warning).toHaveBeenCalledWith(
			'Debe ingresar una nota de justificación por la diferencia en caja.'
		);
	});

	it('closes the shift and forgets it, so an offline start cannot bring it back', async () => {
		const { cash, calls } = await atStepOne();
		cash.closing.declaredUsd = 99.99;
		cash.closing.declaredBs = 700;
		cash.closing.notes = '  Vuelto menor ';
		await cash.closing.confirm();
		expect(calls.cerrarCaja).toHaveBeenCalledWith({
			session_id: served()._id,
			monto_real_declarado: { usd: 99.99, bs: 700 },
			notas_cierre: 'Vuelto menor'
		});
		expect(toast.success).toHaveBeenCalledWith('Caja cerrada y turno finalizado correctamente.');
		expect(cash.closing.open).toBe(false);
		expect(cash.session).toBeNull();
		expect(keptCashSession('w1')).toBeNull();

		calls.getSessionActiva.mockRejectedValue(NO_ANSWER);
		calls.online.mockReturnValue(false);
		await cash.refresh();
		expect(cash.locked).toBe(true);
	});

	it('keeps the wizard and the shift when the service refuses the close', async () => {
		const { cash } = await atStepOne({
			cerrarCaja: () =>
				Promise.reject(
					new ApiError(400, 'Debe ingresar una nota de justificación por la diferencia en caja.')
				)
		});
		cash.closing.declaredUsd = 100;
		cash.closing.declaredBs = 700;
		await cash.closing.confirm();
		expect(cash.closing.open).toBe(true);
		expect(cash.session).not.toBeNull();
		expect(keptCashSession('w1')).not.toBeNull();
	});
});
