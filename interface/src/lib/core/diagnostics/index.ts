export { isReportable, type ReportContext } from './report-classifier';
export { installConsoleRing, recentConsoleErrors, type ConsoleErrorEntry } from './console-ring';
export {
	buildErrorReport,
	currentRoute,
	rememberReport,
	reportableNow,
	sendErrorReport,
	wasReported,
	type ReportRequest
} from './error-report';
export { default as ErrorState } from './ErrorState.svelte';
export { default as ReportDialog } from './ReportDialog.svelte';
export { default as LogoCube } from './LogoCube.svelte';
export { isPlannedScreen } from './planned-screens';
