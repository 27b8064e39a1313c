#pragma once
// The one table from a member's role to the permission keys it grants (docs/roles.md).

#include <string>
#include <string_view>
#include <vector>

namespace negova::modules::auth {

/// The extra rights an owner or admin may switch on for restaurant staff.
struct MemberFlags {
    bool mesero_puede_cobrar = false;
    bool cocina_puede_gestionar_stock = false;
};

/// True for the roles of the table: owner, admin, manager, employee, member, viewer, cajero, mesero, cocina.
bool is_known_role(std::string_view role);
/// The permission keys of `role` (compared in lower case) with the member's flags applied;
/// an unknown role grants nothing.
std::vector<std::string> permissions_for(std::string_view role, const MemberFlags& flags);

}  // namespace negova::modules::auth
