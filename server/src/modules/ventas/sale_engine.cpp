/*
 * Records one sale inside the caller's transaction. record_sale first refuses a replay already
 * stored, then reads the sales settings and the seller and resolves the warehouse. It derives
 * LineRules, prices every line again, compares the sum with the sent total and settles the
 * payment, all before anything is written. Only then does it take stock, draw the next sale
 * number, attach the open cash session, record the customer with what is still owed, and insert
 * the assembled JSON document. Refusals leave as ApiError or ValidationError thrown to the caller.
 */
#include "modules/ventas/sale_engine.hpp"

#include "common/ids.hpp"
#include "common/json_text.hpp"
#include "common/money.hpp"
#include "common/validation.hpp"
#include "http/errors.hpp"
#include "http/json_io.hpp"
#include "modules/clientes/clientes_service.hpp"
#include "modules/productos/productos_repo.hpp"
#include "modules/productos/stock_ledger.hpp"
#include "modules/ventas/money_text.hpp"
#include "modules/ventas/sale_lines.hpp"
#include "modules/ventas/sale_money.hpp"
#include "modules/ventas/ventas_config.hpp"
#include "modules/ventas/ventas_repo.hpp"

#include <boost/json/array.hpp>
#include <boost/json/value_from.hpp>

#include <algorithm>
#include <map>

