// The diagnostic report sent to the support panel, and the memory of what was reported
// already, so the same failure is not offered for reporting twice.
import { lastApiError, supportApi } from '$lib/core/api';
import {
	SESSION_PREFIXES,
	STORAGE_PREFIXES,
	readItem,
	readSessionItem,
	writeItem,
	writeSessionItem
} from '$lib/core/storage';
import type { ErrorReportBody, ErrorReportNetwork } from '../api/types/support';
import { APP_VERSION } from '../frame/version';
import { recentConsoleErrors } from './console-ring';
import { isReportable } from './report-classifier';

/** What a reporter adds: its `source` and its own members (toast id, status, title…). */
export interface ReportRequest {
	message: string;
	notes: string;
	details: { source: string; [member: string]: unknown };
}

interface ConnectionInfo {
	effectiveType?: string;
	saveData?: boolean;
	downlink?: number;
	rtt?: number;
}

type PrinterHook = { __getPrinterDiagnosticInfo?: () => unknown };

/** Path and query of the screen in view. */
export function currentRoute(): string {
	return globalThis.location ? location.pathname + location.search : '';
}

function isOnline(): boolean {
	return globalThis.navigator?.onLine !== false;
}

function networkInfo(): ErrorReportNetwork {
	const connection = (globalThis.navigator as { connection?: ConnectionInfo } | undefined)
		?.connection;
	const info: ErrorReportNetwork = { online: isOnline() };
	if (connection?.effectiveType !== undefined) info.effective_type = connection.effectiveType;
	if (connection?.saveData !== undefined) info.save_data = connection.saveData;
	if (connection?.downlink !== undefined) info.downlink = connection.downlink;
	if (connection?.rtt !== undefined) info.rtt = connection.rtt;
	return info;
}

/** The printing feature's own diagnostics when it installed its hook; a failing hook gives null. */
async function printerDiagnostics(): Promise<unknown> {
	const hook = (globalThis as PrinterHook).__getPrinterDiagnosticInfo;
	if (typeof hook !== 'function') return null;
	try {
		return (await hook()) ?? null;
	} catch (error) {
		console.warn('[errorReport] Printer diagnostics failed:', error);
		return null;
	}
}

function screenText(): string {
	const w = globalThis.window;
	if (!w) return '';
	return `${w.innerWidth}x${w.innerHeight} (${w.screen?.width ?? 0}x${w.screen?.height ?? 0})`;
}

export async function buildErrorReport(
	request: ReportRequest,
	now = new Date()
): Promise<ErrorReportBody> {
	return {
		ruta: currentRoute(),
		error_message: request.message,
		error_details: {
			printer_diagnostics: await printerDiagnostics(),
			last_api_error: lastApiError() ?? null,
			recent_console_errors: recentConsoleErrors(),
			network: networkInfo(),
			...request.details
		},
		user_notes: request.notes,
		client_info: {
			user_agent: globalThis.navigator?.userAgent ?? '',
			screen: screenText(),
			online: isOnline(),
			app_version: APP_VERSION,
			timestamp_client: now.toISOString()
		}
	};
}

/** Sends a report; raises with the service's message when it refuses. */
export async function sendErrorReport(request: ReportRequest): Promise<void> {
	const answer = await supportApi.reportError(await buildErrorReport(request));
	if (answer.success === false) throw new Error(answer.message || 'No se pudo enviar el reporte.');
}

/** Whether a message shown now deserves the report offer (the caller's verdict wins). */
export function reportableNow(message: string, reportable?: boolean): boolean {
	return isReportable(message, { reportable, lastApiError: lastApiError() ?? null });
}

function reportedKey(message: string) {
	return `${STORAGE_PREFIXES.reportedError}${message.trim().toLowerCase().slice(0, 100)}` as const;
}

function screenKey(route: string, message: string) {
	return `${SESSION_PREFIXES.screenErrorReported}${route}_${message}` as const;
}

/** Reported before on this device, or from this screen in this session. */
export function wasReported(message: string, route = currentRoute()): boolean {
	return (
		readItem(reportedKey(message)) !== null || readSessionItem(screenKey(route, message)) === '1'
	);
}

export function rememberReport(message: string, route = currentRoute(), now = Date.now()): void {
	writeItem(reportedKey(message), String(now));
	writeSessionItem(screenKey(route, message), '1');
}
