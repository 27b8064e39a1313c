#pragma once

#include "db/database.hpp"
#include "modules/tasa/tasa_types.hpp"

#include <string_view>
#include <vector>

namespace negova::modules::tasa {

/// Stores observations; one per source and day. A rate an operator set by hand is not
/// replaced by a fetched one for the same day.
void save_observations(db::Tx& tx, const std::vector<Observation>& observations, std::string_view origen);

/// For each source, the latest observation in force on `day` ("YYYY-MM-DD"; "9999-12-31" for now).
std::vector<Observation> in_force_on(db::Tx& tx, std::string_view day);

/// True when `alcance` already refreshed by hand on `day`.
bool refreshed_on(db::Tx& tx, std::string_view alcance, std::string_view day);

/// Records the manual refresh of `alcance` on `day`; the primary key keeps it to one.
void claim_refresh(db::Tx& tx, std::string_view alcance, std::string_view day);

}  // namespace negova::modules::tasa
