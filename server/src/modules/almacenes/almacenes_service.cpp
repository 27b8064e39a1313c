/*
 * Runs warehouse management and stock transfers for one organization, each public method inside a
 * single `ctx_.db` read or write transaction. Writes resolve the organization through
 * `writing_org`, and reads by an actor with an empty `org_id` answer empty lists without touching
 * the database. Bodies are checked before the write transaction opens wherever the check needs no
 * stored data. A transfer flows from body checks, to the two warehouses and the product, to the
 * product's copy in the origin, to the stock checks, to a copy in the destination, to two ledger
 * changes sharing one transfer id, and finally to a history row. `warehouse_json` and
 * `transfer_json` shape every answer by laying the row's columns over its stored JSON doc.
 */
#include "modules/almacenes/almacenes_service.hpp"

#include "common/ids.hpp"
#include "common/json_text.hpp"
#include "common/money.hpp"
#include "common/quantity.hpp"
#include "common/time.hpp"
#include "common/validation.hpp"
#include "http/errors.hpp"
#include "modules/almacenes/almacenes_repo.hpp"
#include "modules/almacenes/warehouse_rules.hpp"
#include "modules/productos/productos_service.hpp"
#include "modules/productos/stock_ledger.hpp"

#include <boost/json/array.hpp>

#include <charconv>
#include <cmath>
#include <map>

namespace negova::modules::almacenes {
namespace {

namespace json = boost::json;
using http::ApiError;
using http::Errc;
using productos::writing_org;

// Starts from the stored doc and then writes the column values, so a doc member with a column's
// name is always overwritten by the column.
json::object warehouse_json(const repo::Warehouse& w) {
    json::object out = w.doc;
    // A missing icon, or a stored "box", is answered as "store".
    if (!out.contains("icon") || out.at("icon") == "box") out["icon"] = "store";
    // Fills absent free texts with "" so the client gets a string for each of these three keys.
    for (const auto key : {"descripcion", "direccion", "color"}) {
        if (!out.contains(key)) out[key] = "";
    }
    out["_id"] = w.id;
    out["nombre"] = w.nombre;
    out["is_default"] = w.is_default;
    out["product_count"] = w.product_count;
    out["created_at"] = w.created_at;
    out["updated_at"] = w.updated_at;
    return out;
}

// The lookup is scoped by `org_id`, so another organization's warehouse gets the same 404 as a
// missing one; the tests check this.
repo::Warehouse must_find(db::Tx& tx, std::string_view org_id, std::string_view id) {
    auto w = repo::find(tx, org_id, id);
    if (!w) throw ApiError(Errc::not_found, "Almacén no encontrado");
    return *w;
}

// A missing member and a non-string member both give "", so callers treat a wrongly typed value as
// absent.
std::string text_member(const json::object& body, std::string_view key) {
    const auto* v = body.if_contains(key);
    return v && v->is_string() ? std::string(v->as_string()) : std::string();
}

// The unit a quantity of the product reads in: its measure, its own unit name, else "uds".
std::string unit_of(const json::object& doc, bool sold_by_weight) {
    const auto* v = doc.if_contains(sold_by_weight ? "weight_unit" : "unidad_base");
    const std::string unit = v && v->is_string() ? std::string(v->as_string()) : "";
    // By weight with no `weight_unit` gives "kg"; otherwise a missing unit or "Unidad" gives
    // "uds", as in the test message "8 uds".
    if (sold_by_weight) return unit.empty() ? "kg" : unit;
    return unit.empty() || unit == "Unidad" ? "uds" : unit;
}

// Renders a scaled quantity the way it appears in JSON; for example, a whole 8 reads "8" in the
// error text.
std::string quantity_text(std::int64_t milli) { return common::json_text(common::quantity_json(milli)); }

// The doc carries the names, unit, note and destination id captured at transfer time; the columns
// are laid over it, and `tipo_item` is always "producto".
json::object transfer_json(const repo::Transfer& t) {
    json::object out = t.doc;
    out["_id"] = t.id;
    out["tipo_item"] = "producto";
    out["item_id"] = t.producto_id;
    out["from_warehouse_id"] = t.from_warehouse_id;
    out["to_warehouse_id"] = t.to_warehouse_id;
    out["cantidad"] = common::quantity_json(t.cantidad_milli);
    out["user_id"] = t.user_id;
    out["created_at"] = t.created_at;
    return out;
}

// Empty text gives `fallback`. A sign, stray characters, a negative value, or a number too big for
// int64 (which makes `from_chars` fail) gives a 422 naming the field. Values above `max` are
// clamped, so "500" with max 200 gives 200.
std::int64_t non_negative(std::string_view field, std::string_view text, std::int64_t fallback, std::int64_t max) {
    if (text.empty()) return fallback;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < 0) {
        throw common::ValidationError(std::string(field), "El parámetro " + std::string(field) + " debe ser un número entero");
    }
    return std::min(value, max);
}

}  // namespace

