/*
 * Answers each finished request. It first fixes a request id. Paths under /api and /webauthn go
 * through the router and the access policy, and other GET and HEAD requests go to the optional
 * static files. handle and reject both end in finish, so successes and refusals carry the same
 * CORS, request-id and framing headers. call_api maps the exception kinds it knows to their
 * errors, and handle turns anything else into an internal error. loggable reads the route that
 * call_api stored, so it gives its full answer only after handle.
 */
#include "http/dispatcher.hpp"

#include "common/validation.hpp"
#include "db/database.hpp"

#include "http/json_io.hpp"
#include "http/log.hpp"
#include "http/uri.hpp"

#include <random>

namespace negova::http {
namespace {

bool starts_segment(std::string_view path, std::string_view prefix) {
    // Matches whole segments only: "/api" and "/api/v1" match the prefix "/api", but "/apix" does
    // not.
    return path.starts_with(prefix) && (path.size() == prefix.size() || path[prefix.size()] == '/');
}

bool sane_request_id(std::string_view id) {
    // An incoming id is echoed only if it has 1 to 64 letters, digits, '-', '_' or '.'. Anything
    // else, such as spaces or markup, gets a fresh id instead.
    if (id.empty() || id.size() > 64) return false;
    for (const char c : id) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                        c == '_' || c == '.';
        if (!ok) return false;
    }
    return true;
}

std::string new_request_id() {
    thread_local std::mt19937_64 random{std::random_device{}()};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id(16, '0');
    // One 64-bit draw gives exactly 16 hex digits, four bits each, with the lowest nibble first.
    auto bits = random();
    for (auto& c : id) {
        c = kHex[bits & 0xF];
        bits >>= 4;
    }
    return id;
}

std::string allow_header(const std::vector<Verb>& verbs) {
    std::string out;
    for (const Verb v : verbs) {
        if (!out.empty()) out += ", ";
        out += verb_name(v);
    }
    return out;
}

}  // namespace

bool is_api_path(std::string_view path) { return starts_segment(path, "/api") || starts_segment(path, "/webauthn"); }

Dispatcher::Dispatcher(const Router& router, Cors cors, std::optional<StaticFiles> static_files,
                       AccessPolicy access)
    : router_(router), cors_(std::move(cors)), static_files_(std::move(static_files)), access_(std::move(access)) {}

Dispatcher::RouteTraits Dispatcher::traits(Verb verb, std::string_view path) const {
    const auto result = router_.match(verb, path);
    if (const auto* match = std::get_if<RouteMatch>(&result)) return {match->route->body_limit, match->route->quick};
    // Unknown routes are refused after the body is read; keep that read small.
    return {kJsonBodyLimit, false};
}

void Dispatcher::assign_request_id(Request& request) {
    const auto incoming = request.header("X-Request-Id");
    request.request_id = sane_request_id(incoming) ? std::string(incoming) : new_request_id();
}

Reply Dispatcher::handle(Request& request) const {
    assign_request_id(request);
    try {
        // Exceptions that call_api does not map itself, such as a handler's std::runtime_error,
        // land here. They become a logged 500 with the fixed text.
        return finish(request, route(request));
    } catch (const std::exception& e) {
        log::error("solicitud " + request.request_id + ": " + e.what());
        return finish(request, error_reply(Errc::internal));
    }
}

Reply Dispatcher::reject(Request& request, Errc errc) const {
    assign_request_id(request);
    return finish(request, error_reply(errc));
}

Reply Dispatcher::finish(const Request& request, Reply reply) const {
    cors_.apply(request, reply);
    reply.set_header("X-Request-Id", request.request_id);
    // No other site may frame our pages (clickjacking), a browser never guesses a type the answer
    // did not declare, and other sites learn only our origin from a link followed. Pages come
    // with their full policy, which refuses framing too.
    if (reply.header("Content-Security-Policy").empty()) {
        reply.set_header("Content-Security-Policy", "frame-ancestors 'self'");
    }
    reply.set_header("X-Frame-Options", "SAMEORIGIN");
    reply.set_header("X-Content-Type-Options", "nosniff");
    reply.set_header("Referrer-Policy", "strict-origin-when-cross-origin");
    return reply;
}

