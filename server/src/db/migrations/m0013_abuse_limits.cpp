#include "db/migrations/migration.hpp"

namespace negova::db {

// Requests that may send an e-mail (sign-ups, codes, resets, invitations), counted per client
// address, per organization and overall; rows older than the longest window are dropped as new
// ones come. Error reports are limited per person, not per session.
void m0013_abuse_limits(Tx& tx) {
    tx.execute(
        "CREATE TABLE mail_requests ("
        " _id TEXT PRIMARY KEY,"
        " client_ip TEXT NOT NULL,"
        " org_id TEXT NOT NULL,"
        " created_at TEXT NOT NULL)");
    tx.execute("CREATE INDEX mail_requests_ip ON mail_requests (client_ip, created_at)");
    tx.execute("CREATE INDEX mail_requests_org ON mail_requests (org_id, created_at)");
    tx.execute("CREATE INDEX mail_requests_created ON mail_requests (created_at)");
    tx.execute("CREATE INDEX error_reports_user ON error_reports (user_id, created_at)");
}

}  // namespace negova::db
