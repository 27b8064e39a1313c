/*
 * Maps a role name, compared in lower case, to permission keys through one constant table of
 * RoleRow entries, each holding two spans of keys. permissions_for merges a row's spans without
 * repeats, then applies the two restaurant flags, which only the "mesero" and "cocina" rows
 * consult. is_known_role and permissions_for share the same lookup, so a role is known exactly
 * when it has a row.
 */
#include "modules/auth/roles.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <span>

namespace negova::modules::auth {
namespace {

using Keys = std::span<const std::string_view>;

// Everything an administrator runs; the owner has "*", which also covers the owner-only keys
// "organization.delete" and "billing.manage" that no other role is given.
constexpr std::string_view kOperations[] = {
    "products.create", "products.update", "products.delete",
    "warehouses.create", "warehouses.update", "warehouses.delete",
    "transactions.create", "transactions.update", "transactions.delete",
    "sales.create", "sales.update", "sales.delete",
    "accounts.create", "accounts.update", "accounts.delete",
    "reports.read", "reports.export",
    "view_organization", "table_config.update", "qr.generate",
    "comandas.create", "comandas.charge", "kitchen.update",
    "workshop.create", "workshop.update", "workshop.delete",
    "clinic.create", "clinic.update", "clinic.delete",
    "schedules.manage",
};
constexpr std::string_view kTeamAndPayroll[] = {"organization.manage", "payroll.manage"};
constexpr std::string_view kSell[] = {"sales.create"};
constexpr std::string_view kRead[] = {"reports.read"};
constexpr std::string_view kCashier[] = {"sales.create", "sales.update", "comandas.create", "comandas.charge"};
constexpr std::string_view kWaiter[] = {"comandas.create"};
constexpr std::string_view kKitchen[] = {"kitchen.update"};
constexpr std::string_view kCharge[] = {"comandas.charge"};
constexpr std::string_view kStock[] = {"products.create", "products.update", "products.delete"};

constexpr std::string_view kEverything[] = {"*"};

// Two slots let admin join the operations list with the team and payroll keys; every other row
// leaves the second slot empty.
struct RoleRow {
    std::string_view role;
    std::array<Keys, 2> keys;
};

const std::array kRoles{
    RoleRow{"owner", {kEverything, Keys{}}},
    RoleRow{"admin", {kOperations, kTeamAndPayroll}},
    // A manager runs the business day to day, without the team, the payroll or the owner's keys.
    RoleRow{"manager", {kOperations, Keys{}}},
    RoleRow{"employee", {kSell, Keys{}}},
    // "member" is the generic team member of older invitations: the rights of an employee.
    RoleRow{"member", {kSell, Keys{}}},
    RoleRow{"viewer", {kRead, Keys{}}},
    RoleRow{"cajero", {kCashier, Keys{}}},
    RoleRow{"mesero", {kWaiter, Keys{}}},
    RoleRow{"cocina", {kKitchen, Keys{}}},
};

// Folds byte by byte, so "Owner" finds the "owner" row.
std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// Linear search over the nine rows; nullptr for any name outside the table, including "".
const RoleRow* find_role(std::string_view role) {
    const auto key = lower(role);
    for (const auto& row : kRoles) {
        if (row.role == key) return &row;
    }
    return nullptr;
}

}  // namespace

bool is_known_role(std::string_view role) { return find_role(role) != nullptr; }

std::vector<std::string> permissions_for(std::string_view role, const MemberFlags& flags) {
    std::vector<std::string> out;
    // Keeps first-seen order and drops repeats, so a flag adding a key already granted changes
    // nothing.
    const auto add = [&](Keys keys) {
        for (const auto key : keys) {
            if (std::find(out.begin(), out.end(), key) == out.end()) out.emplace_back(key);
        }
    };
    const RoleRow* row = find_role(role);
    // An unknown role answers an empty list before any flag is read.
    if (!row) return out;
    for (const auto& keys : row->keys) add(keys);
    // The name checked is the table's lower-case one, so "Mesero" with mesero_puede_cobrar also
    // ends with {"comandas.create", "comandas.charge"}; the flags do nothing for other roles.
    if (row->role == "mesero" && flags.mesero_puede_cobrar) add(std::span(kCharge));
    // A "cocina" member with the stock flag ends with kitchen.update plus the three products keys.
    if (row->role == "cocina" && flags.cocina_puede_gestionar_stock) add(kStock);
    return out;
}

}  // namespace negova::modules::auth
