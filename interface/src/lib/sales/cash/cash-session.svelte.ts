// The cash session ("turno") of the point of sale: which shift the screen sells in, opening one
// (on this device when the service cannot be reached), and the panel of the open shift.
import {
	ApiError,
	errorMessage,
	type Envelope,
	type MontoCaja,
	type SesionCaja
} from '$lib/core/api';
import { toast } from '$lib/core/toast';
import {
	asCashSession,
	forgetCashSession,
	keepCashSession,
	keptCashSession,
	onCashSessionKept,
	type SaleOwner
} from '$lib/offline';
import { lostConnection } from '../checkout/send-sale';
import { typedAmount } from './amounts';
import { CASH_CALLS, type CashCalls } from './cash-calls';
import { ClosingWizard } from './closing-wizard.svelte';
import { MovementForm } from './movement-form.svelte';
import { isLocalSession, localSession, openingError, replayedOpening } from './opening';
import { refuse } from './refuse';

interface Target {
	enabled: boolean;
	warehouseId: string | null;
}

const NOT_KEPT_OPENING = 'No se pudo guardar la apertura de caja en este equipo. Intenta de nuevo.';

/** The session an answer carries, unless the service said it did not succeed. */
const answeredSession = (answer: Envelope): SesionCaja | null =>
	answer.success === false ? null : asCashSession(answer.data);

export class CashSessionState {
	readonly #owner: () => SaleOwner | null;
	readonly calls: CashCalls;

	constructor(owner: () => SaleOwner | null, calls: Partial<CashCalls> = {}) {
		this.#owner = owner;
		this.calls = { ...CASH_CALLS, ...calls };
	}

	/** The sales configuration asks for an open shift to sell. */
	enabled = $state(false);
	warehouseId = $state<string | null>(null);
	session = $state.raw<SesionCaja | null>(null);
	checking = $state(false);
	opening = $state(false);
	panelOpen = $state(false);
	readonly movement = new MovementForm(this);
	readonly closing = new ClosingWizard(this);

	#target: Target = { enabled: false, warehouseId: null };
	#checks: Promise<void> | null = null;

	/** Selling waits for a shift. */
	get locked(): boolean {
		return this.enabled && this.session === null;
	}

	/**
	 * Follows the configuration and the sale warehouse: the open session of the warehouse is asked
	 * for, one request at a time; the latest target wins.
	 */
	follow(enabled: boolean, warehouseId: string | null): Promise<void> {
		this.#target = { enabled, warehouseId };
		this.enabled = enabled;
		this.warehouseId = warehouseId;
		this.#checks ??= this.#checkUntilSettled().finally(() => (this.#checks = null));
		return this.#checks;
	}

	/** Asks the service again for the session of the current warehouse. */
	refresh(): Promise<void> {
		return this.follow(this.#target.enabled, this.#target.warehouseId);
	}

	async #checkUntilSettled(): Promise<void> {
		this.checking = true;
		try {
			let target: Target;
			do {
				target = this.#target;
				const found = await this.#check(target);
				if (target !== this.#target) continue;
				this.session = found;
				// A shift closed elsewhere takes its panel with it.
				if (!found) this.panelOpen = false;
			} while (target !== this.#target);
		} finally {
			this.checking = false;
		}
	}

	async #check({ enabled, warehouseId }: Target): Promise<SesionCaja | null> {
		if (!enabled || !warehouseId) return null;
		try {
			const served = answeredSession(await this.calls.getSessionActiva(warehouseId));
			if (!served) return await this.#unrecorded(warehouseId);
			keepCashSession(served);
			return served;
		} catch (error) {
			return lostConnection(error, this.calls.online()) ? keptCashSession(warehouseId) : null;
		}
	}

	/** The service has no open shift: one opened here without connection may still be on its way. */
	async #unrecorded(warehouseId: string): Promise<SesionCaja | null> {
		const kept = keptCashSession(warehouseId);
		// A queue that cannot be read may still hold it: the shift is kept rather than lost.
		const queued = (id: string) => this.calls.openingQueued(id).catch(() => true);
		if (kept && isLocalSession(kept) && (await queued(kept._id))) return kept;
		forgetCashSession(warehouseId);
		return null;
	}

	/** "Ver detalle": the session asked for again, then its panel. */
	async showDetail(): Promise<void> {
		await this.refresh();
		this.panelOpen = this.session !== null;
	}

	/** "Iniciar Turno y Habilitar POS" with the starting cash as typed. */
	async open(usd: number | null, bs: number | null): Promise<void> {
		if (this.opening) return;
		const warehouseId = this.warehouseId;
		if (!warehouseId) {
			refuse('Selecciona una sede o almacén primero.');
			return;
		}
		const monto = { usd: typedAmount(usd), bs: typedAmount(bs) };
		const error = openingError(monto);
		if (error) {
			refuse(error);
			return;
		}
		this.opening = true;
		try {
			const opened = answeredSession(await this.calls.abrirCaja(warehouseId, monto));
			if (opened) {
				this.#take(opened);
				toast.success('Caja abierta exitosamente. Turno iniciado.');
			} else {
				toast.error('No se pudo abrir la caja.');
			}
		} catch (error) {
			await this.#openingFailed(error, warehouseId, monto);
		} finally {
			this.opening = false;
		}
	}

	async #openingFailed(error: unknown, warehouseId: string, monto: MontoCaja): Promise<void> {
		// Only a missing answer opens the shift here; a refusal stands, whatever its words.
		if (lostConnection(error, this.calls.online())) {
			await this.#openHere(warehouseId, monto);
			return;
		}
		toast.error(errorMessage(error, 'Error al abrir la caja'));
		// "Ya hay una caja abierta": the shift the service answers with is the one to sell in.
		const open =
			error instanceof ApiError && error.status === 409 ? asCashSession(error.data) : null;
		if (open) this.#take(open);
	}

	async #openHere(warehouseId: string, monto: MontoCaja): Promise<void> {
		const local = localSession(warehouseId, monto, this.calls.now());
		try {
			const owner = this.#owner();
			if (!owner) throw new Error(NOT_KEPT_OPENING);
			await this.calls.enqueueOpening(replayedOpening(local), owner);
		} catch {
			toast.error(NOT_KEPT_OPENING);
			return;
		}
		this.#take(local);
		toast.warning('Caja iniciada en modo local sin conexión.');
	}

	#take(session: SesionCaja): void {
		this.session = session;
		keepCashSession(session);
	}

	/** The shift was closed: nothing of it may stay on this device to be revived offline. */
	ended(): void {
		const warehouseId = this.session?.warehouse_id;
		if (warehouseId) forgetCashSession(warehouseId);
		this.session = null;
		this.panelOpen = false;
	}

	/**
	 * Follows the copies the sale sync keeps: a shift opened here becomes the one the service
	 * recorded. The answer stops following.
	 */
	watch(): () => void {
		return onCashSessionKept((kept) => {
			const held = this.session;
			const recorded = !isLocalSession(kept) && kept.warehouse_id === held?.warehouse_id;
			if (held && isLocalSession(held) && recorded) this.session = kept;
		});
	}
}
