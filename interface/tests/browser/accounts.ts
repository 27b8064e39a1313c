// Accounts for browser tests: made through the service's own endpoints inside the browser's
// cookie jar, so the page starts signed in; the verification code comes from the outbox.
import { request, type APIRequestContext, type BrowserContext } from 'playwright-core';
import { codeFromOutbox, invitationLink } from '../contract/auth-support';
import type { RunningService } from '../contract/harness';

export interface Account {
	nombre: string;
	email: string;
	clave: string;
}

async function post(context: BrowserContext | APIRequestContext, url: string, data: object) {
	const client = 'request' in context ? context.request : context;
	const response = await client.post(url, { data });
	if (!response.ok()) throw new Error(`${url}: ${response.status()} ${await response.text()}`);
	return response.json() as Promise<{ data?: unknown }>;
}

/** A new business owner, verified and signed in within `context`. */
export async function signedInOwner(
	context: BrowserContext,
	service: RunningService,
	account: Account,
	plan: 'starter' | 'food' = 'starter'
): Promise<void> {
	await ownerSignIn(context, service, account, plan);
}

async function ownerSignIn(
	context: BrowserContext | APIRequestContext,
	service: RunningService,
	account: Account,
	plan: 'starter' | 'food'
): Promise<void> {
	const api = `${service.url}/api/v1`;
	await post(context, `${api}/auth/register`, {
		first_name: account.nombre,
		email: account.email,
		phone: '04141234567',
		password: account.clave,
		selected_plan: plan,
		billing_cycle: 'monthly'
	});
	const code = await codeFromOutbox(service.dataDir, account.email);
	await post(context, `${api}/auth/verify-email`, { email: account.email, code });
	await post(context, `${api}/auth/login`, { email: account.email, password: account.clave });
}

/**
 * A member with `role` in a new business, signed in within `context`: the business's owner
 * invites them and they sign up through the mailed link, as on the screens.
 */
export async function signedInMember(
	context: BrowserContext,
	service: RunningService,
	account: Account,
	role: string,
	plan: 'starter' | 'food'
): Promise<void> {
	const owner = await request.newContext();
	try {
		const ownerAccount = { ...account, email: `owner.${account.email}` };
		await ownerSignIn(owner, service, ownerAccount, plan);
		await post(owner, `${service.url}/api/v1/organization/invite`, { email: account.email, role });
	} finally {
		await owner.dispose();
	}
	const token = new URLSearchParams(
		(await invitationLink(service.dataDir, account.email)).split('?')[1]
	).get('token');
	await post(context, `${service.url}/api/v1/auth/register`, {
		first_name: account.nombre,
		email: account.email,
		phone: '04141234567',
		password: account.clave,
		selected_plan: '',
		billing_cycle: 'monthly',
		invitation_token: token
	});
}
