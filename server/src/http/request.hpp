#pragma once
// A request as handlers see it: no Beast types, already split and decoded.

#include "http/actor.hpp"
#include "http/uri.hpp"

#include <boost/json/value.hpp>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace negova::http {

struct Route;

enum class Verb { get, head, post, put, patch, delete_, options, other };

std::string_view verb_name(Verb verb);
Verb verb_from_name(std::string_view name);

/// Header names compare without regard to case.
struct HeaderLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};
using Headers = std::map<std::string, std::string, HeaderLess>;

struct Request {
    Verb verb = Verb::other;
    std::string method;   // as sent, for the log
    std::string target;   // as sent
    std::string path;     // raw, not decoded
    std::string raw_query;
    QueryPairs query;     // decoded by the router for API routes
    Headers headers;
    std::string body;
    std::string request_id;
    std::string remote_address;  // the client's IP: the peer, or what a trusted proxy reports for it

    /// Filled by the router: the matched row and its path parameters, percent-decoded after matching.
    const Route* route = nullptr;
    std::map<std::string, std::string, std::less<>> params;
    /// Filled by the router for routes that take JSON: the parsed body, null when empty.
    boost::json::value json;
    /// Filled by the dispatcher for routes that need a session; empty on public routes.
    std::optional<Actor> session;

    std::string_view header(std::string_view name) const;
    /// First value of a query key, or nothing.
    std::optional<std::string_view> query_value(std::string_view key) const;
    /// A path parameter the route declares.
    const std::string& param(std::string_view name) const;
    /// The signed-in caller. Throws ApiError 401 when the request carries no valid session.
    const Actor& actor() const;
};

}  // namespace negova::http