// Static, and it uses the caller's transaction, so the organization and its main warehouse are
// committed together. The warehouse is main, holds 0 products, and both timestamps are `at`.
void AlmacenesService::create_main(db::Tx& tx, std::string_view org_id, std::string_view at) {
    const repo::Warehouse main{common::new_id(), "Almacén Principal", true,
                               json::object{{"icon", "store"}, {"color", "#1ec6b6"}}, 0, std::string(at), std::string(at)};
    repo::insert(tx, org_id, main, at);
}

// The order of the list comes from `repo::list`; the tests expect the main warehouse first.
boost::json::object AlmacenesService::list(const http::Actor& actor) {
    json::array out;
    if (!actor.org_id.empty()) {
        ctx_.db.read([&](db::Tx& tx) {
            for (const auto& w : repo::list(tx, actor.org_id)) out.push_back(warehouse_json(w));
        });
    }
    return {{"warehouses", std::move(out)}};
}

boost::json::object AlmacenesService::get(const http::Actor& actor, std::string_view id) {
    return ctx_.db.read_value([&](db::Tx& tx) { return warehouse_json(must_find(tx, actor.org_id, id)); });
}

// `read_warehouse` gets an empty stored record, so every member comes from the body, and a bad
// body is refused before any write. The new warehouse is main only when the organization has none
// yet.
boost::json::object AlmacenesService::create(const http::Actor& actor, const boost::json::object& body) {
    const auto& org_id = writing_org(actor);
    const auto fields = read_warehouse(body, {});
    return ctx_.db.write_value([&](db::Tx& tx) {
        const auto at = common::now_utc();
        repo::Warehouse w{common::new_id(), fields.nombre, repo::count(tx, org_id) == 0, fields.doc, 0, at, at};
        repo::insert(tx, org_id, w, at);
        // Reads the row back so the answer carries the values the repository holds, such as
        // `product_count`.
        return warehouse_json(must_find(tx, org_id, w.id));
    });
}

boost::json::object AlmacenesService::update(const http::Actor& actor, std::string_view id, const boost::json::object& body) {
    const auto& org_id = writing_org(actor);
    const auto* make_main = body.if_contains("is_default");
    // Only a bool or null is accepted. Other types are refused before the transaction opens.
    if (make_main && !make_main->is_bool() && !make_main->is_null()) {
        throw common::ValidationError("is_default", "El campo is_default debe ser verdadero o falso");
    }
    return ctx_.db.write_value([&](db::Tx& tx) {
        const auto at = common::now_utc();
        auto w = must_find(tx, org_id, id);
        // Merges the body over the stored name and doc, so members not sent keep their values; the
        // test sends only `descripcion` and the colour stays.
        const auto fields = read_warehouse(body, {w.nombre, w.doc});
        w.nombre = fields.nombre;
        w.doc = fields.doc;
        // Only `true` on a warehouse that is not already main changes anything. The old main is
        // cleared before this row is saved as main, in the same transaction, so one main remains.
        // `false` is ignored.
        if (make_main && make_main->is_bool() && make_main->as_bool() && !w.is_default) {
            repo::clear_main(tx, org_id, at);
            w.is_default = true;
        }
        repo::update(tx, org_id, w, at);
        return warehouse_json(must_find(tx, org_id, id));
    });
}

void AlmacenesService::remove(const http::Actor& actor, std::string_view id) {
    const auto& org_id = writing_org(actor);
    ctx_.db.write([&](db::Tx& tx) {
        const auto w = must_find(tx, org_id, id);
        // Both refusals are checked on the row read in this transaction, before the delete.
        if (w.is_default) {
            throw ApiError(Errc::conflict, "No se puede eliminar el almacén principal. Elige otro como principal primero.");
        }
        if (w.product_count > 0) {
            throw ApiError(Errc::conflict, "No se puede eliminar un almacén con productos. Transfiérelos o elimínalos primero.");
        }
        repo::remove(tx, org_id, id);
    });
}

