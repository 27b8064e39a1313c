#pragma once
// The page side of the bridge: `window.__NEGOVA_HOST__` with invoke() and listen().
#include <string>
#include <string_view>

namespace negova::core {

/// The script injected before the page's own scripts. `transport` is the platform's
/// `(text) => Promise<string>`; `key` is this run's secret that every call carries, so
/// only documents that received the script can be answered.
std::string bridge_script(std::string_view transport, std::string_view key);

/// A script that delivers a host event to the page's listeners; `payload_json` must be JSON.
std::string emit_script(std::string_view event, std::string_view payload_json);

/// A fresh random key for one run.
std::string new_bridge_key();

}  // namespace negova::core
