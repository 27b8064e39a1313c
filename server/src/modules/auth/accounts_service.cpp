/*
 * Runs the account flows of the auth module: sign-up with either a new organization or an
 * invitation, e-mail verification and reset codes, throttled sign-in, partner sign-in, the session
 * record, profile and preference edits, organization switching and pinning, device
 * acknowledgements, account deletion and demo seeding. Each `Accounts` method does its store work
 * inside a `ctx_.db` read or write callback built from `repo` calls. Mail leaves only after the
 * write that issued its code has returned. Sign-in and password confirmation share throttle rows
 * keyed "cuenta:" plus the address, and sign-in also uses "ip:" plus the client address. A
 * password reset needs `verify_reset_code` first, because its grant is what `reset_password`
 * consumes.
 */
#include "modules/auth/accounts_service.hpp"

#include "common/ids.hpp"
#include "common/time.hpp"
#include "common/validation.hpp"
#include "http/errors.hpp"
#include "modules/almacenes/almacenes_service.hpp"
#include "modules/auth/codes.hpp"
#include "modules/auth/password.hpp"
#include "modules/auth/roles.hpp"
#include "modules/auth/secrets.hpp"
#include "modules/auth/sessions.hpp"
#include "modules/auth/signup_rules.hpp"
#include "modules/mail/mail_quota.hpp"

#include <boost/json/serialize.hpp>

namespace negova::modules::auth {
namespace {

namespace json = boost::json;
using http::ApiError;
using http::Errc;
using namespace std::chrono_literals;

// Floors the clock to whole milliseconds, so every instant this file formats, stores or compares
// has the same precision.
common::Instant now() { return std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now()); }

// How long the grant from `verify_reset_code` stays usable for `reset_password`.
constexpr auto kResetGrantLifetime = 10min;
// 16 × 1024 = 16384 bytes of serialized JSON, checked against the merged preferences in
// `update_ui_prefs`.
constexpr std::size_t kUiPrefsLimit = 16 * 1024;

// A first name of "Demo" gives "Negocio de Demo".
std::string organization_name(const std::string& first_name) { return "Negocio de " + first_name; }

// The organization record as the session and the organization screen read it; the defaults
// fill what the owner has not set yet.
json::object new_org_doc(std::string_view plan) {
    // Only the food plan starts with a module ("food"); any other plan gets an empty list, which
    // `session_record` passes on as the session's modules.
    json::array modules;
    if (plan == "food") modules.emplace_back("food");
    return {{"modules", modules},
            {"organization_type", plan},
            {"timezone", "America/Caracas"},
            {"currency", "USD"},
            {"logo_url", nullptr},
            {"rif", ""},
            {"telefono_oficial", ""},
            {"direccion_fiscal", ""},
            {"tipo_contribuyente", "natural"},
            {"catalog", json::object{}},
            {"auto_reminders_enabled", false},
            {"auto_reminders_days", json::array{}},
            {"auto_reminders_min_amount", 0}};
}

// Never includes the password hash. The id appears under both "_id" and "id", and "name" repeats
// the first name. Last name and phone fall back to "" when the doc lacks them.
// "onboarding_completed" is true only for a stored boolean true, so a string "true" reads as
// false. An empty default organization becomes null.
json::object user_json(const repo::UserRow& u) {
    return {{"_id", u.id},
            {"id", u.id},
            {"name", u.first_name},
            {"first_name", u.first_name},
            {"last_name", u.doc.contains("last_name") ? u.doc.at("last_name") : json::value("")},
            {"email", u.email},
            {"phone", u.doc.contains("phone") ? u.doc.at("phone") : json::value("")},
            {"email_verified", u.email_verified},
            {"onboarding_completed", u.doc.contains("onboarding_completed") && u.doc.at("onboarding_completed").is_bool() &&
                                         u.doc.at("onboarding_completed").as_bool()},
            {"created_at", u.created_at},
            {"default_organization_id", u.default_organization_id.empty() ? json::value(nullptr)
                                                                          : json::value(u.default_organization_id)}};
}

// Starts from a copy of the doc so every stored setting shows, then the column values overwrite
// any doc key of the same name. "tipo" mirrors "organization_type", or the plan when the doc has
// none.
json::object org_json(const repo::OrgRow& o) {
    json::object out = o.doc;
    out["_id"] = o.id;
    out["name"] = o.name;
    out["subscription_plan"] = o.subscription_plan;
    out["tipo"] = out.contains("organization_type") ? out.at("organization_type") : json::value(o.subscription_plan);
    return out;
}

// An authenticated actor whose user row is gone gets unauthorized, the same answer as an ended
// session.
repo::UserRow load_user(db::Tx& tx, std::string_view user_id) {
    auto user = repo::user_by_id(tx, user_id);
    if (!user) throw ApiError(Errc::unauthorized);
    return *user;
}

// Another organization answers as one that does not exist: ids reveal nothing.
void require_member(db::Tx& tx, const http::Actor& actor, std::string_view org_id) {
    // An empty id gets the same not_found answer as an organization the actor does not belong to.
    if (org_id.empty() || !repo::membership(tx, org_id, actor.user_id)) {
        throw ApiError(Errc::not_found, "No perteneces a ese negocio.");
    }
}

// Forbidden with reason "wrong_password", unlike sign-in's unauthorized "Credenciales
// incorrectas", because the caller here is already signed in.
[[noreturn]] void wrong_password() {
    throw ApiError(Errc::forbidden, "La contraseña es incorrecta.", json::object{{"reason", "wrong_password"}});
}

// Throttling of sign-in: per account and per client address, counted in the store so that
// every process of the service sees the same counts and a restart forgets nothing.
constexpr auto kFailureWindow = 15min;
// A lock lasts as long as the failure window: 15 minutes each.
constexpr auto kLockTime = 15min;
// An account slows down from its 3rd failure in the window and locks at the 10th.
constexpr std::int64_t kAccountSlowAfter = 3, kAccountLockAt = 10;
// A client address is allowed more failures than one account before it slows (10) or locks (50).
constexpr std::int64_t kAddressSlowAfter = 10, kAddressLockAt = 50;

// Nothing below `slow_after`; from there the wait doubles. With `slow_after` 3, failures 3, 4 and
// 7 wait 1 s, 2 s and 16 s, and 8 gives 1 << 5 = 32 s, capped at 30 s. Capping the exponent at 5
// keeps the shift small however many failures there are.
std::chrono::seconds slow_down_wait(std::int64_t failures, std::int64_t slow_after) {
    if (failures < slow_after) return 0s;
    // Clamping the exponent before shifting keeps the result at most 32 before the 30-second cap.
    return std::chrono::seconds(std::min<std::int64_t>(30, std::int64_t{1} << std::min<std::int64_t>(5, failures - slow_after)));
}

}  // namespace

