/*
 * Checks and normalises updates from the sales settings screen and merges them into the stored
 * settings record. merge_settings works on a copy of the record. Reserved members are skipped,
 * known members go through merge_known (each is checked and normalised by its own rule), and
 * unknown members are stored as sent. The copy replaces the record only when the whole result
 * serialises within 64 KiB, so a refusal leaves the record untouched. fill_defaults, separately,
 * supplies every member a record lacks from defaults(), and sets each missing pdf_config switch to
 * true.
 */
#include "modules/ventas/settings_rules.hpp"

#include "common/money.hpp"
#include "common/validation.hpp"
#include "modules/tasa/rate_rule.hpp"

#include <boost/json/serialize.hpp>

#include <algorithm>
#include <initializer_list>
#include <string>

namespace negova::modules::ventas {
namespace {

namespace json = boost::json;
using common::ValidationError;

// Measured in bytes of the serialised JSON.
constexpr std::size_t kMaxStoredRecord = 64 * 1024;
constexpr std::size_t kMaxCustomFields = 10;
constexpr std::size_t kMaxFieldName = 60;
constexpr std::size_t kMaxOptionText = 100;
constexpr std::size_t kMaxRateName = 50;
constexpr std::size_t kMaxMetrics = 4;
constexpr std::size_t kMaxMetricId = 40;
// The largest custom rate value accepted; anything above it is refused as too large.
constexpr double kMaxRate = 100'000'000;
// Every error about custom fields reports this one field name.
constexpr std::string_view kCustomFields = "custom_sale_fields";

// Kept by the service.
constexpr std::string_view kReserved[] = {"_id", "org_id", "created_at", "updated_at"};

// Members that must be booleans; each is stored as sent.
constexpr std::string_view kSwitches[] = {
    "allow_bs_rounding", "presentacion_bulto_default", "control_caja_enabled", "ventas_fiadas", "ventas_en_cuotas",
    "sale_images_enabled", "notas_venta_enabled", "modo_lector", "mostrar_fotos_tabla",
};

// The receipt switches. fill_defaults sets any missing one to true, matching PdfOptions, which
// reads an absent switch as on.
constexpr std::string_view kPdfOptions[] = {
    "show_membrete", "show_item_num", "show_subtotal", "show_iva_col", "show_tasa", "show_total_bs", "show_base_iva_rows",
};

// The only ids metricas_activas keeps.
constexpr std::string_view kHistoryMetrics[] = {
    "cantidad_hoy", "total_hoy", "total_mes", "cantidad_mes", "total_semana", "cantidad_semana",
    "total_general", "ticket_promedio_mes", "ventas_pendientes_total", "metodo_pago_predominante",
    "cantidad_jornada", "total_jornada",
};
constexpr std::string_view kDefaultHistoryMetrics[] = {"cantidad_hoy", "total_mes", "total_general", "ticket_promedio_mes"};
// These include ids outside kHistoryMetrics, which is fine because the panel accepts any
// well-formed id.
constexpr std::string_view kDefaultPanelMetrics[] = {"total_mes", "ticket_promedio_mes", "clientes_unicos_mes", "proyeccion_mes"};

constexpr std::string_view kFieldTypes[] = {"texto", "numero", "fecha", "selector"};

// Works for arrays and initializer lists alike.
template <class List>
bool contains(const List& list, std::string_view value) {
    return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

template <class List>
json::array array_of(const List& list) {
    json::array out;
    for (const std::string_view item : list) out.emplace_back(item);
    return out;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_id_char(char c) { return (c >= 'a' && c <= 'z') || is_digit(c) || c == '_'; }

// Trimmed text within `max_chars` (and not empty when `required`); `message` otherwise.
std::string bounded_text(std::string_view field, std::string_view value, std::size_t max_chars, bool required,
                         const std::string& message) {
    try {
        return required ? common::required_text(field, value, max_chars) : common::optional_text(field, value, max_chars);
    } catch (const ValidationError&) {
        // The caller's message replaces common's, so the refusal states the specific limit.
        throw ValidationError(std::string(field), message);
    }
}

// `field` goes into the error; `what` into the message.
bool boolean(std::string_view field, const json::value& value, std::string_view what) {
    if (!value.is_bool()) throw ValidationError(std::string(field), "El campo '" + std::string(what) + "' debe ser verdadero o falso");
    return value.get_bool();
}

void one_of(std::string_view field, const json::value& value, std::initializer_list<std::string_view> allowed,
            const char* message) {
    if (!value.is_string() || !contains(allowed, value.get_string())) throw ValidationError(std::string(field), message);
}

json::value warehouse(const json::value& value, const OwnWarehouse& own_warehouse) {
    // Null or an empty string stores null, clearing the default warehouse. Any other value must be
    // a string that own_warehouse accepts.
    if (value.is_null() || (value.is_string() && value.get_string().empty())) return nullptr;
    if (!value.is_string() || !own_warehouse(value.get_string())) {
        throw ValidationError("warehouse_id", "El almacén predeterminado no existe en esta organización");
    }
    return value;
}

json::value own_rate(const json::value& value) {
    constexpr std::string_view kField = "tasa_personalizada";
    if (value.is_null()) return nullptr;
    const auto* rate = value.if_object();
    if (!rate) throw ValidationError(std::string(kField), "La tasa personalizada debe tener un valor y un nombre");
    // The screen turns its own rate off with 0, an empty field or text that is not a number.
    const auto* valor = rate->if_contains("valor");
    if (!valor || !valor->is_number() || valor->to_number<double>() == 0) return nullptr;
    const double v = valor->to_number<double>();
    // Negative values, values above kMaxRate, and values so small they scale to 0 units are all
    // refused. The message says "too large" only above kMaxRate.
    const auto units = v > 0 && v <= kMaxRate ? common::to_rate_units(v) : 0;
    if (units <= 0) {
        throw ValidationError(std::string(kField), v > kMaxRate ? "El valor de la tasa personalizada es demasiado grande"
                                                                : "El valor de la tasa personalizada debe ser mayor a 0");
    }
    std::string nombre;
    if (const auto* n = rate->if_contains("nombre"); n && !n->is_null()) {
        const auto message = "El nombre de la tasa personalizada debe ser un texto de hasta " + std::to_string(kMaxRateName) + " caracteres";
        if (!n->is_string()) throw ValidationError(std::string(kField), message);
        nombre = bounded_text(kField, n->get_string(), kMaxRateName, false, message);
    }
    // The stored value is rounded to the rate scale. An empty or absent name becomes "Mi Tasa".
    return json::object{{"valor", static_cast<double>(units) / common::kRateScale},
                        {"nombre", nombre.empty() ? "Mi Tasa" : nombre}};
}

json::value iva(const json::value& value) {
    // Whatever is not a number saves the general rate, as the screen does.
    if (!value.is_number()) return 16;
    const double pct = value.to_number<double>();
    // Percent becomes hundredths. 16 gives 1600, stored as the integer 16; 12.5 gives 1250, stored
    // through from_cents. 0, negatives and anything above 100 are refused.
    const auto hundredths = pct > 0 && pct <= 100 ? common::to_cents(pct) : 0;
    if (hundredths < 1) throw ValidationError("iva_default_pct", "La alícuota general de IVA debe estar entre 0,01 y 100");
    if (hundredths % 100 == 0) return hundredths / 100;
    return common::from_cents(hundredths);
}

// Every entry must be a known method string. An unknown entry is named in the message only when it
// is a string of up to 40 characters.
json::array payment_methods(const json::value& value) {
    constexpr std::string_view kField = "metodos_pago_habilitados";
    const auto* list = value.if_array();
    if (!list) throw ValidationError(std::string(kField), "Los métodos de pago habilitados deben ser una lista");
    for (const auto& method : *list) {
        if (method.is_string() && contains(kPaymentMethods, method.get_string())) continue;
        const bool shown = method.is_string() && method.get_string().size() <= 40;
        throw ValidationError(std::string(kField),
                              "Método de pago desconocido" + (shown ? ": " + std::string(method.get_string()) : std::string()));
    }
    // Each method once, in the screens' order.
    json::array out;
    for (const auto method : kPaymentMethods) {
        // Every entry is a string by now, so get_string cannot throw. Duplicates collapse because
        // the loop walks kPaymentMethods once.
        if (std::any_of(list->begin(), list->end(), [&](const json::value& m) { return std::string_view(m.get_string()) == method; })) {
            out.emplace_back(method);
        }
    }
    // Reached only with an empty list, since every entry that passed the check matches a method.
    if (out.empty()) throw ValidationError(std::string(kField), "Debe quedar al menos un método habilitado.");
    return out;
}

bool is_history_metric(std::string_view id) { return contains(kHistoryMetrics, id); }

// The panel's catalogue belongs to the panel screen: any id of its shape is kept.
bool is_metric_id(std::string_view id) {
    return !id.empty() && id.size() <= kMaxMetricId && std::all_of(id.begin(), id.end(), is_id_char);
}

// Known ids only, each once, the first four; an empty choice is refused as the screen refuses it.
json::array metrics(std::string_view field, const json::value& value, bool (*known)(std::string_view)) {
    const auto* list = value.if_array();
    if (!list) throw ValidationError(std::string(field), "Las métricas elegidas deben ser una lista");
    json::array out;
    for (const auto& id : *list) {
        // Non-string, unknown and repeated entries are dropped, not refused, and the loop stops
        // once four are kept. For example, ["total_mes","x","total_mes","cantidad_hoy"] keeps
        // ["total_mes","cantidad_hoy"].
        if (out.size() == kMaxMetrics) break;
        if (id.is_string() && known(id.get_string()) && std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
    }
    if (out.empty()) throw ValidationError(std::string(field), "Selecciona al menos una métrica en cada vista");
    return out;
}

// The options sent change; the others stay as stored.
json::object pdf_options(const json::value* stored, const json::value& value) {
    const std::string message = "Las opciones de PDF deben ser verdadero o falso";
    const auto* sent = value.if_object();
    if (!sent) throw ValidationError("pdf_config", message);
    // A stored value that is not an object is replaced. Any key with a boolean is accepted, not
    // only the kPdfOptions switches.
    json::object out = stored && stored->is_object() ? stored->get_object() : json::object{};
    for (const auto& [key, option] : *sent) {
        if (!option.is_bool()) throw ValidationError("pdf_config", message);
        out[key] = option;
    }
    return out;
}

// "n_de_orden_1734420000000": the name folded to a-z, 0-9 and "_", then "_" and the time in
// milliseconds.
bool is_field_id(std::string_view id) {
    // The id is split at the last "_". The part before it is at most 60 characters of a-z, 0-9 and
    // "_" and may be empty; the part after it is 1 to 16 digits.
    const auto cut = id.rfind('_');
    if (cut == std::string_view::npos || cut > kMaxFieldName) return false;
    const auto prefix = id.substr(0, cut), millis = id.substr(cut + 1);
    return !millis.empty() && millis.size() <= 16 && std::all_of(millis.begin(), millis.end(), is_digit) &&
           std::all_of(prefix.begin(), prefix.end(), is_id_char);
}

json::array selector_options(const json::value* value) {
    const std::string message =
        "Las opciones de un selector deben ser textos de hasta " + std::to_string(kMaxOptionText) + " caracteres";
    json::array out;
    // Absent or null options give an empty list. Options that are empty after trimming are
    // dropped.
    if (!value || value->is_null()) return out;
    if (!value->is_array()) throw ValidationError(std::string(kCustomFields), message);
    for (const auto& option : value->get_array()) {
        if (!option.is_string()) throw ValidationError(std::string(kCustomFields), message);
        auto text = bounded_text(kCustomFields, option.get_string(), kMaxOptionText, false, message);
        if (!text.empty()) out.emplace_back(text);
    }
    return out;
}

json::object custom_field(const json::value& value) {
    const auto refuse = [](const std::string& message) { throw ValidationError(std::string(kCustomFields), message); };
    const auto* sent = value.if_object();
    if (!sent) refuse("Cada campo personalizado debe ser un objeto");
    // The copy keeps any other member sent. nombre, tipo, opciones and the two flags are then
    // overwritten with their checked forms.
    json::object out = *sent;

    const auto* id = sent->if_contains("id");
    if (!id || !id->is_string() || !is_field_id(id->get_string())) {
        refuse("El identificador de un campo personalizado no es válido");
    }
    const auto name_message = "Cada campo personalizado necesita un nombre de hasta " + std::to_string(kMaxFieldName) + " caracteres";
    const auto* nombre = sent->if_contains("nombre");
    if (!nombre || !nombre->is_string()) refuse(name_message);
    out["nombre"] = bounded_text(kCustomFields, nombre->get_string(), kMaxFieldName, true, name_message);

    const auto* tipo = sent->if_contains("tipo");
    // An absent or null tipo is stored as "texto".
    const bool unset = !tipo || tipo->is_null();
    if (!unset && (!tipo->is_string() || !contains(kFieldTypes, tipo->get_string()))) {
        refuse("El tipo de un campo personalizado debe ser texto, numero, fecha o selector");
    }
    const std::string_view kind = unset ? "texto" : std::string_view(tipo->get_string());
    out["tipo"] = kind;
    if (kind == "selector") {
        out["opciones"] = selector_options(sent->if_contains("opciones"));
    } else {
        // Fields that are not selectors lose any options they were sent.
        out.erase("opciones");
    }

    for (const std::string_view flag : {"requerido", "recordar_cliente"}) {
        const auto* sent_flag = sent->if_contains(flag);
        // Absent or null flags become false; any other non-boolean is refused.
        out[flag] = sent_flag && !sent_flag->is_null() && boolean(kCustomFields, *sent_flag, flag);
    }
    return out;
}

json::array custom_fields(const json::value& value) {
    // Null clears the list.
    if (value.is_null()) return {};
    const auto* list = value.if_array();
    if (!list) throw ValidationError(std::string(kCustomFields), "Los campos personalizados deben ser una lista");
    if (list->size() > kMaxCustomFields) {
        throw ValidationError(std::string(kCustomFields),
                              "Puedes agregar hasta " + std::to_string(kMaxCustomFields) + " campos personalizados");
    }
    json::array out;
    for (const auto& field : *list) {
        auto checked = custom_field(field);
        // Ids are compared as JSON values after each field is checked, so the first repeated id
        // refuses the whole list.
        const bool repeated = std::any_of(out.begin(), out.end(), [&](const json::value& f) { return f.at("id") == checked.at("id"); });
        if (repeated) throw ValidationError(std::string(kCustomFields), "Dos campos personalizados no pueden tener el mismo identificador");
        out.emplace_back(std::move(checked));
    }
    return out;
}

// Checks and normalises one member of the settings screen; false for any other member.
bool merge_known(json::object& doc, std::string_view key, const json::value& value, const OwnWarehouse& own_warehouse) {
    if (contains(kSwitches, key)) {
        doc[key] = boolean(key, value, key);
    } else if (key == "warehouse_id") {
        doc[key] = warehouse(value, own_warehouse);
    } else if (key == "business_mode") {
        one_of(key, value, {"inventory", "no_inventory"}, "Selecciona el modo operativo de tu negocio");
        doc[key] = value;
    } else if (key == "tasa_preferida") {
        if (!value.is_string() || !tasa::is_rate_key(value.get_string())) {
            throw ValidationError("tasa_preferida", "La tasa preferida debe ser oficial, paralelo, promedio, euro o personalizada");
        }
        doc[key] = value;
    } else if (key == "hora_formato") {
        one_of(key, value, {"12h", "24h"}, "El formato de hora debe ser 12h o 24h");
        doc[key] = value;
    } else if (key == "tasa_personalizada") {
        doc[key] = own_rate(value);
    } else if (key == "iva_default_pct") {
        doc[key] = iva(value);
    } else if (key == "metodos_pago_habilitados") {
        doc[key] = payment_methods(value);
    } else if (key == "metricas_activas") {
        doc[key] = metrics(key, value, is_history_metric);
    } else if (key == "metricas_panel") {
        doc[key] = metrics(key, value, is_metric_id);
    } else if (key == "pdf_config") {
        // Merges into what the record already holds, so a body can change one switch without
        // resending the others.
        doc[key] = pdf_options(doc.if_contains(key), value);
    } else if (key == kCustomFields) {
        doc[key] = custom_fields(value);
    } else {
        return false;
    }
    return true;
}

json::object defaults() {
    json::object pdf;
    // Every receipt switch starts on.
    for (const auto option : kPdfOptions) pdf[option] = true;
    return {
        {"warehouse_id", nullptr},
        {"business_mode", "inventory"},
        {"tasa_preferida", "oficial"},
        {"tasa_personalizada", nullptr},
        {"allow_bs_rounding", false},
        {"presentacion_bulto_default", false},
        {"iva_default_pct", 16},
        {"control_caja_enabled", false},
        {"ventas_fiadas", false},
        {"ventas_en_cuotas", false},
        {"metodos_pago_habilitados", array_of(kPaymentMethods)},
        {"custom_sale_fields", json::array{}},
        {"sale_images_enabled", false},
        {"notas_venta_enabled", false},
        {"modo_lector", false},
        {"mostrar_fotos_tabla", false},
        {"hora_formato", "12h"},
        {"metricas_activas", array_of(kDefaultHistoryMetrics)},
        {"metricas_panel", array_of(kDefaultPanelMetrics)},
        {"pdf_config", std::move(pdf)},
    };
}

}  // namespace

void merge_settings(json::object& doc, const json::object& body, const OwnWarehouse& own_warehouse) {
    // Changes go to a copy, so a refusal at any member, or because of the size, leaves doc as it
    // was.
    json::object merged = doc;
    for (const auto& [key, value] : body) {
        if (contains(kReserved, key)) continue;
        // Members the screen does not know are stored unchecked; only the total size limits them.
        if (!merge_known(merged, key, value, own_warehouse)) merged[key] = value;
    }
    if (json::serialize(merged).size() > kMaxStoredRecord) {
        throw ValidationError("configuracion", "La configuración enviada es demasiado grande");
    }
    doc = std::move(merged);
}

void fill_defaults(json::object& doc) {
    // Only absent top-level members are filled; a member already stored keeps its value, even
    // null.
    for (const auto& [key, value] : defaults()) {
        if (!doc.contains(key)) doc[key] = value;
    }
    // pdf_config always exists after the loop. A stored pdf_config that is not an object is left
    // as it is; an object gets each missing switch set to true.
    if (auto* pdf = doc["pdf_config"].if_object()) {
        for (const auto option : kPdfOptions) {
            if (!pdf->contains(option)) (*pdf)[option] = true;
        }
    }
}

}  // namespace negova::modules::ventas
