import {
	ApiError,
	authApi,
	isDesktop,
	partnerApi,
	setBearerToken,
	webauthnApi
} from '$lib/core/api';
import { landingPath, session, type SessionRecord } from '$lib/core/session';
import { titleCaseName } from './name-rule';
import { safeNextPath } from './next-path';
import { assertionJson, platformOffersPasskeys, requestOptionsOf } from './passkey-ceremony';
import { welcomeHref } from './welcome';

export const UNREACHABLE_TEXT =
	'No se pudo conectar con el servidor. Verifica tu conexión a internet.';

/** Asks the service who is signed in and keeps it in the session store. */
export async function refreshSession(): Promise<SessionRecord> {
	const me = (await authApi.me()).data as SessionRecord;
	session.set(me ?? {});
	return me ?? {};
}

/** Where a sign-in continues: a path of this application from `next`, else the landing screen. */
export function afterSignInPath(next: string | null, me: SessionRecord): string {
	const target = safeNextPath(next);
	return target && target !== '/home' ? target : landingPath(me);
}

/** A welcome step of the service after sign-in, as the welcome screen's address. */
export function welcomeAfterSignIn(
	data: Record<string, unknown> | null | undefined,
	me: SessionRecord
): string | null {
	const next = typeof data?.next === 'string' ? data.next : '';
	if (next !== 'welcome' && !next.startsWith('welcome_')) return null;
	const mode =
		typeof data?.welcome_mode === 'string'
			? data.welcome_mode
			: next === 'welcome_finance'
				? 'finance'
				: next.slice('welcome_'.length);
	const name = typeof data?.name === 'string' ? data.name : (me.user?.first_name ?? me.user?.name);
	return welcomeHref({ mode, name: titleCaseName(name ?? '') });
}

export type SignInRefusal = { kind: 'unverified' } | { kind: 'message'; message: string };

export function signInRefusal(error: unknown): SignInRefusal {
	const message = error instanceof Error ? error.message : '';
	if (message.includes('No se pudo conectar'))
		return { kind: 'message', message: UNREACHABLE_TEXT };
	if (error instanceof ApiError && error.status === 403 && /verific/i.test(message)) {
		const data = error.data as { reason?: unknown } | null | undefined;
		if (data?.reason === undefined || data.reason === null) return { kind: 'unverified' };
	}
	return { kind: 'message', message: message || 'Credenciales incorrectas' };
}

/** Password sign-in; answers the address to go to next. */
export async function signInWithPassword(
	email: string,
	password: string,
	next: string | null
): Promise<string> {
	const answer = await authApi.login(email.trim(), password);
	const me = await refreshSession();
	return welcomeAfterSignIn(answer.data, me) ?? afterSignInPath(next, me);
}

// The desktop host has no usable cookie: keep a token whenever the service hands one out.
function keepBearerToken(data: unknown): void {
	const token = (data as { bearer_token?: unknown } | null)?.bearer_token;
	if (isDesktop() && typeof token === 'string' && token) setBearerToken(token);
}

export const passkeySignInOffered = platformOffersPasskeys;

/** Passkey sign-in; answers the address to go to next. */
export async function signInWithPasskey(email: string, next: string | null): Promise<string> {
	const options = requestOptionsOf(await webauthnApi.loginOptions(email.trim() || undefined));
	const credential = (await navigator.credentials.get({
		publicKey: options
	})) as PublicKeyCredential | null;
	if (!credential) throw new Error('No se completó la autenticación biométrica');
	const answer = await webauthnApi.loginVerify(assertionJson(credential));
	keepBearerToken((answer as { data?: unknown } | null)?.data);
	const me = await refreshSession();
	return afterSignInPath(next, me);
}

/** Partner sign-in with an access token; answers the address to go to next. */
export async function signInAsPartner(token: string): Promise<string> {
	const answer = await partnerApi.provision(token);
	keepBearerToken(answer.data);
	await refreshSession();
	const next = (answer.data as { next?: unknown } | null)?.next;
	return safeNextPath(typeof next === 'string' ? next : null) ?? '/home';
}

// Sign-out belongs to the session itself; the account screens offer it from here too.
export { signOut } from '$lib/core/session';