// Text that is not an address and an address with no account both give nullopt. The reference
// carries no password hash.
std::optional<UserRef> find_user_by_email(db::Database& db, std::string_view email) {
    const auto key = lookup_email(email);
    if (!key) return std::nullopt;
    const auto user = db.read_value([&](db::Tx& tx) { return repo::user_by_email(tx, *key); });
    if (!user) return std::nullopt;
    return UserRef{user->id, user->email, user->first_name, user->email_verified};
}

// Charges one unit of mail quota to the caller's address in its own write. Callers charge it
// before looking the address up, so a request counts whether or not an account exists.
void Accounts::count_mail_request(const Caller& caller) {
    ctx_.db.write([&](db::Tx& tx) { mail::take_mail_quota(tx, ctx_.mail_limits, {caller.ip, ""}, now()); });
}

// The code is issued and stored in one write, and the mail is sent only after that write returns.
// When `issue_code` yields nothing, no mail is sent. A missing mailer throws only after the code
// is already stored.
void Accounts::send_code(const repo::UserRow& user, std::string_view purpose) {
    const auto code = ctx_.db.write_value([&](db::Tx& tx) { return issue_code(tx, user.id, purpose); });
    if (!code) return;
    if (!ctx_.mailer) throw std::runtime_error("no hay un medio de envío de correo configurado");
    const bool verify = purpose == kVerifyPurpose;
    ctx_.mailer->send({user.email,
                       verify ? "Tu código de verificación de Negova App" : "Código para restablecer tu contraseña",
                       "Hola " + user.first_name + ",\n\n" +
                           (verify ? "Tu código de verificación es: " : "Tu código para restablecer la contraseña es: ") +
                           *code + "\n\nVence en 15 minutos y sirve una sola vez. Si no lo pediste, ignora este mensaje.\n"});
}

