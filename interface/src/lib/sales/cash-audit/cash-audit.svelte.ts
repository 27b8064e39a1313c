// The cash audit screen: the history a page at a time under the filters, the warehouses that
// name its rows, and the shift opened in the detail dialog.
import { navigate } from '$lib/accounts';
import {
	almacenesApi,
	ApiError,
	cajasApi,
	errorMessage,
	type Almacen,
	type Envelope,
	type FiltrosHistorialCaja,
	type ResumenCierre,
	type SesionCaja
} from '$lib/core/api';
import { isPlannedScreen } from '$lib/core/diagnostics';
import { roleKey, type RootData } from '$lib/core/session';
import { toast } from '$lib/core/toast';
import { warehousesOf } from '$lib/inventory/warehouses/wire-data';
import { auditDetail, withSummary } from './audit-detail';
import {
	activeFilterCount,
	historialFiltros,
	NO_FILTERS,
	type AuditFilters
} from './audit-filters';
import { auditRow } from './audit-row';
import { EMPTY_PAGE, historialPage, PER_PAGE, type HistorialPage } from './historial-page';

/** The calls this screen makes; tests hand in fakes. */
export interface AuditCalls {
	historial: (page: number, filtros: Required<FiltrosHistorialCaja>) => Promise<Envelope>;
	resumen: (sessionId: string) => Promise<Envelope>;
	warehouses: () => Promise<Envelope>;
	go: (path: string) => Promise<void>;
}

const SERVICE: AuditCalls = {
	historial: (page, { warehouse_id, ...fechas }) =>
		cajasApi.getHistorial(warehouse_id, page, PER_PAGE, fechas),
	resumen: (sessionId) => cajasApi.getResumenCierre(sessionId),
	warehouses: () => almacenesApi.list(),
	go: (path) => navigate(path)
};

export const REFUSAL = 'No tienes permisos para acceder a la auditoría de caja.';
export const WAREHOUSES_FAILED = 'No se pudo cargar la lista de almacenes/sedes.';
const HISTORY_FAILED = 'Error al cargar el historial de arqueos de caja.';
const SIGN_IN = '/auth/login';
const SALES = '/ventas';
// Until the sales screen exists, the refused are sent where they sell.
const BACK = isPlannedScreen(SALES) ? '/ventas/nueva' : SALES;

const statusOf = (error: unknown) => (error instanceof ApiError ? error.status : null);

export class CashAuditState {
	phase = $state<'loading' | 'ready' | 'failed' | 'refused'>('loading');
	page = $state.raw<HistorialPage>(EMPTY_PAGE);
	warehouses = $state.raw<Almacen[]>([]);
	filters = $state<AuditFilters>({ ...NO_FILTERS });
	filtersShown = $state(false);
	/** The shift in the detail dialog; it stays while the dialog fades out. */
	detailed = $state.raw<SesionCaja | null>(null);
	detailOpen = $state(false);

	readonly activeFilters = $derived(activeFilterCount(this.filters));
	readonly rows = $derived(this.page.sesiones.map((s) => auditRow(s, this.warehouses)));
	readonly detail = $derived(this.detailed && auditDetail(this.detailed, this.warehouses));

	readonly #root: Pick<RootData, 'authed' | 'role'>;
	readonly #calls: AuditCalls;
	// A newer read (another page, other filters) makes the answer of an older one stale.
	#reads = 0;
	#leaving = false;

	constructor(root: Pick<RootData, 'authed' | 'role'>, calls: Partial<AuditCalls> = {}) {
		this.#root = root;
		this.#calls = { ...SERVICE, ...calls };
	}

	/** The warehouses and the first page together; the employee role never asks. */
	async start(): Promise<void> {
		if (!this.#root.authed) return this.#leave(SIGN_IN);
		if (roleKey(this.#root.role) === 'employee') return this.#refuse(REFUSAL);
		await Promise.all([this.#readWarehouses(), this.#read(1)]);
	}

	/** The same page again, after a failure. */
	retry(): Promise<void> {
		return this.#read(this.page.meta.page);
	}

	goToPage(page: number): Promise<void> {
		return this.#read(page);
	}

	setFilter(name: keyof AuditFilters, value: string): Promise<void> {
		if (this.filters[name] === value) return Promise.resolve();
		this.filters[name] = value;
		return this.#read(1);
	}

	clearFilters(): Promise<void> {
		this.filters = { ...NO_FILTERS };
		return this.#read(1);
	}

	/** Opens the detail; an open shift's expected cash and movements are asked for as they stand. */
	async openDetail(id: string): Promise<void> {
		const sesion = this.page.sesiones.find((s) => s._id === id);
		if (!sesion) return;
		this.detailed = sesion;
		this.detailOpen = true;
		if (sesion.estado === 'cerrada') return;
		try {
			const answer = await this.#calls.resumen(sesion._id);
			const resumen = answer.data as ResumenCierre | null | undefined;
			if (resumen && this.detailed === sesion) this.detailed = withSummary(sesion, resumen);
		} catch (error) {
			// Any other failure leaves the row's own figures in the dialog.
			if (statusOf(error) === 401) await this.#leave(SIGN_IN);
		}
	}

	async #readWarehouses(): Promise<void> {
		try {
			this.warehouses = warehousesOf((await this.#calls.warehouses()).data);
		} catch (error) {
			if (statusOf(error) === 401) return this.#leave(SIGN_IN);
			toast.error(WAREHOUSES_FAILED);
		}
	}

	async #read(page: number): Promise<void> {
		const read = ++this.#reads;
		this.phase = 'loading';
		try {
			const answer = await this.#calls.historial(page, historialFiltros(this.filters));
			if (read !== this.#reads) return;
			this.page = historialPage(answer, page);
			this.phase = 'ready';
		} catch (error) {
			if (read !== this.#reads) return;
			const status = statusOf(error);
			if (status === 401) return this.#leave(SIGN_IN);
			if (status === 403) return this.#refuse(errorMessage(error, REFUSAL));
			this.phase = 'failed';
			toast.error(errorMessage(error, HISTORY_FAILED));
		}
	}

	#refuse(message: string): Promise<void> {
		this.phase = 'refused';
		if (!this.#leaving) toast.error(message, { reportable: false });
		return this.#leave(BACK);
	}

	/** Leaves once, whichever of the two first answers finds the reason. */
	#leave(path: string): Promise<void> {
		if (this.#leaving) return Promise.resolve();
		this.#leaving = true;
		return this.#calls.go(path);
	}
}
