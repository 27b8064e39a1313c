import { ApiError, errorMessage, tasaApi, api } from '$lib/core/api';
import type { TasaRecord } from '$lib/core/money';
import { refreshedToday, rememberRefresh } from './refresh-rule';

const LOAD_FAILED =
	'No se pudo obtener la tasa de cambio en este momento. Verifica tu conexión o intenta nuevamente.';

/** The rates panel's state: the record, its loading, and the once-a-day manual refresh. */
export class RatesScreen {
	record = $state<TasaRecord | null>(null);
	loading = $state(true);
	loadError = $state<string | null>(null);
	refreshing = $state(false);
	refreshedToday = $state(refreshedToday());
	notice = $state<{ kind: 'success' | 'error'; text: string } | null>(null);

	async load(): Promise<void> {
		this.loading = true;
		this.loadError = null;
		try {
			const answer = await tasaApi.get();
			this.record = (answer.data as TasaRecord | null) ?? null;
		} catch (error) {
			if (error instanceof ApiError && error.status === 401) throw error;
			this.loadError = errorMessage(error, LOAD_FAILED);
		} finally {
			this.loading = false;
		}
	}

	async refresh(): Promise<void> {
		if (this.refreshedToday) return;
		this.refreshing = true;
		try {
			const answer = await api.get<TasaRecord | null>('/tasa/?refresh=true');
			if (answer.data) {
				this.record = answer.data;
				rememberRefresh();
				this.refreshedToday = true;
				this.notice = {
					kind: 'success',
					text: 'Tasa de cambio oficial (BCV) actualizada con éxito'
				};
			} else {
				this.notice = { kind: 'error', text: 'No se recibió información de la tasa' };
			}
		} catch (error) {
			this.notice = {
				kind: 'error',
				text: errorMessage(error, 'Error al actualizar la tasa de cambio')
			};
		} finally {
			this.refreshing = false;
		}
	}
}
