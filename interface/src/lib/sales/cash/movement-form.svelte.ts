// The form of a cash movement: "Registrar Ingreso de Caja (Abono)" or "Registrar Egreso de Caja".
import { errorMessage } from '$lib/core/api';
import { toast } from '$lib/core/toast';
import { typedAmount } from './amounts';
import type { CashSessionState } from './cash-session.svelte';
import { MOVEMENT_LABELS, movementError, movementRequest, type MovementKind } from './movements';
import { refuse } from './refuse';

export class MovementForm {
	readonly #cash: CashSessionState;

	constructor(cash: CashSessionState) {
		this.#cash = cash;
	}

	open = $state(false);
	kind = $state<MovementKind>('ingreso');
	concepto = $state('');
	usd = $state<number | null>(null);
	bs = $state<number | null>(null);
	saving = $state(false);

	start(kind: MovementKind): void {
		this.kind = kind;
		this.concepto = '';
		this.usd = null;
		this.bs = null;
		this.open = true;
	}

	async save(): Promise<void> {
		const session = this.#cash.session;
		if (this.saving || !session) return;
		const kind = this.kind;
		const usd = typedAmount(this.usd);
		const bs = typedAmount(this.bs);
		const error = movementError(kind, this.concepto, usd, bs);
		if (error) {
			refuse(error);
			return;
		}
		this.saving = true;
		try {
			const answer = await this.#cash.calls.registrar(
				kind,
				movementRequest(session._id, this.concepto, usd, bs)
			);
			if (answer.success === false) throw new Error(answer.message ?? '');
			toast.success(`${MOVEMENT_LABELS[kind]} registrado exitosamente.`);
			this.open = false;
			await this.#cash.refresh();
		} catch (failure) {
			toast.error(errorMessage(failure, `Error al registrar ${kind}`));
		} finally {
			this.saving = false;
		}
	}
}
