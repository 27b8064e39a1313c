import { STORAGE_KEYS, removeItem, writeItem } from '$lib/core/storage';

/** One passkey as `GET /webauthn/credentials` lists it. */
export interface PasskeyCredential {
	credential_id: string;
	created_at?: string | null;
	last_used_at?: string | null;
}

export function passkeysOf(list: unknown[]): PasskeyCredential[] {
	return list.filter(
		(c): c is PasskeyCredential =>
			typeof (c as PasskeyCredential | null)?.credential_id === 'string'
	);
}

export const passkeyShortId = (id: string) => `${id.slice(0, 7)}…`;

export const atPasskeyLimit = (count: number, limit: number) => count >= limit;

export const addPasskeyLabel = (count: number, limit: number) =>
	` Nueva Llave de Acceso (${count}/${limit})`;

export const passkeyLimitNotice = (limit: number) =>
	`Límite alcanzado (${limit}/${limit}). Elimina una llave para agregar otra.`;

export const passkeyLimitToast = (limit: number) =>
	`Solo puedes tener ${limit} llaves biométricas. Elimina una primero.`;

/** The answer's `status`, on the envelope or inside its `data`. */
export function answerStatus(answer: unknown): string | undefined {
	const body = (answer ?? {}) as { status?: unknown; data?: { status?: unknown } | null };
	const status = typeof body.status === 'string' ? body.status : body.data?.status;
	return typeof status === 'string' ? status : undefined;
}

/** `has_passkey` tells the sign-in screen to offer the passkey first. */
export function rememberHasPasskey(has: boolean): void {
	if (has) writeItem(STORAGE_KEYS.hasPasskey, 'true');
	else removeItem(STORAGE_KEYS.hasPasskey);
}