namespace negova::modules::ventas {
namespace {

namespace json = boost::json;
using common::ValidationError;
using http::ApiError;
using http::Errc;

// Used when the settings have no numeric iva_default_pct.
constexpr std::int64_t kDefaultVatPercent = 16;
// The cart may have summed its lines a cent apart from what was sent.
constexpr std::int64_t kTotalToleranceCents = 1;

// These roles may sell only from the warehouse assigned to them; every other role may name any
// warehouse or none.
bool confined_to_warehouse(std::string_view role) { return role == "employee" || role == "member"; }

struct Warehouse {
    std::string id;  // empty: none
    std::string nombre;
};

// The sale's warehouse: the one an employee is assigned to, else the one sent, if any.
Warehouse sale_warehouse(db::Tx& tx, const http::Actor& actor, const repo::Seller& seller, const std::string& sent) {
    // For unconfined roles the sent id is used as is, and an empty one means a sale without a
    // warehouse.
    auto id = sent;
    if (confined_to_warehouse(actor.role)) {
        if (seller.warehouse_id.empty()) {
            throw ApiError(Errc::forbidden, "No tienes una sucursal asignada. Por favor, solicita al administrador de tu "
                                            "organización que te asigne una sucursal.");
        }
        // A confined seller may leave the warehouse empty and get the assigned one, but naming a
        // different one is refused with 403.
        if (!sent.empty() && sent != seller.warehouse_id) {
            throw ApiError(Errc::forbidden, "Solo puedes vender desde la sucursal que tienes asignada");
        }
        id = seller.warehouse_id;
    }
    if (id.empty()) return {};
    // The name lookup also proves the warehouse belongs to this organization; otherwise it is
    // refused with 422.
    auto nombre = repo::warehouse_name(tx, actor.org_id, id);
    if (!nombre) throw ValidationError("warehouse_id", "El almacén de la venta no existe en esta organización");
    return {id, std::move(*nombre)};
}

// Each setting is used only when it has the expected JSON type. A missing or mistyped value falls
// back to false, or to the default VAT.
LineRules line_rules(const json::object& config, const SaleRequest& r, const Warehouse& warehouse) {
    const auto* mode = config.if_contains("business_mode");
    const auto* rounding = config.if_contains("allow_bs_rounding");
    const auto* vat = config.if_contains("iva_default_pct");
    return {.no_inventory = mode && mode->is_string() && mode->get_string() == "no_inventory",
            .bs_rounding = rounding && rounding->is_bool() && rounding->get_bool(),
            .default_vat = percent_units(vat && vat->is_number() ? vat->to_number<double>() : kDefaultVatPercent),
            .rate_units = r.rate_units,
            .warehouse_id = warehouse.id};
}

std::vector<PricedLine> price_lines(db::Tx& tx, const std::string& org_id, const SaleRequest& r, const LineRules& rules) {
    // Products are cached by id, so a product on several lines is read once and every line is
    // priced from the same stored row.
    std::map<std::string, productos::repo::StoredProduct> products;
    std::vector<PricedLine> lines;
    for (const auto& item : r.items) {
        auto found = products.find(item.producto_id);
        if (found == products.end()) {
            auto product = productos::repo::find(tx, org_id, item.producto_id);
            if (!product) {
                // The message names the product by the name the cart sent, or by its id when the
                // name is empty.
                throw ValidationError("items", "El producto " + (item.nombre.empty() ? item.producto_id : item.nombre) +
                                                   " ya no existe en el inventario");
            }
            found = products.emplace(item.producto_id, std::move(*product)).first;
        }
        lines.push_back(price_line(item, found->second, rules));
    }
    return lines;
}

// Takes the lines' units out of stock. An online sale short of stock is refused; a replay is
// recorded anyway and answers the lines it took below zero.
std::vector<std::string> take_stock(db::Tx& tx, const http::Actor& actor, const std::vector<PricedLine>& lines,
                                    const std::string& sale_id, bool replay, std::string_view at) {
    std::vector<std::string> below_zero;
    for (const auto& line : lines) {
        // Lines without a stock reference move no stock.
        if (!line.stock) continue;
        // The line's quantity leaves stock as a negative change in thousandths, tied to the sale
        // id. The replay flag travels with it.
        const productos::StockChange change{actor.org_id, *line.stock, -line.stock_milli, "venta", sale_id, actor.user_id, replay};
        try {
            // A negative balance after the change does not refuse the sale; the line's shown name
            // is collected for review.
            if (productos::apply_stock_change(tx, change, at) < 0) below_zero.push_back(line.shown);
        } catch (const ApiError& e) {
            // Only an ApiError whose data says insufficient_stock is rewritten into a 400 that
            // names the line and the available amount. Any other error is rethrown unchanged.
            const auto* reason = e.data.is_object() ? e.data.get_object().if_contains("reason") : nullptr;
            if (!reason || *reason != "insufficient_stock") throw;
            const auto& available = e.data.get_object().at("disponible");
            throw ApiError(Errc::bad_request,
                           "Stock insuficiente de " + line.shown + ": disponible " + common::json_text(available), e.data);
        }
    }
    return below_zero;
}

// The custom values the settings remember per customer.
json::object remembered_values(const json::object& config, const json::object& values) {
    // Keeps only the fields the settings flag with recordar_cliente true and a string id, and
    // among those only non-empty string values. Malformed entries are skipped rather than refused.
    json::object out;
    const auto* fields = config.if_contains("custom_sale_fields");
    if (!fields || !fields->is_array()) return out;
    for (const auto& f : fields->get_array()) {
        const auto* field = f.if_object();
        const auto* remember = field ? field->if_contains("recordar_cliente") : nullptr;
        const auto* id = field ? field->if_contains("id") : nullptr;
        if (!remember || !remember->is_bool() || !remember->get_bool() || !id || !id->is_string()) continue;
        const auto* value = values.if_contains(id->get_string());
        if (value && value->is_string() && !value->get_string().empty()) out[id->get_string()] = *value;
    }
    return out;
}

json::value customer_record(const SaleRequest& r) {
    // The stored customer snapshot is null for a sale marked sin_cliente or sent without a
    // customer. The cedula is empty when no document was given.
    if (r.sin_cliente || !r.cliente) return nullptr;
    const auto& c = *r.cliente;
    return json::object{{"cedula", c.documento ? clientes::documento_text(*c.documento) : std::string()},
                        {"nombre", c.nombre},
                        {"telefono", c.telefono},
                        {"email", c.email}};
}

std::string record_customer(db::Tx& tx, const std::string& org_id, const SaleRequest& r, const json::object& config,
                            std::int64_t debt, std::string_view at) {
    // A customer is recorded only when a document identifies them. Otherwise the sale keeps an
    // empty customer id, stored as null.
    if (r.sin_cliente || !r.cliente || !r.cliente->documento) return {};
    const auto& c = *r.cliente;
    const clientes::Compra compra{*c.documento, c.nombre, c.telefono, c.email,
                                  remembered_values(config, r.custom_field_values), debt};
    return clientes::ClientesService::record_purchase(tx, org_id, compra, at);
}

}  // namespace

ApiError already_recorded(const repo::SaleKey& sale) {
    return ApiError(Errc::conflict, "Esta venta ya estaba registrada (venta N.° " + std::to_string(sale.numero_venta) + ")",
                    json::object{{"_id", sale.id}, {"numero_venta", sale.numero_venta}});
}

json::object record_sale(db::Tx& tx, const http::Actor& actor, const SaleRequest& r, common::Instant now) {
    const auto& org_id = actor.org_id;
    // A replay already stored is refused before any read or write, so replaying a sale never takes
    // its stock twice.
    if (const auto existing = repo::find_replayed(tx, org_id, actor.user_id, r.offline_id, r.offline_timestamp)) {
        throw already_recorded(*existing);
    }
    const auto config = sales_config(tx, org_id);
    const auto seller = repo::seller(tx, org_id, actor.user_id);
    const auto warehouse = sale_warehouse(tx, actor, seller, r.warehouse_id);
    const auto rules = line_rules(config, r, warehouse);

    const auto lines = price_lines(tx, org_id, r, rules);
    const auto totals = totals_of(lines, rules);
    // The difference is taken in both directions. With computed lines of 10000 cents, a sent total
    // of 10001 passes and 10002 is refused.
    if (std::max(totals.usd_cents - r.total_usd_cents, r.total_usd_cents - totals.usd_cents) > kTotalToleranceCents) {
        throw ValidationError("total", "El total de la venta (" + dollars_text(r.total_usd_cents) +
                                           ") no coincide con la suma de sus productos (" + dollars_text(totals.usd_cents) + ")");
    }
    // The payment is checked against the recomputed totals, not the sent ones, and with the
    // rounding setting from the warehouse rules.
    const auto paid = settle(r.pago, {totals.usd_cents, totals.bs_cents, r.rate_units, rules.bs_rounding});

    // A request is a replay whenever it carries an offline timestamp, with or without an offline
    // id.
    const bool replay = r.offline_timestamp.has_value();
    const auto at = common::format_utc(now);
    // A replay is dated at the earlier of its offline moment, in milliseconds, and now, so it is
    // never dated after it is recorded. created_at stays now.
    const auto fecha = replay ? common::format_utc(std::min(now, common::Instant(std::chrono::milliseconds(*r.offline_timestamp))))
                              : at;
    // The id exists before stock moves so that the ledger entries can point at this sale.
    const auto id = common::new_id();
    const auto below_zero = take_stock(tx, actor, lines, id, replay, at);
    // The number is drawn only after every stock change has succeeded.
    const auto numero = repo::next_number(tx, org_id);
    // No open session gives an empty string, which the document stores as null.
    const auto caja = repo::open_cash_session(tx, org_id, warehouse.id, r.caja_session_id).value_or("");
    // The customer record receives what this sale leaves owed: the whole total on credit, the
    // installments on a plan, and zero otherwise.
    const auto cliente_id = record_customer(tx, org_id, r, config, paid.pendiente_usd_cents, at);
    const auto estado = r.pago.estado;

    json::array items;
    for (const auto& line : lines) items.push_back(line.item);
    const auto warehouse_info = warehouse.id.empty() ? json::value(nullptr) : json::value(json::object{{"nombre", warehouse.nombre}});
    json::object doc{{"numero_venta", numero},
                     {"fecha", fecha},
                     {"estado", estado},
                     {"total", json::object{{"usd", common::from_cents(totals.usd_cents)}, {"bs", common::from_cents(totals.bs_cents)}}},
                     {"tasa_cambio", json::object{{"valor", static_cast<double>(r.rate_units) / common::kRateScale}, {"tasa", r.tasa}}},
                     {"fiscal", fiscal_json(totals, r.rate_units, rules.default_vat)},
                     {"items", std::move(items)},
                     {"cliente", customer_record(r)},
                     {"cliente_id", http::text_or_null(cliente_id)},
                     {"sin_cliente", r.sin_cliente},
                     {"usuario_creador", json::object{{"full_name", seller.full_name}, {"email", seller.email}}},
                     {"usuario_id", actor.user_id},
                     {"warehouse_id", http::text_or_null(warehouse.id)},
                     {"warehouse_info", warehouse_info},
                     {"caja_session_id", http::text_or_null(caja)},
                     {"custom_field_values", r.custom_field_values},
                     {"sale_images", json::value_from(r.sale_images)},
                     {"notas_venta", r.notas_venta},
                     {"offline", replay},
                     {"offline_id", http::text_or_null(r.offline_id)},
                     {"offline_timestamp", replay ? json::value(*r.offline_timestamp) : json::value(nullptr)},
                     {"requiere_revision", !below_zero.empty()},
                     {"created_at", at}};
    // The payment members are merged after the base fields, so a key present in both takes the
    // payment's value.
    for (const auto& [key, value] : paid.record) doc[key] = value;
    // The adjusted bolívar total is stored only when pricing flagged an adjustment.
    if (totals.bs_adjusted) doc["total_bs_ajustado"] = common::from_cents(totals.bs_cents);
    if (!r.referencia_pago.empty()) doc["referencia_pago"] = r.referencia_pago;
    if (!r.referencia_cashea.empty()) doc["referencia_cashea"] = r.referencia_cashea;
    if (!below_zero.empty()) {
        doc["revision"] = json::object{{"motivo", "stock_negativo"}, {"productos", json::value_from(below_zero)}};
    }

    repo::insert_sale(tx, org_id,
                      {.id = id,
                       .numero_venta = numero,
                       .fecha = fecha,
                       .estado = estado,
                       .metodo_pago = std::string(doc.at("metodo_pago").as_string()),
                       .total_usd_cents = totals.usd_cents,
                       .total_bs_cents = totals.bs_cents,
                       .pendiente_usd_cents = paid.pendiente_usd_cents,
                       .warehouse_id = warehouse.id,
                       .caja_session_id = caja,
                       .user_id = actor.user_id,
                       .cliente_id = cliente_id,
                       .offline_id = r.offline_id,
                       .offline_timestamp = r.offline_timestamp,
                       .requiere_revision = !below_zero.empty(),
                       .doc = doc},
                      at);
    // The id is set on the document only after insert_sale has received it, in the copy answered
    // to the caller.
    doc["_id"] = id;
    return doc;
}

}  // namespace negova::modules::ventas
