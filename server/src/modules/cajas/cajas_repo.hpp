#pragma once
// The tables of cash sessions and their movements, and the sales a session gathered.
// Every query is scoped by the organization.

#include "common/paging.hpp"
#include "db/database.hpp"
#include "modules/cajas/cash_rules.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace negova::modules::cajas::repo {

struct SessionRow {
    std::string id;
    std::string warehouse_id;  // empty: organization-wide
    std::string opened_at;
    std::string closed_at;  // empty while open
    Monto inicial;
    std::optional<Monto> esperado;   // set at closing
    std::optional<Monto> declarado;  // set at closing
    std::string offline_id;
    boost::json::object doc;  // notes, who opened and closed it, sales by method at closing
    bool open() const { return closed_at.empty(); }
};

/// A session's movements as answered, and their totals.
struct Movements {
    boost::json::array ingresos, egresos;
    Monto total_ingresos, total_egresos;
};

/// The session whose id, or whose offline id, is `id`.
std::optional<SessionRow> find(db::Tx& tx, std::string_view org_id, std::string_view id);
/// The open session of `warehouse_id`, or the organization-wide one when it is empty.
std::optional<SessionRow> open_session(db::Tx& tx, std::string_view org_id, std::string_view warehouse_id);

void insert(db::Tx& tx, std::string_view org_id, const SessionRow& s, std::string_view at);
void add_movement(db::Tx& tx, std::string_view org_id, std::string_view session_id, std::string_view tipo,
                  const Movimiento& m, std::string_view at);
/// The movements of each of `session_ids`, oldest first.
std::map<std::string, Movements> movements(db::Tx& tx, std::string_view org_id, const std::vector<std::string>& session_ids);
/// The sales stamped with the session.
std::vector<VentaDeCaja> sales(db::Tx& tx, std::string_view org_id, std::string_view session_id);
/// Stores the closing of an open session; false when it was no longer open.
bool close(db::Tx& tx, std::string_view org_id, const SessionRow& closed, std::string_view at);

struct HistoryFilter {
    std::optional<std::string> warehouse_id;  // "" : organization-wide sessions only
    std::optional<std::string> opened_from;   // UTC instant text, inclusive
    std::optional<std::string> closed_before;  // UTC instant text, exclusive; open sessions always pass
};
struct HistoryPage {
    std::vector<SessionRow> rows;
    std::int64_t total = 0;
};
/// Newest opening first.
HistoryPage history(db::Tx& tx, std::string_view org_id, const HistoryFilter& filter, const common::Page& page);

struct SalesCount {
    std::int64_t cobradas = 0, canceladas = 0, total_usd_cents = 0;
};
std::map<std::string, SalesCount> sales_counts(db::Tx& tx, std::string_view org_id, const std::vector<std::string>& session_ids);

/// Deletes a session and its movements.
void remove(db::Tx& tx, std::string_view org_id, std::string_view id);

}  // namespace negova::modules::cajas::repo
