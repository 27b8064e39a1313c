/*
 * Turns the customer rows the repository answers into the point of sale's JSON, and reads typed
 * documents before looking them up. find_by_document and search_by_name each open their own read
 * transaction. record_purchase runs inside the caller's sale transaction instead: it first reads
 * the stored customer so its doc can be carried forward, merges the sale's remembered custom
 * values into it, and then hands the row to the repository upsert.
 */
#include "modules/clientes/clientes_service.hpp"

#include "common/search_text.hpp"
#include "common/validation.hpp"
#include "http/errors.hpp"
#include "modules/clientes/clientes_repo.hpp"

namespace negova::modules::clientes {
namespace {

namespace json = boost::json;
using http::ApiError;
using http::Errc;

// Copies the member when present, else answers `fallback`, so the JSON keeps the same shape for
// customers whose doc lacks descuentos or custom_field_values.
json::value member_or(const json::object& doc, std::string_view key, json::value fallback) {
    const auto* v = doc.if_contains(key);
    return v ? *v : fallback;
}

// The customer as the point of sale's lookups answer it.
json::object customer_json(const repo::Cliente& c) {
    // cedula_full is the written form: digits "123456789" under J give "J-12345678-9", while
    // cedula keeps the bare digits.
    return {{"_id", c.id},
            {"nombre", c.nombre},
            {"cedula_prefijo", c.documento.prefijo},
            {"cedula", c.documento.digits},
            {"cedula_full", documento_text(c.documento)},
            {"telefono_prefijo", c.telefono.prefijo},
            {"telefono", c.telefono.numero},
            {"email", c.email},
            {"descuentos", member_or(c.doc, "descuentos", json::array{})},
            {"custom_field_values", member_or(c.doc, "custom_field_values", json::object{})},
            {"cantidad_compras", c.cantidad_compras}};
}

}  // namespace

std::optional<json::object> ClientesService::find_by_document(const http::Actor& actor, std::string_view prefijo,
                                                              std::string_view cedula) {
    std::optional<Documento> documento;
    try {
        // Prefix and digits are read as one text, so "V" with "12345678" reads like "V12345678";
        // with no prefix, read_documento sets the letter to V.
        documento = read_documento("cedula", std::string(prefijo) + std::string(cedula));
    } catch (const common::ValidationError&) {
        // A letter outside VEPJG or a bad digit count answers not found rather than a 422, because
        // the point of sale asks on every document typed.
        return std::nullopt;
    }
    if (!documento || actor.org_id.empty()) return std::nullopt;
    // With no prefix typed, the letter passed is empty instead of the V read_documento assumed, so
    // by_document matches any letter (the oldest customer).
    const auto letter = prefijo.empty() ? std::string() : documento->prefijo;
    const auto found = ctx_.db.read_value(
        [&](db::Tx& tx) { return repo::by_document(tx, actor.org_id, letter, documento->digits); });
    if (!found) return std::nullopt;
    return customer_json(*found);
}

json::array ClientesService::search_by_name(const http::Actor& actor, std::string_view nombre) {
    const auto folded = common::fold_for_search(nombre);
    // Length is checked on the folded text, so it counts what is actually searched.
    if (folded.size() < 2) throw common::ValidationError("nombre", "Escribe al menos 2 caracteres para buscar");
    json::array out;
    // The length check comes first, so short input is refused even for an actor with no
    // organization.
    if (actor.org_id.empty()) return out;
    const auto found = ctx_.db.read_value(
        [&](db::Tx& tx) { return repo::by_name(tx, actor.org_id, folded, kMaxNameMatches); });
    for (const auto& c : found) out.push_back(customer_json(c));
    return out;
}

std::string ClientesService::record_purchase(db::Tx& tx, std::string_view org_id, const Compra& compra,
                                             std::string_view at) {
    // Read in the same transaction as the upsert; its doc is the base that the sale's remembered
    // values are merged onto.
    const auto stored = repo::by_document(tx, org_id, compra.documento.prefijo, compra.documento.digits);
    repo::Cliente c;
    c.documento = compra.documento;
    c.nombre = compra.nombre;
    c.telefono = split_telefono(compra.telefono);
    c.email = compra.email;
    c.deuda_usd_cents = compra.deuda_usd_cents;
    // The upsert replaces the stored doc with this one, so an existing customer's discounts and
    // earlier custom values survive only because they are copied here; a new one starts with an
    // empty descuentos list.
    c.doc = stored ? stored->doc : json::object{{"descuentos", json::array{}}};
    if (!compra.recordados.empty()) {
        // operator[] inserts a null member when absent; it, or any other non-object value, is
        // replaced by an empty object.
        auto& values = c.doc["custom_field_values"];
        if (!values.is_object()) values = json::object{};
        // Each value overwrites only its own id: cumple_1 from one sale and talla_2 from a later
        // one both remain.
        for (const auto& [id, value] : compra.recordados) values.as_object()[id] = value;
    }
    return repo::record_purchase(tx, org_id, c, at);
}

}  // namespace negova::modules::clientes
