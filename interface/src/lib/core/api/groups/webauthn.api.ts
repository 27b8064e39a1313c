import { readJsonBody, serviceHeaders, type FetchFn } from '../client';
import { apiUrl } from '../config';
import { desktopClientHeaders, keepBearerToken } from '../desktop-sign-in';
import { ApiError } from '../errors';
import type { PasskeyAssertion, PasskeyList } from '../types/webauthn';

/** Without `data.limit` the service's default; a bare list comes from the older service. */
const DEFAULT_LIMIT = 5;
const BARE_LIST_LIMIT = 15;

type Body = Record<string, unknown>;

interface PasskeyAnswer {
	status: number;
	ok: boolean;
	body: Body | null;
}

// Passkey paths hang under the base address, not the API root.
async function passkeyCall(
	verb: 'GET' | 'POST' | 'DELETE',
	path: string,
	json?: unknown,
	fetchFn?: FetchFn,
	extraHeaders: Record<string, string> | null = null
): Promise<PasskeyAnswer> {
	const headers = serviceHeaders({
		...(json === undefined ? {} : { 'Content-Type': 'application/json' }),
		...extraHeaders
	});
	const response = await (fetchFn ?? globalThis.fetch)(apiUrl(path), {
		method: verb,
		credentials: 'include',
		headers,
		body: json === undefined ? undefined : JSON.stringify(json)
	});
	return { status: response.status, ok: response.ok, body: await readJsonBody(response) };
}

const text = (value: unknown): string | undefined =>
	typeof value === 'string' && value ? value : undefined;

function refuse(answer: PasskeyAnswer, message?: string): never {
	throw new ApiError(answer.status, message ?? `Error ${answer.status}`, answer.body?.data);
}

/** The credential list and the most credentials the person may hold. */
export function passkeyListOf(body: unknown): PasskeyList {
	const data = (body as Body | null)?.data;
	if (data && typeof data === 'object' && !Array.isArray(data) && 'credentials' in data) {
		const { credentials, limit } = data as { credentials?: unknown[]; limit?: number };
		return { credentials: credentials ?? [], limit: limit ?? DEFAULT_LIMIT };
	}
	const credentials = Array.isArray(body) ? body : Array.isArray(data) ? data : [];
	return { credentials, limit: BARE_LIST_LIMIT };
}

const dataOrBody = (body: Body | null) => body?.data ?? body;

export const webauthnApi = {
	list: async (f?: FetchFn): Promise<PasskeyList> => {
		const answer = await passkeyCall('GET', '/webauthn/credentials', undefined, f);
		if (!answer.ok) refuse(answer);
		return passkeyListOf(answer.body);
	},
	remove: async (id: string, f?: FetchFn) => {
		const answer = await passkeyCall(
			'DELETE',
			`/webauthn/credentials/${encodeURIComponent(id)}`,
			undefined,
			f
		);
		if (!answer.ok) refuse(answer);
		return dataOrBody(answer.body);
	},
	/** The credential-creation options. */
	registerOptions: async (f?: FetchFn) => {
		const answer = await passkeyCall('POST', '/webauthn/register/options', undefined, f);
		if (!answer.ok || (answer.body && 'error' in answer.body))
			refuse(answer, text(answer.body?.error));
		return answer.body;
	},
	registerVerify: async (credential: unknown, f?: FetchFn) => {
		const answer = await passkeyCall('POST', '/webauthn/register/verify', credential, f);
		if (!answer.ok || answer.body?.success === false) refuse(answer, text(answer.body?.message));
		return dataOrBody(answer.body);
	},
	/** Sign-in options; the e-mail narrows them to that person's passkeys. */
	loginOptions: async (email?: string, f?: FetchFn) => {
		const answer = await passkeyCall('POST', '/webauthn/login/options', email ? { email } : {}, f);
		if (!answer.ok) {
			refuse(answer, text(answer.body?.message) ?? 'Error obteniendo opciones de passkey');
		}
		return answer.body;
	},
	loginVerify: async (assertion: PasskeyAssertion, f?: FetchFn) => {
		const answer = await passkeyCall(
			'POST',
			'/webauthn/login/verify',
			assertion,
			f,
			desktopClientHeaders()
		);
		if (!answer.ok) refuse(answer, text(answer.body?.message) ?? 'Error verificando passkey');
		keepBearerToken(answer.body?.data);
		return answer.body;
	}
};
