// A minimal Node.js peer answering the same endpoints with the same envelope,
// on better-sqlite3, so the service's figures have a yardstick measured in the same run.
import Fastify from 'fastify';
import Database from 'better-sqlite3';
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const port = Number(process.argv[2] ?? 8090);
const dir = mkdtempSync(join(tmpdir(), 'negova-peer-'));
const db = new Database(join(dir, 'peer.db'));
db.pragma('journal_mode = WAL');

const ping = db.prepare('SELECT 1 AS ok');
const app = Fastify({ logger: false });

app.get('/api/v1/health', async () => {
  ping.get();
  return { success: true, message: '', data: { status: 'ok', version: 'peer', database: 'sqlite' }, meta: null };
});

await app.listen({ host: '127.0.0.1', port });
console.log(`peer listening on http://127.0.0.1:${port}`);