// Builds the transfer form data: all warehouses, plus one entry per product link with its stock in
// each warehouse. `locales` and `ingredientes` are always empty arrays, and the same shape is
// answered when the actor has no organization.
boost::json::object AlmacenesService::transfer_candidates(const http::Actor& actor) {
    json::array warehouses;
    json::array products;
    if (actor.org_id.empty()) {
        return {{"warehouses", std::move(warehouses)}, {"locales", json::array{}}, {"products", std::move(products)},
                {"ingredientes", json::array{}}};
    }
    ctx_.db.read([&](db::Tx& tx) {
        const auto all = repo::list(tx, actor.org_id);
        std::string main_id;
        for (const auto& w : all) {
            warehouses.push_back(warehouse_json(w));
            if (w.is_default) main_id = w.id;
        }
        // One item per product, whatever number of warehouses keep a copy of it.
        std::map<std::string, std::size_t> item_of_link;
        std::vector<json::object> items;
        std::vector<std::int64_t> totals;
        for (const auto& row : repo::stock_rows(tx, actor.org_id)) {
            // `items.size()` is the index the new item will take. A link seen again keeps the
            // index of its first row, so items keep the order in which links first appear.
            auto [it, added] = item_of_link.try_emplace(row.link_id, items.size());
            if (added) {
                const auto* categoria = row.doc.if_contains("categoria");
                items.push_back(json::object{{"_id", row.id},
                                             {"nombre", row.nombre},
                                             {"categoria", categoria && categoria->is_string() ? *categoria : json::value("")},
                                             {"unidad", unit_of(row.doc, row.sold_by_weight)},
                                             {"sold_by_weight", row.sold_by_weight},
                                             {"transferible", !row.own_counts},
                                             {"stocks_by_warehouse", json::object{}}});
                totals.push_back(0);
            }
            auto& item = items[it->second];
            // The item's `_id` is the copy in the main warehouse when there is one, whichever row
            // comes first; otherwise it stays the first row's id.
            if (row.warehouse_id == main_id) item["_id"] = row.id;
            // One copy with its own variant or presentation counts is enough to mark the whole
            // product as not transferable.
            if (row.own_counts) item["transferible"] = false;
            // A copy with no stock value counts as 0.
            const auto stock = row.stock_milli.value_or(0);
            item["stocks_by_warehouse"].as_object()[row.warehouse_id] = common::quantity_json(stock);
            // Sums every copy's stock; in the test, 7 in the main warehouse and 3 in the depot
            // give a `total_stock` of 10.
            totals[it->second] += stock;
        }
        for (std::size_t i = 0; i < items.size(); ++i) {
            items[i]["total_stock"] = common::quantity_json(totals[i]);
            products.push_back(std::move(items[i]));
        }
    });
    return {{"warehouses", std::move(warehouses)}, {"locales", json::array{}}, {"products", std::move(products)},
            {"ingredientes", json::array{}}};
}

