/*
 * Runs the SQL reads behind the dashboard, each inside a transaction the caller opens. It answers
 * the day's sales totals, the products to check for stock alerts, and each organization's modules
 * read from its JSON doc.
 */
#include "modules/dashboard/dashboard_repo.hpp"

#include "db/collection.hpp"

namespace negova::modules::dashboard::repo {

DaySales sales_between(db::Tx& tx, std::string_view org_id, std::string_view from, std::string_view to) {
    // COUNT together with a COALESCE'd SUM yields exactly one row even when there are no sales, so
    // row 0 can be read without checking.
    const auto r = tx.query(
        "SELECT COUNT(*), COALESCE(SUM(total_usd_cents), 0) FROM ventas"
        " WHERE org_id = $1 AND fecha >= $2 AND fecha < $3 AND estado <> 'cancelada'",
        {std::string(org_id), std::string(from), std::string(to)});
    return {r.rows.at(0).integer(0), r.rows.at(0).integer(1)};
}

std::vector<std::string> alert_candidates(db::Tx& tx, std::string_view org_id, std::string_view warehouse_id,
                                          std::int64_t general_minimum_milli) {
    // A product's own minimum wins, and the general one ($2) applies when it has none. Rows with a
    // null stock_milli keep no count and are left out.
    std::string sql =
        "SELECT _id FROM productos WHERE org_id = $1 AND deleted_at IS NULL AND stock_milli IS NOT NULL"
        " AND stock_milli <= COALESCE(stock_minimo_milli, $2)";
    std::vector<db::Value> params{std::string(org_id), general_minimum_milli};
    // $3 is bound only when a warehouse is given; otherwise every warehouse is searched.
    if (!warehouse_id.empty()) {
        sql += " AND warehouse_id = $3";
        params.emplace_back(std::string(warehouse_id));
    }
    std::vector<std::string> out;
    // nombre_orden and _id break ties between equal stock, so the order is stable.
    for (const auto& r : tx.query(sql + " ORDER BY stock_milli, nombre_orden, _id", params).rows) out.push_back(r.text(0));
    return out;
}

std::map<std::string, boost::json::value> organization_modules(db::Tx& tx, std::string_view user_id) {
    std::map<std::string, boost::json::value> out;
    for (const auto& r : tx.query("SELECT o._id, o.doc FROM memberships m JOIN organizations o ON o._id = m.org_id"
                                  " WHERE m.user_id = $1",
                                  {std::string(user_id)})
                             .rows) {
        const auto doc = db::doc_object(r.text(1));
        const auto* modules = doc.if_contains("modules");
        // A missing or non-array modules member becomes an empty array.
        out.emplace(r.text(0), modules && modules->is_array() ? *modules : boost::json::array{});
    }
    return out;
}

}  // namespace negova::modules::dashboard::repo
