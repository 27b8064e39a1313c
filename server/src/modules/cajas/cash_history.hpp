#pragma once
// The cash history of an organization: its cash sessions and their movements in and out.

#include "db/database.hpp"

#include <string_view>

namespace negova::modules::cajas {

/// Deletes, for good, every cash session of the organization (open or closed) and every cash
/// movement of it, inside the caller's transaction. Other organizations' rows are untouched.
void purge_history(db::Tx& tx, std::string_view org_id);

}  // namespace negova::modules::cajas
