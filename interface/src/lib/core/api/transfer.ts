import { apiRoot, withLeadingSlash } from './config';
import { readJsonBody, serviceHeaders, type Envelope, type FetchFn } from './client';
import { ApiError, type ApiErrorContext } from './errors';

export const NETWORK_TEXT_SHORT = 'No se pudo conectar con el servidor.';
export const NETWORK_TEXT_RETRY =
	'No se pudo conectar con el servidor. Verifica tu conexión e intenta de nuevo.';

/** How one multipart or binary call words and judges its failures. */
export interface TransferRules {
	/** Method name for the diagnostic console: "[uploadImage] Network error:". */
	op: string;
	/** Absent: the platform's network error is raised as it is. */
	networkText?: string;
	/** The call's own text for 413. */
	tooLargeText?: string;
	/** Which 2xx envelopes still count as a refusal. */
	refuse?: 'success-false' | 'success-not-true';
	/** Text when the service gives no message (default "Error {status}"). */
	fallbackText?: string;
	context?: ApiErrorContext;
}

export const PHOTO_TOO_LARGE_TEXT =
	'La imagen es demasiado pesada. Intenta con una foto más ligera.';

/** The wording of the calls that analyse a photo, document or voice note. */
export function analysisRules(op: string, tooLargeText: string): TransferRules {
	return { op, networkText: NETWORK_TEXT_RETRY, tooLargeText, refuse: 'success-false' };
}

function invalidAnswerText(status: number): string {
	return `Respuesta inválida del servidor (${status})`;
}

function refused(envelope: Envelope, rules: TransferRules): boolean {
	if (rules.refuse === 'success-false') return envelope.success === false;
	if (rules.refuse === 'success-not-true') return envelope.success !== true;
	return false;
}

async function send(
	path: string,
	init: RequestInit,
	rules: TransferRules,
	fetchFn?: FetchFn
): Promise<Response> {
	try {
		return await (fetchFn ?? globalThis.fetch)(apiRoot() + withLeadingSlash(path), {
			credentials: 'include',
			...init
		});
	} catch (error) {
		console.error(`[${rules.op}] Network error:`, error);
		if (rules.networkText) throw new Error(rules.networkText);
		throw error;
	}
}

/**
 * POSTs a form (the platform sets the multipart boundary) or a JSON body and returns the
 * envelope. A 2xx answer that is not JSON is a failure: the upload cannot be known to have worked.
 */
export async function postForUpload<T = unknown>(
	path: string,
	body: FormData | Record<string, unknown>,
	rules: TransferRules,
	fetchFn?: FetchFn
): Promise<Envelope<T>> {
	const isForm = body instanceof FormData;
	const headers = serviceHeaders(isForm ? null : { 'Content-Type': 'application/json' });
	const response = await send(
		path,
		{ method: 'POST', headers, body: isForm ? body : JSON.stringify(body) },
		rules,
		fetchFn
	);
	const status = response.status;
	const context = { endpoint: path, method: 'POST', ...rules.context };
	const envelope = (await readJsonBody(response)) as Envelope<T> | null;
	if (status === 413 && rules.tooLargeText) {
		throw new ApiError(413, rules.tooLargeText, envelope?.data, context);
	}
	if (!envelope) {
		console.error(`[${rules.op}] Invalid response:`, status);
		throw new ApiError(status, invalidAnswerText(status), undefined, context);
	}
	if (!response.ok || refused(envelope, rules)) {
		console.error(`[${rules.op}] Server error:`, status, envelope.message);
		throw new ApiError(
			status,
			envelope.message || rules.fallbackText || `Error ${status}`,
			envelope.data,
			context
		);
	}
	return envelope;
}

/** Fetches a binary document (PDF, spreadsheet); failures carry the service's message. */
export async function downloadBinary(
	verb: 'GET' | 'POST',
	path: string,
	jsonBody?: Record<string, unknown>,
	fetchFn?: FetchFn
): Promise<Blob> {
	const headers = serviceHeaders(jsonBody ? { 'Content-Type': 'application/json' } : null);
	const response = await (fetchFn ?? globalThis.fetch)(apiRoot() + withLeadingSlash(path), {
		method: verb,
		credentials: 'include',
		headers,
		body: jsonBody ? JSON.stringify(jsonBody) : undefined
	});
	if (!response.ok) {
		const envelope = (await readJsonBody(response)) as Envelope | null;
		throw new ApiError(
			response.status,
			envelope?.message || `Error ${response.status}`,
			envelope?.data,
			{
				endpoint: path,
				method: verb
			}
		);
	}
	return response.blob();
}

/** A form from named parts; absent values are left out. */
export function formOf(parts: Record<string, string | Blob | null | undefined>): FormData {
	const form = new FormData();
	for (const [name, value] of Object.entries(parts)) {
		if (value !== null && value !== undefined) form.append(name, value);
	}
	return form;
}
