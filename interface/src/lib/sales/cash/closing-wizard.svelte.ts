// "Arqueo y Cierre": the three steps that count the cash of a shift and close it.
import { errorMessage, type MontoCaja } from '$lib/core/api';
import { toast } from '$lib/core/toast';
import { typedAmount } from './amounts';
import type { CashSessionState } from './cash-session.svelte';
import { closingFigures, count, ZERO, type ClosingFigures } from './closing';
import { refuse } from './refuse';

export type ClosingStep = 1 | 2 | 3;

const EMPTY_FIGURES: ClosingFigures = {
	inicial: ZERO,
	ventas: ZERO,
	ingresos: ZERO,
	egresos: ZERO,
	esperado: ZERO
};

export class ClosingWizard {
	readonly #cash: CashSessionState;
	#sessionId = '';

	constructor(cash: CashSessionState) {
		this.#cash = cash;
	}

	open = $state(false);
	step = $state<ClosingStep>(1);
	loading = $state(false);
	closing = $state(false);
	figures = $state.raw<ClosingFigures>(EMPTY_FIGURES);
	declaredUsd = $state<number | null>(null);
	declaredBs = $state<number | null>(null);
	notes = $state('');

	readonly declared = $derived<MontoCaja>({
		usd: typedAmount(this.declaredUsd),
		bs: typedAmount(this.declaredBs)
	});
	readonly count = $derived(count(this.declared, this.figures.esperado));
	readonly needsNote = $derived(this.count.kind !== null);

	/** "Iniciar Arqueo y Cierre de Caja": the panel gives way to the count of the shift. */
	async start(): Promise<void> {
		const session = this.#cash.session;
		if (!session) return;
		this.#cash.panelOpen = false;
		this.#sessionId = session._id;
		this.declaredUsd = null;
		this.declaredBs = null;
		this.notes = '';
		this.figures = EMPTY_FIGURES;
		this.step = 1;
		this.loading = true;
		this.open = true;
		try {
			const answer = await this.#cash.calls.getResumenCierre(session._id);
			if (answer.success === false) throw new Error(answer.message ?? '');
			this.figures = closingFigures(answer.data);
		} catch (error) {
			toast.error(errorMessage(error, 'Error al calcular resumen de cierre'));
			this.open = false;
		} finally {
			this.loading = false;
		}
	}

	next(): void {
		if (this.step === 1) {
			if (this.declaredUsd === null || this.declaredBs === null) {
				refuse('Por favor declare el conteo físico en ambas monedas.');
			} else if (this.declared.usd < 0 || this.declared.bs < 0) {
				refuse('El efectivo declarado no puede ser negativo.');
			} else {
				this.step = 2;
			}
		} else if (this.step === 2) {
			if (this.needsNote && !this.notes.trim()) refuse('Debe escribir una nota de justificación.');
			else this.step = 3;
		}
	}

	back(): void {
		if (this.step > 1) this.step = (this.step - 1) as ClosingStep;
	}

	/** "Firmar Arqueo y Confirmar Cierre". */
	async confirm(): Promise<void> {
		if (this.closing) return;
		// Counted again from the fields: what is sent is what was checked.
		const declared = { usd: typedAmount(this.declaredUsd), bs: typedAmount(this.declaredBs) };
		const notas = this.notes.trim();
		if (count(declared, this.figures.esperado).kind !== null && !notas) {
			toast.warning('Debe ingresar una nota de justificación por la diferencia en caja.');
			this.step = 2;
			return;
		}
		this.closing = true;
		try {
			const answer = await this.#cash.calls.cerrarCaja({
				session_id: this.#sessionId,
				monto_real_declarado: declared,
				notas_cierre: notas
			});
			if (answer.success === false) throw new Error(answer.message ?? '');
			toast.success('Caja cerrada y turno finalizado correctamente.');
			this.open = false;
			this.#cash.ended();
		} catch (error) {
			toast.error(errorMessage(error, 'Error al cerrar la caja'));
		} finally {
			this.closing = false;
		}
	}
}
