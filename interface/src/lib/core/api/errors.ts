/** Where a failed call was going; the image upload adds the file it carried. */
export interface ApiErrorContext {
	endpoint?: string;
	method?: string;
	file_name?: string;
	file_size?: number;
	file_type?: string;
	kind?: string;
}

/** The page-global record of the last `ApiError`, read by diagnostic reports. */
export interface LastApiError {
	status: number;
	message: string;
	data: unknown;
	context: ApiErrorContext | null;
	timestamp: string;
}

/** Raised for every answer of the service that is not a success or not JSON. */
export class ApiError extends Error {
	status: number;
	data?: unknown;
	context?: ApiErrorContext;

	constructor(status: number, message: string, data?: unknown, context?: ApiErrorContext) {
		super(message);
		this.status = status;
		this.message = message;
		this.data = data;
		this.context = context;
		this.name = 'ApiError';
		(globalThis as { __lastApiError?: LastApiError }).__lastApiError = {
			status,
			message,
			data,
			context: context ?? null,
			timestamp: new Date().toISOString()
		};
	}
}

export function lastApiError(): LastApiError | undefined {
	return (globalThis as { __lastApiError?: LastApiError }).__lastApiError;
}

/** Raised by `loadJson` for a non-2xx answer. */
export class LoadFetchError extends Error {
	status: number;

	constructor(status: number) {
		super(`Error ${status}`);
		this.status = status;
		this.name = 'LoadFetchError';
	}
}

/** The text a screen shows for a failure: the service's own words, else the screen's fallback. */
export function errorMessage(error: unknown, fallback: string): string {
	return error instanceof Error && error.message ? error.message : fallback;
}
