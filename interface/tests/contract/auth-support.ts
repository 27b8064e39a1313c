// What the contract tests share: a cookie jar standing in for the browser, the codes the
// service writes to its outbox folder when no SMTP server is configured, signed-up owners,
// and the HTTP status a client call ended with.
import { readdir, readFile, stat } from 'node:fs/promises';
import { join } from 'node:path';
import { ApiError, authApi, type FetchFn } from '$lib/core/api';
import type { RunningService } from './harness';

/** 200 when the call succeeded, else the status of its ApiError (-1 for any other failure). */
export const statusOf = (call: Promise<unknown>) =>
	call.then(
		() => 200,
		(e: unknown) => (e instanceof ApiError ? e.status : -1)
	);

/** A fetch that keeps the service's cookies between calls, as one browser would. */
export function cookieJarFetch(): FetchFn {
	const cookies = new Map<string, string>();
	return async (input, init) => {
		const headers = new Headers(init?.headers);
		if (cookies.size) headers.set('Cookie', [...cookies].map(([k, v]) => `${k}=${v}`).join('; '));
		const response = await fetch(input, { ...init, headers });
		for (const line of response.headers.getSetCookie()) {
			const pair = line.split(';')[0] ?? '';
			const at = pair.indexOf('=');
			const [name, value] = [pair.slice(0, at).trim(), pair.slice(at + 1).trim()];
			if (value) cookies.set(name, value);
			else cookies.delete(name);
		}
		return response;
	};
}

async function filesUnder(folder: string): Promise<string[]> {
	const entries = await readdir(folder, { withFileTypes: true }).catch(() => []);
	const nested = await Promise.all(
		entries.map((e) =>
			e.isDirectory() ? filesUnder(join(folder, e.name)) : Promise.resolve([join(folder, e.name)])
		)
	);
	return nested.flat();
}

/** An outbox message as a mail reader shows it: the quoted-printable body decoded. */
async function outboxMessage(file: string): Promise<string> {
	const raw = (await readFile(file, 'latin1')).replace(/=\r?\n/g, '');
	const bytes = raw
		.split(/(=[0-9A-F]{2})/)
		.flatMap((piece) =>
			/^=[0-9A-F]{2}$/.test(piece)
				? [parseInt(piece.slice(1), 16)]
				: [...piece].map((c) => c.charCodeAt(0))
		);
	return new TextDecoder().decode(Uint8Array.from(bytes));
}

/** The 6-digit code of the newest outbox message addressed to `email`. */
export async function codeFromOutbox(dataDir: string, email: string): Promise<string> {
	const files = await filesUnder(join(dataDir, 'outbox'));
	const dated = await Promise.all(files.map(async (f) => ({ f, t: (await stat(f)).mtimeMs })));
	for (const { f } of dated.sort((a, b) => b.t - a.t)) {
		const text = await outboxMessage(f);
		const code = text.includes(email) ? /\b(\d{6})\b/.exec(text) : null;
		if (code?.[1]) return code[1];
	}
	throw new Error(`no hay código para ${email} en ${dataDir}/outbox`);
}

/** The path and query of the newest invitation link mailed to `email`. */
export async function invitationLink(dataDir: string, email: string): Promise<string> {
	const files = await filesUnder(join(dataDir, 'outbox'));
	const dated = await Promise.all(files.map(async (f) => ({ f, t: (await stat(f)).mtimeMs })));
	for (const { f } of dated.sort((a, b) => b.t - a.t)) {
		for (const [link] of (await outboxMessage(f)).matchAll(/\/auth\/register\?\S+/g)) {
			if (new URLSearchParams(link.split('?')[1]).get('email') === email) return link;
		}
	}
	throw new Error(`no hay invitación para ${email} en ${dataDir}/outbox`);
}

/** The token of the newest invitation link mailed to `email`. */
export const invitationToken = async (dataDir: string, email: string) =>
	new URLSearchParams((await invitationLink(dataDir, email)).split('?')[1]).get('token') ?? '';

export const TEST_PASSWORD = 'Clave-Segura9';

/** Sign-up through an invitation's token, as the register screen sends it. */
export const registerInvited = (email: string, token: string, browser: FetchFn) =>
	authApi.register(
		{
			first_name: 'Invitada',
			email,
			phone: '04141234567',
			password: TEST_PASSWORD,
			selected_plan: '',
			billing_cycle: 'monthly',
			invitation_token: token
		},
		browser
	);

/** A new business owner, verified with the mailed code and signed in: their browser. */
export async function signedUpOwner(
	service: RunningService,
	email: string,
	plan = 'starter'
): Promise<FetchFn> {
	const browser = cookieJarFetch();
	await authApi.register(
		{
			first_name: 'Ana',
			email,
			phone: '04121234567',
			password: TEST_PASSWORD,
			selected_plan: plan,
			billing_cycle: 'monthly'
		},
		browser
	);
	await authApi.verifyEmail(email, await codeFromOutbox(service.dataDir, email), browser);
	await authApi.login(email, TEST_PASSWORD, browser);
	return browser;
}