boost::json::object AlmacenesService::transfer(const http::Actor& actor, const boost::json::object& body) {
    const auto& org_id = writing_org(actor);
    const auto tipo = text_member(body, "tipo_item");
    // An absent or empty `tipo_item` is taken as a product.
    if (!tipo.empty() && tipo != "producto") {
        throw ApiError(Errc::invalid_input, "Por ahora solo se transfieren productos entre almacenes",
                       json::object{{"field", "tipo_item"}});
    }
    const auto item_id = text_member(body, "item_id");
    if (item_id.empty()) throw common::ValidationError("item_id", "Selecciona el producto o insumo a transferir");
    const auto from = text_member(body, "from_warehouse_id");
    const auto to = text_member(body, "to_warehouse_id");
    if (from.empty() || to.empty()) throw common::ValidationError("from_warehouse_id", "Selecciona el almacén de origen y destino");
    if (from == to) throw common::ValidationError("to_warehouse_id", "El almacén de origen y destino no pueden ser iguales");
    // A missing or non-numeric `cantidad`, and any `MoneyError` from `to_milli`, both end as the
    // same 422.
    const auto* cantidad = body.if_contains("cantidad");
    std::int64_t milli = 0;
    try {
        if (!cantidad || !(cantidad->is_number())) throw common::MoneyError("no number");
        milli = common::to_milli(cantidad->to_number<double>());
    } catch (const common::MoneyError&) {
        throw common::ValidationError("cantidad", "Ingresa una cantidad válida mayor a 0");
    }
    // Zero and negative amounts are refused after scaling.
    if (milli <= 0) throw common::ValidationError("cantidad", "Ingresa una cantidad válida mayor a 0");
    // The note is optional and limited to 300 characters.
    const auto nota = common::optional_text("nota", text_member(body, "nota"), 300);

    return ctx_.db.write_value([&](db::Tx& tx) {
        const auto at = common::now_utc();
        // Both warehouses must belong to the organization; a foreign destination gives 404, as the
        // test shows.
        const auto from_w = must_find(tx, org_id, from);
        const auto to_w = must_find(tx, org_id, to);
        const auto item = productos::repo::find(tx, org_id, item_id);
        if (!item) throw ApiError(Errc::not_found, "Producto no encontrado");
        // `item_id` may name any copy of the product. If that copy is in the origin it is the
        // source; otherwise the copy in the origin is found through the shared `link_id`. This
        // lets the test send stock back by the copy's id.
        const auto source_id = item->record.warehouse_id == from ? std::optional(item->meta.id)
                                                                 : productos::repo::linked_copy(tx, org_id, item->link_id, from);
        const auto source = source_id ? productos::repo::find(tx, org_id, *source_id) : std::nullopt;
        // When the origin has no copy, the item's own record still supplies the unit and the
        // checks below.
        const auto& rec = source ? source->record : item->record;
        const auto unit = unit_of(rec.doc, rec.sold_by_weight);
        // Active variants, or an active presentation with its own stock, put the stock outside the
        // product record, so the transfer is refused with reason `own_counts`.
        const bool own_counts = rec.has_active_variants() ||
                                std::any_of(rec.presentaciones.begin(), rec.presentaciones.end(),
                                            [](const productos::Presentacion& p) { return p.activa && p.stock_propio_milli; });
        if (own_counts) {
            throw ApiError(Errc::invalid_input,
                           "Este producto lleva stock por variante o por presentación; ajusta cada una desde el editor del producto",
                           json::object{{"reason", "own_counts"}});
        }
        // Products not sold by weight move whole units only, so 1.5 of a unit product gives 422.
        if (!rec.sold_by_weight && milli % common::kQuantityScale != 0) {
            throw common::ValidationError("cantidad", "La cantidad debe ser un número entero para este producto");
        }
        // With no copy in the origin, `available` is 0, and since `milli` is already positive the
        // check below always throws. That is what keeps `*source` and `source->` further down from
        // being reached without a source.
        const auto available = source ? source->record.stock_milli.value_or(0) : 0;
        // Exactly the available stock is accepted; in the test, 8 against 7 is refused with the
        // message "(8 uds) ... (7 uds)", and 7 goes through.
        if (milli > available) {
            throw ApiError(Errc::invalid_input,
                           "La cantidad (" + quantity_text(milli) + " " + unit + ") supera el stock disponible en el origen (" +
                               quantity_text(available) + " " + unit + ")",
                           json::object{{"reason", "insufficient_stock"}});
        }
        // Gives the destination copy's id; the test shows a second transfer to the same warehouse
        // reusing the copy instead of making another.
        const auto target_id = productos::ProductosService::copy_for_warehouse(tx, org_id, *source, to, at);
        // One id ties together both ledger entries and the history row.
        const auto transfer_id = common::new_id();
        productos::StockChange out{org_id, {source->meta.id, {}, {}}, -milli, "transferencia", transfer_id, actor.user_id, false};
        // `left` and `arrived` are the stocks the ledger reports after each change, and they are
        // returned in the answer.
        const auto left = productos::apply_stock_change(tx, out, at);
        productos::StockChange in{org_id, {target_id, {}, {}}, milli, "transferencia", transfer_id, actor.user_id, false};
        const auto arrived = productos::apply_stock_change(tx, in, at);

        // The history row records the source copy as the product, and stores the names, unit, note
        // and user name as they are at this moment.
        repo::Transfer t{transfer_id, source->meta.id, from, to, milli, actor.user_id,
                         json::object{{"item_nombre", rec.nombre},
                                      {"unidad", unit},
                                      {"from_warehouse_nombre", from_w.nombre},
                                      {"to_warehouse_nombre", to_w.nombre},
                                      {"destino_producto_id", target_id},
                                      {"nota", nota},
                                      {"usuario_nombre", repo::user_name(tx, actor.user_id)}},
                         at};
        repo::insert_transfer(tx, org_id, t);
        return json::object{{"transferencia", transfer_json(t)},
                            {"origen", json::object{{"product_id", source->meta.id}, {"stock", common::quantity_json(left)}}},
                            {"destino", json::object{{"product_id", target_id}, {"stock", common::quantity_json(arrived)}}}};
    });
}

std::pair<boost::json::object, boost::json::object> AlmacenesService::history(const http::Actor& actor, std::string_view limit_text,
                                                                               std::string_view skip_text) {
    // The limit defaults to 50 and is kept within 1..200, so "0" gives 1. Skip defaults to 0 and
    // is capped at one billion.
    const auto limit = std::max<std::int64_t>(1, non_negative("limit", limit_text, 50, 200));
    const auto skip = non_negative("skip", skip_text, 0, 1'000'000'000);
    json::array rows;
    std::int64_t total = 0;
    if (!actor.org_id.empty()) {
        ctx_.db.read([&](db::Tx& tx) {
            for (const auto& t : repo::transfers(tx, actor.org_id, limit, skip)) rows.push_back(transfer_json(t));
            // The total counts every transfer of the organization regardless of limit and skip; in
            // the test that is 3 rows in all, with 2 returned.
            total = repo::transfer_count(tx, actor.org_id);
        });
    }
    // Answers the page of rows, and separately the paging values actually used, which are echoed
    // even when the actor has no organization.
    return {json::object{{"transferencias", std::move(rows)}}, json::object{{"total", total}, {"limit", limit}, {"skip", skip}}};
}

}  // namespace negova::modules::almacenes
