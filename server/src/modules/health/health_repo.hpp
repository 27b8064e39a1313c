#pragma once

#include "db/database.hpp"

namespace negova::modules::health {

/// Runs a trivial read through the store; throws whatever the driver throws when it cannot.
void ping(db::Database& db);

}  // namespace negova::modules::health
