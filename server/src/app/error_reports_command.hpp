#pragma once
// `negova-server error-reports`: the operator reads the newest error reports straight from the
// store, one JSON object per line.

#include "app/settings.hpp"

#include <iosfwd>
#include <span>
#include <string>

namespace negova::app {

/// Runs the command with `args` (after "error-reports"): the store's flags as the service takes
/// them and --limit N (1–1000, default 50). Answers the exit status: 0 printed, 2 bad arguments,
/// 1 the store failed.
int run_error_reports(std::span<const std::string> args, const EnvLookup& env, std::ostream& out, std::ostream& err);

}  // namespace negova::app
