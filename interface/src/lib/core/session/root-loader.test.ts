import { describe, expect, it } from 'vitest';
import { LoadFetchError } from '../api';
import { isUnder, mayOpen } from './role-access';
import { loadRoot, type RootOutcome } from './root-loader';
import type { SessionRecord } from './session-types';

type Mode = 'online' | 'offline' | '401' | 'timeout' | '5xx';

const SHOP = { _id: 'o1', subscription_plan: 'starter' };
const RESTAURANT = { _id: 'o2', subscription_plan: 'food' };
const FINANCE = { _id: 'o3', subscription_plan: 'finance' };

const person = (role: string, organization: object = SHOP, extra: object = {}): SessionRecord => ({
	user: { _id: 'u1', name: 'Ana' },
	organization: organization as SessionRecord['organization'],
	permissions: ['*'],
	role,
	...extra
});

function failure(mode: Mode): Error {
	if (mode === '401') return new LoadFetchError(401);
	if (mode === '5xx') return new LoadFetchError(503);
	return new DOMException('The operation was aborted.', 'AbortError');
}

/** Runs the loader for one address the way the router would, with the service answering `mode`. */
async function open(
	path: string,
	mode: Mode,
	me: SessionRecord | null,
	snapshot: SessionRecord | null = me
): Promise<RootOutcome & { asked: boolean; forgot: boolean }> {
	let asked = false;
	let forgot = false;
	const outcome = await loadRoot({
		url: new URL(path, 'https://app.negova.test'),
		online: mode !== 'offline',
		readSnapshot: () => snapshot,
		fetchMe: () => {
			asked = true;
			return mode === 'online' ? Promise.resolve({ data: me }) : Promise.reject(failure(mode));
		},
		forgetSession: () => (forgot = true)
	});
	return { ...outcome, asked, forgot };
}

/** "→ /x" for a redirect, else who the screen sees. */
function summary(outcome: RootOutcome): string {
	if ('redirect' in outcome) return `→ ${outcome.redirect}`;
	const d = outcome.data;
	if (!d.authed) return d.authCheckFailed ? 'signed out (check failed)' : 'signed out';
	return d.isOffline ? 'offline' : 'online';
}

