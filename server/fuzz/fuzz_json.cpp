// JSON request bodies: the router's body check, then JsonReader over every member, as a handler
// reads it. Only the documented refusals may escape; an accepted body holds only valid UTF-8 and
// finite numbers, stays within the nesting limit and reads back the same once written out; every
// accessor either refuses with a 422 naming the field or answers what the member holds.

#include "fuzz_check.hpp"
#include "http/errors.hpp"
#include "http/json_io.hpp"
#include "http/uri.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

namespace {

namespace json = boost::json;
using negova::fuzz::require;
using namespace negova::http;

constexpr std::size_t kMaxDepth = 32;  // Boost.JSON's default, which the service keeps

void check_tree(const json::value& value, std::size_t depth) {
    require(depth <= kMaxDepth);
    if (value.is_string()) require(is_valid_utf8(value.get_string()));
    if (value.is_double()) require(std::isfinite(value.get_double()));
    if (value.is_array()) {
        for (const auto& item : value.get_array()) check_tree(item, depth + 1);
    }
    if (value.is_object()) {
        for (const auto& [key, member] : value.get_object()) {
            require(is_valid_utf8(key));
            check_tree(member, depth + 1);
        }
    }
}

// Equal, but for doubles within a few units of the last place: Boost.JSON 1.81 does not round
// numbers of more than 17 digits exactly, so its own output may read back one unit off.
bool same(const json::value& a, const json::value& b) {
    if (a.is_double() && b.is_double()) {
        const double x = a.get_double(), y = b.get_double();
        return x == y || std::abs(x - y) <= 1e-15 * std::max(std::abs(x), std::abs(y));
    }
    if (a.is_array() && b.is_array()) {
        const auto &p = a.get_array(), &q = b.get_array();
        return std::equal(p.begin(), p.end(), q.begin(), q.end(), [](const auto& x, const auto& y) { return same(x, y); });
    }
    if (a.is_object() && b.is_object()) {
        const auto &p = a.get_object(), &q = b.get_object();
        return std::equal(p.begin(), p.end(), q.begin(), q.end(), [](const auto& x, const auto& y) {
            return x.key() == y.key() && same(x.value(), y.value());
        });
    }
    return a == b;
}

// Calls one accessor; a refusal must be a 422 that names the field.
bool refused(std::string_view field, const std::function<void()>& read) {
    try {
        read();
        return false;
    } catch (const ApiError& e) {
        require(e.errc == Errc::invalid_input);
        require(e.data.is_object() && e.data.get_object().at("field") == json::value(field));
        return true;
    }
}

void read_member(const JsonReader& reader, std::string_view field, const json::value* member) {
    const bool present = member && !member->is_null();
    // Each accessor runs before `member` is looked at: it is only safe to read once accepted.
    refused(field, [&] {
        const auto text = reader.text(field);
        require(text == member->get_string());
    });
    refused(field, [&] {
        const auto number = reader.number(field);
        require(number == member->to_number<double>());
    });
    refused(field, [&] {
        const auto integer = reader.integer(field);
        require(integer == member->to_number<std::int64_t>());
    });
    refused(field, [&] {
        const auto flag = reader.boolean(field);
        require(flag == member->get_bool());
    });
    const bool text_refused = refused(field, [&] {
        const auto text = reader.optional_text(field);
        require(text.has_value() == present && (!text || *text == member->get_string()));
    });
    require(text_refused == (present && !member->is_string()));
    refused(field, [&] {
        const auto number = reader.optional_number(field);
        require(number.has_value() == present && (!number || std::isfinite(*number)));
    });
    refused(field, [&] {
        const auto flag = reader.optional_boolean(field);
        require(flag.has_value() == present && (!flag || *flag == member->get_bool()));
    });
}

void read_members(const json::value& body) {
    try {
        const JsonReader reader(body);
        require(body.is_object() || body.is_null());
        std::string absent = "campo_ausente";
        if (body.is_object()) {
            for (const auto& [key, member] : body.get_object()) read_member(reader, key, &member);
            while (body.get_object().contains(absent)) absent += '_';
        }
        read_member(reader, absent, nullptr);
    } catch (const ApiError& e) {
        require(e.errc == Errc::invalid_input && !body.is_object() && !body.is_null());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const char* const kTypes[] = {"application/json", "Application/JSON; charset=utf-8", "text/plain"};
    if (size == 0) return 0;
    Request request;
    request.headers["Content-Type"] = kTypes[data[0] % std::size(kTypes)];
    request.body = std::string(negova::fuzz::as_text(data + 1, size - 1));
    try {
        request.json = parse_json_body(request);
    } catch (const ApiError& e) {
        require(e.errc == Errc::invalid_json || e.errc == Errc::unsupported_media_type);
        return 0;
    }
    require(request.json.is_null() || !request.body.empty());
    check_tree(request.json, 0);
    require(same(json::parse(json::serialize(request.json)), request.json));
    read_members(request.json);
    return 0;
}
