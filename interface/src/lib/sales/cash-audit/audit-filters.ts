// The filters of the cash audit. The service applies all three over every session, so the
// counts and pages it answers match what the table shows.
import type { FiltrosHistorialCaja } from '$lib/core/api';

/** Each member is '' when not in use; dates are "YYYY-MM-DD" as date fields give them. */
export interface AuditFilters {
	warehouse_id: string;
	desde: string;
	hasta: string;
}

export const NO_FILTERS: Readonly<AuditFilters> = { warehouse_id: '', desde: '', hasta: '' };

/** The number "Filtrar" carries. */
export const activeFilterCount = (filters: AuditFilters): number =>
	[filters.warehouse_id, filters.desde, filters.hasta].filter((value) => value !== '').length;

/** The query the history is asked with: members not in use are left out. */
export function historialFiltros(filters: AuditFilters): Required<FiltrosHistorialCaja> {
	return {
		warehouse_id: filters.warehouse_id || null,
		desde: filters.desde || null,
		hasta: filters.hasta || null
	};
}