// Every field is validated and the password hashed before the write opens, so the slow hash runs
// outside the transaction.
Registered Accounts::register_account(const RegisterInput& in) {
    repo::UserRow user;
    user.id = common::new_id();
    user.first_name = person_name("first_name", in.first_name);
    user.email = normal_email("email", in.email);
    user.doc["phone"] = mobile_phone("phone", in.phone);
    check_new_password("password", in.password);
    if (!in.referral_code.empty()) user.doc["referred_by"] = referral_code("referral_code", in.referral_code);
    const bool invited = !in.invitation_token.empty();
    // An invited sign-up with no plan defaults to "starter". Without an invitation, an empty plan
    // stays empty and `is_signup_plan` judges it. The invited path still validates the plan even
    // though its organization comes from the invitation.
    std::string plan = in.selected_plan.empty() && invited ? "starter" : in.selected_plan;
    if (!is_signup_plan(plan)) {
        throw common::ValidationError("selected_plan", "Elige qué quieres gestionar: \"starter\" o \"food\"");
    }
    // An absent cycle becomes "monthly"; the cycle is kept in the user doc, not in a column.
    const std::string cycle = in.billing_cycle.empty() ? "monthly" : in.billing_cycle;
    if (!is_billing_cycle(cycle)) throw common::ValidationError("billing_cycle", "El ciclo debe ser \"monthly\" o \"yearly\"");
    user.doc["billing_cycle"] = cycle;
    user.password_hash = hash_password(in.password, ctx_.auth.password_cost);

    Registered out;
    out.user_id = user.id;
    try {
        ctx_.db.write([&](db::Tx& tx) {
            const auto at = common::format_utc(now());
            // Checked inside the write. The unique-index catch below covers a concurrent sign-up
            // that passes this check at the same moment.
            if (repo::user_by_email(tx, user.email)) {
                // An invitation to an existing account is accepted while signed in, never here.
                if (invited) {
                    throw ApiError(Errc::conflict,
                                   "Ya tienes una cuenta con este correo. Inicia sesión para aceptar la invitación.",
                                   json::object{{"reason", "invitation_sign_in"}});
                }
                throw ApiError(Errc::conflict, "Ya existe una cuenta con este correo electrónico.",
                               json::object{{"reason", "email_taken"}});
            }
            if (!invited) {
                // The quota is charged in the same transaction as the inserts, so they stand or
                // fall together.
                mail::take_mail_quota(tx, ctx_.mail_limits, {in.client_ip, ""}, now());
                // The organization id exists before `insert_user`, so the user row is written
                // already naming it as default.
                repo::OrgRow org{common::new_id(), organization_name(user.first_name), plan, user.id, new_org_doc(plan)};
                user.default_organization_id = org.id;
                repo::insert_user(tx, user, at);
                repo::insert_org(tx, org, at);
                // A new organization gets its main warehouse in the same transaction.
                almacenes::AlmacenesService::create_main(tx, org.id, at);
                repo::insert_membership(tx, org.id, user.id, "owner", at);
                out.data = {{"email", user.email}, {"next", "verify_email"}};
                return;
            }
            const auto invitation = repo::invitation_by_token(tx, token_hash(in.invitation_token));
            // Comparing `expires_at <= at` as text relies on both being `format_utc` strings of
            // the same form. Missing, accepted and expired invitations all give one answer.
            if (!invitation || invitation->accepted || invitation->expires_at <= at) {
                throw ApiError(Errc::bad_request, "La invitación no es válida o ya venció.",
                               json::object{{"reason", "invitation_invalid"}});
            }
            // The invitation was sent to one address; it is proof of that address only.
            if (invitation->email != user.email) {
                throw ApiError(Errc::forbidden, "La invitación fue enviada a otro correo electrónico.",
                               json::object{{"reason", "invitation_email"}});
            }
            const auto org = repo::org_by_id(tx, invitation->org_id);
            // `accept_invitation` answers false when another request accepted it first; that case
            // and a vanished organization give the same answer as an invalid invitation.
            if (!org || !repo::accept_invitation(tx, invitation->id, at)) {
                throw ApiError(Errc::bad_request, "La invitación no es válida o ya venció.",
                               json::object{{"reason", "invitation_invalid"}});
            }
            // The invitation vouches for the address, so this account starts verified, is signed
            // in at once, and skips the verification mail at the end.
            user.email_verified = true;
            user.default_organization_id = org->id;
            repo::insert_user(tx, user, at);
            repo::insert_membership(tx, org->id, user.id, invitation->role, at);
            out.signed_in = true;
            out.data = {{"next", "welcome"},
                        {"mode", "invite"},
                        {"role", invitation->role},
                        {"name", user.first_name},
                        {"organization", json::object{{"_id", org->id}, {"name", org->name}}}};
        });
    } catch (const db::DbError& e) {
        // Two sign-ups with one address at once: the unique index decides.
        if (e.code != db::DbError::Code::unique_violation) throw;
        // Maps the unique violation to the same "email_taken" conflict as the check inside the
        // write.
        throw ApiError(Errc::conflict, "Ya existe una cuenta con este correo electrónico.",
                       json::object{{"reason", "email_taken"}});
    }
    if (!invited) send_code(user, kVerifyPurpose);
    return out;
}

