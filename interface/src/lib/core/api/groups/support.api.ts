import { api, type FetchFn } from '../client';
import type { ErrorReportBody, ErrorReportReceipt } from '../types/support';

export const supportApi = {
	reportError: (body: ErrorReportBody, f?: FetchFn) =>
		api.post<ErrorReportReceipt>('/support/report-error', body, f)
};
