// The print agent's settings on this device.
import { readItem, STORAGE_KEYS, writeItem } from '$lib/core/storage';
import { DEFAULT_SALE_FOOTER } from './sale-receipt';

export interface AgentSettings {
	autoPrint: boolean;
	printerName: string;
	columns: 48 | 32 | 30;
	copies: 1 | 2;
	encabezado: string;
	pie: string;
	membrete: boolean;
	logoEnabled: boolean;
	logoUrl: string;
}

const DEFAULT_PRINTER = 'XP-80C';
const COLUMNS = [48, 32, 30] as const;
const COPIES = [1, 2] as const;

function oneOf<T extends number>(text: string | null, allowed: readonly T[], fallback: T): T {
	return allowed.find((value) => String(value) === text?.trim()) ?? fallback;
}

export function readAgentSettings(): AgentSettings {
	return {
		autoPrint: readItem(STORAGE_KEYS.autoPrintTicket) !== 'false',
		printerName: readItem(STORAGE_KEYS.printerName)?.trim() || DEFAULT_PRINTER,
		columns: oneOf(readItem(STORAGE_KEYS.printerColumns), COLUMNS, 48),
		copies: oneOf(readItem(STORAGE_KEYS.printerCopies), COPIES, 2),
		encabezado: readItem(STORAGE_KEYS.printerEncabezado) ?? '',
		pie: readItem(STORAGE_KEYS.printerPie)?.trim() || DEFAULT_SALE_FOOTER,
		membrete: readItem(STORAGE_KEYS.printerMembrete) !== 'false',
		logoEnabled: readItem(STORAGE_KEYS.printerLogoEnabled) === 'true',
		logoUrl: readItem(STORAGE_KEYS.printerLogoUrl)?.trim() ?? ''
	};
}

export function writeAgentSettings(settings: AgentSettings): void {
	writeItem(STORAGE_KEYS.autoPrintTicket, String(settings.autoPrint));
	writeItem(STORAGE_KEYS.printerName, settings.printerName.trim());
	writeItem(STORAGE_KEYS.printerColumns, String(oneOf(String(settings.columns), COLUMNS, 48)));
	writeItem(STORAGE_KEYS.printerCopies, String(oneOf(String(settings.copies), COPIES, 2)));
	writeItem(STORAGE_KEYS.printerEncabezado, settings.encabezado);
	writeItem(STORAGE_KEYS.printerPie, settings.pie);
	writeItem(STORAGE_KEYS.printerMembrete, String(settings.membrete));
	writeItem(STORAGE_KEYS.printerLogoEnabled, String(settings.logoEnabled));
	writeItem(STORAGE_KEYS.printerLogoUrl, settings.logoUrl.trim());
}
