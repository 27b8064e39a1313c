/*
 * Purges an organization's cash history with two deletes in the caller's transaction, movements
 * first, then sessions.
 */
#include "modules/cajas/cash_history.hpp"

#include <string>

namespace negova::modules::cajas {

void purge_history(db::Tx& tx, std::string_view org_id) {
    const std::string org(org_id);
    tx.execute("DELETE FROM cajas_movimientos WHERE org_id = $1", {org});
    tx.execute("DELETE FROM cajas_sesiones WHERE org_id = $1", {org});
}

}  // namespace negova::modules::cajas
