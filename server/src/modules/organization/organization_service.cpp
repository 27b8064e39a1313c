/*
 * Carries out the organization screen's actions and answers JSON for the routes. Every changing
 * method checks the caller's role before its reads and writes, which run through the repo
 * functions inside one database transaction. Which roles may be granted depends on the
 * organization's plan: restaurant plans offer cajero, mesero and cocina, other plans offer
 * employee and viewer, and every plan offers admin. Only the owner may grant admin or remove
 * members, and acted_on stops every change to a member from reaching the owner or another admin.
 * Invitations are stored in a transaction, and their e-mail is sent only after that transaction
 * commits.
 */
#include "modules/organization/organization_service.hpp"

#include "common/time.hpp"
#include "http/errors.hpp"
#include "modules/auth/secrets.hpp"
#include "modules/auth/signup_rules.hpp"
#include "modules/mail/mail_quota.hpp"
#include "modules/organization/invitations_repo.hpp"
#include "modules/organization/organization_repo.hpp"
#include "modules/organization/settings_rules.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace negova::modules::organization {
namespace {

namespace json = boost::json;
using http::ApiError;
using http::Errc;

struct RoleName {
    std::string_view role;
    std::string_view display;
};
// is_offered_role decides what may be granted. This table only supplies the display names used in
// the invitation mail.
constexpr std::array<RoleName, 6> kOfferedRoles = {{
    {"admin", "Administrador"},
    {"employee", "Empleado"},
    {"viewer", "Sólo lectura"},
    {"cajero", "Cajero"},
    {"mesero", "Mesero"},
    {"cocina", "Cocina (KDS)"},
}};

bool restaurant_plan(std::string_view plan) { return plan == "food" || plan == "food_chain"; }

std::string_view display_name(std::string_view role) {
    for (const auto& r : kOfferedRoles) {
        if (r.role == role) return r.display;
    }
    // A role missing from the table, such as owner, is shown by its key.
    return role;
}

std::string lower(std::string_view text) {
    std::string out(text);
    // Works byte by byte, casting to unsigned char so that bytes above 127 are valid arguments for
    // std::tolower.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// A query component: unreserved characters as they are, every other byte escaped.
std::string query_escape(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : text) {
        // Letters, digits and - _ . ~ pass through unchanged. Every other byte, including each
        // byte of a multi-byte character, becomes %XX. For example, a space becomes %20 and '@'
        // becomes %40.
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // The high nibble picks the first hex digit and the low nibble the second: 0xE9 gives
            // 'E' then '9', so %E9.
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

// An empty place id is sent as JSON null, so clients see null for an unassigned place.
json::value id_or_null(const std::string& id) { return id.empty() ? json::value(nullptr) : json::value(id); }

json::object member_json(const repo::Member& m) {
    return {{"user_id", m.user_id},
            {"first_name", m.first_name},
            {"last_name", m.last_name},
            {"email", m.email},
            {"role", m.role},
            {"joined_at", m.joined_at},
            {"warehouse_id", id_or_null(m.warehouse_id)},
            {"local_id", id_or_null(m.local_id)},
            {"estacion_id", id_or_null(m.estacion_id)},
            {"mesero_puede_cobrar", m.mesero_puede_cobrar},
            {"cocina_puede_gestionar_stock", m.cocina_puede_gestionar_stock}};
}

json::object org_json(const repo::Org& org) {
    // Starts from the stored record with defaults filled in. The column values are then written
    // over any _id, name or subscription_plan keys in the doc, so the columns always win.
    json::object out = org.doc;
    fill_defaults(out);
    out["_id"] = org.id;
    out["name"] = org.name;
    out["subscription_plan"] = org.subscription_plan;
    return out;
}

json::array places_json(const std::vector<repo::Place>& places) {
    json::array out;
    for (const auto& p : places) out.push_back(json::object{{"id", p.id}, {"name", p.name}, {"color", p.color}});
    return out;
}

repo::Org load_org(db::Tx& tx, const http::Actor& actor) {
    // An actor with no organization gets the same not-found answer as an id with no row, and no
    // query is run.
    auto org = actor.org_id.empty() ? std::nullopt : repo::org(tx, actor.org_id);
    if (!org) throw ApiError(Errc::not_found, "Organización no encontrada");
    return *org;
}

void require_manager(const http::Actor& actor) {
    // Only owner and admin pass. Every other role, including the restaurant roles, is refused as
    // forbidden.
    if (actor.role != "owner" && actor.role != "admin") {
        throw ApiError(Errc::forbidden, "Solo el propietario y los administradores gestionan el equipo.");
    }
}

void require_owner(const http::Actor& actor, std::string message) {
    if (actor.role != "owner") throw ApiError(Errc::forbidden, std::move(message));
}

std::string checked_role(std::string_view field, std::string_view plan, std::string_view role) {
    // The role is lowercased before the check and returned lowercased, so "Admin" is accepted and
    // stored as "admin". The error quotes the role as sent and names the field it came in.
    auto key = lower(role);
    if (!is_offered_role(plan, key)) {
        throw ApiError(Errc::invalid_input, "El rol \"" + std::string(role) + "\" no es válido para este tipo de negocio.",
                       json::object{{"field", field}});
    }
    return key;
}

void check_admin_grant(const http::Actor& actor, std::string_view role) {
    // An admin may grant any other offered role, but only the owner may make someone admin.
    if (role == "admin") require_owner(actor, "Solo el propietario puede otorgar el rol de Administrador.");
}

// The member `user_id` as the caller may act on: a member of the caller's organization other
// than the owner, and not another administrator when the caller is one.
repo::Member acted_on(db::Tx& tx, const http::Actor& actor, std::string_view user_id) {
    // An empty user id counts as not a member, and no query is run.
    auto target = user_id.empty() ? std::nullopt : repo::member(tx, actor.org_id, user_id);
    if (!target) throw ApiError(Errc::not_found, "El usuario no es miembro de esta organización.");
    if (target->role == "owner") throw ApiError(Errc::forbidden, "No se puede modificar al propietario de la organización.");
    // The id comparison lets an admin act on its own membership. change_role refuses that case
    // separately.
    if (actor.role == "admin" && target->role == "admin" && target->user_id != actor.user_id) {
        throw ApiError(Errc::forbidden, "Un administrador no puede modificar a otro administrador.");
    }
    return *target;
}

void check_place(db::Tx& tx, const http::Actor& actor, repo::PlaceKind kind, std::string_view field,
                 const std::string& id, std::string_view what) {
    // An empty id means no place of this kind and is always accepted.
    if (id.empty()) return;
    const auto places = repo::places(tx, actor.org_id, kind);
    // The id must appear in the organization's full list of that kind. Since venues and stations
    // return no rows, any non-empty local or station id fails here.
    if (std::none_of(places.begin(), places.end(), [&](const repo::Place& p) { return p.id == id; })) {
        throw ApiError(Errc::invalid_input, std::string(what) + " no existe en esta organización.",
                       json::object{{"field", field}});
    }
}

bool is_unique_violation(const db::DbError& e) { return e.code == db::DbError::Code::unique_violation; }

// A waiter's right to charge, a kitchen member's right to manage stock: each only for its role.
json::object set_role_right(db::Database& db, const http::Actor& actor, std::string_view user_id, repo::RoleRight right,
                            bool value) {
    struct Rule {
        std::string_view role, key, refusal;
    };
    // Ties each right to the single role it applies to, together with the key used in the reply
    // and the refusal text.
    const Rule rule = right == repo::RoleRight::mesero_puede_cobrar
                          ? Rule{"mesero", "mesero_puede_cobrar", "Este permiso solo aplica a miembros con rol Mesero."}
                          : Rule{"cocina", "cocina_puede_gestionar_stock",
                                 "Este permiso solo aplica a miembros con rol Cocina (KDS)."};
    // The role check runs before any transaction is opened.
    require_manager(actor);
    return db.write_value([&](db::Tx& tx) {
        const auto target = acted_on(tx, actor, user_id);
        // A member of another role is refused even when value is false, so this never writes the
        // flag of a non-matching member.
        if (target.role != rule.role) {
            throw ApiError(Errc::invalid_input, std::string(rule.refusal), json::object{{"field", "user_id"}});
        }
        repo::set_role_right(tx, actor.org_id, target.user_id, right, value, common::now_utc());
        // The reply carries only the user id and the changed flag, not the whole member.
        return json::object{{"user_id", target.user_id}, {rule.key, value}};
    });
}

}  // namespace

bool is_offered_role(std::string_view plan, std::string_view role) {
    // admin is offered on every plan. For example, plan "food" with "mesero" gives true, plan
    // "food" with "employee" gives false, and owner gives false on every plan.
    if (role == "admin") return true;
    if (restaurant_plan(plan)) return role == "cajero" || role == "mesero" || role == "cocina";
    return role == "employee" || role == "viewer";
}

// The routes create a service per request, so logos_ is rebuilt each time from the data folder and
// kLogoImages.
OrganizationService::OrganizationService(Context& ctx) : ctx_(ctx), logos_(ctx.data_dir, kLogoImages) {}

bool OrganizationService::is_restaurant(const http::Actor& actor) {
    return ctx_.db.read_value([&](db::Tx& tx) { return restaurant_plan(load_org(tx, actor).subscription_plan); });
}

json::object OrganizationService::view(const http::Actor& actor) {
    // Everything is read in one read transaction. The warehouse count is the size of the list
    // already read, while the user count is a separate COUNT query.
    return ctx_.db.read_value([&](db::Tx& tx) {
        const auto org = load_org(tx, actor);
        json::array users;
        for (const auto& m : repo::members(tx, actor.org_id)) users.push_back(member_json(m));
        const auto warehouses = repo::places(tx, actor.org_id, repo::PlaceKind::warehouse);
        // Products and sales come with their modules; their figures are zero until then.
        json::object stats{{"products", json::object{{"current", 0}}},
                           {"warehouses", json::object{{"current", warehouses.size()}}},
                           {"users", json::object{{"current", repo::member_count(tx, actor.org_id)}}},
                           {"sales_month", 0},
                           {"sales_total", 0}};
        return json::object{{"organization", org_json(org)},
                            {"current_user_role", actor.role},
                            {"users", std::move(users)},
                            {"warehouses", places_json(warehouses)},
                            {"locales", places_json(repo::places(tx, actor.org_id, repo::PlaceKind::local))},
                            {"estaciones", places_json(repo::places(tx, actor.org_id, repo::PlaceKind::estacion))},
                            {"stats", std::move(stats)}};
    });
}

json::object OrganizationService::record(const http::Actor& actor) {
    return ctx_.db.read_value([&](db::Tx& tx) { return org_json(load_org(tx, actor)); });
}

json::object OrganizationService::update_settings(const http::Actor& actor, const json::value& body) {
    require_manager(actor);
    if (!body.is_object()) throw ApiError(Errc::invalid_input, "Envía la configuración como un objeto JSON");
    const auto own_logo = [&](std::string_view url) {
        const auto logo = logos_.parse_url(url, ctx_.auth.public_url);
        // Accepts an address only if it parses as a logo address, names the caller's own
        // organization, and its file can still be read.
        return logo && logo->org_id == actor.org_id && logos_.read(logo->org_id, logo->file).has_value();
    };
    return ctx_.db.write_value([&](db::Tx& tx) {
        auto org = load_org(tx, actor);
        merge_settings(org.doc, body.as_object(), own_logo);
        // The name has its own column; the record keeps the rest.
        if (const auto* name = org.doc.if_contains("name")) {
            org.name = std::string(name->as_string());
            org.doc.erase("name");
        }
        repo::save_org(tx, org, common::now_utc());
        return org_json(org);
    });
}

AlertThresholds OrganizationService::alert_thresholds(const http::Actor& actor) {
    return ctx_.db.read_value([&](db::Tx& tx) { return stored_thresholds(load_org(tx, actor).doc); });
}

AlertThresholds OrganizationService::set_alert_thresholds(const http::Actor& actor, const json::value& body) {
    require_manager(actor);
    if (!body.is_object()) throw ApiError(Errc::invalid_input, "Envía los umbrales como un objeto JSON");
    return ctx_.db.write_value([&](db::Tx& tx) {
        auto org = load_org(tx, actor);
        // The body is merged over the stored thresholds rather than replacing them.
        const auto thresholds = merged_thresholds(stored_thresholds(org.doc), body.as_object());
        // The whole thresholds object is rewritten under kThresholdsMember.
        org.doc[kThresholdsMember] = thresholds_json(thresholds);
        repo::save_org(tx, org, common::now_utc());
        return thresholds;
    });
}

std::string OrganizationService::upload_logo(const http::Actor& actor, std::string_view bytes) {
    require_manager(actor);
    return logos_.save(actor.org_id, bytes, ctx_.auth.public_url);
}

void OrganizationService::delete_logo(const http::Actor& actor, std::string_view url) {
    require_manager(actor);
    // The file is removed before the record is opened. Not found is answered when the caller's
    // organization has no file at that address.
    if (!logos_.remove(actor.org_id, url, ctx_.auth.public_url)) throw ApiError(Errc::not_found, "Logo no encontrado");
    const auto removed = logos_.parse_url(url, ctx_.auth.public_url);
    ctx_.db.write([&](db::Tx& tx) {
        auto org = load_org(tx, actor);
        const auto* current = org.doc.if_contains("logo_url");
        const auto named = current && current->is_string() ? logos_.parse_url(current->get_string(), ctx_.auth.public_url) : std::nullopt;
        // The record is cleared only when its logo_url names the same file, compared by file name.
        // Deleting an older logo leaves the current one in place.
        if (!named || named->file != removed->file) return;
        // logo_url is set to null rather than erased from the record.
        org.doc["logo_url"] = nullptr;
        repo::save_org(tx, org, common::now_utc());
    });
}

json::object OrganizationService::invite(const http::Actor& actor, std::string_view email, std::string_view role,
                                         std::string_view client_ip) {
    require_manager(actor);
    // The address is normalised first, so the lookup, the stored invitation and the mail all use
    // the same form.
    const auto address = auth::normal_email("email", email);
    // The raw token exists only in memory and in the mailed link. Only its hash goes to the
    // database.
    const auto token = auth::random_token();
    std::string key, org_name, expires;
    try {
        ctx_.db.write([&](db::Tx& tx) {
            const auto org = load_org(tx, actor);
            org_name = org.name;
            key = checked_role("role", org.subscription_plan, role);
            check_admin_grant(actor, key);
            // A conflict is raised only when the address belongs to an account that is already a
            // member here.
            if (const auto user_id = repo::user_id_by_email(tx, address); user_id && repo::member(tx, actor.org_id, *user_id)) {
                throw ApiError(Errc::conflict, "Este correo ya pertenece a un miembro de la organización.");
            }
            // An existing account gets the same invitation as a new address: it joins only by
            // accepting, and the inviter cannot tell the two apart.
            const auto now = common::now();
            // The quota is keyed by client address and organization and taken in the same
            // transaction as the invitation, so a refusal stores no invitation.
            mail::take_mail_quota(tx, ctx_.mail_limits, {std::string(client_ip), actor.org_id}, now);
            const auto at = common::format_utc(now);
            // The mail text promises 7 days, so kInvitationLifetime and that text must stay in
            // step.
            expires = common::format_utc(now + kInvitationLifetime);
            repo::replace_invitation(tx, actor.org_id, address, key, auth::token_hash(token), expires, at);
        });
    } catch (const db::DbError& e) {
        // Two invitations of one address at once: the unique indexes decide.
        if (!is_unique_violation(e)) throw;
        throw ApiError(Errc::conflict, "Este correo ya fue invitado o ya es miembro de la organización.");
    }

    // Sending starts only after the invitation has committed. A missing mailer raises an internal
    // error here, not an ApiError.
    if (!ctx_.mailer) throw std::runtime_error("no hay un medio de envío de correo configurado");
    std::string base = ctx_.auth.public_url;
    while (!base.empty() && base.back() == '/') base.pop_back();
    // Every value is escaped, including the organization name, which may hold spaces or accented
    // letters.
    const auto link = base + "/auth/register?token=" + query_escape(token) + "&email=" + query_escape(address) +
                      "&org_name=" + query_escape(org_name) + "&role=" + query_escape(key);
    ctx_.mailer->send({address, "Te invitaron a unirte a " + org_name + " en Negova App",
                       "Hola,\n\nTe invitaron a unirte a " + org_name + " como " + std::string(display_name(key)) +
                           ".\n\nCompleta tu registro en este enlace (vence en 7 días y sirve una sola vez):\n" + link +
                           "\n\nSi ya tienes una cuenta con este correo, inicia sesión y acepta la invitación en la"
                           " pantalla de inicio.\n\nSi no esperabas esta invitación, ignora este mensaje.\n"});
    // The reply carries the normalised address and the lowercased role, not the raw input.
    return {{"email", address}, {"role", key}, {"expires_at", expires}};
}

json::object OrganizationService::change_role(const http::Actor& actor, std::string_view user_id, std::string_view role) {
    require_manager(actor);
    // Checked on the raw id, before any transaction is opened.
    if (user_id == actor.user_id) throw ApiError(Errc::forbidden, "No puedes cambiar tu propio rol.");
    return ctx_.db.write_value([&](db::Tx& tx) {
        const auto org = load_org(tx, actor);
        // acted_on runs before the role is validated, so an unknown member is reported as not
        // found even when the role is also invalid.
        auto target = acted_on(tx, actor, user_id);
        const auto key = checked_role("new_role", org.subscription_plan, role);
        check_admin_grant(actor, key);
        repo::set_role(tx, actor.org_id, target.user_id, key, common::now_utc());
        // The member is read again so the reply shows the new role and the flags set_role cleared.
        return member_json(*repo::member(tx, actor.org_id, target.user_id));
    });
}

void OrganizationService::remove_user(const http::Actor& actor, std::string_view user_id) {
    // Owner-only, stricter than the other member actions. Because acted_on refuses the owner as
    // target, the owner can never remove itself.
    require_owner(actor, "Solo el propietario puede remover usuarios.");
    ctx_.db.write([&](db::Tx& tx) {
        const auto target = acted_on(tx, actor, user_id);
        repo::delete_member(tx, actor.org_id, target.user_id);
    });
}

json::object OrganizationService::assign(const http::Actor& actor, std::string_view user_id, const Assignment& places) {
    require_manager(actor);
    return ctx_.db.write_value([&](db::Tx& tx) {
        const auto target = acted_on(tx, actor, user_id);
        // Only a cocina member may get a station. Warehouses and venues are open to any role.
        if (!places.estacion_id.empty() && target.role != "cocina") {
            throw ApiError(Errc::invalid_input, "Solo un miembro de cocina se asigna a una estación.",
                           json::object{{"field", "estacion_id"}});
        }
        check_place(tx, actor, repo::PlaceKind::warehouse, "warehouse_id", places.warehouse_id, "El almacén indicado");
        check_place(tx, actor, repo::PlaceKind::local, "local_id", places.local_id, "El local indicado");
        check_place(tx, actor, repo::PlaceKind::estacion, "estacion_id", places.estacion_id, "La estación indicada");
        // All three ids are written together, so an id left empty replaces the stored one.
        repo::set_assignment(tx, actor.org_id, target.user_id, places.warehouse_id, places.local_id, places.estacion_id,
                             common::now_utc());
        // Read back after the write so the reply shows the places as stored.
        return member_json(*repo::member(tx, actor.org_id, target.user_id));
    });
}

json::object OrganizationService::set_mesero_puede_cobrar(const http::Actor& actor, std::string_view user_id, bool value) {
    return set_role_right(ctx_.db, actor, user_id, repo::RoleRight::mesero_puede_cobrar, value);
}

json::object OrganizationService::set_cocina_puede_gestionar_stock(const http::Actor& actor, std::string_view user_id,
                                                                   bool value) {
    return set_role_right(ctx_.db, actor, user_id, repo::RoleRight::cocina_puede_gestionar_stock, value);
}

}  // namespace negova::modules::organization
