// A minimal Node.js peer answering the same endpoints with the same envelope,
// on better-sqlite3, so the service's figures have a yardstick measured in the same run.
// `/auth/me` does the same reads as the service: the session by token hash with its
// membership, the user by id, and the person's organizations.
import Fastify from 'fastify';
import Database from 'better-sqlite3';
import { createHash } from 'node:crypto';
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const port = Number(process.argv[2] ?? 8090);
const token = process.argv[3] ?? '';
const dir = mkdtempSync(join(tmpdir(), 'negova-peer-'));
const db = new Database(join(dir, 'peer.db'));
db.pragma('journal_mode = WAL');
db.exec(`
  CREATE TABLE users (_id TEXT PRIMARY KEY, email TEXT UNIQUE, first_name TEXT, default_organization_id TEXT, created_at TEXT);
  CREATE TABLE organizations (_id TEXT PRIMARY KEY, name TEXT, subscription_plan TEXT, doc TEXT);
  CREATE TABLE memberships (org_id TEXT, user_id TEXT, role TEXT, warehouse_id TEXT, PRIMARY KEY (org_id, user_id));
  CREATE TABLE sessions (_id TEXT PRIMARY KEY, token_hash TEXT UNIQUE, user_id TEXT, org_id TEXT, last_activity_at TEXT);
`);
const hash = (t) => createHash('sha256').update(t).digest('hex');
const now = new Date().toISOString();
db.prepare('INSERT INTO users VALUES (?, ?, ?, ?, ?)').run('u1', 'demo@negova.app', 'Demo', 'o1', now);
db.prepare('INSERT INTO organizations VALUES (?, ?, ?, ?)').run('o1', 'Negocio de Demo', 'starter', '{"modules":[]}');
db.prepare('INSERT INTO memberships VALUES (?, ?, ?, ?)').run('o1', 'u1', 'owner', null);
db.prepare('INSERT INTO sessions VALUES (?, ?, ?, ?, ?)').run('s1', hash(token), 'u1', 'o1', now);

const ping = db.prepare('SELECT 1 AS ok');
const sessionByToken = db.prepare(
  'SELECT s._id, s.user_id, s.org_id, m.role FROM sessions s LEFT JOIN memberships m ON m.org_id = s.org_id AND m.user_id = s.user_id WHERE s.token_hash = ?'
);
const userById = db.prepare('SELECT _id, email, first_name, default_organization_id, created_at FROM users WHERE _id = ?');
const organizationsOf = db.prepare(
  'SELECT m.org_id, o.name, o.subscription_plan, o.doc, m.role, m.warehouse_id FROM memberships m JOIN organizations o ON o._id = m.org_id WHERE m.user_id = ?'
);

const envelope = (data) => ({ success: true, message: '', data, meta: null });
const app = Fastify({ logger: false });

app.get('/api/v1/health', async () => {
  ping.get();
  return envelope({ status: 'ok', version: 'peer', database: 'sqlite' });
});

app.get('/api/v1/auth/me', async (request, reply) => {
  const bearer = (request.headers.authorization ?? '').replace(/^Bearer /, '');
  const session = bearer ? sessionByToken.get(hash(bearer)) : undefined;
  if (!session) return reply.code(401).send({ success: false, message: 'Debes iniciar sesión', data: null, meta: null });
  const user = userById.get(session.user_id);
  const organizations = organizationsOf.all(session.user_id);
  const current = organizations.find((o) => o.org_id === session.org_id);
  return envelope({
    user: { _id: user._id, id: user._id, email: user.email, name: user.first_name, first_name: user.first_name,
            created_at: user.created_at, default_organization_id: user.default_organization_id },
    organization: current ? { _id: current.org_id, name: current.name, subscription_plan: current.subscription_plan,
                              ...JSON.parse(current.doc) } : null,
    organizations: organizations.map((o) => ({ organization_id: o.org_id, organization_name: o.name,
                                               subscription_plan: o.subscription_plan })),
    permissions: ['*'],
    role: session.role,
    modules: [],
    warehouse_id: current?.warehouse_id ?? null,
    cocina_puede_gestionar_stock: false,
    mesero_puede_cobrar: false,
  });
});

await app.listen({ host: '127.0.0.1', port });
console.log(`peer listening on http://127.0.0.1:${port}`);
