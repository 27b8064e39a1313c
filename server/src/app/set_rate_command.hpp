#pragma once
// `negova-server set-rate`: an operator sets the day's rates by hand, straight into the store,
// so no endpoint and no operator login are needed for it.

#include "app/settings.hpp"

#include <iosfwd>
#include <span>
#include <string>

namespace negova::app {

/// Runs the command with `args` (after "set-rate"): the store's flags as the service takes
/// them (--data-dir, --database-url or their variables) and --oficial, --paralelo, --euro,
/// --fecha. Answers the exit status: 0 stored, 2 bad arguments, 1 the store failed.
int run_set_rate(std::span<const std::string> args, const EnvLookup& env, std::ostream& out, std::ostream& err);

}  // namespace negova::app
