#pragma once
// Test helpers: cash sessions and movements written straight into the store, for tests of what
// reads or deletes them before the cash routes exist.

#include "common/ids.hpp"
#include "common/time.hpp"
#include "db/database.hpp"

#include <cstdint>
#include <string>

namespace negova::modules::cajas::testing {

/// A session of `warehouse_id` ("" for organization-wide), open when `closed_at` is ""; answers its id.
inline std::string insert_session(db::Tx& tx, const std::string& org_id, const std::string& warehouse_id,
                                  const std::string& closed_at = {}) {
    const auto id = common::new_id();
    const auto at = common::now_utc();
    tx.execute(
        "INSERT INTO cajas_sesiones (_id, org_id, warehouse_id, estado, opened_at, closed_at,"
        " monto_inicial_usd_cents, monto_inicial_bs_cents, doc, created_at, updated_at)"
        " VALUES ($1, $2, $3, $4, $5, $6, 2000, 73000, '{}', $5, $5)",
        {id, org_id, warehouse_id.empty() ? db::Value(nullptr) : db::Value(warehouse_id),
         std::string(closed_at.empty() ? "abierta" : "cerrada"), at,
         closed_at.empty() ? db::Value(nullptr) : db::Value(closed_at)});
    return id;
}

/// An "ingreso" or "egreso" of $1 and Bs 36.50 in `session_id`.
inline void insert_movement(db::Tx& tx, const std::string& org_id, const std::string& session_id, const std::string& tipo) {
    const auto at = common::now_utc();
    tx.execute(
        "INSERT INTO cajas_movimientos (_id, org_id, session_id, tipo, monto_usd_cents, monto_bs_cents, doc,"
        " created_at, updated_at) VALUES ($1, $2, $3, $4, 100, 3650, '{\"concepto\": \"Cambio\"}', $5, $5)",
        {common::new_id(), org_id, session_id, tipo, at});
}

/// How many sessions and movements the organization has, together.
inline std::int64_t history_rows(db::Tx& tx, const std::string& org_id) {
    return tx.query("SELECT (SELECT COUNT(*) FROM cajas_sesiones WHERE org_id = $1)"
                    " + (SELECT COUNT(*) FROM cajas_movimientos WHERE org_id = $1)",
                    {org_id})
        .rows.at(0)
        .integer(0);
}

}  // namespace negova::modules::cajas::testing
