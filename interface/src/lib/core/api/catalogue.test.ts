import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setApiBase } from './config';
import * as groups from './groups';
import { PRINT_AGENT_URL } from './groups/print-agent.api';

const BASE = 'http://servicio.test';
// Called by the desktop host itself; its own tests hold it to this row.
const HOST_GROUPS = new Set(['hostUpdater']);
// Arguments that would make a call wait or loop.
const ARGUMENTS: Record<string, unknown[]> = { 'printAgentApi.waitReady': [50, 5] };

interface Row {
	group: string;
	method: string;
	verb: string;
	path: string;
	permission: string;
	served: string;
}

function readCatalogue(): Row[] {
	// Tests run from interface/; the catalogue sits at the repository's root.
	const [header, ...lines] = readFileSync(resolve('../contract/endpoints.tsv'), 'utf8')
		.trimEnd()
		.split('\n');
	expect(header).toBe('group\tmethod\tverb\tpath\tpermission\tserved');
	return lines.map((line) => {
		const [group = '', method = '', verb = '', path = '', permission = '', served = ''] =
			line.split('\t');
		return { group, method, verb, path, permission, served };
	});
}

const SAMPLE_ID = '0123456789abcdef01234567';

/**
 * One value that serves in any argument position: an id or text (its text form), a file
 * (a PDF, so no image re-encoding) or the optional fetch function (it forwards to the recorder).
 */
function anyArgument(): unknown {
	const file = new File(['x'], 'a.pdf', { type: 'application/pdf' });
	const forward = (...args: Parameters<typeof fetch>) => globalThis.fetch(...args);
	return new Proxy(forward, {
		get: (_target, key) =>
			key === Symbol.toPrimitive || key === 'toString'
				? () => SAMPLE_ID
				: (file as unknown as Record<PropertyKey, unknown>)[key]
	});
}

type Method = (...args: unknown[]) => unknown;

function methodsOf(value: object, prefix = ''): [string, Method][] {
	return Object.entries(value).flatMap(([name, member]): [string, Method][] =>
		typeof member === 'function'
			? [[prefix + name, member as Method]]
			: methodsOf(member as object, `${prefix}${name}.`)
	);
}

/** The catalogue form of an address: below the API root, the base address or the print agent. */
function catalogueForm(url: string): string {
	const path = url.replace(PRINT_AGENT_URL, '').replace(`${BASE}/api/v1`, '').replace(BASE, '');
	return path.replace(/^\/api\/v1/, '').split('?')[0] ?? '';
}

function matches(template: string, path: string): boolean {
	const pattern = template.replace(/\{[^}]+\}/g, '[^/]+');
	return new RegExp(`^${pattern}$`).test(path);
}

describe('endpoint groups and contract/endpoints.tsv', () => {
	const rows = readCatalogue();
	const calls: { verb: string; url: string }[] = [];

	beforeEach(() => {
		setApiBase(BASE);
		calls.length = 0;
		vi.stubGlobal('fetch', (input: RequestInfo | URL, init?: RequestInit) => {
			calls.push({ verb: init?.method ?? 'GET', url: String(input) });
			return Promise.resolve(
				new Response(JSON.stringify({ success: true, data: {} }), { status: 200 })
			);
		});
	});
	afterEach(() => vi.unstubAllGlobals());

	it('has one row per group and method, with a known permission and served flag', () => {
		const keys = rows.map((r) => `${r.group}.${r.method}`);
		expect(new Set(keys).size).toBe(keys.length);
		for (const row of rows) {
			expect(row.verb).toMatch(/^(GET|POST|PUT|PATCH|DELETE)$/);
			expect(row.path).toMatch(/^\/[^?\s]*$/);
			expect(row.permission).toMatch(/^(public|session|[a-z_]+(\.[a-z_]+)?)$/);
			expect(['yes', 'no']).toContain(row.served);
		}
	});

	it('lists exactly the methods the interface has, in both directions', () => {
		const inClient = Object.entries(groups).flatMap(([group, value]) =>
			methodsOf(value).map(([method]) => `${group}.${method}`)
		);
		const inFile = rows
			.filter((r) => !HOST_GROUPS.has(r.group))
			.map((r) => `${r.group}.${r.method}`);
		expect(inClient.filter((k) => !inFile.includes(k))).toEqual([]);
		expect(inFile.filter((k) => !inClient.includes(k))).toEqual([]);
	});

	it('each method calls the verb and path of its row', async () => {
		const wrong: string[] = [];
		for (const [group, value] of Object.entries(groups)) {
			for (const [method, call] of methodsOf(value)) {
				const row = rows.find((r) => r.group === group && r.method === method);
				if (!row) continue;
				calls.length = 0;
				const name = `${group}.${method}`;
				const args = ARGUMENTS[name] ?? Array.from({ length: 6 }, anyArgument);
				const result = await call(...args);
				// Address builders make no call: they return the address to open.
				const made = calls[0] ?? { verb: 'GET', url: String(result) };
				const path = catalogueForm(made.url);
				if (made.verb !== row.verb || !matches(row.path, path)) {
					wrong.push(`${name}: ${made.verb} ${path}, expected ${row.verb} ${row.path}`);
				}
			}
		}
		expect(wrong).toEqual([]);
	});
});