// An unknown or already verified address leaves the outcome at wrong, so the reply is the same
// whether the account exists or not.
json::object Accounts::verify_email(std::string_view email, std::string_view code) {
    const auto address = normal_email("email", email);
    auto outcome = CodeOutcome::wrong;
    ctx_.db.write([&](db::Tx& tx) {
        // Reset at the start of the callback, so every run of it begins from wrong.
        outcome = CodeOutcome::wrong;
        auto user = repo::user_by_email(tx, address);
        if (!user || user->email_verified) return;
        outcome = spend_code(tx, user->id, kVerifyPurpose, code);
        if (outcome != CodeOutcome::accepted) return;
        user->email_verified = true;
        repo::update_user(tx, *user, common::format_utc(now()));
    });
    if (outcome != CodeOutcome::accepted) refuse_code(outcome);
    return {{"verified", true}, {"email", address}, {"next", "login"}};
}

// The quota is charged before the lookup; unknown and verified addresses quietly get no mail and
// the same empty answer.
void Accounts::resend_verification(std::string_view email, const Caller& caller) {
    const auto address = normal_email("email", email);
    count_mail_request(caller);
    const auto user = ctx_.db.read_value([&](db::Tx& tx) { return repo::user_by_email(tx, address); });
    if (user && !user->email_verified) send_code(*user, kVerifyPurpose);
}

// Reads only, and does not record anything. While locked, the minutes left are rounded up: 90 s
// left reads "2 minutos", exactly 60 s reads "1 minuto." Otherwise a slow-down applies only when
// the last failure is inside the window and its wait has not passed: with 5 account failures the
// wait is 4 s, so a try 3 s after the last failure is refused.
void Accounts::check_throttle(std::string_view key, std::int64_t slow_after) {
    const auto row = ctx_.db.read_value([&](db::Tx& tx) { return repo::throttle(tx, key); });
    if (!row) return;
    const auto at = now();
    if (!row->locked_until.empty() && common::parse_iso8601(row->locked_until) > at) {
        const auto left = std::chrono::ceil<std::chrono::minutes>(common::parse_iso8601(row->locked_until) - at).count();
        throw ApiError(Errc::too_many_requests,
                       "Demasiados intentos fallidos. Intenta de nuevo en " + std::to_string(left) +
                           (left == 1 ? " minuto." : " minutos."),
                       json::object{{"reason", "locked"}});
    }
    const auto last = common::parse_iso8601(row->last_failure_at);
    if (last > at - kFailureWindow && last + slow_down_wait(row->failures, slow_after) > at) {
        throw ApiError(Errc::too_many_requests, "Demasiados intentos. Espera unos segundos antes de volver a intentarlo.",
                       json::object{{"reason", "slow_down"}});
    }
}

// The count restarts at 1 when the last failure is older than the window. Reaching `lock_at` sets
// a 15-minute lock and zeroes the count, so counting starts over once the lock ends. Every other
// failure writes an empty lock.
void Accounts::record_failure(std::string_view key, std::int64_t lock_at) {
    ctx_.db.write([&](db::Tx& tx) {
        const auto at = now();
        auto row = repo::throttle(tx, key).value_or(repo::ThrottleRow{});
        const bool fresh = row.last_failure_at.empty() || common::parse_iso8601(row.last_failure_at) <= at - kFailureWindow;
        row.failures = (fresh ? 0 : row.failures) + 1;
        row.last_failure_at = common::format_utc(at);
        row.locked_until.clear();
        if (row.failures >= lock_at) {
            row.locked_until = common::format_utc(at + kLockTime);
            row.failures = 0;
        }
        repo::put_throttle(tx, key, row);
    });
}

