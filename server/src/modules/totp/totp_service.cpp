/*
 * Runs two-step verification and employee mode for one person on top of the code primitives and
 * the totp_settings row. Each operation loads the row in a write transaction, lets spend_code
 * check a code and record the accepted step or a failure, saves the row, and only then throws any
 * refusal. Secrets stay sealed by the secret box and are opened only to check a code. setup stores
 * a pending secret that verify_setup promotes; verify, disable and changes that weaken employee
 * mode then spend codes against the active one.
 */
#include "modules/totp/totp_service.hpp"

#include "http/errors.hpp"
#include "http/log.hpp"
#include "modules/totp/qr_png.hpp"
#include "modules/totp/totp_code.hpp"
#include "modules/totp/totp_repo.hpp"

#include <boost/json/array.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <algorithm>
#include <array>

namespace negova::modules::totp {
namespace {

namespace json = boost::json;
using http::ApiError;
using http::Errc;

// The only sections employee mode may list; checked_sections refuses any other name.
constexpr std::array<std::string_view, 4> kSections{"inventario", "ventas_dashboard", "clientes", "home"};
// Allowed unlock lengths in minutes; set_duration refuses any other value.
constexpr std::array<std::int64_t, 6> kDurations{15, 30, 60, 120, 240, 480};

// Returned from the transaction instead of thrown inside it, so the row is saved before
// throw_unless_accepted raises the error.
enum class Check { accepted, wrong, locked, not_enabled };

// duration_cast truncates, so milliseconds are dropped before the step is computed.
std::int64_t unix_seconds(common::Instant t) {
    return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

void require_shape(std::string_view code) {
    if (!is_code_shape(code)) throw ApiError(Errc::invalid_input, "El código debe tener 6 dígitos numéricos.", json::object{{"field", "code"}});
}

// The base32 secret inside a stored (sealed) one. A secret the key cannot open fails closed:
// the code is refused, and the operator learns why from the log.
std::string opened_secret(const auth::SecretBox& box, const std::string& sealed) {
    auto secret = box.open(sealed);
    if (secret) return std::move(*secret);
    log::error("una clave de verificación en dos pasos no se puede descifrar con la clave de secretos del servicio");
    throw ApiError(Errc::unavailable,
                   "No se pudo comprobar el código: la verificación en dos pasos no está disponible. Avisa al administrador.",
                   json::object{{"reason", "secret_unreadable"}});
}

// Checks `code` against the stored secret `sealed` and records the outcome in `row`: the accepted
// step, or one more failure (a lock after kMaxFailedCodes). The caller saves the row either way.
Check spend_code(repo::TotpRow& row, const std::string& sealed, std::string_view code, common::Instant now,
                 const auth::SecretBox& box) {
    // While a lock is in force no code is tried and no failure is counted, and the lock is
    // reported ahead of a missing secret.
    if (!row.locked_until.empty() && common::parse_iso8601(row.locked_until) > now) return Check::locked;
    if (sealed.empty()) return Check::not_enabled;
    // A secret that opens but is not valid base32 leaves key empty, and the code then counts as a
    // wrong one.
    const auto key = base32_decode(opened_secret(box, sealed));
    // Passing last_step makes match_step refuse the step already accepted and any earlier one, so
    // a code cannot be used twice.
    const auto step = key ? match_step(*key, code, unix_seconds(now), row.last_step) : std::nullopt;
    if (step) {
        row.last_step = *step;
        row.failed_attempts = 0;
        row.locked_until.clear();
        return Check::accepted;
    }
    // The failure that reaches kMaxFailedCodes sets the lock to now + kLockAfterFailures and
    // restarts the count at 0, so after the lock expires a full set of tries is available again.
    if (++row.failed_attempts >= kMaxFailedCodes) {
        row.failed_attempts = 0;
        row.locked_until = common::format_utc(now + kLockAfterFailures);
    }
    return Check::wrong;
}

// Refusals are thrown after the transaction, so the failure count is kept.
void throw_unless_accepted(Check check) {
    switch (check) {
        case Check::accepted: return;
        case Check::wrong:
            throw ApiError(Errc::bad_request, "Código de verificación incorrecto.", json::object{{"reason", "invalid_code"}});
        case Check::locked:
            throw ApiError(Errc::too_many_requests, "Demasiados códigos incorrectos. Intenta de nuevo en unos minutos.",
                           json::object{{"reason", "locked"}});
        case Check::not_enabled:
            throw ApiError(Errc::conflict, "La verificación en dos pasos no está activada.",
                           json::object{{"reason", "totp_disabled"}});
    }
}

// Text that does not parse, or is not an array, gives an empty list, and items that are not
// strings are skipped.
std::vector<std::string> sections_of(const std::string& stored) {
    std::vector<std::string> out;
    boost::system::error_code ec;
    const auto value = json::parse(stored, ec);
    if (!ec && value.is_array()) {
        for (const auto& v : value.as_array()) {
            if (v.is_string()) out.emplace_back(v.as_string());
        }
    }
    return out;
}

std::string stored_sections(const std::vector<std::string>& sections) {
    json::array out;
    for (const auto& s : sections) out.emplace_back(s);
    return json::serialize(out);
}

// Refuses any name outside kSections, quoting at most 40 characters of it, and drops duplicates
// while keeping first order: ["clientes","home","clientes"] becomes ["clientes","home"].
std::vector<std::string> checked_sections(const std::vector<std::string>& given) {
    std::vector<std::string> out;
    for (const auto& section : given) {
        if (std::find(kSections.begin(), kSections.end(), section) == kSections.end()) {
            throw ApiError(Errc::invalid_input, "Sección desconocida: " + section.substr(0, 40), json::object{{"field", "options"}});
        }
        if (std::find(out.begin(), out.end(), section) == out.end()) out.push_back(section);
    }
    return out;
}

// True when some section in before is missing from after; adding sections never counts.
bool drops_a_section(const std::vector<std::string>& before, const std::vector<std::string>& after) {
    return std::any_of(before.begin(), before.end(),
                       [&](const auto& s) { return std::find(after.begin(), after.end(), s) == after.end(); });
}

json::object status_record(const repo::TotpRow& row, common::Instant now) {
    json::array options;
    for (const auto& s : sections_of(row.employee_mode_options)) options.emplace_back(s);
    json::object out{{"totp_enabled", !row.secret.empty()},
                     {"employee_mode", row.employee_mode},
                     {"employee_mode_options", std::move(options)},
                     {"totp_duration_minutes", row.duration_minutes}};
    // An unlock time already past is left out, so the client sees no unlock in force.
    if (!row.unlocked_until.empty() && common::parse_iso8601(row.unlocked_until) > now) {
        out["unlocked_until"] = row.unlocked_until;
    }
    return out;
}

}  // namespace

common::Instant system_now() {
    // Millisecond resolution; unix_seconds later truncates it to whole seconds.
    return std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
}

// Seals each stored secret still in plain base32 and counts sealed ones this key cannot open, all
// in one write transaction. A row is written back only when something in it was sealed; unreadable
// secrets are counted and left unchanged.
StoredSecrets seal_stored_secrets(db::Database& db, const auth::SecretBox& box) {
    return db.write_value([&](db::Tx& tx) {
        StoredSecrets found;
        for (auto stored : repo::stored_secrets(tx)) {
            bool changed = false;
            for (auto* secret : {&stored.secret, &stored.pending_secret}) {
                if (secret->empty()) continue;
                if (!auth::SecretBox::is_sealed(*secret)) {
                    *secret = box.seal(*secret);
                    changed = true;
                    ++found.sealed;
                } else if (!box.open(*secret)) {
                    ++found.unreadable;
                }
            }
            if (changed) repo::save_secrets(tx, stored);
        }
        return found;
    });
}

json::object TotpService::setup(const std::string& user_id, std::string_view account) {
    // Secret and address are built before the transaction, so a retried transaction seals the same
    // secret the reply returns.
    const auto secret = base32_encode(new_secret());
    const auto url = otpauth_uri(kIssuer, account, secret);
    db_.write([&](db::Tx& tx) {
        auto row = repo::load(tx, user_id);
        // Refused once a secret is active; otherwise any earlier pending secret is replaced, so
        // only the latest QR code can finish setup.
        if (!row.secret.empty()) {
            throw ApiError(Errc::conflict, "La verificación en dos pasos ya está activada.", json::object{{"reason", "totp_enabled"}});
        }
        row.pending_secret = box_.seal(secret);
        repo::save(tx, user_id, row, common::format_utc(clock_()));
    });
    // The plain base32 secret goes back to the client for manual entry; only its sealed form is
    // stored.
    return {{"secret", secret}, {"otpauth_url", url}, {"qr_code", qr_data_url(url)}};
}

void TotpService::verify_setup(const std::string& user_id, std::string_view code) {
    require_shape(code);
    const auto now = clock_();
    const auto check = db_.write_value([&](db::Tx& tx) {
        auto row = repo::load(tx, user_id);
        if (!row.secret.empty()) {
            throw ApiError(Errc::conflict, "La verificación en dos pasos ya está activada.", json::object{{"reason", "totp_enabled"}});
        }
        if (row.pending_secret.empty()) {
            throw ApiError(Errc::conflict, "Primero genera el código QR de configuración.", json::object{{"reason", "no_pending_setup"}});
        }
        // Failures here count toward the same lock as later codes, and the accepted step becomes
        // last_step for the new secret.
        const auto outcome = spend_code(row, row.pending_secret, code, now, box_);
        if (outcome == Check::accepted) {
            row.secret = std::move(row.pending_secret);
            // A moved-from string is valid but unspecified, so it is cleared before saving.
            row.pending_secret.clear();
        }
        repo::save(tx, user_id, row, common::format_utc(now));
        return outcome;
    });
    throw_unless_accepted(check);
}

json::object TotpService::verify(const std::string& user_id, std::string_view code) {
    require_shape(code);
    const auto now = clock_();
    std::string until;
    const auto check = db_.write_value([&](db::Tx& tx) {
        auto row = repo::load(tx, user_id);
        // With no active secret this gives not_enabled, unless a lock is in force.
        const auto outcome = spend_code(row, row.secret, code, now, box_);
        if (outcome == Check::accepted) {
            // The unlock length is the one stored at this moment; set_duration never changes an
            // unlocked_until already granted.
            row.unlocked_until = until = common::format_utc(now + std::chrono::minutes(row.duration_minutes));
        }
        repo::save(tx, user_id, row, common::format_utc(now));
        return outcome;
    });
    throw_unless_accepted(check);
    return {{"unlocked_until", until}};
}

json::object TotpService::status(const std::string& user_id) {
    const auto row = db_.read_value([&](db::Tx& tx) { return repo::load(tx, user_id); });
    return status_record(row, clock_());
}

void TotpService::disable(const std::string& user_id, std::string_view code) {
    require_shape(code);
    const auto now = clock_();
    const auto check = db_.write_value([&](db::Tx& tx) {
        auto row = repo::load(tx, user_id);
        const auto outcome = spend_code(row, row.secret, code, now, box_);
        if (outcome == Check::accepted) {
            // Clears both secrets, employee mode and any unlock; options, duration and last_step
            // stay in the row.
            row.secret.clear();
            row.pending_secret.clear();
            row.employee_mode = false;
            row.unlocked_until.clear();
        }
        repo::save(tx, user_id, row, common::format_utc(now));
        return outcome;
    });
    throw_unless_accepted(check);
}

json::object TotpService::toggle_employee_mode(const std::string& user_id, bool enabled,
                                               const std::optional<std::string>& code,
                                               const std::optional<std::vector<std::string>>& options) {
    // Sections are checked before the transaction, so an unknown name fails without loading or
    // saving the row.
    const auto wanted = options ? std::optional(checked_sections(*options)) : std::nullopt;
    const auto now = clock_();
    std::optional<json::object> answer;
    const auto check = db_.write_value([&](db::Tx& tx) {
        auto row = repo::load(tx, user_id);
        if (row.secret.empty()) {
            throw ApiError(Errc::conflict,
                           "Debes configurar primero la Autenticación de Dos Pasos (2FA) para poder activar el Modo Empleado.",
                           json::object{{"reason", "totp_disabled"}});
        }
        const auto before = sections_of(row.employee_mode_options);
        // Omitted options keep the stored sections.
        const auto after = wanted.value_or(before);
        // Whoever holds the device while employee mode is on must not be able to weaken it.
        const bool weakens = row.employee_mode && (!enabled || drops_a_section(before, after));
        auto outcome = Check::accepted;
        if (weakens) {
            // Checked here instead of by require_shape, so a missing code reports code_required;
            // enabling, or only adding sections, needs no code.
            if (!code || !is_code_shape(*code)) {
                throw ApiError(Errc::invalid_input, "Introduce el código de 6 dígitos de tu aplicación autenticadora.",
                               json::object{{"field", "code"}, {"reason", "code_required"}});
            }
            outcome = spend_code(row, row.secret, *code, now, box_);
        }
        if (outcome == Check::accepted) {
            // Turning it on locks at once: an earlier unlock does not carry over.
            if (enabled && !row.employee_mode) row.unlocked_until.clear();
            row.employee_mode = enabled;
            row.employee_mode_options = stored_sections(after);
            // answer is set only on acceptance; on any other outcome throw_unless_accepted throws
            // before it is read.
            answer = status_record(row, now);
        }
        repo::save(tx, user_id, row, common::format_utc(now));
        return outcome;
    });
    throw_unless_accepted(check);
    return *answer;
}

json::object TotpService::set_duration(const std::string& user_id, std::int64_t minutes,
                                       const std::optional<std::string>& code) {
    // The duration is checked before the transaction, so a value outside kDurations spends no code
    // and changes nothing.
    if (std::find(kDurations.begin(), kDurations.end(), minutes) == kDurations.end()) {
        throw ApiError(Errc::invalid_input, "La duración debe ser de 15, 30, 60, 120, 240 o 480 minutos.",
                       json::object{{"field", "duration_minutes"}});
    }
    const auto now = clock_();
    std::optional<json::object> answer;
    const auto check = db_.write_value([&](db::Tx& tx) {
        auto row = repo::load(tx, user_id);
        auto outcome = Check::accepted;
        // A code is needed only while employee mode is on. Example: with employee mode off, a
        // request for 60 sets duration_minutes to 60 without a code.
        if (row.employee_mode) {
            if (!code || !is_code_shape(*code)) {
                throw ApiError(Errc::invalid_input, "Introduce el código de 6 dígitos de tu aplicación autenticadora.",
                               json::object{{"field", "code"}, {"reason", "code_required"}});
            }
            outcome = spend_code(row, row.secret, *code, now, box_);
        }
        if (outcome == Check::accepted) {
            row.duration_minutes = minutes;
            answer = status_record(row, now);
        }
        repo::save(tx, user_id, row, common::format_utc(now));
        return outcome;
    });
    throw_unless_accepted(check);
    return *answer;
}

}  // namespace negova::modules::totp
