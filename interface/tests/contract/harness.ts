// Starts the real service for contract and browser tests: a free loopback port, a fresh
// data folder, SQLite by default or a fresh PostgreSQL database when the scripts provide one.
import { spawn, type ChildProcess } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdtemp, rm } from 'node:fs/promises';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import pg from 'pg';

const READY_TEXT = 'escuchando en http://';
const START_TIMEOUT_MS = 30_000;

export type DatabaseKind = 'sqlite' | 'postgresql';

export interface ServiceOptions {
	database?: DatabaseKind;
	staticDir?: string;
	corsOrigins?: string[];
	/** The public exchange-rate service (scripts/fake-rates in tests). */
	ratesUrl?: string;
	/** `--mail-limits`; by default high, as a suite signs many people up from one address. */
	mailLimits?: string;
}

export interface RunningService {
	/** Base address, e.g. http://127.0.0.1:41234 (no trailing slash). */
	url: string;
	database: DatabaseKind;
	dataDir: string;
	/** Everything the service printed so far, for failure messages. */
	output(): string;
	stop(): Promise<void>;
}

export function serverBinary(): string {
	return resolve(process.env.NEGOVA_SERVER_BIN ?? '../build/server/negova-server');
}

export function freePort(): Promise<number> {
	return new Promise((done, fail) => {
		const probe = createServer();
		probe.once('error', fail);
		probe.listen(0, '127.0.0.1', () => {
			const address = probe.address();
			probe.close(() =>
				typeof address === 'object' && address ? done(address.port) : fail(new Error('sin puerto'))
			);
		});
	});
}

/** The database kinds this run can test: SQLite always, PostgreSQL when a cluster is given. */
export function databaseKinds(): DatabaseKind[] {
	return process.env.NEGOVA_TEST_PG_URL ? ['sqlite', 'postgresql'] : ['sqlite'];
}

/** A new, empty database on the throwaway cluster; returns its URL. */
async function freshPostgresDatabase(): Promise<string> {
	const admin = process.env.NEGOVA_TEST_PG_URL;
	if (!admin) throw new Error('NEGOVA_TEST_PG_URL no está definido (scripts/with-postgres)');
	const name = `negova_t_${process.pid}_${Date.now().toString(36)}_${Math.random().toString(36).slice(2, 8)}`;
	const client = new pg.Client({ connectionString: admin });
	await client.connect();
	try {
		await client.query(`CREATE DATABASE ${name}`);
	} finally {
		await client.end();
	}
	const url = new URL(admin);
	url.pathname = `/${name}`;
	return url.toString();
}

function waitUntilReady(child: ChildProcess, output: () => string): Promise<void> {
	return new Promise((done, fail) => {
		const timer = setTimeout(
			() => fail(new Error(`el servicio no arrancó en ${START_TIMEOUT_MS} ms:\n${output()}`)),
			START_TIMEOUT_MS
		);
		const check = () => {
			if (output().includes(READY_TEXT)) {
				clearTimeout(timer);
				done();
			}
		};
		child.stdout?.on('data', check);
		child.stderr?.on('data', check);
		child.once('exit', (code, signal) => {
			clearTimeout(timer);
			fail(new Error(`el servicio terminó al arrancar (${code ?? signal}):\n${output()}`));
		});
	});
}

export async function startService(options: ServiceOptions = {}): Promise<RunningService> {
	const binary = serverBinary();
	if (!existsSync(binary)) {
		throw new Error(
			`No existe ${binary}: compílalo con "make build-server" o define NEGOVA_SERVER_BIN.`
		);
	}
	const database = options.database ?? 'sqlite';
	const dataDir = await mkdtemp(join(tmpdir(), 'negova-contract-'));
	const port = await freePort();
	const args = ['--listen', `127.0.0.1:${port}`, '--data-dir', dataDir];
	if (database === 'postgresql') args.push('--database-url', await freshPostgresDatabase());
	if (options.staticDir) args.push('--static-dir', options.staticDir);
	for (const origin of options.corsOrigins ?? []) args.push('--cors-origin', origin);
	if (options.ratesUrl) args.push('--rates-url', options.ratesUrl);
	args.push('--mail-limits', options.mailLimits ?? '10000,10000,100000');

	let printed = '';
	const child = spawn(binary, args, { stdio: ['ignore', 'pipe', 'pipe'] });
	child.stdout.on('data', (chunk: Buffer) => (printed += chunk.toString()));
	child.stderr.on('data', (chunk: Buffer) => (printed += chunk.toString()));
	const output = () => printed;

	const stop = async () => {
		if (child.exitCode === null && child.signalCode === null) {
			const exited = new Promise((done) => child.once('exit', done));
			child.kill('SIGTERM');
			const timer = setTimeout(() => child.kill('SIGKILL'), 5_000);
			await exited;
			clearTimeout(timer);
		}
		await rm(dataDir, { recursive: true, force: true });
	};

	try {
		await waitUntilReady(child, output);
	} catch (error) {
		await stop();
		throw error;
	}
	return { url: `http://127.0.0.1:${port}`, database, dataDir, output, stop };
}

export interface FakeRates {
	url: string;
	stop: () => void;
}

/** scripts/fake-rates on a free loopback port, standing in for the public rate service. */
export function startFakeRates(oficial = '36.5'): Promise<FakeRates> {
	const child = spawn(process.execPath, [resolve('../scripts/fake-rates'), '0'], {
		stdio: ['ignore', 'pipe', 'inherit'],
		env: { ...process.env, NEGOVA_FAKE_OFICIAL: oficial }
	});
	return new Promise((done, fail) => {
		child.once('exit', (code) => fail(new Error(`fake-rates terminó (${code})`)));
		child.stdout.on('data', (chunk: Buffer) => {
			const url = /escuchando en (http:\/\/\S+)/.exec(chunk.toString())?.[1];
			if (url) done({ url, stop: () => child.kill('SIGTERM') });
		});
	});
}
