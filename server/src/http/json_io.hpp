#pragma once
// JSON in: the body check the router runs for JSON routes, and a reader that
// refuses a missing or mistyped field with a 422 naming it.

#include "http/request.hpp"

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace negova::http {

/// Parses a JSON body. An empty body gives null.
/// Throws ApiError 415 for a body that is not declared application/json, 400 for malformed JSON
/// or a number beyond the range of a double.
boost::json::value parse_json_body(const Request& request);

/// The request's body as a JSON object; 422 with `refusal` for anything else (an empty body too).
const boost::json::object& object_body(const Request& request, std::string_view refusal);

/// The member `key` of `o` when it is present and not null, else nullptr.
const boost::json::value* present(const boost::json::object& o, std::string_view key);

/// Optional text as answered: null when empty.
boost::json::value text_or_null(std::string_view text);

/// Reads members of a JSON object body; every refusal is a 422 whose message names the field.
class JsonReader {
public:
    /// Refuses (422) a body that is neither an object nor empty.
    explicit JsonReader(const boost::json::value& body);
    JsonReader(const JsonReader&) = delete;
    JsonReader& operator=(const JsonReader&) = delete;

    std::string text(std::string_view field) const;
    std::optional<std::string> optional_text(std::string_view field) const;
    double number(std::string_view field) const;
    std::optional<double> optional_number(std::string_view field) const;
    std::int64_t integer(std::string_view field) const;
    bool boolean(std::string_view field) const;
    std::optional<bool> optional_boolean(std::string_view field) const;

private:
    const boost::json::value* find(std::string_view field) const;
    const boost::json::value& require(std::string_view field) const;

    boost::json::object empty_;
    const boost::json::object* object_;
};

}  // namespace negova::http