// Invalid addresses and empty or oversized passwords are rejected before the throttle checks, so
// they never count as failures. The address key is checked before the account key.
std::pair<std::string, json::object> Accounts::sign_in(std::string_view email, std::string_view password,
                                                       const Caller& caller) {
    // A text that is no address cannot be an account's: the same answer as a wrong password.
    const auto found = lookup_email(email);
    if (!found) throw ApiError(Errc::unauthorized, "Credenciales incorrectas");
    const auto& address = *found;
    if (password.empty() || password.size() > kMaxPasswordBytes) throw ApiError(Errc::unauthorized, "Credenciales incorrectas");
    const auto account_key = "cuenta:" + address;
    const auto address_key = "ip:" + caller.ip;
    check_throttle(address_key, kAddressSlowAfter);
    check_throttle(account_key, kAccountSlowAfter);

    auto user = ctx_.db.read_value([&](db::Tx& tx) { return repo::user_by_email(tx, address); });
    // An unknown address still spends one hashing round in `verify_nothing`, then the comma
    // expression yields false.
    const bool match = user ? verify_password(password, user->password_hash)
                            : (verify_nothing(password, ctx_.auth.password_cost), false);
    if (!match) {
        // Each failure counts against both the client address and the account.
        record_failure(address_key, kAddressLockAt);
        record_failure(account_key, kAccountLockAt);
        throw ApiError(Errc::unauthorized, "Credenciales incorrectas");
    }
    // Only the holder of the password learns that the address still needs verifying.
    if (!user->email_verified) {
        throw ApiError(Errc::forbidden, "Debes verificar tu correo electrónico antes de iniciar sesión.");
    }
    // Success clears only the account counter; the address counter keeps its failures until its
    // window passes.
    const bool first = !user->doc.contains("first_signin_at");
    ctx_.db.write([&](db::Tx& tx) {
        repo::clear_throttle(tx, account_key);
        if (first) {
            user->doc["first_signin_at"] = common::format_utc(now());
            repo::update_user(tx, *user, common::format_utc(now()));
        }
    });
    json::object data{{"user", user_json(*user)}, {"name", user->first_name}};
    // The first sign-in of a new account opens the welcome screen.
    data["next"] = first ? "welcome" : "home";
    if (first) data["welcome_mode"] = "new";
    return {user->id, std::move(data)};
}

// Disabled unless both the partner token and the partner address are configured. The two tokens
// are compared through `same_secret` on their hashes, not as raw text. The account must exist and
// be verified. This path answers "/home" as its next step, unlike the "home" of `sign_in`.
std::pair<std::string, json::object> Accounts::partner_sign_in(std::string_view token) {
    const auto& s = ctx_.auth;
    if (s.partner_token.empty() || s.partner_email.empty()) {
        throw ApiError(Errc::forbidden, "El acceso de socios no está habilitado.", json::object{{"reason", "partner_disabled"}});
    }
    if (!same_secret(token_hash(token), token_hash(s.partner_token))) {
        throw ApiError(Errc::forbidden, "Token de acceso inválido.", json::object{{"reason", "partner_token"}});
    }
    const auto user = ctx_.db.read_value([&](db::Tx& tx) { return repo::user_by_email(tx, s.partner_email); });
    if (!user || !user->email_verified) {
        throw ApiError(Errc::forbidden, "La cuenta de socio no existe o no está verificada.",
                       json::object{{"reason", "partner_account"}});
    }
    return {user->id, json::object{{"user", user_json(*user)}, {"next", "/home"}}};
}

// An unknown address gets no mail and the same empty answer.
void Accounts::forgot_password(std::string_view email, const Caller& caller) {
    const auto address = normal_email("email", email);
    count_mail_request(caller);
    const auto user = ctx_.db.read_value([&](db::Tx& tx) { return repo::user_by_email(tx, address); });
    if (user) send_code(*user, kResetPurpose);
}

// On an accepted code, only the hash of a fresh random grant is stored, with a 10-minute expiry;
// the raw grant goes back to the caller for `reset_password`.
std::string Accounts::verify_reset_code(std::string_view email, std::string_view code) {
    const auto address = normal_email("email", email);
    auto outcome = CodeOutcome::wrong;
    std::string grant;
    ctx_.db.write([&](db::Tx& tx) {
        outcome = CodeOutcome::wrong;
        const auto user = repo::user_by_email(tx, address);
        if (!user) return;
        outcome = spend_code(tx, user->id, kResetPurpose, code);
        if (outcome != CodeOutcome::accepted) return;
        grant = random_token();
        repo::put_reset_grant(tx, token_hash(grant), user->id, common::format_utc(now() + kResetGrantLifetime));
    });
    if (outcome != CodeOutcome::accepted) refuse_code(outcome);
    return grant;
}

