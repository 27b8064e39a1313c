/*
 * Builds the account schema: people and organizations, their memberships, per-device sessions, and
 * the tables behind one-time codes, reset links, invitations, sign-in throttling and
 * service-worker acknowledgements. Secrets are found by their hash through unique indexes. The doc
 * column's type follows the database kind, so both dialects keep a JSON record per row.
 */
#include "db/collection.hpp"
#include "db/migrations/migration.hpp"

namespace negova::db {

// People, their organizations and memberships, sessions, and the one-time secrets of sign-up,
// password reset and invitations. Secrets are stored only as SHA-256 hashes.
void m0002_accounts(Tx& tx) {
    // PostgreSQL gets JSONB. SQLite stores text, and the CHECK rejects any value json_valid
    // refuses. Both default to an empty object.
    const std::string doc = tx.kind() == Kind::postgresql ? "doc JSONB NOT NULL DEFAULT '{}'"
                                                          : "doc TEXT NOT NULL DEFAULT '{}' CHECK (json_valid(doc))";
    tx.execute(
        "CREATE TABLE users ("
        " _id TEXT PRIMARY KEY,"
        " email TEXT NOT NULL,"
        " password_hash TEXT NOT NULL,"
        " first_name TEXT NOT NULL,"
        " email_verified INTEGER NOT NULL DEFAULT 0,"
        " default_organization_id TEXT,"
        " " + doc + ","
        " created_at TEXT NOT NULL,"
        " updated_at TEXT NOT NULL)");
    // Unique: inserting a second user with the same email fails.
    tx.execute("CREATE UNIQUE INDEX users_email ON users (email)");

    tx.execute(
        "CREATE TABLE organizations ("
        " _id TEXT PRIMARY KEY,"
        " name TEXT NOT NULL,"
        " subscription_plan TEXT NOT NULL,"
        " owner_user_id TEXT NOT NULL,"
        " " + doc + ","
        " created_at TEXT NOT NULL,"
        " updated_at TEXT NOT NULL)");
    // Lets the organizations a person owns be read without a full scan.
    tx.execute("CREATE INDEX organizations_owner ON organizations (owner_user_id)");

    // create_collection supplies the org_id column the indexes below use, next to these typed
    // columns.
    create_collection(tx, "memberships",
                      "user_id TEXT NOT NULL, role TEXT NOT NULL, warehouse_id TEXT,"
                      " mesero_puede_cobrar INTEGER NOT NULL DEFAULT 0,"
                      " cocina_puede_gestionar_stock INTEGER NOT NULL DEFAULT 0");
    // A person holds at most one membership per organization.
    tx.execute("CREATE UNIQUE INDEX memberships_org_user ON memberships (org_id, user_id)");
    // Serves reading all of one person's memberships across organizations.
    tx.execute("CREATE INDEX memberships_user ON memberships (user_id)");

    // One row per signed-in device, cookie or bearer alike; org_id is the session's current organization.
    tx.execute(
        "CREATE TABLE sessions ("
        " _id TEXT PRIMARY KEY,"
        " token_hash TEXT NOT NULL,"
        " user_id TEXT NOT NULL,"
        " org_id TEXT,"
        " client_kind TEXT NOT NULL,"
        " device_type TEXT NOT NULL,"
        " os TEXT NOT NULL,"
        " browser TEXT NOT NULL,"
        " ip TEXT NOT NULL,"
        " created_at TEXT NOT NULL,"
        " last_activity_at TEXT NOT NULL)");
    // Unique, so a presented token's hash resolves to at most one session.
    tx.execute("CREATE UNIQUE INDEX sessions_token ON sessions (token_hash)");
    // Lets all of one person's sessions be read without a scan.
    tx.execute("CREATE INDEX sessions_user ON sessions (user_id)");

    // At most one live code per person and purpose ("verify", "reset"); a new one replaces it.
    tx.execute(
        "CREATE TABLE email_codes ("
        " user_id TEXT NOT NULL,"
        " purpose TEXT NOT NULL,"
        " code_hash TEXT NOT NULL,"
        " attempts INTEGER NOT NULL DEFAULT 0,"
        " expires_at TEXT NOT NULL,"
        " created_at TEXT NOT NULL,"
        " PRIMARY KEY (user_id, purpose))");

    // Keyed by the token's hash, so each token maps to a single grant with its own expiry.
    tx.execute(
        "CREATE TABLE reset_grants ("
        " token_hash TEXT PRIMARY KEY,"
        " user_id TEXT NOT NULL,"
        " expires_at TEXT NOT NULL)");
    // Finds the grants held by one person.
    tx.execute("CREATE INDEX reset_grants_user ON reset_grants (user_id)");

    // accepted_at stays NULL while the invitation is pending; m0006 relies on that for its
    // pending-only unique index.
    create_collection(tx, "invitations",
                      "email TEXT NOT NULL, role TEXT NOT NULL, token_hash TEXT NOT NULL,"
                      " expires_at TEXT NOT NULL, accepted_at TEXT");
    // Each token hash belongs to one invitation, so a link resolves to a single invitation.
    tx.execute("CREATE UNIQUE INDEX invitations_token ON invitations (token_hash)");

    // Failed sign-ins per account ("cuenta:<email>") and per client address ("ip:<address>").
    tx.execute(
        "CREATE TABLE login_throttle ("
        " throttle_key TEXT PRIMARY KEY,"
        " failures INTEGER NOT NULL,"
        " last_failure_at TEXT NOT NULL,"
        " locked_until TEXT)");

    // Keyed by person and device, so each device holds one acknowledged sw_version at a time.
    tx.execute(
        "CREATE TABLE pwa_acks ("
        " user_id TEXT NOT NULL,"
        " device_id TEXT NOT NULL,"
        " sw_version TEXT NOT NULL,"
        " updated_at TEXT NOT NULL,"
        " PRIMARY KEY (user_id, device_id))");
}

}  // namespace negova::db
