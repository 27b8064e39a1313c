/*
 * Checks and normalises the organization screen's business data and merges it into the stored
 * record. merge_settings works on a copy: it drops reserved keys, sends each known key through
 * merge_known's rules, stores any other key as sent, checks the size, and only then replaces the
 * record. A failure therefore leaves the record untouched. normal_rif, normal_phone and is_estado
 * do the field formats, and fill_defaults supplies the values a record may lack.
 */
#include "modules/organization/settings_rules.hpp"

#include "common/validation.hpp"
#include "modules/organization/alert_thresholds.hpp"

#include <boost/json/serialize.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace negova::modules::organization {
namespace {

namespace json = boost::json;
using common::ValidationError;

// Limit on the serialized merged record, 64 × 1024 = 65536 bytes, including fields stored earlier.
constexpr std::size_t kMaxStoredRecord = 64 * 1024;
// At most 60 entries in auto_reminders_days, each a whole number from 1 to 366 exclusive of 0,
// that is 1 through kMaxReminderDay.
constexpr std::size_t kMaxReminderDays = 60;
constexpr std::int64_t kMaxReminderDay = 365;

// Matched exactly, accents and case included: "zulia" is refused.
constexpr std::array<std::string_view, 24> kEstados = {
    "Amazonas", "Anzoátegui", "Apure", "Aragua", "Barinas", "Bolívar", "Carabobo", "Cojedes",
    "Delta Amacuro", "Distrito Capital", "Falcón", "Guárico", "La Guaira", "Lara", "Mérida", "Miranda",
    "Monagas", "Nueva Esparta", "Portuguesa", "Sucre", "Táchira", "Trujillo", "Yaracuy", "Zulia",
};

// Kept by the service: the record's identity, its kind of business, what billing decides, and
// the alert thresholds, which only their own clamped call writes.
constexpr std::array<std::string_view, 10> kReserved = {
    "_id", "id", "subscription_plan", "organization_type", "tipo", "modules", "owner_user_id", "created_at", "updated_at",
    kThresholdsMember,
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Text of a member, null read as "".
std::string text_of(std::string_view field, const json::value& value, std::size_t max_chars) {
    if (value.is_null()) return {};
    // Any other JSON type, number or bool, is refused with the field's name.
    if (!value.is_string()) throw ValidationError(std::string(field), "El campo '" + std::string(field) + "' debe ser un texto");
    return common::optional_text(field, value.get_string(), max_chars);
}

json::value reminder_days(const json::value& value) {
    const std::string message = "Los días de atraso deben ser una lista de números enteros entre 1 y 365";
    // Null clears the list. Entries keep the order and repeats they were sent with.
    if (value.is_null()) return json::array{};
    if (!value.is_array() || value.as_array().size() > kMaxReminderDays) throw ValidationError("auto_reminders_days", message);
    json::array out;
    for (const auto& day : value.as_array()) {
        double n = 0;
        if (day.is_int64()) {
            n = static_cast<double>(day.get_int64());
        } else if (day.is_uint64()) {
            n = static_cast<double>(day.get_uint64());
        } else if (day.is_double()) {
            n = day.get_double();
        } else {
            throw ValidationError("auto_reminders_days", message);
        }
        // 7.0 is stored as 7, while 7.5, 0 and 366 are refused. NaN fails the floor comparison and
        // infinity fails the upper bound, so neither reaches the cast.
        if (n != std::floor(n) || n < 1 || n > kMaxReminderDay) throw ValidationError("auto_reminders_days", message);
        out.emplace_back(static_cast<std::int64_t>(n));
    }
    return out;
}

json::value min_amount(const json::value& value) {
    // Null stores 0. The finite and non-negative checks run before the amount goes to
    // non_negative_amount, whose result is divided by 100 for storage.
    if (value.is_null()) return 0;
    if (!value.is_number()) {
        throw ValidationError("auto_reminders_min_amount", "El monto mínimo de deuda debe ser un número");
    }
    const double amount = value.to_number<double>();
    if (!std::isfinite(amount) || amount < 0) {
        throw ValidationError("auto_reminders_min_amount", "El monto mínimo de deuda no puede ser negativo");
    }
    return static_cast<double>(common::non_negative_amount("auto_reminders_min_amount", amount)) / 100.0;
}

void one_of(std::string_view field, const std::string& value, std::initializer_list<std::string_view> allowed,
            const std::string& message) {
    // Exact comparison: "usd" or a value with spaces is refused.
    if (std::find(allowed.begin(), allowed.end(), value) == allowed.end()) throw ValidationError(std::string(field), message);
}

// Checks and normalises one member the organization screen owns; false for any other member.
bool merge_known(json::object& doc, std::string_view key, const json::value& value, const OwnLogo& own_logo) {
    if (key == "name") {
        // Unlike the other text fields, the name cannot be null or empty; it passes through
        // required_text with a limit of 120.
        if (!value.is_string()) throw ValidationError("name", "El nombre de la organización es obligatorio");
        doc["name"] = common::required_text("name", value.get_string(), 120);
    } else if (key == "description") {
        doc["description"] = text_of(key, value, 1000);
    } else if (key == "timezone") {
        const auto zone = text_of(key, value, 64);
        one_of(key, zone, {"America/Caracas"}, "La zona horaria debe ser \"America/Caracas\"");
        doc["timezone"] = zone;
    } else if (key == "currency") {
        const auto currency = text_of(key, value, 8);
        one_of(key, currency, {"USD", "VES"}, "La moneda debe ser \"USD\" o \"VES\"");
        doc["currency"] = currency;
    } else if (key == "tipo_contribuyente") {
        const auto tipo = text_of(key, value, 16);
        one_of(key, tipo, {"natural", "juridica"}, "El tipo de contribuyente debe ser \"natural\" o \"juridica\"");
        doc["tipo_contribuyente"] = tipo;
    } else if (key == "rif") {
        // An empty or null value stays "" through normal_rif, which clears the RIF.
        doc["rif"] = normal_rif(key, text_of(key, value, 32));
    } else if (key == "telefono_oficial") {
        doc["telefono_oficial"] = normal_phone(key, text_of(key, value, 32));
    } else if (key == "direccion_fiscal") {
        doc["direccion_fiscal"] = text_of(key, value, 300);
    } else if (key == "estado") {
        const auto estado = text_of(key, value, 40);
        // An empty estado is allowed and clears the field.
        if (!estado.empty() && !is_estado(estado)) {
            throw ValidationError("estado", "El estado debe ser una de las 24 entidades federales de Venezuela");
        }
        doc["estado"] = estado;
    } else if (key == "logo_url") {
        const auto url = text_of(key, value, 500);
        // Receipts and PDFs load this address: only a logo uploaded for this organization.
        if (!url.empty() && !own_logo(url)) {
            throw ValidationError("logo_url", "El logo debe ser una imagen subida para esta organización");
        }
        // Empty or null is stored as JSON null rather than "", matching fill_defaults.
        doc["logo_url"] = url.empty() ? json::value(nullptr) : json::value(url);
    } else if (key == "auto_reminders_enabled") {
        // Only true or false; 0, 1 and strings are refused.
        if (!value.is_bool()) {
            throw ValidationError("auto_reminders_enabled", "El campo 'auto_reminders_enabled' debe ser verdadero o falso");
        }
        doc["auto_reminders_enabled"] = value.get_bool();
    } else if (key == "auto_reminders_days") {
        doc["auto_reminders_days"] = reminder_days(value);
    } else if (key == "auto_reminders_min_amount") {
        doc["auto_reminders_min_amount"] = min_amount(value);
    } else {
        return false;
    }
    return true;
}

}  // namespace

// "j-12.345.678 9" compacts to "J123456789": ten characters, a letter from VEJGP, then nine
// digits, written back as "J-12345678-9". A value made only of separators yields "" instead of an
// error.
std::string normal_rif(std::string_view field, std::string_view value) {
    std::string compact;
    for (const char c : value) {
        if (c == '-' || c == ' ' || c == '.') continue;
        compact += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (compact.empty()) return {};
    const bool ok = compact.size() == 10 && std::string_view("VEJGP").find(compact[0]) != std::string_view::npos &&
                    std::all_of(compact.begin() + 1, compact.end(), is_digit);
    if (!ok) throw ValidationError(std::string(field), "El RIF debe tener el formato J-12345678-9 (V, E, J, G o P, ocho dígitos y el dígito verificador)");
    return compact.substr(0, 1) + "-" + compact.substr(1, 8) + "-" + compact.substr(9);
}

std::string normal_phone(std::string_view field, std::string_view value) {
    std::string digits;
    // Only leading spaces are skipped, and only so that a "+58" after them is recognised.
    std::string_view rest = value;
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    const bool international = rest.starts_with("+58");
    if (international) rest.remove_prefix(3);
    for (const char c : rest) {
        if (is_digit(c)) {
            digits += c;
        } else if (c != ' ' && c != '-' && c != '.' && c != '(' && c != ')') {
            // Any character other than a digit or a separator makes the result "x", which fails
            // the length check below.
            digits = "x";
            break;
        }
    }
    // Empty input, or only separators, clears the phone. "+58" with no digits does not clear it:
    // it becomes "0" and is refused.
    if (digits.empty() && !international) return {};
    // "+58 414 1234567" gives "4141234567", then "04141234567". A 0 written after "+58" gives
    // twelve digits and is refused.
    if (international) digits.insert(0, "0");
    const bool ok = digits.size() == 11 && digits[0] == '0' && (digits[1] == '2' || digits[1] == '4');
    if (!ok) {
        throw ValidationError(std::string(field),
                              "El teléfono debe ser venezolano: 11 dígitos que empiecen por 02 o 04 (por ejemplo 0212-1234567)");
    }
    return digits;
}

bool is_estado(std::string_view value) { return std::find(kEstados.begin(), kEstados.end(), value) != kEstados.end(); }

void merge_settings(json::object& doc, const json::object& body, const OwnLogo& own_logo) {
    json::object merged = doc;
    for (const auto& [key, value] : body) {
        // Reserved keys are dropped without error, so a body may carry them and still succeed.
        if (std::find(kReserved.begin(), kReserved.end(), std::string_view(key)) != kReserved.end()) continue;
        // Keys the screen does not know are stored with their value as sent, including nested
        // objects.
        if (!merge_known(merged, key, value, own_logo)) merged[key] = value;
    }
    if (json::serialize(merged).size() > kMaxStoredRecord) {
        throw ValidationError("settings", "La configuración enviada es demasiado grande");
    }
    // Reached only when every member passed, so a 422 never leaves a half-merged record.
    doc = std::move(merged);
}

void fill_defaults(json::object& doc) {
    const std::pair<std::string_view, json::value> defaults[] = {
        {"description", ""},
        {"timezone", "America/Caracas"},
        {"currency", "USD"},
        {"rif", ""},
        {"tipo_contribuyente", "natural"},
        {"direccion_fiscal", ""},
        {"estado", ""},
        {"telefono_oficial", ""},
        {"logo_url", nullptr},
        {"auto_reminders_enabled", false},
        {"auto_reminders_days", json::array{}},
        {"auto_reminders_min_amount", 0},
    };
    for (const auto& [key, value] : defaults) {
        // Only missing keys are added. A key stored with null keeps its null, and stored values
        // are never overwritten.
        if (!doc.contains(key)) doc[key] = value;
    }
}

}  // namespace negova::modules::organization