// Validation and hashing happen before the write. The grant must be present, valid and held by the
// account of this address. Any mismatch, a missing user or an empty grant all end in the same
// forbidden answer.
void Accounts::reset_password(std::string_view email, std::string_view password, std::string_view confirm,
                              std::string_view grant) {
    const auto address = normal_email("email", email);
    if (password != confirm) throw common::ValidationError("confirm_password", "Las contraseñas no coinciden.");
    check_new_password("password", password);
    const auto hash = hash_password(password, ctx_.auth.password_cost);
    bool granted = false;
    ctx_.db.write([&](db::Tx& tx) {
        granted = false;
        const auto at = common::format_utc(now());
        auto user = repo::user_by_email(tx, address);
        if (!user || grant.empty()) return;
        const auto holder = repo::take_reset_grant(tx, token_hash(grant), at);
        if (!holder || *holder != user->id) return;
        granted = true;
        user->password_hash = hash;
        repo::update_user(tx, *user, at);
        // After a reset, the reset code is dropped and every session of the person is deleted,
        // with none kept.
        repo::delete_code(tx, user->id, kResetPurpose);
        tx.execute("DELETE FROM sessions WHERE user_id = $1", {user->id});
    });
    if (!granted) {
        throw ApiError(Errc::forbidden, "Primero verifica el código que enviamos a tu correo.",
                       json::object{{"reason", "reset_grant"}});
    }
}

// The session, user, current organization and membership come from one `session_view`. The
// organization list comes from all memberships of the actor. Permissions and role come from the
// actor as given, not reread. A missing organization or membership gives null, an empty module
// list and false flags.
json::object Accounts::session_record(const http::Actor& actor) {
    return ctx_.db.read_value([&](db::Tx& tx) {
        const auto view = repo::session_view(tx, actor.session_id);
        if (!view) throw ApiError(Errc::unauthorized);
        const auto& org = view->org;
        const auto& member = view->member;
        json::object out{{"user", user_json(view->user)}};
        json::array organizations;
        for (const auto& m : repo::memberships_of(tx, actor.user_id)) {
            organizations.push_back(json::object{{"organization_id", m.org_id},
                                                 {"organization_name", m.org_name},
                                                 {"subscription_plan", m.subscription_plan},
                                                 {"role", m.role}});
        }
        out["organizations"] = std::move(organizations);
        json::array permissions;
        for (const auto& p : actor.permissions) permissions.emplace_back(p);
        out["organization"] = org ? json::value(org_json(*org)) : json::value(nullptr);
        out["permissions"] = std::move(permissions);
        out["role"] = actor.role.empty() ? json::value(nullptr) : json::value(actor.role);
        out["modules"] = org && org->doc.contains("modules") ? org->doc.at("modules") : json::array{};
        out["warehouse_id"] = member && !member->warehouse_id.empty() ? json::value(member->warehouse_id) : nullptr;
        out["cocina_puede_gestionar_stock"] = member && member->cocina_puede_gestionar_stock;
        out["mesero_puede_cobrar"] = member && member->mesero_puede_cobrar;
        return out;
    });
}

// Newest activity first; "is_current" marks the session making the call.
json::array Accounts::list_sessions(const http::Actor& actor) {
    return ctx_.db.read_value([&](db::Tx& tx) {
        json::array out;
        for (const auto& r : tx.query("SELECT _id, device_type, os, browser, client_kind, created_at, last_activity_at"
                                      " FROM sessions WHERE user_id = $1 ORDER BY last_activity_at DESC",
                                      {actor.user_id})
                                 .rows) {
            out.push_back(json::object{{"session_id", r.text(0)},
                                       {"is_current", r.text(0) == actor.session_id},
                                       {"device_type", r.text(1)},
                                       {"os", r.text(2)},
                                       {"browser", r.text(3)},
                                       {"client_kind", r.text(4)},
                                       {"created_at", r.text(5)},
                                       {"last_activity_at", r.text(6)}});
        }
        return out;
    });
}

json::object Accounts::profile(const http::Actor& actor) {
    return ctx_.db.read_value([&](db::Tx& tx) { return user_json(load_user(tx, actor.user_id)); });
}

