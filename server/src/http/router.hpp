#pragma once
// The route table. Each module declares its rows beside its handlers with register_routes().

#include "http/reply.hpp"
#include "http/request.hpp"

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace negova::http {

inline constexpr std::string_view kApiRoot = "/api/v1";
inline constexpr std::size_t kJsonBodyLimit = 1024 * 1024;
/// Permission key of routes anyone may call, as endpoints.tsv spells it.
inline constexpr std::string_view kPublic = "public";

using Handler = std::function<Reply(const Request&)>;

enum class BodyKind { json, raw };

struct Route {
    Verb verb;
    std::string path;  // "/ventas/{id}/abonos": literal segments and {param} segments
    std::string permission;
    Handler handler;
    BodyKind body = BodyKind::json;
    std::size_t body_limit = kJsonBodyLimit;
    /// A few indexed reads and nothing that waits: see quick().
    bool quick = false;
};

/// Marks a route that every navigation calls and whose work is a few indexed reads. Where the
/// store is in-process the server answers it on the I/O thread, sparing the hand-over to the
/// worker pool and back; anything slower must stay an ordinary route.
inline Route quick(Route route) {
    route.quick = true;
    return route;
}

struct RouteMatch {
    const Route* route;
    std::vector<std::pair<std::string, std::string_view>> raw_params;  // not yet decoded
};
struct MethodNotAllowed {
    std::vector<Verb> allowed;
};
struct NoRoute {};
using MatchResult = std::variant<RouteMatch, MethodNotAllowed, NoRoute>;

class Router {
public:
    Router();
    ~Router();
    Router(const Router&) = delete;
    Router& operator=(const Router&) = delete;

    /// Adds one row. Throws std::logic_error for a malformed path or a verb and path
    /// (parameter names aside) that is already taken: a start-up error.
    void add(Route route);
    /// Adds rows whose paths are relative to `prefix` (usually kApiRoot).
    void add_all(std::string_view prefix, std::initializer_list<Route> rows);

    /// Literal segments win over parameters; a trailing slash is insignificant.
    /// HEAD is answered by a GET route.
    MatchResult match(Verb verb, std::string_view path) const;

    /// The table, in the order the rows were added.
    std::vector<const Route*> routes() const;
    /// The largest body any route accepts.
    std::size_t max_body_limit() const { return max_body_limit_; }

private:
    struct Node;
    static const Route* search(const Node* node, const std::vector<std::string_view>& segments, std::size_t i,
                               Verb verb, std::vector<Verb>& allowed);
    std::unique_ptr<Node> root_;
    std::vector<const Route*> order_;
    std::size_t max_body_limit_ = 0;
};

/// "{id}" segments as "{}", so paths compare with parameter names aside.
std::string normalized_path(std::string_view path);

}  // namespace negova::http
