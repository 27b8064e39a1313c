#pragma once
// SQL of the organization screen: the organization's record, its members and their assignments,
// and the counts of the overview.

#include "db/database.hpp"

#include <boost/json/object.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace negova::modules::organization::repo {

struct Org {
    std::string id;
    std::string name;
    std::string subscription_plan;
    boost::json::object doc;
};

std::optional<Org> org(db::Tx& tx, std::string_view org_id);
/// Writes the name and the record.
void save_org(db::Tx& tx, const Org& org, std::string_view at);

struct Member {
    std::string user_id;
    std::string first_name;
    std::string last_name;
    std::string email;
    std::string role;
    std::string joined_at;
    std::string warehouse_id;  // empty: none
    std::string local_id;
    std::string estacion_id;
    bool mesero_puede_cobrar = false;
    bool cocina_puede_gestionar_stock = false;
};

/// The members in the order they joined.
std::vector<Member> members(db::Tx& tx, std::string_view org_id);
std::optional<Member> member(db::Tx& tx, std::string_view org_id, std::string_view user_id);
std::int64_t member_count(db::Tx& tx, std::string_view org_id);

/// Sets the role and switches the restaurant flags off: they belong to the role left behind.
void set_role(db::Tx& tx, std::string_view org_id, std::string_view user_id, std::string_view role, std::string_view at);
void set_assignment(db::Tx& tx, std::string_view org_id, std::string_view user_id, std::string_view warehouse_id,
                    std::string_view local_id, std::string_view estacion_id, std::string_view at);
/// The switches one restaurant role carries, each its own column of the membership.
enum class RoleRight { mesero_puede_cobrar, cocina_puede_gestionar_stock };
void set_role_right(db::Tx& tx, std::string_view org_id, std::string_view user_id, RoleRight right, bool value,
                    std::string_view at);
void delete_member(db::Tx& tx, std::string_view org_id, std::string_view user_id);
void insert_member(db::Tx& tx, std::string_view org_id, std::string_view user_id, std::string_view role,
                   std::string_view at);

/// The account with this (normalised) e-mail, or nothing.
std::optional<std::string> user_id_by_email(db::Tx& tx, std::string_view email);

/// A warehouse, venue or kitchen station a member can be assigned to.
struct Place {
    std::string id;
    std::string name;
    std::string color;
};
enum class PlaceKind { warehouse, local, estacion };

/// The organization's places of one kind (venues and stations: none until their modules land).
std::vector<Place> places(db::Tx& tx, std::string_view org_id, PlaceKind kind);

}  // namespace negova::modules::organization::repo