// Fields the screen reads back are skipped. An e-mail is accepted only when it normalizes to the
// stored address. A non-text value or an unknown field throws inside the write, so no field of
// that request is saved. An empty last name stores "".
json::object Accounts::update_profile(const http::Actor& actor, const json::value& body) {
    if (!body.is_object()) throw ApiError(Errc::invalid_input, "Envía los datos del perfil como un objeto JSON");
    return ctx_.db.write_value([&](db::Tx& tx) {
        auto user = load_user(tx, actor.user_id);
        for (const auto& [key, value] : body.as_object()) {
            const std::string field(key);
            // Members the screen reads back with the record and may send again unchanged.
            if (field == "_id" || field == "id" || field == "name" || field == "created_at" ||
                field == "email_verified" || field == "onboarding_completed" || field == "default_organization_id") {
                continue;
            }
            if (field == "email") {
                if (value.is_string() && normal_email("email", value.as_string()) == user.email) continue;
                throw common::ValidationError("email", "El correo electrónico no se puede cambiar desde el perfil");
            }
            if (!value.is_string()) throw common::ValidationError(field, "El campo " + field + " debe ser texto");
            const std::string_view text = value.as_string();
            if (field == "first_name") user.first_name = person_name(field, text);
            else if (field == "last_name") user.doc["last_name"] = text.empty() ? "" : person_name(field, text);
            else if (field == "phone") user.doc["phone"] = mobile_phone(field, text);
            else throw common::ValidationError(field, "El perfil no tiene el campo " + field);
        }
        repo::update_user(tx, user, common::format_utc(now()));
        return user_json(user);
    });
}

// Uses the same account key as `sign_in`, so failed confirmations here count toward the same lock.
// The address key is not touched, and success does not clear the counter.
void Accounts::check_password_of(const repo::UserRow& user, std::string_view password) {
    const auto key = "cuenta:" + user.email;
    check_throttle(key, kAccountSlowAfter);
    if (password.size() > kMaxPasswordBytes || !verify_password(password, user.password_hash)) {
        record_failure(key, kAccountLockAt);
        wrong_password();
    }
}

// The current password is checked against a read outside the write. The write reloads the user so
// it stores the latest row with only the hash changed, and it deletes every other session while
// keeping the caller's.
void Accounts::change_password(const http::Actor& actor, std::string_view actual, std::string_view nueva,
                               std::string_view confirmar) {
    if (nueva != confirmar) throw common::ValidationError("confirmar", "Las contraseñas no coinciden.");
    check_new_password("nueva", nueva);
    auto user = ctx_.db.read_value([&](db::Tx& tx) { return load_user(tx, actor.user_id); });
    check_password_of(user, actual);
    const auto hash = hash_password(nueva, ctx_.auth.password_cost);
    ctx_.db.write([&](db::Tx& tx) {
        auto fresh = load_user(tx, actor.user_id);
        fresh.password_hash = hash;
        repo::update_user(tx, fresh, common::format_utc(now()));
        // Whoever knew the old password keeps no other door open.
        tx.execute("DELETE FROM sessions WHERE user_id = $1 AND _id <> $2", {actor.user_id, actor.session_id});
    });
}

// The membership check and the move share one transaction.
void Accounts::switch_organization(const http::Actor& actor, std::string_view org_id) {
    ctx_.db.write([&](db::Tx& tx) {
        require_member(tx, actor, org_id);
        repo::move_session(tx, actor.session_id, actor.user_id, org_id);
    });
}

// Returns the new default, empty when the pin was removed. Membership is required only when
// setting a pin.
std::string Accounts::pin_organization(const http::Actor& actor, std::string_view org_id) {
    return ctx_.db.write_value([&](db::Tx& tx) {
        auto user = load_user(tx, actor.user_id);
        // Pinning the pinned one again is how the screen removes the pin.
        if (org_id.empty() || org_id == user.default_organization_id) {
            user.default_organization_id.clear();
        } else {
            require_member(tx, actor, org_id);
            user.default_organization_id = std::string(org_id);
        }
        repo::update_user(tx, user, common::format_utc(now()));
        return user.default_organization_id;
    });
}

// Answers an empty object when nothing is stored or the stored value is not an object.
json::object Accounts::ui_prefs(const http::Actor& actor) {
    return ctx_.db.read_value([&](db::Tx& tx) {
        const auto user = load_user(tx, actor.user_id);
        const auto it = user.doc.find("ui_prefs");
        return it != user.doc.end() && it->value().is_object() ? it->value().as_object() : json::object{};
    });
}

// Merges into the stored object: null deletes a key, any other value replaces it, and keys not
// sent stay. Stored {a:1,b:2} with body {b:null,c:3} becomes {a:1,c:3}. The size limit applies to
// the merged result and throws before `update_user`, so nothing is stored.
json::object Accounts::update_ui_prefs(const http::Actor& actor, const json::value& body) {
    if (!body.is_object()) throw ApiError(Errc::invalid_input, "Envía las preferencias como un objeto JSON");
    return ctx_.db.write_value([&](db::Tx& tx) {
        auto user = load_user(tx, actor.user_id);
        auto& slot = user.doc["ui_prefs"];
        if (!slot.is_object()) slot = json::object{};
        auto& prefs = slot.as_object();
        for (const auto& [key, value] : body.as_object()) {
            if (value.is_null()) prefs.erase(key);
            else prefs[key] = value;
        }
        if (json::serialize(prefs).size() > kUiPrefsLimit) {
            throw ApiError(Errc::invalid_input, "Las preferencias superan el tamaño permitido (16 KB)");
        }
        repo::update_user(tx, user, common::format_utc(now()));
        return prefs;
    });
}

