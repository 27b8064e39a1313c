#include "db/migrations/migration.hpp"

namespace negova::db {

// The team screen's assignments and invitations, and the error reports people send from the
// interface for the operator to read.
void m0006_organization(Tx& tx) {
    // A member may be placed in a restaurant venue and, in the kitchen, at one station.
    tx.execute("ALTER TABLE memberships ADD COLUMN local_id TEXT");
    tx.execute("ALTER TABLE memberships ADD COLUMN estacion_id TEXT");

    // One pending invitation per organization and address: inviting again replaces it.
    tx.execute("CREATE UNIQUE INDEX invitations_pending ON invitations (org_id, email) WHERE accepted_at IS NULL");

    const std::string doc = tx.kind() == Kind::postgresql ? "doc JSONB NOT NULL"
                                                          : "doc TEXT NOT NULL CHECK (json_valid(doc))";
    // org_id and user_id are empty when the reporter had no organization or no session.
    tx.execute(
        "CREATE TABLE error_reports ("
        " _id TEXT PRIMARY KEY,"
        " org_id TEXT NOT NULL,"
        " user_id TEXT NOT NULL,"
        " session_id TEXT NOT NULL,"
        " ruta TEXT NOT NULL,"
        " error_message TEXT NOT NULL,"
        " " + doc + ","
        " created_at TEXT NOT NULL)");
    tx.execute("CREATE INDEX error_reports_created ON error_reports (created_at)");
    tx.execute("CREATE INDEX error_reports_session ON error_reports (session_id, created_at)");
}

}  // namespace negova::db
