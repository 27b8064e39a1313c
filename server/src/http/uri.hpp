#pragma once
// Decoding of request targets, paths and query strings.
// Pure functions with no Beast, JSON or database dependency so the fuzzer reaches them directly.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace negova::http {

/// A request target split into its path and its query (without the '?').
struct Target {
    std::string_view path;
    std::string_view query;
};

/// Splits an origin-form ("/a?b") or absolute-form ("http://host/a?b") target.
/// Refuses anything else, and targets holding a fragment, a space or a control character.
std::optional<Target> split_target(std::string_view target);

/// Percent-decodes one path segment. Refuses a malformed escape, NUL and invalid UTF-8;
/// an encoded '/' is kept as a character of the segment.
std::optional<std::string> decode_segment(std::string_view segment);

/// Splits a path on '/' without decoding; a trailing slash is insignificant ("/a/" → {"a"}).
std::vector<std::string_view> split_path(std::string_view path);

using QueryPairs = std::vector<std::pair<std::string, std::string>>;

/// Decodes a query string with form rules ('+' is a space). Refuses a malformed escape,
/// NUL and invalid UTF-8 in a key or a value.
std::optional<QueryPairs> decode_query(std::string_view query);

/// The path as a relative file path under a static root ("/_app/x.js" → "_app/x.js"),
/// or nothing when it could leave the root or is not a clean name: "..", ".", encoded
/// slashes, backslashes, NUL, control characters or invalid UTF-8 in any segment.
std::optional<std::string> static_relative_path(std::string_view path);

/// The target as the access log shows it: query keys kept, values dropped,
/// bytes outside printable ASCII escaped, overly long targets cut.
std::string loggable_target(std::string_view target);

bool is_valid_utf8(std::string_view text);

}  // namespace negova::http
