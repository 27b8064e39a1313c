/*
 * Reads and writes an organization's row, its memberships joined to user accounts, and its
 * warehouses, all through a transaction the caller passes in, so a service can group several of
 * these calls into one commit. The two member queries share one column list and one row mapper, so
 * members() and member() return the same shape: names and e-mail come from users, and everything
 * else comes from memberships. The JSON in the doc columns is parsed on read, and only the keys
 * needed are picked out. Updates stamp updated_at with the time string the caller supplies.
 */
#include "modules/organization/organization_repo.hpp"

#include "common/ids.hpp"
#include "db/collection.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

namespace negova::modules::organization::repo {
namespace {

namespace json = boost::json;

// Ends at the WHERE clause so callers can append either an ORDER BY or a further AND condition. $1
// is always the organization id.
constexpr std::string_view kMemberColumns =
    "SELECT m.user_id, u.first_name, u.doc, u.email, m.role, m.created_at, m.warehouse_id, m.local_id,"
    " m.estacion_id, m.mesero_puede_cobrar, m.cocina_puede_gestionar_stock"
    " FROM memberships m JOIN users u ON u._id = m.user_id WHERE m.org_id = $1";

// Maps one row of kMemberColumns to a Member, in the struct's field order. The last name exists
// only inside the user's doc JSON. A doc that is not an object, has no last_name, or holds a
// non-string there gives an empty last name. The two flag columns are integers, so any non-zero
// value reads as true.
Member member_row(const db::Row& r) {
    const auto doc = json::parse(r.text("doc"));
    const auto* last = doc.is_object() ? doc.as_object().if_contains("last_name") : nullptr;
    return {r.text("user_id"),
            r.text("first_name"),
            last && last->is_string() ? std::string(last->get_string()) : std::string(),
            r.text("email"),
            r.text("role"),
            r.text("created_at"),
            r.text("warehouse_id"),
            r.text("local_id"),
            r.text("estacion_id"),
            r.integer("mesero_puede_cobrar") != 0,
            r.integer("cocina_puede_gestionar_stock") != 0};
}

}  // namespace

std::optional<Org> org(db::Tx& tx, std::string_view org_id) {
    const auto result =
        tx.query("SELECT _id, name, subscription_plan, doc FROM organizations WHERE _id = $1", {std::string(org_id)});
    // No row means no such organization. Whether that counts as an error is left to the caller.
    if (result.empty()) return std::nullopt;
    const auto& r = result.rows[0];
    auto doc = json::parse(r.text("doc"));
    // A doc that parses to something other than an object becomes an empty object, so callers can
    // always treat Org::doc as an object.
    return Org{r.text("_id"), r.text("name"), r.text("subscription_plan"),
               doc.is_object() ? std::move(doc.as_object()) : json::object{}};
}

// Only name, doc and updated_at are written. The id is used only in the WHERE clause, and
// subscription_plan is never persisted here.
void save_org(db::Tx& tx, const Org& o, std::string_view at) {
    tx.execute("UPDATE organizations SET name = $2, doc = $3, updated_at = $4 WHERE _id = $1",
               {o.id, o.name, json::serialize(o.doc), std::string(at)});
}

std::vector<Member> members(db::Tx& tx, std::string_view org_id) {
    std::vector<Member> out;
    // Sorting by the membership id after created_at keeps the order stable when two members joined
    // at the same instant.
    for (const auto& r : tx.query(std::string(kMemberColumns) + " ORDER BY m.created_at, m._id", {std::string(org_id)}).rows) {
        out.push_back(member_row(r));
    }
    return out;
}

std::optional<Member> member(db::Tx& tx, std::string_view org_id, std::string_view user_id) {
    // $2 narrows the shared query to one user, and only the first row is used.
    const auto result =
        tx.query(std::string(kMemberColumns) + " AND m.user_id = $2", {std::string(org_id), std::string(user_id)});
    if (result.empty()) return std::nullopt;
    return member_row(result.rows[0]);
}

std::int64_t member_count(db::Tx& tx, std::string_view org_id) {
    // COUNT(*) always returns exactly one row, so rows[0] exists even for an organization with no
    // members (it reads 0).
    return tx.query("SELECT COUNT(*) FROM memberships WHERE org_id = $1", {std::string(org_id)}).rows[0].integer(0);
}

void set_role(db::Tx& tx, std::string_view org_id, std::string_view user_id, std::string_view role, std::string_view at) {
    // The role and both restaurant flags change in one statement. A member moved from mesero to
    // cajero and back therefore starts again with the flag off.
    tx.execute(
        "UPDATE memberships SET role = $3, mesero_puede_cobrar = 0, cocina_puede_gestionar_stock = 0, updated_at = $4"
        " WHERE org_id = $1 AND user_id = $2",
        {std::string(org_id), std::string(user_id), std::string(role), std::string(at)});
}

void set_assignment(db::Tx& tx, std::string_view org_id, std::string_view user_id, std::string_view warehouse_id,
                    std::string_view local_id, std::string_view estacion_id, std::string_view at) {
    // All three place columns are overwritten on every call, each passed through db::text_or_null,
    // so no place keeps its earlier value.
    tx.execute(
        "UPDATE memberships SET warehouse_id = $3, local_id = $4, estacion_id = $5, updated_at = $6"
        " WHERE org_id = $1 AND user_id = $2",
        {std::string(org_id), std::string(user_id), db::text_or_null(warehouse_id), db::text_or_null(local_id), db::text_or_null(estacion_id),
         std::string(at)});
}

void set_role_right(db::Tx& tx, std::string_view org_id, std::string_view user_id, RoleRight right, bool value,
                    std::string_view at) {
    // The enum only chooses between two fixed statements, so no column name is ever built from
    // request data.
    const std::string_view sql =
        right == RoleRight::mesero_puede_cobrar
            ? "UPDATE memberships SET mesero_puede_cobrar = $3, updated_at = $4 WHERE org_id = $1 AND user_id = $2"
            : "UPDATE memberships SET cocina_puede_gestionar_stock = $3, updated_at = $4 WHERE org_id = $1 AND user_id = $2";
    // The bool is bound as 0 or 1 through int64, which member_row reads back with != 0.
    tx.execute(sql, {std::string(org_id), std::string(user_id), std::int64_t{value}, std::string(at)});
}

void delete_member(db::Tx& tx, std::string_view org_id, std::string_view user_id) {
    tx.execute("DELETE FROM memberships WHERE org_id = $1 AND user_id = $2", {std::string(org_id), std::string(user_id)});
}

void insert_member(db::Tx& tx, std::string_view org_id, std::string_view user_id, std::string_view role,
                   std::string_view at) {
    // The membership gets a fresh id from common::new_id, and $5 is bound to both created_at and
    // updated_at. The places and restaurant flags are left to the table's defaults.
    tx.execute(
        "INSERT INTO memberships (_id, org_id, user_id, role, created_at, updated_at) VALUES ($1, $2, $3, $4, $5, $5)",
        {common::new_id(), std::string(org_id), std::string(user_id), std::string(role), std::string(at)});
}

std::optional<std::string> user_id_by_email(db::Tx& tx, std::string_view email) {
    // The match is exact, so the caller must pass the address already normalised.
    const auto result = tx.query("SELECT _id FROM users WHERE email = $1", {std::string(email)});
    if (result.empty()) return std::nullopt;
    return result.rows[0].text(0);
}

std::vector<Place> places(db::Tx& tx, std::string_view org_id, PlaceKind kind) {
    std::vector<Place> out;
    // Venues and stations get their tables with the restaurant modules; until then there are none.
    if (kind != PlaceKind::warehouse) return out;
    // The default warehouse is listed first, then the rest by name.
    for (const auto& r : tx.query("SELECT _id, nombre, doc FROM almacenes WHERE org_id = $1 ORDER BY is_default DESC, nombre",
                                  {std::string(org_id)}).rows) {
        const auto doc = json::parse(r.text("doc"));
        // The color is optional in the doc. A missing or non-string color becomes an empty string.
        const auto* color = doc.is_object() ? doc.as_object().if_contains("color") : nullptr;
        out.push_back({r.text("_id"), r.text("nombre"), color && color->is_string() ? std::string(color->as_string()) : ""});
    }
    return out;
}

}  // namespace negova::modules::organization::repo
