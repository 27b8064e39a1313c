#pragma once
// Route rows name plain handler functions of (request, module context); the router wants a
// callable of the request alone. This is the one adapter between the two.

#include "http/router.hpp"
#include "modules/context.hpp"

namespace negova::modules {

using ContextHandler = http::Reply (*)(const http::Request&, Context&);

/// A function that turns a handler into a router handler calling it with `ctx`.
/// `ctx` must outlive the router.
inline auto binder(Context& ctx) {
    return [&ctx](ContextHandler handler) -> http::Handler {
        return [&ctx, handler](const http::Request& request) { return handler(request, ctx); };
    };
}

}  // namespace negova::modules