describe('the root loader', () => {
	const mesero = person('mesero', RESTAURANT);
	const cocina = person('cocina', RESTAURANT);
	const cocinaStock = person('Cocina', RESTAURANT, { cocina_puede_gestionar_stock: true });
	it.each([
		// role, path, service answer → outcome
		['waiter', mesero, '/ventas/nueva', 'online', '→ /food/mesas'],
		['waiter', mesero, '/ventas/nueva', 'offline', '→ /food/mesas'],
		['waiter', mesero, '/ventas/nueva', 'timeout', '→ /food/mesas'],
		['waiter', mesero, '/ventas/nueva', '5xx', '→ /food/mesas'],
		['waiter', mesero, '/ventas/nueva', '401', 'signed out'],
		['waiter', mesero, '/food/comanda/abc/editar', 'online', 'online'],
		['waiter', mesero, '/food/comanda', 'offline', 'offline'],
		['waiter', mesero, '/food/mesas/', 'online', 'online'],
		['waiter', mesero, '/food/tasa-dolar', 'online', '→ /food/mesas'],
		['waiter', mesero, '/home/passkeys', 'online', 'online'],
		['waiter', mesero, '/home/organization', 'online', '→ /food/mesas'],
		['waiter', mesero, '/auth/login', 'online', 'online'],
		['waiter', mesero, '/catalogo/mi-tienda', 'online', 'online'],
		['waiter', mesero, '/horario-negocio/tok', 'offline', 'offline'],
		['waiter', mesero, '/offline', 'offline', 'offline'],
		['waiter', mesero, '/home/horarios/mi-horario', 'online', 'online'],
		['waiter', mesero, '/home/horarios', 'online', '→ /food/mesas'],
		['cashier', person('cajero', RESTAURANT), '/food/tasa-dolar', 'online', 'online'],
		['cashier', person('CAJERO', RESTAURANT), '/ventas', 'timeout', '→ /food/mesas'],
		['shop employee', person('employee'), '/home/organization', 'online', '→ /ventas/nueva'],
		[
			'food employee',
			person('employee', RESTAURANT),
			'/home/organization',
			'online',
			'→ /food/mesas'
		],
		['shop employee', person('employee'), '/ventas/nueva/x', 'online', 'online'],
		['shop employee', person('employee'), '/ventas/nuevaX', 'online', '→ /ventas/nueva'],
		['shop employee', person('employee'), '/ventas/dashboard', 'offline', '→ /ventas/nueva'],
		['shop employee', person('employee'), '/producto/p1', 'online', 'online'],
		['shop employee', person('employee'), '/inventario/nuevo', 'online', '→ /ventas/nueva'],
		['kitchen', cocina, '/inventario', 'online', '→ /food/cocina'],
		['kitchen', cocinaStock, '/inventario', 'online', 'online'],
		['kitchen', cocinaStock, '/inventario/tasa-dolar', '5xx', 'offline'],
		['kitchen', cocina, '/food/mesas', 'online', '→ /food/cocina'],
		['owner', person('owner'), '/home/organization', 'online', 'online'],
		['owner', person('owner'), '/finance', 'online', '→ /home'],
		['owner', person('owner'), '/finance/metas', 'offline', '→ /home'],
		['owner', person('owner'), '/financeira', 'online', 'online'],
		['viewer', person('viewer'), '/ventas/dashboard', 'online', 'online'],
		['finance owner', person('owner', FINANCE), '/home', 'online', '→ /finance'],
		['finance owner', person('owner', FINANCE), '/home/seguridad', 'online', 'online'],
		['finance owner', person('owner', FINANCE), '/finance/gastos', 'offline', 'offline'],
		['finance owner', person('owner', FINANCE), '/ventas', 'timeout', '→ /finance'],
		// A restricted role in a finance account must not bounce between two targets.
		['finance employee', person('employee', FINANCE), '/ventas/nueva', 'online', '→ /finance'],
		['finance employee', person('employee', FINANCE), '/finance/gastos', 'online', 'online']
	] as const)('%s on %s (%s) → %s', async (_who, me, path, mode, expected) => {
		expect(summary(await open(path, mode, me))).toBe(expected);
	});

	it.each([
		// no snapshot on this device
		['offline', 'signed out (check failed)'],
		['timeout', 'signed out (check failed)'],
		['5xx', 'signed out (check failed)'],
		['401', 'signed out']
	] as const)('without a snapshot, %s → %s', async (mode, expected) => {
		expect(summary(await open('/home', mode, person('owner'), null))).toBe(expected);
	});

	it.each([
		['401', true],
		['online', false],
		['offline', false],
		['timeout', false],
		['5xx', false]
	] as const)(
		'only the service saying nobody forgets the person here: %s → %s',
		async (mode, forgot) => {
			expect((await open('/home', mode, person('owner'))).forgot).toBe(forgot);
		}
	);

	it('offline with a snapshot starts from it without asking the service', async () => {
		const outcome = await open('/home', 'offline', person('owner'));
		expect(outcome.asked).toBe(false);
		expect('data' in outcome && outcome.data.user?.name).toBe('Ana');
	});

	it('a snapshot without a user is no session', async () => {
		expect(summary(await open('/home', 'timeout', null, { permissions: ['*'] }))).toBe(
			'signed out (check failed)'
		);
	});

	it('an answer without data is a failed check', async () => {
		expect(summary(await open('/home', 'online', null, null))).toBe('signed out (check failed)');
	});

	it.each([
		['https://catalogo.negova.test/ventas', 'signed out'],
		['https://menu.negova.test/', 'signed out'],
		['https://app.negova.test/admin/usuarios', 'signed out']
	])('%s is never asked about the session', async (address, expected) => {
		let asked = false;
		const outcome = await loadRoot({
			url: new URL(address),
			online: true,
			readSnapshot: () => person('owner'),
			fetchMe: () => {
				asked = true;
				return Promise.resolve({ data: person('owner') });
			},
			forgetSession: () => {
				throw new Error('nothing was asked, so nothing is forgotten');
			}
		});
		expect([summary(outcome), asked]).toEqual([expected, false]);
	});

	it('fills missing members with empty values', async () => {
		const outcome = await open('/home', 'online', { user: { _id: 'u' } });
		expect('data' in outcome && outcome.data).toEqual({
			user: { _id: 'u' },
			organization: null,
			organizations: [],
			permissions: [],
			role: null,
			modules: [],
			warehouse_id: null,
			cocina_puede_gestionar_stock: false,
			mesero_puede_cobrar: false,
			authed: true,
			authCheckFailed: false,
			isOffline: false
		});
	});
});

describe('path prefixes compare whole segments', () => {
	it.each([
		['/ventas/nueva', '/ventas/nueva', true],
		['/ventas/nueva/', '/ventas/nueva', true],
		['/ventas/nueva/x', '/ventas/nueva', true],
		['/ventas/nuevaX', '/ventas/nueva', false],
		['/food/comanda/1', '/food/comanda/', true],
		['/food/comandas', '/food/comanda/', false],
		['/ventas', '/ventas/nueva', false],
		['/anything', '/', true]
	])('%s under %s: %s', (path, prefix, under) => expect(isUnder(path, prefix)).toBe(under));

	it.each([
		['/ventas/nueva?producto=1', true],
		['/ventas/nueva#carrito', true],
		['/ventas/configuracion?x=1', false]
	])('a link %s with a query or fragment is judged by its path: %s', (href, open) =>
		expect(mayOpen({ role: 'employee' }, href)).toBe(open)
	);
});
