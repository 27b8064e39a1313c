/*
 * Builds the home summary and the stock alert lists. alertas checks the role, reads thresholds and
 * warehouses, and prepares an empty list for each warehouse in scope. collect_alerts then takes
 * the repository's candidates, found by stock column, re-reads each through the catalogue, and
 * lets alert_item decide its level; products whose warehouse has no list are dropped. home adds
 * organization modules and today's sales to the session record in one read transaction, then calls
 * alertas for the count, which runs its own reads outside that transaction.
 */
#include "modules/dashboard/dashboard_service.hpp"

#include "common/money.hpp"
#include "common/quantity.hpp"
#include "common/time.hpp"
#include "http/errors.hpp"
#include "modules/almacenes/almacenes_service.hpp"
#include "modules/auth/accounts_service.hpp"
#include "modules/dashboard/dashboard_repo.hpp"
#include "modules/dashboard/stock_alerts.hpp"
#include "modules/organization/organization_service.hpp"
#include "modules/productos/productos_service.hpp"
#include "modules/ventas/ventas_service.hpp"

#include <map>

namespace negova::modules::dashboard {
namespace {

namespace json = boost::json;
using http::ApiError;
using http::Errc;

// Clients send any of these texts to mean no warehouse is selected.
bool means_every_warehouse(std::optional<std::string_view> w) {
    return !w || w->empty() || *w == "all" || *w == "null" || *w == "undefined";
}

std::optional<std::int64_t> milli_of(const json::object& product, std::string_view key) {
    const auto* v = product.if_contains(key);
    if (!v || !v->is_number()) return std::nullopt;
    // A quantity present and numeric is converted to milli-units; anything else answers nothing.
    return common::to_milli(v->to_number<double>());
}

json::value text_member(const json::object& product, std::string_view key) {
    const auto* v = product.if_contains(key);
    // A missing or non-string member becomes "", so the alert entry always carries text.
    return v && v->is_string() ? *v : json::value("");
}

// The packs the purchase link may ask in: id, name, units per pack, active.
json::array packs_of(const json::object& product) {
    json::array out;
    const auto* packs = product.if_contains("presentaciones");
    if (!packs || !packs->is_array()) return out;
    for (const auto& p : packs->get_array()) {
        // Non-object entries are skipped, and keys a pack lacks are left out of its entry.
        if (!p.is_object()) continue;
        json::object entry;
        for (const auto key : {"id", "nombre", "factor", "activa"}) {
            if (const auto* v = p.get_object().if_contains(key)) entry[key] = *v;
        }
        out.push_back(std::move(entry));
    }
    return out;
}

// The alert entry of a product, or nothing when it is not in alert (or keeps no count).
std::optional<json::object> alert_item(const json::object& product, const organization::AlertThresholds& t) {
    // Products that keep no count are dropped before their stock is read.
    if (!keeps_count(product)) return std::nullopt;
    const auto stock = *milli_of(product, "stock");
    const auto minimum = milli_of(product, "stock_minimo");
    // No level means the product is not in alert at the current thresholds.
    const auto level = product_level(stock, minimum, t);
    if (!level) return std::nullopt;
    return json::object{{"_id", product.at("_id")},
                        {"nombre", product.at("nombre")},
                        {"categoria", text_member(product, "categoria")},
                        {"proveedor", text_member(product, "proveedor")},
                        {"stock", product.at("stock")},
                        {"stock_minimo", minimum ? product.at("stock_minimo") : json::value(nullptr)},
                        {"presentaciones", packs_of(product)},
                        {"warehouse_id", text_member(product, "warehouse_id")},
                        {"nivel", level_name(*level)},
                        {"sugerido", common::quantity_json(suggested_milli(stock, minimum, t))}};
}

bool inventory_kept(Context& ctx, const http::Actor& actor) {
    const auto config = ventas::VentasService(ctx).config(actor);
    const auto* mode = config.if_contains("business_mode");
    // Only an explicit "no_inventory" string turns alerts off; a missing or other mode counts as
    // keeping inventory.
    return !(mode && mode->is_string() && mode->get_string() == "no_inventory");
}

// Adds each product in alert to its warehouse's list in `items` (warehouses out of scope have no
// entry) and answers how many were added.
std::int64_t collect_alerts(Context& ctx, const http::Actor& actor, const std::string& warehouse_id,
                            const organization::AlertThresholds& thresholds,
                            std::map<std::string, json::array, std::less<>>& items) {
    const auto candidates = ctx.db.read_value([&](db::Tx& tx) {
        // The default threshold is multiplied by kQuantityScale so it compares with stock_milli in
        // the same unit.
        return repo::alert_candidates(tx, actor.org_id, warehouse_id, thresholds.alerta_defecto * common::kQuantityScale);
    });
    productos::ProductosService catalogue(ctx);
    std::int64_t total = 0;
    for (const auto& id : candidates) {
        json::object product;
        try {
            // The SQL list only narrows the search; each product is re-read in full and alert_item
            // decides again whether it is in alert.
            product = catalogue.get(actor, id);
        } catch (const ApiError& e) {
            // Deleted since the list was read: no longer in alert.
            if (e.errc != Errc::not_found) throw;
            continue;
        }
        auto item = alert_item(product, thresholds);
        // A product not in alert, or whose warehouse has no list (out of scope or not listed), is
        // skipped and not counted.
        const auto slot = item ? items.find(std::string_view(item->at("warehouse_id").as_string())) : items.end();
        if (slot == items.end()) continue;
        slot->second.push_back(std::move(*item));
        ++total;
    }
    return total;
}

}  // namespace

json::object DashboardService::alertas(const http::Actor& actor, std::optional<std::string_view> warehouse_id) {
    if (!may_see_alerts(actor.role)) {
        throw ApiError(Errc::forbidden, "Tu rol no tiene acceso a las alertas de stock.");
    }
    const auto thresholds = organization::OrganizationService(ctx_).alert_thresholds(actor);
    const auto listed = almacenes::AlmacenesService(ctx_).list(actor).at("warehouses").as_array();
    // An empty `wanted` means every warehouse.
    const std::string wanted = means_every_warehouse(warehouse_id) ? std::string() : std::string(*warehouse_id);

    json::array warehouses, by_warehouse;
    std::map<std::string, json::array, std::less<>> items;
    for (const auto& w : listed) {
        const std::string_view id = w.at("_id").as_string();
        warehouses.push_back(json::object{{"_id", id}, {"nombre", w.at("nombre")}});
        // operator[] creates an empty list, which puts the warehouse in scope; it appears in
        // by_warehouse even when it has no products.
        if (wanted.empty() || id == wanted) items[std::string(id)];
    }
    // A named warehouse that is not among the listed ones answers 404.
    if (!wanted.empty() && items.empty()) throw ApiError(Errc::not_found, "Almacén no encontrado");

    // A business without inventory gets a total of 0 and its warehouse lists still empty.
    const auto total = inventory_kept(ctx_, actor) ? collect_alerts(ctx_, actor, wanted, thresholds, items) : 0;
    // The walk follows the listed warehouses again, so by_warehouse keeps the warehouse list's
    // order rather than the map's order by id.
    for (const auto& w : listed) {
        const auto it = items.find(std::string_view(w.at("_id").as_string()));
        if (it == items.end()) continue;
        by_warehouse.push_back(json::object{{"warehouse_id", it->first},
                                            {"warehouse_name", w.at("nombre")},
                                            {"productos", std::move(it->second)}});
    }
    return {{"total", total},
            {"warehouses", std::move(warehouses)},
            {"by_warehouse", std::move(by_warehouse)},
            {"config_umbrales", organization::thresholds_json(thresholds)}};
}

json::object DashboardService::home(const http::Actor& actor, common::Instant now) {
    auto out = auth::Accounts(ctx_).session_record(actor);
    json::object stats{{"productos_count", 0}, {"ventas_hoy_count", 0}, {"ventas_hoy_monto", 0}, {"alertas_stock_count", 0}};
    ctx_.db.read([&](db::Tx& tx) {
        const auto modules = repo::organization_modules(tx, actor.user_id);
        for (auto& o : out.at("organizations").as_array()) {
            const auto it = modules.find(std::string(o.at("organization_id").as_string()));
            // An organization with no row in the modules map gets an empty array.
            o.as_object()["modules"] = it != modules.end() ? it->second : json::array{};
        }
        // Without an organization the stats stay at their zero values.
        if (actor.org_id.empty()) return;
        // The business day containing `now` is turned into UTC text bounds that are compared with
        // the stored fecha.
        const auto [from, to] = common::business_day_bounds(common::business_day(now));
        const auto sales = repo::sales_between(tx, actor.org_id, common::format_utc(from), common::format_utc(to));
        // The product count comes from the totals cache that Context keeps between requests.
        stats["productos_count"] = ctx_.inventory_totals->get(tx, actor.org_id).of("").productos;
        stats["ventas_hoy_count"] = sales.count;
        // Cents become an amount for the JSON.
        stats["ventas_hoy_monto"] = common::from_cents(sales.total_usd_cents);
    });
    // Only roles that may see alerts get the count; for others alertas would refuse with
    // forbidden.
    if (!actor.org_id.empty() && may_see_alerts(actor.role)) {
        // Counts over every warehouse by running the full alert listing and keeping only its
        // total.
        stats["alertas_stock_count"] = alertas(actor, std::nullopt).at("total");
    }
    out["stats"] = std::move(stats);
    return out;
}

void DashboardService::switch_org(const http::Actor& actor, std::string_view org_id) {
    auth::Accounts(ctx_).switch_organization(actor, org_id);
}

json::object DashboardService::pin_org(const http::Actor& actor, std::string_view org_id) {
    const auto pinned = auth::Accounts(ctx_).pin_organization(actor, org_id);
    // An empty answer from pin_organization is sent as null, which the route reports as removed.
    return {{"default_organization_id", pinned.empty() ? json::value(nullptr) : json::value(pinned)}};
}

}  // namespace negova::modules::dashboard
