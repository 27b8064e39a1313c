/*
 * Reads a product body sent by the editor into a ProductRecord and turns a record back into the
 * JSON it answers with. read_product merges the body with the stored record: each member comes
 * from the body when sent, otherwise from the stored record as product_json renders it, so an edit
 * may send only what changed. Prices and costs become integers in cents and micros, and stocks
 * become thousandths. Packs, variants, modifiers, table-driven members and custom columns each
 * have a reader that throws ValidationError with a Spanish message at the first problem. Stored
 * stock counts survive unless the body names them, and variants dropped from a list stay as
 * inactive entries.
 */
#include "modules/productos/product_record.hpp"

#include "common/ids.hpp"
#include "common/json_text.hpp"
#include "common/money.hpp"
#include "common/quantity.hpp"
#include "common/search_text.hpp"
#include "common/validation.hpp"
#include "modules/productos/code_checks.hpp"

#include <boost/json/array.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <map>
#include <set>

namespace negova::modules::productos {
namespace {

namespace json = boost::json;
using common::ValidationError;

// Availability modes; read_product refuses sent stock above zero for every mode except "stock".
constexpr std::array<std::string_view, 5> kModes = {"stock", "unlimited", "on_demand", "service", "quote"};
constexpr std::array<std::string_view, 3> kPreparation = {"cocina", "barra", "reventa"};
// These limits are repeated as numbers inside the refusal messages below, so a change must update
// both.
constexpr std::size_t kMaxPresentaciones = 50;
constexpr std::size_t kMaxVariantes = 500;
constexpr std::size_t kMaxVolumePrices = 20;
constexpr std::size_t kMaxImages = 5;

// Marked noreturn so readers such as amount may end in a catch block without a return.
[[noreturn]] void refuse(std::string_view field, std::string message) {
    throw ValidationError(std::string(field), std::move(message));
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Booleans and numeric strings are not numbers here.
bool is_number(const json::value& v) { return v.is_double() || v.is_int64() || v.is_uint64(); }
double number_of(const json::value& v) { return v.to_number<double>(); }

const json::value* member(const json::object& body, std::string_view key) {
    const auto* v = body.if_contains(key);
    return v;
}

// Text members: trimmed, valid UTF-8, bounded; null or absent is empty.
std::string text_of(const json::value* v, std::string_view field, std::size_t max_chars) {
    // Absent or null gives empty text. A number is accepted and read as its JSON text, so a
    // barcode sent as 7501234 becomes "7501234". Booleans, arrays and objects are refused.
    if (!v || v->is_null()) return {};
    if (is_number(*v)) return common::optional_text(field, common::json_text(*v), max_chars);
    if (!v->is_string()) refuse(field, "El campo " + std::string(field) + " debe ser un texto");
    return common::optional_text(field, v->as_string(), max_chars);
}

bool bool_of(const json::value* v, std::string_view field, bool fallback) {
    // Absent or null takes the fallback; a string such as "true" is refused.
    if (!v || v->is_null()) return fallback;
    if (!v->is_bool()) refuse(field, "El campo " + std::string(field) + " debe ser verdadero o falso");
    return v->as_bool();
}

std::optional<double> number_or_none(const json::value* v, std::string_view field, std::string_view message) {
    if (!v || v->is_null()) return std::nullopt;
    if (!is_number(*v)) refuse(field, std::string(message));
    const double x = number_of(*v);
    // The same message is used for a wrong type and for a value that is not finite.
    if (!std::isfinite(x)) refuse(field, std::string(message));
    return x;
}

// A price or cost at least 0, scaled to `decimals`.
std::optional<std::int64_t> amount(const json::value* v, std::string_view field, std::string_view message, int decimals) {
    // Absent or null stays empty; a negative value or a failed conversion gets the field's own
    // message.
    const auto x = number_or_none(v, field, message);
    if (!x) return std::nullopt;
    if (*x < 0) refuse(field, std::string(message));
    try {
        return common::to_scaled(*x, decimals);
    } catch (const common::MoneyError&) {
        // refuse always throws, so control never leaves this catch block.
        refuse(field, std::string(message));
    }
}

json::value money_json(std::int64_t cents) { return common::from_cents(cents); }
json::value cost_json(std::optional<std::int64_t> micros) {
    return micros ? json::value(common::from_micros(*micros)) : json::value(nullptr);
}

// A stock or quantity: at least 0, whole unless the product is sold by measure.
std::optional<std::int64_t> quantity(const json::value* v, std::string_view field, std::string_view message, bool decimals) {
    // A failed conversion to thousandths is reported with the caller's message.
    const auto x = number_or_none(v, field, message);
    if (!x) return std::nullopt;
    if (*x < 0) refuse(field, std::string(message));
    std::int64_t milli = 0;
    try {
        milli = common::to_milli(*x);
    } catch (const common::MoneyError&) {
        refuse(field, std::string(message));
    }
    // Without decimals the thousandths must make whole units, so 2.5 is refused for a product sold
    // by the unit.
    if (!decimals && milli % common::kQuantityScale != 0) refuse(field, std::string(message));
    return milli;
}

std::int64_t whole(const json::value* v, std::string_view field, std::string_view message, std::int64_t min) {
    const auto x = number_or_none(v, field, message);
    // Absent also fails here, unlike the other readers, and so do fractions and values outside
    // min..1e9. A pack factor of 2.5 or 1 is refused.
    if (!x || *x != std::floor(*x) || *x < static_cast<double>(min) || *x > 1e9) refuse(field, std::string(message));
    return static_cast<std::int64_t>(*x);
}

// Removes whitespace anywhere and uppercases ASCII, so " ab 12 " becomes "AB12".
std::string upper_no_spaces(std::string text) {
    std::string out;
    for (const unsigned char c : text) {
        if (!std::isspace(c)) out += static_cast<char>(std::toupper(c));
    }
    return out;
}

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

const json::array* array_or_none(const json::value* v, std::string_view field) {
    // Absent or null means no list, and callers treat that as empty.
    if (!v || v->is_null()) return nullptr;
    if (!v->is_array()) refuse(field, "El campo " + std::string(field) + " debe ser una lista");
    return &v->as_array();
}

const json::object& object_in(const json::value& v, std::string_view field) {
    if (!v.is_object()) refuse(field, "Cada elemento de " + std::string(field) + " debe ser un objeto");
    return v.as_object();
}

std::string id_or_new(const json::object& entry, std::string_view field) {
    // An absent or empty id gets a fresh one; a numeric id is kept as its text.
    auto id = text_of(member(entry, "id"), field, 64);
    return id.empty() ? common::new_id() : id;
}

json::array volume_prices(const json::value* v, std::string_view field) {
    json::array out;
    const auto* list = array_or_none(v, field);
    if (!list) return out;
    // The tier limit is checked before any tier is read.
    if (list->size() > kMaxVolumePrices) refuse(field, "Se admiten como máximo 20 precios por volumen");
    std::vector<json::object> tiers;
    for (const auto& item : *list) {
        const auto& e = object_in(item, field);
        const auto min = whole(member(e, "cantidad_minima"), field,
                               "La cantidad mínima de un precio por volumen debe ser un número entero mayor a 0", 1);
        const std::string message = "Los precios por volumen deben ser números válidos";
        // Each tier needs a whole minimum of at least 1. Absent prices become 0, and the label is
        // stored only when not empty.
        json::object tier{{"cantidad_minima", min},
                          {"precio_usd", money_json(amount(member(e, "precio_usd"), field, message, 2).value_or(0))},
                          {"precio_bs", money_json(amount(member(e, "precio_bs"), field, message, 2).value_or(0))}};
        if (auto label = text_of(member(e, "etiqueta"), field, 50); !label.empty()) tier["etiqueta"] = label;
        tiers.push_back(std::move(tier));
    }
    // stable_sort keeps input order among equal minimums: minimums 10, 5, 10 come out as 5, 10,
    // 10, with the two 10s in their sent order. Repeated minimums are not refused.
    std::stable_sort(tiers.begin(), tiers.end(), [](const json::object& a, const json::object& b) {
        return a.at("cantidad_minima").as_int64() < b.at("cantidad_minima").as_int64();
    });
    for (auto& t : tiers) out.push_back(std::move(t));
    return out;
}

// The base pack follows the product's own unit and prices; the other packs are checked as the
// editor checks them, in order, first failure wins.
std::vector<Presentacion> read_presentaciones(const json::array* list, const ProductRecord& p, std::string_view unidad_base) {
    const std::string field = "presentaciones";
    if (list && list->size() > kMaxPresentaciones) refuse(field, "Se admiten como máximo 50 presentaciones");
    std::vector<Presentacion> out;
    json::object base_doc;
    std::vector<const json::object*> others;
    bool base_seen = false;
    if (list) {
        for (const auto& item : *list) {
            const auto& e = object_in(item, field);
            const auto* factor = member(e, "factor");
            // Only the first entry whose factor equals 1 becomes the base source. A second
            // factor-1 entry is read as an ordinary pack and then fails its factor-of-2 check.
            const bool is_base = !base_seen && factor && is_number(*factor) && number_of(*factor) == 1;
            if (is_base) {
                base_seen = true;
                base_doc = e;
            } else {
                others.push_back(&e);
            }
        }
    }
    // The base unit's name is reserved, compared in lower case, so no other pack may be called
    // "unidad" when the base unit is "Unidad".
    std::set<std::string> names{lower(unidad_base)};
    std::set<std::string> codes;
    // The stored code is barcode_externo when present, else barcode, else qr_interno with spaces
    // removed and uppercased. Codes are compared without case across every pack including the
    // base, and the first repeat refuses the body. The object is only read.
    const auto codes_of = [&](json::object& doc, std::string_view name) {
        auto externo = upper_no_spaces(text_of(member(doc, "barcode_externo"), field, 64));
        auto qr = text_of(member(doc, "qr_interno"), field, 200);
        auto code = upper_no_spaces(text_of(member(doc, "barcode"), field, 200));
        if (!externo.empty()) code = externo;
        if (code.empty()) code = upper_no_spaces(qr);
        if (!code.empty() && !codes.insert(lower(code)).second) {
            refuse(field, "La presentación " + quoted(name) + " repite un código ya usado en este producto");
        }
        json::object out_doc;
        if (!code.empty()) out_doc["barcode"] = code;
        if (!externo.empty()) out_doc["barcode_externo"] = externo;
        if (!qr.empty()) out_doc["qr_interno"] = qr;
        return out_doc;
    };

    {
        // The base pack always exists, takes its prices from the product and always has the id
        // "unidad". When no factor-1 entry was sent, it has no codes or volume tiers.
        Presentacion base;
        base.id = "unidad";
        base.factor = 1;
        base.activa = true;
        base.precio_usd_cents = p.precio_usd_cents;
        base.doc = codes_of(base_doc, unidad_base);
        base.doc["id"] = "unidad";
        base.doc["nombre"] = std::string(unidad_base);
        base.doc["factor"] = 1;
        base.doc["precio_usd"] = money_json(p.precio_usd_cents);
        base.doc["precio_bs"] = money_json(p.precio_bs_cents);
        base.doc["activa"] = true;
        if (auto tiers = volume_prices(member(base_doc, "precios_volumen"), field); !tiers.empty()) {
            base.doc["precios_volumen"] = std::move(tiers);
        }
        out.push_back(std::move(base));
    }

    for (const auto* e : others) {
        const auto name = text_of(member(*e, "nombre"), field, 100);
        if (name.empty()) refuse(field, "Cada presentación debe tener un nombre");
        const std::string prefix = "La presentación " + quoted(name);
        // Names are compared in lower case against the base unit and earlier packs, and the first
        // repeat is refused.
        if (!names.insert(lower(name)).second) refuse(field, prefix + " está repetida");
        Presentacion pack;
        pack.id = id_or_new(*e, field);
        // "unidad" belongs to the base pack, so a sent pack using it gets a new id.
        if (pack.id == "unidad") pack.id = common::new_id();
        pack.factor = whole(member(*e, "factor"), field, prefix + " debe tener factor entero mayor a 1", 2);
        const auto usd = amount(member(*e, "precio_usd"), field, prefix + " debe tener un precio USD válido", 2);
        // Packs other than the base must have both prices above zero; the base may carry the
        // product's zero prices.
        if (!usd || *usd <= 0) refuse(field, prefix + " debe tener un precio USD válido");
        const auto bs = amount(member(*e, "precio_bs"), field, prefix + " debe tener un precio Bs válido", 2);
        if (!bs || *bs <= 0) refuse(field, prefix + " debe tener un precio Bs válido");
        pack.precio_usd_cents = *usd;
        pack.activa = bool_of(member(*e, "activa"), field, true);
        // A pack's own stock must be whole even when the product is sold by weight, because
        // decimals is false here.
        pack.stock_propio_milli = quantity(member(*e, "stock_propio"), field,
                                           prefix + " debe tener un stock propio entero mayor o igual a 0", false);
        // codes_of takes a non-const object, so it is handed a copy of the entry.
        auto copy = *e;
        pack.doc = codes_of(copy, name);
        pack.doc["id"] = pack.id;
        pack.doc["nombre"] = name;
        pack.doc["factor"] = pack.factor;
        pack.doc["precio_usd"] = money_json(*usd);
        pack.doc["precio_bs"] = money_json(*bs);
        pack.doc["activa"] = pack.activa;
        if (auto tiers = volume_prices(member(*e, "precios_volumen"), field); !tiers.empty()) {
            pack.doc["precios_volumen"] = std::move(tiers);
        }
        const std::string cost_message = prefix + " debe tener costos válidos";
        // Pack costs are optional and stored at six decimals, only when sent.
        if (auto c = amount(member(*e, "costo_usd"), field, cost_message, 6)) pack.doc["costo_usd"] = common::from_micros(*c);
        if (auto c = amount(member(*e, "costo_bs"), field, cost_message, 6)) pack.doc["costo_bs"] = common::from_micros(*c);
        out.push_back(std::move(pack));
    }
    return out;
}

Variante read_variante(const json::object& e, bool sold_by_weight) {
    const std::string field = "variantes";
    Variante v;
    v.id = id_or_new(e, field);
    // Active defaults to true; an inactive variant may have no name.
    v.activa = bool_of(member(e, "activa"), field, true);
    const auto name = text_of(member(e, "nombre"), field, 200);
    if (v.activa && name.empty()) refuse(field, "Cada variante debe tener un nombre");
    const std::string prefix = "La variante " + quoted(name);
    // Variant prices are optional, and a missing one stays null in the variant's document.
    const auto usd = amount(member(e, "precio_usd"), field, prefix + " debe tener un precio USD válido", 2);
    const auto bs = amount(member(e, "precio_bs"), field, prefix + " debe tener un precio Bs válido", 2);
    v.precio_usd_cents = usd;
    // Decimals are allowed only when the product is sold by weight, and absent stock counts as 0.
    v.stock_milli = quantity(member(e, "stock"), field,
                             prefix + " debe tener un stock" + (sold_by_weight ? "" : " entero") + " mayor o igual a 0",
                             sold_by_weight)
                        .value_or(0);
    json::object attrs;
    if (const auto* a = member(e, "atributos"); a && !a->is_null()) {
        if (!a->is_object()) refuse(field, prefix + " tiene atributos no válidos");
        for (const auto& [key, value] : a->as_object()) {
            // Attribute keys must be non-empty text of at most 100 characters; values are read as
            // text of the same bound.
            attrs[common::required_text(field, key, 100)] = text_of(&value, field, 100);
        }
    }
    v.doc = {{"id", v.id},
             {"nombre", name},
             {"atributos", std::move(attrs)},
             {"precio_usd", usd ? money_json(*usd) : json::value(nullptr)},
             {"precio_bs", bs ? money_json(*bs) : json::value(nullptr)},
             {"activa", v.activa}};
    const std::string cost_message = prefix + " debe tener costos válidos";
    if (auto c = amount(member(e, "costo_usd"), field, cost_message, 6)) v.doc["costo_usd"] = common::from_micros(*c);
    if (auto c = amount(member(e, "costo_bs"), field, cost_message, 6)) v.doc["costo_bs"] = common::from_micros(*c);
    // The variant barcode is uppercased with spaces removed, like the product's own, and stored
    // only when not empty.
    if (auto code = upper_no_spaces(text_of(member(e, "barcode"), field, 64)); !code.empty()) v.doc["barcode"] = code;
    if (auto qr = text_of(member(e, "qr_interno"), field, 200); !qr.empty()) v.doc["qr_interno"] = qr;
    return v;
}

// Once saved, a variant is never deleted: left out of a new list, it stays inactive with prices
// and stock 0, so past sales can still name it.
std::vector<Variante> read_variantes(const json::array& list, const ProductRecord* stored, bool sold_by_weight) {
    // The limit applies to the sent list only; stored variants appended below are not counted.
    if (list.size() > kMaxVariantes) refuse("variantes", "Se admiten como máximo 500 variantes");
    std::vector<Variante> out;
    std::set<std::string> ids;
    std::set<std::string> active_names;
    for (const auto& item : list) {
        auto v = read_variante(object_in(item, "variantes"), sold_by_weight);
        // Sent ids must be unique; entries without an id receive a new one.
        if (!ids.insert(v.id).second) refuse("variantes", "Dos variantes tienen el mismo identificador");
        // Only active variants need distinct names, compared in lower case, so an inactive entry
        // may repeat an active one's name.
        if (v.activa && !active_names.insert(lower(v.doc.at("nombre").as_string())).second) {
            refuse("variantes", "La variante " + quoted(v.doc.at("nombre").as_string()) + " está repetida");
        }
        out.push_back(std::move(v));
    }
    if (stored) {
        // Example: stored A and B with only A sent gives A as sent, then B inactive with prices
        // and stock 0 and its codes and attributes kept.
        for (const auto& old : stored->variantes) {
            if (ids.contains(old.id)) continue;
            Variante kept = old;
            kept.activa = false;
            kept.precio_usd_cents = 0;
            kept.stock_milli = 0;
            kept.doc["activa"] = false;
            kept.doc["precio_usd"] = 0;
            kept.doc["precio_bs"] = 0;
            out.push_back(std::move(kept));
        }
    }
    return out;
}

// Declared ahead because options read their sub-groups through it.
json::array modifier_groups(const json::value* v, std::string_view field, bool nested);

json::object modifier_option(const json::object& e, std::string_view field, bool nested) {
    const std::string message = "Los precios extra de los modificadores deben ser números válidos";
    // The USD extra is computed once so the optional precio_extra member below can carry the same
    // amount.
    const auto usd = amount(member(e, "precio_extra_usd"), field, message, 2).value_or(0);
    json::object out{{"nombre", text_of(member(e, "nombre"), field, 100)},
                     {"precio_extra_usd", money_json(usd)},
                     {"precio_extra_bs", money_json(amount(member(e, "precio_extra_bs"), field, message, 2).value_or(0))}};
    // precio_extra appears in the answer only when the option sent it, and then holds the USD
    // amount.
    if (member(e, "precio_extra")) out["precio_extra"] = money_json(usd);
    const auto linked = text_of(member(e, "producto_asociado_id"), field, 64);
    out["producto_asociado_id"] = linked.empty() ? json::value(nullptr) : json::value(linked);
    // Only the top level reads sub-groups, and it always stores an array, possibly empty. Options
    // inside a sub-group have no such member.
    if (!nested) out["sub_modificadores"] = modifier_groups(member(e, "sub_modificadores"), field, true);
    return out;
}

// Groups of add-ons; options without a name are dropped, sub-groups have no further level.
json::array modifier_groups(const json::value* v, std::string_view field, bool nested) {
    json::array out;
    const auto* list = array_or_none(v, field);
    if (!list) return out;
    if (list->size() > 50) refuse(field, "Se admiten como máximo 50 grupos de modificadores");
    for (const auto& item : *list) {
        const auto& g = object_in(item, field);
        const bool multiple = bool_of(member(g, "multiple"), field, false);
        json::object group{{"nombre", text_of(member(g, "nombre"), field, 100)},
                           {"obligatorio", bool_of(member(g, "obligatorio"), field, false)},
                           {"multiple", multiple}};
        const auto max = number_or_none(member(g, "maximo_opciones"), field, "El máximo de opciones debe ser un número");
        // Kept only for groups allowing several choices with a maximum of at least 1, truncated to
        // an integer (2.7 becomes 2); otherwise null.
        group["maximo_opciones"] = (multiple && max && *max >= 1) ? json::value(static_cast<std::int64_t>(*max)) : json::value(nullptr);
        for (const auto key : {"min_selecciones", "max_selecciones"}) {
            if (auto n = number_or_none(member(g, key), field, "Las selecciones deben ser números")) {
                // Floored and clamped at 0, so -1 is stored as 0 and 2.9 as 2. An absent value is
                // left out of the group.
                group[key] = static_cast<std::int64_t>(std::max(0.0, std::floor(*n)));
            }
        }
        json::array options;
        if (const auto* opts = array_or_none(member(g, "opciones"), field)) {
            if (opts->size() > 100) refuse(field, "Se admiten como máximo 100 opciones por grupo");
            for (const auto& o : *opts) {
                auto option = modifier_option(object_in(o, field), field, nested);
                // Options without a name are dropped only after their prices were checked, so a
                // bad price still refuses the body.
                if (!option.at("nombre").as_string().empty()) options.push_back(std::move(option));
            }
        }
        group["opciones"] = std::move(options);
        out.push_back(std::move(group));
    }
    return out;
}

json::array additional_prices(const json::value* v) {
    const std::string field = "precios_adicionales";
    json::array out;
    const auto* list = array_or_none(v, field);
    if (!list) return out;
    if (list->size() > 20) refuse(field, "Se admiten como máximo 20 precios adicionales");
    for (const auto& item : *list) {
        const auto& e = object_in(item, field);
        const auto name = text_of(member(e, "nombre"), field, 50);
        if (name.empty()) refuse(field, "Cada precio adicional debe tener un nombre");
        const std::string message = "El precio adicional " + quoted(name) + " debe ser un número válido";
        const auto usd = amount(member(e, "precio_usd"), field, message, 2).value_or(0);
        const auto bs = amount(member(e, "precio_bs"), field, message, 2).value_or(0);
        // At least one of the two prices must be above zero; either may be 0 or absent.
        if (usd <= 0 && bs <= 0) refuse(field, "El precio adicional " + quoted(name) + " debe tener un precio mayor a 0");
        out.push_back(json::object{{"id", id_or_new(e, field)}, {"nombre", name}, {"precio_usd", money_json(usd)},
                                   {"precio_bs", money_json(bs)}});
    }
    return out;
}

json::object characteristics(const json::value* v) {
    json::object out;
    if (!v || v->is_null()) return out;
    if (!v->is_object()) refuse("caracteristicas", "Las características deben ser pares de nombre y valor");
    if (v->as_object().size() > 50) refuse("caracteristicas", "Se admiten como máximo 50 características");
    // Characteristics with an empty name are dropped; values are text of at most 500 characters.
    for (const auto& [key, value] : v->as_object()) {
        const auto name = common::optional_text("caracteristicas", key, 100);
        if (!name.empty()) out[name] = text_of(&value, "caracteristicas", 500);
    }
    return out;
}

json::value images(const json::value* v) {
    json::array out;
    const auto* list = array_or_none(v, "imagenes");
    if (!list) return out;
    if (list->size() > kMaxImages) refuse("imagenes", "Se admiten como máximo 5 imágenes por producto");
    for (const auto& item : *list) {
        // Items pass through text_of, so a number is turned into text and then fails the address
        // test.
        const auto url = text_of(&item, "imagenes", 2048);
        if (!is_web_address(url)) refuse("imagenes", "Cada imagen debe ser una dirección http o https");
        out.push_back(json::string(url));
    }
    return out;
}

std::string purchase_date(const json::value* v) {
    const auto text = text_of(v, "fecha_compra", 40);
    if (text.empty()) return text;
    // Only the pattern of digits and dashes in the first ten characters is tested.
    const bool shaped = text.size() >= 10 && std::isdigit(static_cast<unsigned char>(text[0])) && text[4] == '-' &&
                        text[7] == '-' && std::all_of(text.begin(), text.begin() + 4, [](unsigned char c) { return std::isdigit(c); }) &&
                        std::isdigit(static_cast<unsigned char>(text[5])) && std::isdigit(static_cast<unsigned char>(text[6])) &&
                        std::isdigit(static_cast<unsigned char>(text[8])) && std::isdigit(static_cast<unsigned char>(text[9]));
    if (!shaped) refuse("fecha_compra", "La fecha de compra debe tener el formato AAAA-MM-DD");
    // Anything after the first ten characters, such as a time, is cut off.
    return text.substr(0, 10);  // a date-time keeps its date
}

void custom_value(json::object& custom, const CustomColumn& column, const json::value& v) {
    // Null, empty text and the text "None" remove the value instead of storing it.
    if (v.is_null() || (v.is_string() && (v.as_string().empty() || v.as_string() == "None"))) {
        custom.erase(column.name);
        return;
    }
    // Errors name the column itself, and a numeric value is checked as its text.
    auto text = text_of(&v, column.name, 500);
    if (text.empty()) {
        custom.erase(column.name);
        return;
    }
    // The text is tested against the column's type before it replaces the stored value.
    if (auto problem = custom_field_problem(column.type, text)) refuse(column.name, *problem);
    custom[column.name] = text;
}

// Members kept in `doc` as they are checked, with their default for a new product.
struct DocMember {
    // Each entry is the doc member's key, its reader for a present value, and its value when
    // neither body nor stored record has it.
    std::string_view name;
    json::value (*read)(const json::value*);
    json::value (*fallback)();
};

json::value null_value() { return nullptr; }
json::value empty_text() { return ""; }

// Table of members copied into the product document: read_product runs each reader on the body's
// value, else the stored record's, else calls the fallback.
const DocMember kDocMembers[] = {
    {"categoria", [](const json::value* v) { return json::value(text_of(v, "categoria", 100)); }, empty_text},
    {"subcategoria", [](const json::value* v) { return json::value(text_of(v, "subcategoria", 100)); }, empty_text},
    {"caracteristicas", [](const json::value* v) { return json::value(characteristics(v)); }, [] { return json::value(json::object{}); }},
    {"tipo_preparacion",
     [](const json::value* v) {
         const auto t = text_of(v, "tipo_preparacion", 20);
         // Empty means no preparation type, stored as null.
         if (t.empty()) return json::value(nullptr);
         if (std::find(kPreparation.begin(), kPreparation.end(), t) == kPreparation.end()) {
             refuse("tipo_preparacion", "El tipo de preparación debe ser cocina, barra o reventa");
         }
         return json::value(t);
     },
     null_value},
    {"estacion_id",
     [](const json::value* v) {
         const auto t = text_of(v, "estacion_id", 64);
         return t.empty() ? json::value(nullptr) : json::value(t);
     },
     null_value},
    {"availability_mode",
     [](const json::value* v) {
         auto t = text_of(v, "availability_mode", 20);
         // An empty mode counts as "stock".
         if (t.empty()) t = "stock";
         if (std::find(kModes.begin(), kModes.end(), t) == kModes.end()) {
             refuse("availability_mode", "El modo de disponibilidad no es válido");
         }
         return json::value(t);
     },
     [] { return json::value("stock"); }},
    {"precios_adicionales", [](const json::value* v) { return json::value(additional_prices(v)); }, [] { return json::value(json::array{}); }},
    {"proveedor", [](const json::value* v) { return json::value(text_of(v, "proveedor", 200)); }, empty_text},
    {"fecha_compra",
     [](const json::value* v) {
         const auto d = purchase_date(v);
         return d.empty() ? json::value(nullptr) : json::value(d);
     },
     null_value},
    {"variante_dimensiones",
     [](const json::value* v) {
         const auto* list = array_or_none(v, "variante_dimensiones");
         // An empty list is stored as null, not as an empty array.
         if (!list || list->empty()) return json::value(nullptr);
         if (list->size() > 5) refuse("variante_dimensiones", "Se admiten como máximo 5 dimensiones de variantes");
         json::array out;
         // Each dimension must be non-empty text of at most 50 characters.
         for (const auto& d : *list) out.push_back(json::string(common::required_text("variante_dimensiones", text_of(&d, "variante_dimensiones", 50), 50)));
         return json::value(out);
     },
     null_value},
    {"modificadores",
     [](const json::value* v) {
         // Null stays null here, while an array, even an empty one, is stored as groups.
         if (!v || v->is_null()) return json::value(nullptr);
         return json::value(modifier_groups(v, "modificadores", false));
     },
     null_value},
    {"catalog_visible", [](const json::value* v) { return json::value(bool_of(v, "catalog_visible", true)); }, [] { return json::value(true); }},
    {"featured", [](const json::value* v) { return json::value(bool_of(v, "featured", false)); }, [] { return json::value(false); }},
    {"catalog_description",
     [](const json::value* v) {
         // Any ValidationError from text_of, whether length or wrong type, is reported as the
         // length message.
         try {
             return json::value(text_of(v, "catalog_description", 500));
         } catch (const ValidationError&) {
             refuse("catalog_description", "La descripción del catálogo admite como máximo 500 caracteres");
         }
     },
     empty_text},
    {"imagen",
     [](const json::value* v) {
         const auto url = text_of(v, "imagen", 2048);
         if (url.empty()) return json::value(nullptr);
         // Only absolute http or https addresses are accepted; empty stores null.
         if (!is_web_address(url)) refuse("imagen", "La imagen debe ser una dirección http o https");
         return json::value(url);
     },
     null_value},
    {"imagenes", [](const json::value* v) { return images(v); }, [] { return json::value(json::array{}); }},
    {"barcode", [](const json::value* v) { return json::value(upper_no_spaces(text_of(v, "barcode", 64))); }, empty_text},
    {"sku", [](const json::value* v) { return json::value(text_of(v, "sku", 64)); }, empty_text},
    {"codigo", [](const json::value* v) { return json::value(text_of(v, "codigo", 64)); }, empty_text},
    {"codigo_barra", [](const json::value* v) { return json::value(upper_no_spaces(text_of(v, "codigo_barra", 64))); }, empty_text},
};

// The member of the body when sent, else the stored record's (as answered), else none.
const json::value* pick(const json::object& body, const json::object& stored_view, std::string_view key) {
    // A member sent as null counts as sent, so null clears it instead of falling back to the
    // stored value.
    if (const auto* v = body.if_contains(key)) return v;
    return stored_view.if_contains(key);
}

}  // namespace

bool ProductRecord::has_active_variants() const {
    // True when at least one variant is active; inactive, kept variants do not count.
    return std::any_of(variantes.begin(), variantes.end(), [](const Variante& v) { return v.activa; });
}

std::string ProductRecord::categoria() const {
    const auto* v = doc.if_contains("categoria");
    // A missing or non-string category reads as empty text.
    return v && v->is_string() ? std::string(v->as_string()) : std::string();
}

// Joins the name with the product's codes, each pack's barcode and external barcode, and the
// barcodes of active variants, separated by spaces, then folds the text for search. Inactive
// variants are left out.
std::string ProductRecord::search_text() const {
    std::string text = nombre;
    for (const auto key : {"barcode", "sku", "codigo", "codigo_barra"}) {
        if (const auto* v = doc.if_contains(key); v && v->is_string() && !v->as_string().empty()) {
            text += ' ';
            text += v->as_string();
        }
    }
    for (const auto& p : presentaciones) {
        for (const auto key : {"barcode", "barcode_externo"}) {
            if (const auto* v = p.doc.if_contains(key); v && v->is_string()) {
                text += ' ';
                text += v->as_string();
            }
        }
    }
    for (const auto& v : variantes) {
        if (const auto* code = v.doc.if_contains("barcode"); v.activa && code && code->is_string()) {
            text += ' ';
            text += code->as_string();
        }
    }
    return common::fold_for_search(text);
}

ProductRecord read_product(const boost::json::object& body, const ProductRecord* stored,
                           const std::vector<CustomColumn>& custom_columns) {
    // The stored record is rendered in its answer form with empty meta (no id or dates), so stored
    // values are checked again by the same readers as sent ones.
    const json::object stored_view = stored ? product_json(*stored, {}) : json::object{};
    ProductRecord p;

    p.nombre = text_of(pick(body, stored_view, "nombre"), "nombre", 200);
    // A name is required even on an edit; with a stored record the stored name fills in when none
    // is sent.
    if (p.nombre.empty()) refuse("nombre", "El nombre es obligatorio");
    p.warehouse_id = text_of(pick(body, stored_view, "warehouse_id"), "warehouse_id", 64);

    p.sold_by_weight = bool_of(pick(body, stored_view, "sold_by_weight"), "sold_by_weight", false);
    auto unit = text_of(pick(body, stored_view, "weight_unit"), "weight_unit", 10);
    if (unit.empty()) unit = "kg";
    // "l" is stored as "L"; any other unit of up to ten characters is kept as written, and empty
    // becomes "kg".
    if (unit == "l") unit = "L";
    p.doc["weight_unit"] = unit;
    auto unidad_base = text_of(pick(body, stored_view, "unidad_base"), "unidad_base", 30);
    if (unidad_base.empty()) unidad_base = "Unidad";
    p.doc["unidad_base"] = unidad_base;

    // A missing price is stored as 0, while costs below stay empty when absent.
    p.precio_usd_cents = amount(pick(body, stored_view, "precio_usd"), "precio_usd",
                                "El precio en USD debe ser un número válido mayor o igual a 0", 2)
                             .value_or(0);
    p.precio_bs_cents = amount(pick(body, stored_view, "precio_bs"), "precio_bs",
                               "El precio en Bs debe ser un número válido mayor o igual a 0", 2)
                            .value_or(0);
    p.costo_usd_micros = amount(pick(body, stored_view, "costo_usd"), "costo_usd", "El costo en USD debe ser un número válido", 6);
    p.costo_bs_micros = amount(pick(body, stored_view, "costo_bs"), "costo_bs", "El costo en Bs debe ser un número válido", 6);
    // Pack costs are stored on the document at six decimals, or null when absent.
    for (const auto key : {"costo_presentacion_usd", "costo_presentacion_bs"}) {
        const auto c = amount(pick(body, stored_view, key), key, "El costo de la presentación debe ser un número válido", 6);
        p.doc[key] = cost_json(c);
    }

    // Stock stays as stored unless sent: a sale offline may have left it below zero.
    const std::string stock_message = p.sold_by_weight ? "La cantidad en stock debe ser un número válido mayor o igual a 0"
                                                       : "La cantidad en stock debe ser un número entero mayor o igual a 0";
    // A new product takes the sent stock or none. An edit without stock keeps the stored value as
    // it is, even below zero, without checking it again.
    if (body.contains("stock") || !stored) {
        p.stock_milli = quantity(body.if_contains("stock"), "stock", stock_message, p.sold_by_weight);
    } else {
        p.stock_milli = stored->stock_milli;
        // A product holding fractional stock, such as 1.5 kg, cannot be switched to unit sale
        // until its stock is made whole.
        if (p.stock_milli && !p.sold_by_weight && *p.stock_milli % common::kQuantityScale != 0) {
            refuse("sold_by_weight", "El producto tiene stock con decimales; corrige el stock antes de venderlo por unidad");
        }
    }
    // Unlike stock, the minimum goes through pick, so a stored minimum is checked again.
    p.stock_minimo_milli = quantity(pick(body, stored_view, "stock_minimo"), "stock_minimo",
                                    "El stock mínimo debe ser un número válido mayor o igual a 0", p.sold_by_weight);

    // Every table member is always written: sent value, stored value or default.
    for (const auto& m : kDocMembers) {
        const auto* v = pick(body, stored_view, m.name);
        p.doc[m.name] = v ? m.read(v) : m.fallback();
    }
    if (stored) {
        // photo_attribution is never read from the body; only a stored value is carried over.
        if (const auto* photo = stored->doc.if_contains("photo_attribution")) p.doc["photo_attribution"] = *photo;
    }

    const auto mode = p.doc.at("availability_mode").as_string();
    // Only stock sent in this body is refused; a stored positive stock under a non-stock mode
    // passes.
    if (mode != "stock" && p.stock_milli && *p.stock_milli > 0 && body.contains("stock")) {
        refuse("stock", "Los modos de disponibilidad sin inventario no pueden tener unidades en stock");
    }

    auto tipo = text_of(pick(body, stored_view, "tipo_fiscal"), "tipo_fiscal", 10);
    if (tipo.empty()) tipo = "exento";
    if (tipo != "exento" && tipo != "gravado") refuse("tipo_fiscal", "El tipo fiscal debe ser exento o gravado");
    p.doc["tipo_fiscal"] = tipo;
    const auto rate = number_or_none(pick(body, stored_view, "alicuota_iva"), "alicuota_iva",
                                     "La alícuota de IVA debe estar entre 0,01 y 100 para productos gravados");
    // Exempt products always store 0. A taxed product with no rate or 0 stores null. Other rates
    // must lie between 0.01 and 100 and go through cents, so 16 stays 16.
    if (tipo == "exento") {
        p.doc["alicuota_iva"] = 0;
    } else if (!rate || *rate == 0) {
        p.doc["alicuota_iva"] = nullptr;  // the organization's default applies
    } else if (*rate < 0.01 || *rate > 100) {
        refuse("alicuota_iva", "La alícuota de IVA debe estar entre 0,01 y 100 para productos gravados");
    } else {
        p.doc["alicuota_iva"] = common::from_cents(common::to_cents(*rate));
    }

    // Packs are read after the product's prices because the base pack copies them.
    p.presentaciones = read_presentaciones(array_or_none(pick(body, stored_view, "presentaciones"), "presentaciones"), p,
                                           unidad_base);
    if (const auto* sent = body.if_contains("variantes")) {
        // A null variant list reads as empty, so every stored variant is kept as inactive.
        const auto* list = array_or_none(sent, "variantes");
        p.variantes = read_variantes(list ? *list : json::array{}, stored, p.sold_by_weight);
    } else if (stored) {
        // Without the member, stored variants are copied unchanged rather than checked again.
        p.variantes = stored->variantes;
    }
    // A saved pack or variant keeps its count unless the body sends one for it: an editor sends
    // only the counts a person changed, so a sale made meanwhile is never overwritten.
    if (stored) {
        // Maps each sent entry's string id to its object; entries without one are ignored.
        const auto sent_entries = [&](std::string_view list) {
            std::map<std::string, const json::object*> out;
            const auto* v = body.if_contains(list);
            if (!v || !v->is_array()) return out;
            for (const auto& item : v->get_array()) {
                const auto* e = item.if_object();
                const auto* id = e ? e->if_contains("id") : nullptr;
                if (id && id->is_string()) out.emplace(std::string(id->get_string()), e);
            }
            return out;
        };
        // With no list sent, the stored count is kept. With a list sent, it is kept only when the
        // entry with the same id is present and lacks the count. Example: stored pack X with
        // stock_propio 5, sent X without stock_propio keeps 5, and sent with 3 takes 3.
        const auto keeps = [](const std::map<std::string, const json::object*>& sent, const std::string& id,
                              std::string_view count, bool list_sent) {
            if (!list_sent) return true;
            const auto it = sent.find(id);
            return it != sent.end() && !it->second->contains(count);
        };
        const auto packs = sent_entries("presentaciones");
        for (auto& pack : p.presentaciones) {
            const auto old = std::find_if(stored->presentaciones.begin(), stored->presentaciones.end(),
                                          [&](const Presentacion& s) { return s.id == pack.id; });
            if (old != stored->presentaciones.end() &&
                keeps(packs, pack.id, "stock_propio", body.contains("presentaciones"))) {
                pack.stock_propio_milli = old->stock_propio_milli;
            }
        }
        const auto variants = sent_entries("variantes");
        for (auto& v : p.variantes) {
            const auto old = std::find_if(stored->variantes.begin(), stored->variantes.end(),
                                          [&](const Variante& s) { return s.id == v.id; });
            // The variant list counts as sent here, which costs nothing: an unsent list copied the
            // stored variants, and a variant absent from a sent list was zeroed above.
            if (old != stored->variantes.end() && keeps(variants, v.id, "stock", true)) {
                v.stock_milli = old->stock_milli;
            }
        }
    }

    // Stored custom values are kept, even for columns no longer configured. Only the members named
    // by a current column are read from the body, and any other body member is ignored.
    if (stored) p.custom = stored->custom;
    for (const auto& column : custom_columns) {
        if (const auto* v = body.if_contains(column.name)) custom_value(p.custom, column, *v);
    }
    return p;
}

boost::json::object product_json(const ProductRecord& p, const ProductMeta& meta) {
    // The document's members form the base, and the typed fields written below replace any members
    // of the same names.
    json::object out = p.doc;
    if (!meta.id.empty()) out["_id"] = meta.id;
    out["nombre"] = p.nombre;
    out["warehouse_id"] = p.warehouse_id;
    out["precio_usd"] = money_json(p.precio_usd_cents);
    out["precio_bs"] = money_json(p.precio_bs_cents);
    // Prices and costs also appear grouped, with the USD cost under the key "$".
    out["precio"] = json::object{{"usd", money_json(p.precio_usd_cents)}, {"bs", money_json(p.precio_bs_cents)}};
    out["costo_usd"] = cost_json(p.costo_usd_micros);
    out["costo_bs"] = cost_json(p.costo_bs_micros);
    out["costo"] = json::object{{"$", cost_json(p.costo_usd_micros)}, {"bs", cost_json(p.costo_bs_micros)}};
    // Product stock and minimum are null when unset. Variant stock is always present, while a
    // pack's own stock appears only when set.
    out["stock"] = p.stock_milli ? common::quantity_json(*p.stock_milli) : json::value(nullptr);
    out["stock_minimo"] = p.stock_minimo_milli ? common::quantity_json(*p.stock_minimo_milli) : json::value(nullptr);
    out["sold_by_weight"] = p.sold_by_weight;
    json::array packs;
    for (const auto& pack : p.presentaciones) {
        auto entry = pack.doc;
        if (pack.stock_propio_milli) entry["stock_propio"] = common::quantity_json(*pack.stock_propio_milli);
        packs.push_back(std::move(entry));
    }
    out["presentaciones"] = std::move(packs);
    json::array variants;
    for (const auto& v : p.variantes) {
        auto entry = v.doc;
        entry["stock"] = common::quantity_json(v.stock_milli);
        variants.push_back(std::move(entry));
    }
    out["variantes"] = std::move(variants);
    // Custom values go on last, at the top level under their column names.
    for (const auto& [name, value] : p.custom) out[name] = value;
    // Dates are written only when the meta carries them, which read_product's stored view never
    // does.
    if (!meta.created_at.empty()) out["created_at"] = meta.created_at;
    if (!meta.updated_at.empty()) out["updated_at"] = meta.updated_at;
    return out;
}

}  // namespace negova::modules::productos