Reply Dispatcher::route(Request& request) const {
    if (is_api_path(request.path)) {
        // An OPTIONS request on an API path never reaches the router; it is answered by the
        // preflight.
        if (request.verb == Verb::options) return cors_.preflight(request);
        return call_api(request);
    }
    if (static_files_ && (request.verb == Verb::get || request.verb == Verb::head)) {
        return static_files_->serve(request);
    }
    // A non-API path is answered with the route_not_found envelope when there are no static files
    // or the verb is not GET or HEAD.
    return error_reply(Errc::route_not_found);
}

Reply Dispatcher::call_api(Request& request) const {
    try {
        const auto result = router_.match(request.verb, request.path);
        if (std::holds_alternative<NoRoute>(result)) throw ApiError(Errc::route_not_found);
        if (const auto* refused = std::get_if<MethodNotAllowed>(&result)) {
            auto reply = error_reply(Errc::method_not_allowed);
            // The 405 lists the verbs the path does accept, e.g. "DELETE" for a POST on
            // /api/v1/items/1.
            reply.set_header("Allow", allow_header(refused->allowed));
            return reply;
        }
        const auto& match = std::get<RouteMatch>(result);
        request.route = match.route;
        for (const auto& [name, raw] : match.raw_params) {
            // Parameters are percent-decoded one at a time. Any that decode_segment refuses, such
            // as %00 in the tests, turns the whole request into a 400.
            auto value = decode_segment(raw);
            if (!value) throw ApiError(Errc::bad_request);
            request.params.emplace(name, std::move(*value));
        }
        auto query = decode_query(request.raw_query);
        if (!query) throw ApiError(Errc::bad_request);
        request.query = std::move(*query);
        Reply reply;
        // The steps run in a fixed order: authorization first, then the body is parsed only for
        // routes that take JSON, then the handler runs. The order is the same whether or not
        // quick_read wraps the steps.
        const auto answer = [&] {
            authorize(request, access_);
            if (match.route->body == BodyKind::json) request.json = parse_json_body(request);
            reply = match.route->handler(request);
        };
        // A public route has no session check to share its read with.
        if (match.route->quick && match.route->permission != kPublic && access_.quick_read) {
            access_.quick_read(answer);
        } else {
            answer();
        }
        // HEAD keeps the status and headers of the GET route but drops the body. A handler may
        // also have asked for that itself.
        reply.omit_body = reply.omit_body || request.verb == Verb::head;
        return reply;
    } catch (const ApiError& e) {
        if (e.errc != Errc::internal) return error_reply(e);
        // The detail goes to the log only; the caller gets the fixed text.
        log::error("solicitud " + request.request_id + ": " + e.what());
        return error_reply(Errc::internal);
    } catch (const common::ValidationError& e) {
        // A validation failure becomes a 422. Its message is the validator's text and its data
        // names the field.
        return error_reply(ApiError(Errc::invalid_input, e.what(), boost::json::object{{"field", e.field}}));
    } catch (const db::DbError& e) {
        // Repositories turn the constraints they expect into their own messages; what reaches
        // here is a duplicate nobody named, or contention that outlasted the retries.
        if (e.code == db::DbError::Code::unique_violation) return error_reply(Errc::conflict);
        log::error("solicitud " + request.request_id + ": " + e.what());
        return error_reply(e.code == db::DbError::Code::retryable ? Errc::unavailable : Errc::internal);
    }
}

std::string Dispatcher::loggable(const Request& request) const {
    // Without a matched route or parameters, the raw target is used, and loggable_target drops its
    // query values.
    if (!request.route || request.params.empty()) return loggable_target(request.target);
    // Parameters that carry a secret (public links with a token) are shown by name only.
    const auto pattern = split_path(request.route->path);
    const auto actual = split_path(request.path);
    std::string path;
    for (std::size_t i = 0; i < pattern.size() && i < actual.size(); ++i) {
        path += '/';
        // A segment whose pattern starts with '{' and mentions "token" is logged as the pattern,
        // e.g. /api/v1/publico/s3creto becomes /api/v1/publico/{token}.
        const bool secret = pattern[i].front() == '{' && pattern[i].find("token") != std::string_view::npos;
        path += secret ? pattern[i] : actual[i];
    }
    return loggable_target(path + (request.raw_query.empty() ? "" : "?" + request.raw_query));
}

}  // namespace negova::http
