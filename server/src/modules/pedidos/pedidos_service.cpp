/*
 * Validates hand-typed stock entries, decides which count each one adds to, and applies that
 * change through the stock ledger before storing the row, all inside one write transaction.
 * Listing returns a product's entries with weighted average unit costs. Removal pushes the stored
 * delta back through the ledger with the opposite sign, so the same count loses exactly what it
 * gained; a refusal from the ledger aborts the transaction and the row stays.
 */
#include "modules/pedidos/pedidos_service.hpp"

#include "common/ids.hpp"
#include "common/money.hpp"
#include "common/quantity.hpp"
#include "common/time.hpp"
#include "common/validation.hpp"
#include "http/errors.hpp"
#include "modules/productos/productos_repo.hpp"
#include "modules/productos/productos_service.hpp"
#include "modules/productos/stock_ledger.hpp"

#include <algorithm>
#include <cmath>

namespace negova::modules::pedidos {
namespace {

namespace json = boost::json;
using common::ValidationError;
using http::ApiError;
using http::Errc;

// A JSON null is treated exactly like a missing member.
const json::value* member(const json::object& body, std::string_view key) {
    const auto* v = body.if_contains(key);
    return v && !v->is_null() ? v : nullptr;
}

// Missing or null gives empty text, a non-string is refused, and anything else goes through
// optional_text with the length limit.
std::string text_of(const json::object& body, std::string_view key, std::size_t max_chars) {
    const auto* v = member(body, key);
    if (!v) return {};
    if (!v->is_string()) throw ValidationError(std::string(key), "Debe ser un texto");
    return common::optional_text(key, v->get_string(), max_chars);
}

// Zero is allowed; negatives, NaN and infinities are refused. Missing or null gives nullopt.
std::optional<double> number_of(const json::object& body, std::string_view key) {
    const auto* v = member(body, key);
    if (!v) return std::nullopt;
    if (!v->is_number()) throw ValidationError(std::string(key), "Debe ser un número");
    const double x = v->to_number<double>();
    if (!std::isfinite(x) || x < 0) throw ValidationError(std::string(key), "Debe ser un número mayor o igual a 0");
    return x;
}

// A missing cost becomes 0 micros, which weighted_average later reads as "no cost".
std::int64_t micros_of(const json::object& body, std::string_view key) {
    const auto x = number_of(body, key);
    try {
        return x ? common::to_micros(*x) : 0;
    } catch (const common::MoneyError&) {
        throw ValidationError(std::string(key), "El costo no es un monto válido");
    }
}

std::int64_t positive_milli(double x, std::string_view key, bool whole) {
    std::int64_t milli = 0;
    try {
        milli = common::to_milli(x);
    } catch (const common::MoneyError&) {
        throw ValidationError(std::string(key), "La cantidad no es válida");
    }
    if (milli <= 0) throw ValidationError(std::string(key), "La cantidad debe ser mayor a 0");
    if (whole && milli % common::kQuantityScale != 0) {
        throw ValidationError(std::string(key), "La cantidad debe ser un número entero");
    }
    return milli;
}

std::string day_of(const json::object& body, const std::string& today) {
    const auto day = text_of(body, "fecha_pedido", 10);
    // No date means the current business day.
    if (day.empty()) return today;
    try {
        // Called only so that a badly formed or impossible date (month 13) throws; the bounds it
        // returns are not used.
        common::business_day_bounds(day);
    } catch (const common::TimeError&) {
        throw ValidationError("fecha_pedido", "La fecha debe tener el formato AAAA-MM-DD");
    }
    // Plain string comparison is enough because both sides are YYYY-MM-DD.
    if (day > today) throw ValidationError("fecha_pedido", "La fecha no puede ser posterior a hoy");
    return day;
}

// Where the entry lands and how much it adds there: a variant, a pack that keeps its own count
// (counted in packs), or the product's own count (packs turned into base units).
void place(const productos::repo::StoredProduct& product, const json::object& body, repo::StockEntry& entry) {
    const auto& record = product.record;
    entry.variante_id = text_of(body, "variante_id", 64);
    entry.presentacion_id = text_of(body, "presentacion_id", 64);
    // An entry names at most one target: a variant or a pack, never both.
    if (!entry.variante_id.empty() && !entry.presentacion_id.empty()) {
        throw ValidationError("presentacion_id", "Elige una variante o una presentación, no ambas");
    }
    if (!entry.variante_id.empty()) {
        // Only active variants can receive stock; a pack is matched by id alone.
        const auto v = std::find_if(record.variantes.begin(), record.variantes.end(),
                                    [&](const auto& x) { return x.id == entry.variante_id && x.activa; });
        if (v == record.variantes.end()) throw ValidationError("variante_id", "La variante no existe en este producto");
    }
    const productos::Presentacion* pack = nullptr;
    if (!entry.presentacion_id.empty()) {
        const auto p = std::find_if(record.presentaciones.begin(), record.presentaciones.end(),
                                    [&](const auto& x) { return x.id == entry.presentacion_id; });
        if (p == record.presentaciones.end()) {
            throw ValidationError("presentacion_id", "La presentación no existe en este producto");
        }
        pack = &*p;
    }

    // A pack with factor 1 skips this branch and is booked as plain units. Example: bulto (factor
    // 20), 2 packs gives 2000 packs_milli and 40000 cantidad_milli; with no own count, delta is
    // 40000 and presentacion_id is cleared. Caja (factor 12, own count), 3 packs gives delta 3000
    // on the caja count and cantidad 36000.
    if (pack && pack->factor > 1) {
        const auto packs = number_of(body, "cantidad_presentaciones");
        if (!packs) throw ValidationError("cantidad_presentaciones", "Indica cuántas presentaciones entraron");
        const auto packs_milli = positive_milli(*packs, "cantidad_presentaciones", true);
        entry.cantidad_milli = packs_milli * pack->factor;
        const bool own_count = pack->stock_propio_milli.has_value();
        entry.delta_milli = own_count ? packs_milli : entry.cantidad_milli;
        if (!own_count) entry.presentacion_id.clear();
        const auto pack_usd = micros_of(body, "costo_presentacion_usd");
        const auto pack_bs = micros_of(body, "costo_presentacion_bs");
        // The unit cost is the pack cost divided by the factor, rounded half up (13.8 / 12 = 1.15;
        // 24 / 20 = 1.2). When the pack cost is zero or absent, the per-unit cost field is used
        // instead.
        entry.costo_usd_micros = pack_usd ? common::mul_div_half_up(pack_usd, 1, pack->factor) : micros_of(body, "costo_usd");
        entry.costo_bs_micros = pack_bs ? common::mul_div_half_up(pack_bs, 1, pack->factor) : micros_of(body, "costo_bs");
        entry.doc["presentacion_nombre"] = pack->doc.contains("nombre") ? pack->doc.at("nombre") : json::value("");
        entry.doc["factor_presentacion"] = pack->factor;
        entry.doc["cantidad_presentaciones"] = common::quantity_json(packs_milli);
        // The recorded pack cost is the one sent, or the unit cost times the factor when none was
        // sent.
        entry.doc["costo_presentacion_usd"] = common::from_micros(pack_usd ? pack_usd : entry.costo_usd_micros * pack->factor);
        entry.doc["costo_presentacion_bs"] = common::from_micros(pack_bs ? pack_bs : entry.costo_bs_micros * pack->factor);
        return;
    }
    entry.presentacion_id.clear();  // the base pack is the product's own count
    const auto cantidad = number_of(body, "cantidad");
    if (!cantidad) throw ValidationError("cantidad", "Indica la cantidad que entró");
    // Whole units are required unless the product is sold by weight.
    entry.cantidad_milli = positive_milli(*cantidad, "cantidad", !record.sold_by_weight);
    entry.delta_milli = entry.cantidad_milli;
    entry.costo_usd_micros = micros_of(body, "costo_usd");
    entry.costo_bs_micros = micros_of(body, "costo_bs");
}

// The doc members come first, so the column values overwrite any doc key of the same name. Empty
// ids are sent as null.
json::object entry_json(const repo::StockEntry& e) {
    json::object out = e.doc;
    out["_id"] = e.id;
    out["product_id"] = e.producto_id;
    out["fecha_pedido"] = e.fecha_pedido;
    out["cantidad"] = common::quantity_json(e.cantidad_milli);
    out["costo_usd"] = common::from_micros(e.costo_usd_micros);
    out["costo_bs"] = common::from_micros(e.costo_bs_micros);
    out["variante_id"] = e.variante_id.empty() ? json::value(nullptr) : json::value(e.variante_id);
    out["presentacion_id"] = e.presentacion_id.empty() ? json::value(nullptr) : json::value(e.presentacion_id);
    out["compra_id"] = e.compra_id.empty() ? json::value(nullptr) : json::value(e.compra_id);
    out["created_at"] = e.created_at;
    return out;
}

// Σ(quantity × unit cost) ÷ Σ quantity over the entries that carry a cost, in micro-units.
__extension__ using Wide = __int128;  // sums of quantity × cost pass 64 bits

// Entries whose cost is 0 or less are left out of both sums. Example: (30 × 1.00 + 40 × 1.20 + 36
// × 1.15) ÷ 106 = 119.4 ÷ 106 ≈ 1.126415 per unit.
double weighted_average(const std::vector<repo::StockEntry>& entries, std::int64_t repo::StockEntry::*cost) {
    Wide sum = 0, quantity = 0;
    for (const auto& e : entries) {
        if (e.*cost <= 0) continue;
        sum += static_cast<Wide>(e.cantidad_milli) * (e.*cost);
        quantity += e.cantidad_milli;
    }
    // With no costed entry the average is 0, which also avoids dividing by zero.
    if (quantity == 0) return 0;
    // Adding half the divisor before dividing rounds the non-negative quotient half up to a whole
    // micro.
    return common::from_micros(static_cast<std::int64_t>((2 * sum + quantity) / (2 * quantity)));
}

}  // namespace

// The ledger reason is "compra" when a purchase made the entry and "entrada" otherwise. The stock
// change is applied before the row is inserted, both in the caller's transaction.
void record_entry(db::Tx& tx, std::string_view org_id, std::string_view user_id, const repo::StockEntry& entry) {
    productos::StockChange change{std::string(org_id),
                                  {entry.producto_id, entry.variante_id, entry.presentacion_id},
                                  entry.delta_milli,
                                  entry.compra_id.empty() ? "entrada" : "compra",
                                  entry.id,
                                  std::string(user_id),
                                  false};
    productos::apply_stock_change(tx, change, entry.created_at);
    repo::insert(tx, org_id, entry);
}

json::object PedidosService::create(const http::Actor& actor, const json::object& body) {
    const auto& org_id = productos::writing_org(actor);
    // product_id is checked before any transaction is opened.
    const auto producto_id = text_of(body, "product_id", 64);
    if (producto_id.empty()) throw ValidationError("product_id", "Indica el producto");
    // A single timestamp serves as created_at, as the ledger time and as the source of the default
    // business day.
    const auto at = common::now_utc();
    return ctx_.db.write_value([&](db::Tx& tx) {
        const auto product = productos::repo::find(tx, org_id, producto_id);
        // Another organization's product is not found, so it answers 404.
        if (!product) throw ApiError(Errc::not_found, "Producto no encontrado");
        repo::StockEntry entry;
        entry.id = common::new_id();
        entry.producto_id = producto_id;
        entry.created_at = at;
        entry.fecha_pedido = day_of(body, common::business_day(common::parse_iso8601(at)));
        place(*product, body, entry);
        entry.doc["tasa_tipo"] = text_of(body, "tasa_tipo", 20);
        entry.doc["tasa_valor"] = number_of(body, "tasa_valor").value_or(0);
        entry.doc["proveedor"] = text_of(body, "proveedor", 200);
        const auto notas = text_of(body, "notas", 1000);
        // The literal text "None" is stored as empty notes.
        entry.doc["notas"] = notas == "None" ? "" : notas;
        record_entry(tx, org_id, actor.user_id, entry);
        return entry_json(entry);
    });
}

json::object PedidosService::list(const http::Actor& actor, std::string_view producto_id) {
    const auto& org_id = productos::writing_org(actor);
    if (producto_id.empty()) throw ValidationError("product_id", "Indica el producto");
    const auto entries = ctx_.db.read_value([&](db::Tx& tx) { return repo::for_product(tx, org_id, producto_id); });
    json::array pedidos;
    for (const auto& e : entries) pedidos.push_back(entry_json(e));
    return {{"pedidos", std::move(pedidos)},
            {"total", entries.size()},
            {"costo_promedio_usd", weighted_average(entries, &repo::StockEntry::costo_usd_micros)},
            {"costo_promedio_bs", weighted_average(entries, &repo::StockEntry::costo_bs_micros)}};
}

void PedidosService::remove(const http::Actor& actor, std::string_view id) {
    const auto& org_id = productos::writing_org(actor);
    const auto at = common::now_utc();
    ctx_.db.write([&](db::Tx& tx) {
        const auto entry = repo::find(tx, org_id, id);
        if (!entry) throw ApiError(Errc::not_found, "Entrada no encontrada");
        // Purchase entries are refused with 409, and the compra_id is included so the client can
        // open the invoice.
        if (!entry->compra_id.empty()) {
            throw ApiError(Errc::conflict,
                           "Esta entrada la generó una factura de compra: anúlala desde Compras y Facturas",
                           json::object{{"reason", "compra"}, {"compra_id", entry->compra_id}});
        }
        // The same target and the negated delta. If the count can no longer give that much back,
        // the ledger's refusal aborts the write and the row is kept.
        productos::StockChange back{std::string(org_id),
                                    {entry->producto_id, entry->variante_id, entry->presentacion_id},
                                    -entry->delta_milli,
                                    "anulacion",
                                    entry->id,
                                    actor.user_id,
                                    false};
        productos::apply_stock_change(tx, back, at);
        repo::remove(tx, org_id, id);
    });
}

}  // namespace negova::modules::pedidos
