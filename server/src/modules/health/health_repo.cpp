/*
 * Reads through the store once to show that it answers.
 */
#include "modules/health/health_repo.hpp"

namespace negova::modules::health {

void ping(db::Database& db) {
    // The query result is discarded; only whether it throws matters.
    db.read([](db::Tx& tx) { tx.query("SELECT 1"); });
}

}  // namespace negova::modules::health
