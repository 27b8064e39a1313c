#include "db/migrations/migration.hpp"

namespace negova::db {

// Passkeys and the challenges handed out for them. A challenge row is deleted when it is used,
// so each one serves a single ceremony.
void m0005_webauthn(Tx& tx) {
    tx.execute(
        "CREATE TABLE webauthn_credentials ("
        " _id TEXT PRIMARY KEY,"
        " user_id TEXT NOT NULL REFERENCES users (_id) ON DELETE CASCADE,"
        " credential_id TEXT NOT NULL,"
        " public_key TEXT NOT NULL,"
        " algorithm INTEGER NOT NULL,"
        " sign_count INTEGER NOT NULL,"
        " rp_id TEXT NOT NULL,"
        " created_at TEXT NOT NULL,"
        " last_used_at TEXT)");
    tx.execute("CREATE UNIQUE INDEX webauthn_credentials_id ON webauthn_credentials (credential_id)");
    tx.execute("CREATE INDEX webauthn_credentials_user ON webauthn_credentials (user_id)");

    tx.execute(
        "CREATE TABLE webauthn_challenges ("
        " challenge TEXT PRIMARY KEY,"
        " purpose TEXT NOT NULL,"
        " user_id TEXT REFERENCES users (_id) ON DELETE CASCADE,"
        " rp_id TEXT NOT NULL,"
        " expires_at TEXT NOT NULL)");
    tx.execute("CREATE INDEX webauthn_challenges_expiry ON webauthn_challenges (expires_at)");
}

}  // namespace negova::db
