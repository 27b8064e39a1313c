/*
 * Product service: reads run inside db.read and writes inside db.write, so the checks and changes
 * of one call share one transaction. Create and update parse the body into a ProductRecord,
 * resolve its warehouse and store it through the repo. After that, every changed count is set
 * through the stock ledger instead of being written directly. Before writing, an update compares
 * the counts the editor loaded with the stored ones and answers a conflict when they differ. The
 * list joins a page from the repo with the warehouses, the column configuration and the cached
 * inventory totals.
 */
#include "modules/productos/productos_service.hpp"

#include "common/ids.hpp"
#include "common/json_text.hpp"
#include "common/money.hpp"
#include "common/quantity.hpp"
#include "common/search_text.hpp"
#include "common/time.hpp"
#include "common/validation.hpp"
#include "http/errors.hpp"
#include "modules/productos/stock_ledger.hpp"

#include <boost/json/array.hpp>

#include <algorithm>

namespace negova::modules::productos {
namespace {

namespace json = boost::json;
using http::ApiError;
using http::Errc;

// Absent, empty, and the texts all, null and undefined all mean no warehouse filter, so a client
// that sends a missing value as text still gets the whole organization.
bool means_every_warehouse(std::optional<std::string_view> w) {
    return !w || w->empty() || *w == "all" || *w == "null" || *w == "undefined";
}

// The default warehouse comes first, then the rest by name with the id breaking ties; each carries
// its product count from the cached totals.
json::array warehouses_json(db::Tx& tx, std::string_view org_id, const InventoryTotals& totals) {
    json::array out;
    for (const auto& r : tx.query("SELECT a._id, a.nombre, a.is_default FROM almacenes a WHERE a.org_id = $1"
                                  " ORDER BY a.is_default DESC, a.nombre, a._id",
                                  {std::string(org_id)}).rows) {
        out.push_back(json::object{{"_id", r.text(0)},
                                   {"nombre", r.text(1)},
                                   {"is_default", r.integer(2) != 0},
                                   {"product_count", totals.of(r.text(0)).productos}});
    }
    return out;
}

// The count of a list the totals already hold: every product, or one of the two filters alone.
std::optional<std::int64_t> known_total(const repo::ListFilter& f, const Summary& s) {
    // Returns nothing when the repo must count for itself: a search that still has text after
    // folding, or both filters at once, because the totals hold each filter's count only on its
    // own. Example: sin_costo alone gives s.sin_costo, while sin_costo with repetidos gives
    // nullopt.
    if (!common::fold_for_search(f.search).empty() || (f.sin_costo && f.repetidos)) return std::nullopt;
    if (f.sin_costo) return s.sin_costo;
    if (f.repetidos) return s.repetidos;
    return s.productos;
}

// Every count of the product as the record asks for it, through the ledger.
void apply_counts(db::Tx& tx, const http::Actor& actor, const std::string& id, const ProductRecord& wanted,
                  const ProductRecord* before, std::string_view motivo, std::string_view at) {
    // Starts aimed at the product itself with a zero delta; the target is switched below for each
    // variant and pack, and set_stock_level receives the wanted level.
    StockChange where{actor.org_id, {id, {}, {}}, 0, std::string(motivo), {}, actor.user_id, false};
    // On create (no before) the product's count is always written; on update it is written only
    // when it differs, so an edit that leaves stock alone adds no movement.
    if (!before || before->stock_milli != wanted.stock_milli) set_stock_level(tx, where, wanted.stock_milli, at);
    for (const auto& v : wanted.variantes) {
        const Variante* old = nullptr;
        if (before) {
            for (const auto& o : before->variantes) {
                if (o.id == v.id) old = &o;
            }
        }
        // An unchanged variant is skipped, and a new variant starting at zero writes nothing.
        if (old && old->stock_milli == v.stock_milli) continue;
        if (!old && v.stock_milli == 0) continue;
        where.target = {id, v.id, {}};
        set_stock_level(tx, where, v.stock_milli, at);
    }
    for (const auto& pack : wanted.presentaciones) {
        const Presentacion* old = nullptr;
        if (before) {
            for (const auto& o : before->presentaciones) {
                if (o.id == pack.id) old = &o;
            }
        }
        // Compares the optionals whole: a pack that had no own count and still has none is
        // skipped, as is a new pack without one. Any other difference, including going to none, is
        // set in the ledger.
        if ((old ? old->stock_propio_milli : std::nullopt) == pack.stock_propio_milli) continue;
        where.target = {id, {}, pack.id};
        set_stock_level(tx, where, pack.stock_propio_milli, at);
    }
}

// Packs about to be removed give their own count back to zero in the ledger first.
void clear_removed_packs(db::Tx& tx, const http::Actor& actor, const std::string& id, const ProductRecord& wanted,
                         const ProductRecord& before, std::string_view at) {
    // Called before repo::update drops the packs, so each removed pack with its own count gets a
    // ledger entry taking it away; kept packs and packs without a count are left alone.
    for (const auto& old : before.presentaciones) {
        const bool kept = std::any_of(wanted.presentaciones.begin(), wanted.presentaciones.end(),
                                      [&](const Presentacion& p) { return p.id == old.id; });
        if (kept || !old.stock_propio_milli) continue;
        // The level given is std::nullopt, not zero, so the pack ends with no own count.
        set_stock_level(tx, {actor.org_id, {id, {}, old.id}, 0, "ajuste", {}, actor.user_id, false}, std::nullopt, at);
    }
}

// The count the editor loaded, when it sends one: absent, none (null) or thousandths.
std::optional<std::optional<std::int64_t>> loaded_count(const json::object& entry, std::string_view key) {
    // Three outcomes: an outer nullopt when the key is absent (no check is made), an empty inner
    // optional for null, or the number in thousandths. Example: 2.5 becomes 2500. Any other type,
    // or a number to_milli rejects, is a validation error naming the key.
    const auto* v = entry.if_contains(key);
    if (!v) return std::nullopt;
    if (v->is_null()) return std::optional<std::int64_t>{};
    try {
        if (v->is_number()) return std::optional<std::int64_t>{common::to_milli(v->to_number<double>())};
    } catch (const common::MoneyError&) {
    }
    throw common::ValidationError(std::string(key), "El stock cargado no es un número válido");
}

[[noreturn]] void refuse_stale(const std::string& what, std::optional<std::int64_t> now) {
    // The current count goes into both the message and stock_actual in display units, or 0 when
    // there is none.
    const auto shown = now ? common::quantity_json(*now) : json::value(0);
    throw ApiError(Errc::conflict,
                   what + " cambió mientras lo editabas (ahora: " + common::json_text(shown) +
                       "). Recarga el producto para ver el stock actual antes de guardar.",
                   json::object{{"field", "stock"}, {"reason", "stale_stock"}, {"stock_actual", shown}});
}

// A stored count an entry of `list` (variants or packs) may set.
struct StoredCount {
    std::string id;
    // Quoted in the conflict message, for example: El stock de la variante "S".
    std::string label;  // as the refusal names it
    // The stored count to compare with the loaded one; empty for a pack without its own count.
    std::optional<std::int64_t> now;
};

// Only entries that send both the count key and an id are checked, against the stored entry with
// the same id; new entries and entries that omit the count pass. Example: variant s stored at 3
// and sent with stock 6 and stock_cargado 4 is refused, since 4 differs from 3.
void refuse_stale_entries(const json::object& body, std::string_view list, std::string_view count_key,
                          std::string_view loaded_key, const std::vector<StoredCount>& stored) {
    const auto* entries = body.if_contains(list);
    if (!entries || !entries->is_array()) return;
    for (const auto& item : entries->as_array()) {
        const auto* e = item.if_object();
        if (!e || !e->contains(count_key) || !e->contains("id")) continue;
        for (const auto& c : stored) {
            // Ids are compared as JSON values, so a numeric id in the body never matches a stored
            // string id.
            if (json::value(c.id) != e->at("id")) continue;
            if (auto loaded = loaded_count(*e, loaded_key); loaded && *loaded != c.now) refuse_stale(c.label, c.now);
        }
    }
}

// A count the person changed is written only when nobody moved it since the form loaded it
// (`stock_cargado`, `stock_propio_cargado`): a sale, purchase or transfer made meanwhile is
// never undone by saving the form.
void refuse_stale_counts(const json::object& body, const ProductRecord& stored) {
    // The product's own count is checked only when the body sends stock and also sends
    // stock_cargado.
    if (body.contains("stock")) {
        if (auto loaded = loaded_count(body, "stock_cargado"); loaded && *loaded != stored.stock_milli) {
            refuse_stale("El stock", stored.stock_milli);
        }
    }
    // The labels quote the name from each stored document.
    const auto named = [](const json::object& doc) { return "\"" + std::string(doc.at("nombre").as_string()) + "\""; };
    std::vector<StoredCount> variants, packs;
    for (const auto& v : stored.variantes) variants.push_back({v.id, "El stock de la variante " + named(v.doc), v.stock_milli});
    for (const auto& p : stored.presentaciones) {
        packs.push_back({p.id, "El stock propio de la presentación " + named(p.doc), p.stock_propio_milli});
    }
    refuse_stale_entries(body, "variantes", "stock", "stock_cargado", variants);
    refuse_stale_entries(body, "presentaciones", "stock_propio", "stock_propio_cargado", packs);
}

// An empty id means the organization's main warehouse, or a 422 when it has none. Any other id
// must name a warehouse of this organization, so one from another organization is refused as
// invalid input rather than not found.
std::string placement(db::Tx& tx, const std::string& org_id, const std::string& wanted) {
    if (wanted.empty()) {
        auto main = repo::main_warehouse(tx, org_id);
        if (!main) throw ApiError(Errc::invalid_input, "Crea un almacén antes de agregar productos");
        return *main;
    }
    if (!repo::warehouse_exists(tx, org_id, wanted)) {
        throw ApiError(Errc::invalid_input, "El almacén no existe en esta organización", json::object{{"field", "warehouse_id"}});
    }
    return wanted;
}

}  // namespace

// Every write goes through this before opening a transaction, so an account without an
// organization is refused with 403 and nothing is touched.
const std::string& writing_org(const http::Actor& actor) {
    if (actor.org_id.empty()) {
        throw ApiError(Errc::forbidden, "Necesitas pertenecer a una organización para gestionar el inventario");
    }
    return actor.org_id;
}

ListAnswer ProductosService::list(const http::Actor& actor, const ListQuery& q) {
    // per_page is capped at kMaxListPerPage; the tests send 5000 and get 2500 back.
    const auto page = common::parse_page(q.page, q.per_page, kMaxListPerPage);
    repo::ListFilter filter;
    filter.search = std::string(q.search.value_or(""));
    filter.sin_costo = q.sin_costo;
    filter.repetidos = q.repetidos;
    const auto sort_by = q.sort_by.value_or("nombre");
    // Any other sort is refused with 422 before a query runs, so only these two fixed choices
    // reach the repo.
    if (sort_by != "nombre" && sort_by != "categoria") {
        throw common::ValidationError("sort_by", "Solo se puede ordenar por nombre o categoria");
    }
    const auto sort_order = q.sort_order.value_or("asc");
    if (sort_order != "asc" && sort_order != "desc") {
        throw common::ValidationError("sort_order", "El orden debe ser asc o desc");
    }
    filter.by_categoria = sort_by == "categoria";
    filter.descending = sort_order == "desc";
    if (!means_every_warehouse(q.warehouse_id)) filter.warehouse_id = std::string(*q.warehouse_id);

    ListAnswer out;
    // An account with no organization gets an empty page, the default column configuration and a
    // zeroed summary without opening a transaction; the reply keeps the same shape as a real one.
    if (actor.org_id.empty()) {
        out.data = {{"products", json::array{}}, {"warehouses", json::array{}},
                    {"column_config", column_config_json(default_column_config())},
                    {"selected_warehouse_id", nullptr}, {"name_warehouse", nullptr},
                    {"valor_inventario", json::object{{"usd", 0}, {"deuda_proveedores_usd", 0}, {"productos_con_stock", 0},
                                                      {"productos_sin_costo", 0}, {"productos_repetidos", 0},
                                                      {"compras_pendientes", 0}}}};
        out.meta = common::page_meta(page, 0);
        return out;
    }
    ctx_.db.read([&](db::Tx& tx) {
        const auto totals = ctx_.inventory_totals->get(tx, actor.org_id);
        auto warehouses = warehouses_json(tx, actor.org_id, totals);
        json::value name = nullptr;
        // A requested warehouse must appear in the list just built for this organization;
        // otherwise the answer is 404.
        if (!filter.warehouse_id.empty()) {
            for (const auto& w : warehouses) {
                if (w.as_object().at("_id").as_string() == filter.warehouse_id) name = w.as_object().at("nombre");
            }
            if (name.is_null()) throw ApiError(Errc::not_found, "Almacén no encontrado");
        }
        // With no warehouse selected, totals.of receives an empty id.
        const auto sums = totals.of(filter.warehouse_id);
        // Passing the known total lets repo::list use the cached count instead of computing its
        // own when one applies.
        const auto found = repo::list(tx, actor.org_id, filter, page, known_total(filter, sums));
        json::array products;
        for (const auto& p : found.products) products.push_back(product_json(p.record, p.meta));
        // Supplier debts arrive with purchase invoices; until then there are none.
        out.data = {{"products", std::move(products)},
                    {"warehouses", std::move(warehouses)},
                    {"column_config", column_config_json(repo::column_config(tx, actor.org_id))},
                    {"selected_warehouse_id", filter.warehouse_id.empty() ? json::value(nullptr) : json::value(filter.warehouse_id)},
                    {"name_warehouse", name},
                    {"valor_inventario", json::object{{"usd", common::from_cents(sums.valor_usd_cents)},
                                                      {"deuda_proveedores_usd", 0},
                                                      {"productos_con_stock", sums.con_stock},
                                                      {"productos_sin_costo", sums.sin_costo},
                                                      {"productos_repetidos", sums.repetidos},
                                                      {"compras_pendientes", 0}}}};
        out.meta = common::page_meta(page, found.total);
    });
    return out;
}

boost::json::object ProductosService::get(const http::Actor& actor, std::string_view id) {
    return ctx_.db.read_value([&](db::Tx& tx) {
        // find is scoped by org_id, so another organization's product answers 404 like a missing
        // one.
        const auto p = repo::find(tx, actor.org_id, id);
        if (!p) throw ApiError(Errc::not_found, "Producto no encontrado");
        return product_json(p->record, p->meta);
    });
}

boost::json::object ProductosService::create(const http::Actor& actor, const boost::json::object& body) {
    const auto& org_id = writing_org(actor);
    return ctx_.db.write_value([&](db::Tx& tx) {
        const auto at = common::now_utc();
        repo::StoredProduct p;
        // nullptr as the stored record: there is nothing to merge with, and custom values are read
        // against the organization's configured columns.
        p.record = read_product(body, nullptr, repo::column_config(tx, org_id).custom_columns);
        p.record.warehouse_id = placement(tx, org_id, p.record.warehouse_id);
        p.meta = {common::new_id(), at, at};
        // A new product is its own link, so the copies copy_for_warehouse makes in other
        // warehouses share this id as their link_id.
        p.link_id = p.meta.id;
        repo::insert(tx, org_id, p, at);
        // Counts are written once the row exists, with the motivo inicial; the first test checks
        // that one movement results.
        apply_counts(tx, actor, p.meta.id, p.record, nullptr, "inicial", at);
        // Reloaded so the reply shows what the repo and ledger actually stored.
        const auto saved = repo::find(tx, org_id, p.meta.id);
        return product_json(saved->record, saved->meta);
    });
}

boost::json::object ProductosService::update(const http::Actor& actor, std::string_view id, const boost::json::object& body) {
    const auto& org_id = writing_org(actor);
    return ctx_.db.write_value([&](db::Tx& tx) {
        const auto at = common::now_utc();
        auto stored = repo::find(tx, org_id, id);
        if (!stored) throw ApiError(Errc::not_found, "Producto no encontrado");
        repo::StoredProduct p = *stored;
        // Passing the stored record lets read_product keep members the body leaves out.
        p.record = read_product(body, &stored->record, repo::column_config(tx, org_id).custom_columns);
        // Runs after parsing, so invalid data gives its 422 first, and before any write, so a
        // conflict leaves the product as it was.
        refuse_stale_counts(body, stored->record);
        // The warehouse is checked only when it changes, so an unrelated edit does not need it to
        // still resolve.
        if (p.record.warehouse_id != stored->record.warehouse_id) {
            p.record.warehouse_id = placement(tx, org_id, p.record.warehouse_id);
        }
        // Must precede repo::update, which stores the record without the removed packs.
        clear_removed_packs(tx, actor, p.meta.id, p.record, stored->record, at);
        repo::update(tx, org_id, p, at);
        // With the stored record given, apply_counts writes only counts that differ, each as an
        // ajuste movement.
        apply_counts(tx, actor, p.meta.id, p.record, &stored->record, "ajuste", at);
        const auto saved = repo::find(tx, org_id, id);
        return product_json(saved->record, saved->meta);
    });
}

void ProductosService::remove(const http::Actor& actor, std::string_view id) {
    const auto& org_id = writing_org(actor);
    ctx_.db.write([&](db::Tx& tx) {
        // soft_delete returning false covers a missing product, one of another organization, and
        // one already deleted; all three are 404.
        if (!repo::soft_delete(tx, org_id, id, common::now_utc())) throw ApiError(Errc::not_found, "Producto no encontrado");
    });
}

boost::json::object ProductosService::column_config(const http::Actor& actor) {
    if (actor.org_id.empty()) return column_config_json(default_column_config());
    return ctx_.db.read_value([&](db::Tx& tx) { return column_config_json(repo::column_config(tx, actor.org_id)); });
}

boost::json::object ProductosService::save_column_config(const http::Actor& actor, const boost::json::object& body) {
    const auto& org_id = writing_org(actor);
    return ctx_.db.write_value([&](db::Tx& tx) {
        const auto saved = repo::column_config(tx, org_id);
        const auto config = read_column_config(body, saved);
        // A saved column whose name is missing from the new configuration has its values purged.
        // Matching is by name only, so a renamed column loses its values.
        for (const auto& old : saved.custom_columns) {
            const bool kept = std::any_of(config.custom_columns.begin(), config.custom_columns.end(),
                                          [&](const CustomColumn& c) { return c.name == old.name; });
            if (!kept) repo::purge_custom_values(tx, org_id, old.name);
        }
        repo::save_column_config(tx, org_id, config, common::now_utc());
        return column_config_json(config);
    });
}

std::string ProductosService::copy_for_warehouse(db::Tx& tx, std::string_view org_id, const repo::StoredProduct& product,
                                                 std::string_view warehouse_id, std::string_view at) {
    // Reuses the copy already linked to this product in that warehouse, so repeated transfers
    // never create a second one.
    if (auto existing = repo::linked_copy(tx, org_id, product.link_id, warehouse_id)) return *existing;
    repo::StoredProduct copy = product;
    copy.meta = {common::new_id(), std::string(at), std::string(at)};
    copy.record.warehouse_id = std::string(warehouse_id);
    // The copy starts with no product count and zero for each variant; only packs that keep their
    // own count get zero, and the others stay without one.
    copy.record.stock_milli = std::nullopt;
    for (auto& v : copy.record.variantes) v.stock_milli = 0;
    for (auto& pack : copy.record.presentaciones) {
        if (pack.stock_propio_milli) pack.stock_propio_milli = 0;
    }
    // Inserted without a count; the transfer's movement gives it one.
    repo::insert(tx, org_id, copy, at);
    return copy.meta.id;
}

}  // namespace negova::modules::productos
