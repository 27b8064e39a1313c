/*
 * Checks and parses JSON request bodies, then reads typed members out of the parsed object.
 * parse_json_body requires a declared application/json type, parses, and refuses any non-finite
 * double anywhere in the tree. JsonReader wraps the parsed value and treats a null body as an
 * object with no members. Every accessor goes through find and require, so an absent member and a
 * JSON null are the same. Refusals are ApiErrors: unsupported_media_type for the type,
 * invalid_json for parse failures, and invalid_input naming the field for reader checks.
 */
#include "http/json_io.hpp"

#include "http/errors.hpp"

#include <boost/json/parse.hpp>

#include <algorithm>
#include <cmath>

namespace negova::http {
namespace {

// Compares only the media type before any ';', ignoring case and trailing spaces. For example,
// "Application/JSON; charset=utf-8" matches, while "application/jsonx" fails the length check.
bool declares_json(std::string_view content_type) {
    const auto semi = content_type.find(';');
    auto media = content_type.substr(0, semi);
    while (!media.empty() && media.back() == ' ') media.remove_suffix(1);
    static constexpr std::string_view kJson = "application/json";
    if (media.size() != kJson.size()) return false;
    for (std::size_t i = 0; i < media.size(); ++i) {
        // kJson is already lower case, so only the incoming characters need lowering.
        if (std::tolower(static_cast<unsigned char>(media[i])) != kJson[i]) return false;
    }
    return true;
}

// A number beyond the range of a double parses as infinity, which has no JSON form: kept in a
// stored record it would be written back as "Infinity" or null, and the record changed or unreadable.
bool finite_numbers(const boost::json::value& value) {
    if (value.is_double()) return std::isfinite(value.get_double());
    // Only doubles can be non-finite; integers and other scalars end at the final true.
    if (const auto* array = value.if_array()) {
        return std::all_of(array->begin(), array->end(), [](const auto& item) { return finite_numbers(item); });
    }
    if (const auto* object = value.if_object()) {
        return std::all_of(object->begin(), object->end(),
                           [](const auto& member) { return finite_numbers(member.value()); });
    }
    return true;
}

// The message quotes the field, and data carries {"field": name}; tests read both back.
[[noreturn]] void refuse(std::string_view field, std::string_view what) {
    throw ApiError(Errc::invalid_input, "El campo '" + std::string(field) + "' " + std::string(what),
                   boost::json::object{{"field", field}});
}

}  // namespace

boost::json::value parse_json_body(const Request& request) {
    // Returns before the Content-Type check, so an empty body with no Content-Type at all is
    // accepted as null.
    if (request.body.empty()) return nullptr;
    if (!declares_json(request.header("Content-Type"))) throw ApiError(Errc::unsupported_media_type);
    boost::system::error_code ec;
    auto value = boost::json::parse(request.body, ec);
    if (ec || !finite_numbers(value)) throw ApiError(Errc::invalid_json);
    return value;
}

const boost::json::object& object_body(const Request& request, std::string_view refusal) {
    // Works on the already parsed request.json, so the null an empty body gives is refused here
    // too.
    if (!request.json.is_object()) throw ApiError(Errc::invalid_input, std::string(refusal));
    return request.json.get_object();
}

// object_ starts at the member empty_, so lookups never need a null check. The body must outlive
// the reader, and copying is deleted because a copy would still point at the source's empty_.
JsonReader::JsonReader(const boost::json::value& body) : object_(&empty_) {
    if (body.is_object()) {
        object_ = &body.get_object();
    } else if (!body.is_null()) {
        throw ApiError(Errc::invalid_input, "El cuerpo de la solicitud debe ser un objeto JSON");
    }
}

// A member set to JSON null counts as absent for every accessor.
const boost::json::value* JsonReader::find(std::string_view field) const {
    const auto* value = object_->if_contains(field);
    return value && !value->is_null() ? value : nullptr;
}

const boost::json::value& JsonReader::require(std::string_view field) const {
    const auto* value = find(field);
    if (!value) refuse(field, "es obligatorio");
    return *value;
}

std::string JsonReader::text(std::string_view field) const {
    const auto& value = require(field);
    if (!value.is_string()) refuse(field, "debe ser un texto");
    return std::string(value.get_string());
}

// Only absence gives nullopt; a present value of the wrong type is still refused by text().
std::optional<std::string> JsonReader::optional_text(std::string_view field) const {
    if (!find(field)) return std::nullopt;
    return text(field);
}

double JsonReader::number(std::string_view field) const {
    const auto& value = require(field);
    if (!value.is_number()) refuse(field, "debe ser un número");
    // Integers convert too; for example, a cantidad of 3 reads as 3.0.
    const double n = value.to_number<double>();
    if (!std::isfinite(n)) refuse(field, "debe ser un número");
    return n;
}

std::optional<double> JsonReader::optional_number(std::string_view field) const {
    if (!find(field)) return std::nullopt;
    return number(field);
}

// Accepts int64, or uint64 up to INT64_MAX. A value parsed as a double, such as 12.5 or even 3.0,
// is refused.
std::int64_t JsonReader::integer(std::string_view field) const {
    const auto& value = require(field);
    if (value.is_int64()) return value.get_int64();
    if (value.is_uint64() && value.get_uint64() <= static_cast<std::uint64_t>(INT64_MAX)) {
        return static_cast<std::int64_t>(value.get_uint64());
    }
    // refuse never returns, so no return statement follows.
    refuse(field, "debe ser un número entero");
}

bool JsonReader::boolean(std::string_view field) const {
    const auto& value = require(field);
    if (!value.is_bool()) refuse(field, "debe ser verdadero o falso");
    return value.get_bool();
}

std::optional<bool> JsonReader::optional_boolean(std::string_view field) const {
    if (!find(field)) return std::nullopt;
    return boolean(field);
}

// The same null-as-absent rule as JsonReader::find, for objects read without a reader.
const boost::json::value* present(const boost::json::object& o, std::string_view key) {
    const auto* v = o.if_contains(key);
    return v && !v->is_null() ? v : nullptr;
}

// An empty string becomes JSON null; any other text is kept as a string.
boost::json::value text_or_null(std::string_view text) {
    return text.empty() ? boost::json::value(nullptr) : boost::json::value(text);
}

}  // namespace negova::http