// Sets the flag every time it is called, so repeating it changes nothing.
json::object Accounts::complete_onboarding(const http::Actor& actor) {
    ctx_.db.write([&](db::Tx& tx) {
        auto user = load_user(tx, actor.user_id);
        user.doc["onboarding_completed"] = true;
        repo::update_user(tx, user, common::format_utc(now()));
    });
    return {{"onboarding_completed", true}};
}

// Version and time are null when this device has no acknowledgement.
json::object Accounts::pwa_ack_state(const http::Actor& actor, std::string_view device_id) {
    const auto device = common::required_text("device_id", device_id, 100);
    const auto ack = ctx_.db.read_value([&](db::Tx& tx) { return repo::pwa_ack(tx, actor.user_id, device); });
    return {{"device_id", device},
            {"sw_version", ack ? json::value(ack->first) : json::value(nullptr)},
            {"acknowledged_at", ack ? json::value(ack->second) : json::value(nullptr)}};
}

// The time is formatted once, so the reply carries exactly the text stored.
json::object Accounts::ack_pwa_version(const http::Actor& actor, std::string_view device_id, std::string_view sw_version) {
    const auto device = common::required_text("device_id", device_id, 100);
    const auto version = common::required_text("sw_version", sw_version, 50);
    const auto at = common::format_utc(now());
    ctx_.db.write([&](db::Tx& tx) { repo::put_pwa_ack(tx, actor.user_id, device, version, at); });
    return {{"device_id", device}, {"sw_version", version}, {"acknowledged_at", at}};
}

// The password goes through the same throttled check as a password change. An owned organization
// with other members stops the whole deletion and names it. Owned organizations with no other
// member are deleted along with the person.
void Accounts::delete_account(const http::Actor& actor, std::string_view password) {
    const auto user = ctx_.db.read_value([&](db::Tx& tx) { return load_user(tx, actor.user_id); });
    check_password_of(user, password);
    ctx_.db.write([&](db::Tx& tx) {
        std::vector<std::string> owned;
        for (const auto& r : tx.query("SELECT _id, name FROM organizations WHERE owner_user_id = $1", {actor.user_id}).rows) {
            // Deleting an organization others work in would take their work with it.
            if (repo::other_members(tx, r.text(0), actor.user_id) > 0) {
                throw ApiError(Errc::conflict,
                               "Transfiere la propiedad de " + r.text(1) + " antes de eliminar tu cuenta: tiene otros miembros.",
                               json::object{{"reason", "owned_organization_has_members"}});
            }
            owned.push_back(r.text(0));
        }
        repo::delete_user(tx, actor.user_id, owned);
    });
}

// Creates the account only when the store holds no user at all; otherwise it answers nullopt. The
// password is the first 20 characters of a random token and comes back in plain text once. It is
// hashed before the write, even when the write creates nothing.
std::optional<std::pair<std::string, std::string>> Accounts::seed_demo() {
    const std::string email = "demo@negova.local";
    const auto password = random_token().substr(0, 20);
    const auto hash = hash_password(password, ctx_.auth.password_cost);
    bool created = false;
    ctx_.db.write([&](db::Tx& tx) {
        created = false;
        if (repo::any_user(tx)) return;
        const auto at = common::format_utc(now());
        // Starts verified and, with `first_signin_at` already set below, its first sign-in goes to
        // "home" rather than the welcome screen.
        repo::UserRow user{common::new_id(), email, hash, "Demo", true, {}, {}, at};
        repo::OrgRow org{common::new_id(), "Negocio Demo", "starter", user.id, new_org_doc("starter")};
        user.default_organization_id = org.id;
        user.doc["first_signin_at"] = at;
        repo::insert_user(tx, user, at);
        repo::insert_org(tx, org, at);
        almacenes::AlmacenesService::create_main(tx, org.id, at);
        repo::insert_membership(tx, org.id, user.id, "owner", at);
        created = true;
    });
    if (!created) return std::nullopt;
    return std::pair{email, password};
}

}  // namespace negova::modules::auth
