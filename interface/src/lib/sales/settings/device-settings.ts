// The sales settings kept on this device only, saved together with the record.
import { readItem, STORAGE_KEYS, writeItem } from '$lib/core/storage';
import type { SettingsForm } from './settings-form';

/** The sale screen shows its camera buttons unless this device says "false". */
export const scannerShown = (): boolean => readItem(STORAGE_KEYS.mostrarEscanerVentas) !== 'false';

export function keepDeviceSettings(form: SettingsForm): void {
	writeItem(STORAGE_KEYS.mostrarEscanerVentas, String(form.mostrarEscaner));
	writeItem(STORAGE_KEYS.mostrarFotosTablaVentas, String(form.mostrar_fotos_tabla));
	writeItem(STORAGE_KEYS.dashboardMetricas, JSON.stringify(form.metricas_panel));
}
