/*
 * Keeps a table of routes as a tree of path segments and matches request paths against it. Each
 * node holds exact-text children, at most one shared child for `{param}` segments, and the routes
 * that end at it, one per verb. add() builds the tree and rejects malformed or duplicate rows,
 * while match() walks it with search() and then pairs the pattern's parameter names with the
 * request's raw segments. routes() lists the rows in the order they were added, and
 * normalized_path() gives the parameter-blind form used to compare paths.
 */
#include "http/router.hpp"

#include "http/uri.hpp"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace negova::http {

// `std::less<>` lets search() look up a `string_view` segment without building a string. Every
// `{name}` segment at a level shares the single `param` child, so parameter names never make two
// paths differ.
struct Router::Node {
    std::map<std::string, std::unique_ptr<Node>, std::less<>> literals;
    std::unique_ptr<Node> param;
    std::vector<std::unique_ptr<Route>> routes;
};

namespace {

// Needs at least one character between the braces, so "{}" is not a parameter, and add() then
// rejects it as malformed because it contains braces.
bool is_param(std::string_view segment) {
    return segment.size() > 2 && segment.front() == '{' && segment.back() == '}';
}

const Route* find_verb(const std::vector<std::unique_ptr<Route>>& routes, Verb verb) {
    for (const auto& r : routes) {
        if (r->verb == verb) return r.get();
    }
    return nullptr;
}

}  // namespace

// Depth-first, literal child before parameter child, so the most literal route wins.
const Route* Router::search(const Node* node, const std::vector<std::string_view>& segments, std::size_t i,
                            Verb verb, std::vector<Verb>& allowed) {
    // Every route ending at a node the walk reaches adds its verb, once, to `allowed`, including
    // nodes on a literal branch that then fails. A HEAD request falls back to the GET route at the
    // same node.
    if (i == segments.size()) {
        for (const auto& r : node->routes) {
            if (std::find(allowed.begin(), allowed.end(), r->verb) == allowed.end()) allowed.push_back(r->verb);
        }
        const Route* found = find_verb(node->routes, verb);
        if (!found && verb == Verb::head) found = find_verb(node->routes, Verb::get);
        return found;
    }
    // add() never stores an empty literal, so an empty segment such as the middle of "/a//b" can
    // match neither branch.
    if (const auto it = node->literals.find(segments[i]); it != node->literals.end()) {
        if (const Route* r = search(it->second.get(), segments, i + 1, verb, allowed)) return r;
    }
    // Reached when the literal branch is missing or finds no route for the verb. For example,
    // PATCH "/ventas/clientes/estado" fails under literal "clientes" and then matches
    // "{id}/estado".
    if (node->param && !segments[i].empty()) return search(node->param.get(), segments, i + 1, verb, allowed);
    return nullptr;
}

Router::Router() : root_(std::make_unique<Node>()) {}
Router::~Router() = default;

void Router::add(Route route) {
    if (route.path.empty() || route.path.front() != '/') {
        throw std::logic_error("ruta mal escrita: " + route.path);
    }
    if (!route.handler) throw std::logic_error("ruta sin manejador: " + route.path);
    Node* node = root_.get();
    for (const auto segment : split_path(route.path)) {
        if (segment.empty() || (segment.find_first_of("{}") != std::string_view::npos && !is_param(segment))) {
            throw std::logic_error("ruta mal escrita: " + route.path);
        }
        // Every parameter segment reuses `node->param`, so the duplicate check below catches
        // "/x/{a}" against "/x/{b}".
        auto& next = is_param(segment) ? node->param : node->literals[std::string(segment)];
        if (!next) next = std::make_unique<Node>();
        node = next.get();
    }
    if (find_verb(node->routes, route.verb)) {
        throw std::logic_error("ruta duplicada: " + std::string(verb_name(route.verb)) + " " + route.path);
    }
    // Records the largest body any route accepts, across all rows added so far.
    max_body_limit_ = std::max(max_body_limit_, route.body_limit);
    node->routes.push_back(std::make_unique<Route>(std::move(route)));
    // The pointer stays valid because each Route lives in its own heap allocation, which does not
    // move when `routes` grows.
    order_.push_back(node->routes.back().get());
}

void Router::add_all(std::string_view prefix, std::initializer_list<Route> rows) {
    for (const auto& row : rows) {
        // Copied because the elements of an `initializer_list` are const and cannot be moved into
        // add().
        Route route = row;
        route.path = std::string(prefix) + route.path;
        add(std::move(route));
    }
}

MatchResult Router::match(Verb verb, std::string_view path) const {
    const auto segments = split_path(path);
    std::vector<Verb> allowed;
    const Route* route = search(root_.get(), segments, 0, verb, allowed);
    if (!route) {
        if (allowed.empty()) return NoRoute{};
        return MethodNotAllowed{std::move(allowed)};
    }
    RouteMatch match{route, {}};
    // The pattern has one segment per request segment, because each tree level consumes one, so
    // the same index pairs them. "{abono}" yields the name "abono" and the raw value "a2".
    const auto pattern = split_path(route->path);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (is_param(pattern[i])) {
            match.raw_params.emplace_back(std::string(pattern[i].substr(1, pattern[i].size() - 2)), segments[i]);
        }
    }
    return match;
}

std::vector<const Route*> Router::routes() const { return order_; }

std::string normalized_path(std::string_view path) {
    std::string out;
    for (const auto segment : split_path(path)) {
        out += '/';
        out += is_param(segment) ? std::string_view("{}") : segment;
    }
    // "/" has no segments, so `out` would be empty without this.
    return out.empty() ? "/" : out;
}

}  // namespace negova::http
