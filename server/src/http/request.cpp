/*
 * Maps method names to Verb and holds request lookups. Header names compare ignoring case; query
 * keys and route params match exactly.
 */
#include "http/request.hpp"

#include "http/errors.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <stdexcept>

namespace negova::http {
namespace {

// The single table both conversions read, so each verb's name lives in one place.
constexpr std::array<std::pair<Verb, std::string_view>, 7> kVerbs{{
    {Verb::get, "GET"},
    {Verb::head, "HEAD"},
    {Verb::post, "POST"},
    {Verb::put, "PUT"},
    {Verb::patch, "PATCH"},
    {Verb::delete_, "DELETE"},
    {Verb::options, "OPTIONS"},
}};

}  // namespace

std::string_view verb_name(Verb verb) {
    for (const auto& [v, name] : kVerbs) {
        if (v == verb) return name;
    }
    return "OTHER";
}

// The match is case-sensitive, so "get" gives Verb::other.
Verb verb_from_name(std::string_view name) {
    for (const auto& [v, n] : kVerbs) {
        if (n == name) return v;
    }
    return Verb::other;
}

// Used as the header map's ordering, so "content-type" and "Content-Type" find the same entry.
bool HeaderLess::operator()(std::string_view a, std::string_view b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

std::string_view Request::header(std::string_view name) const {
    const auto it = headers.find(name);
    return it == headers.end() ? std::string_view{} : std::string_view{it->second};
}

// Returns the first pair with this key when the key is repeated.
std::optional<std::string_view> Request::query_value(std::string_view key) const {
    for (const auto& [k, v] : query) {
        if (k == key) return v;
    }
    return std::nullopt;
}

const std::string& Request::param(std::string_view name) const {
    const auto it = params.find(name);
    // A logic_error, not an ApiError, because asking for a parameter the route lacks is a code
    // error, not a bad request.
    if (it == params.end()) throw std::logic_error("route has no parameter " + std::string(name));
    return it->second;
}

const Actor& Request::actor() const {
    // Requests without a session are refused with unauthorized.
    if (!session) throw ApiError(Errc::unauthorized);
    return *session;
}

bool Actor::can(std::string_view key) const {
    for (const auto& p : permissions) {
        // A kEveryPermission entry grants any key.
        if (p == kEveryPermission || p == key) return true;
    }
    return false;
}

}  // namespace negova::http
