#pragma once
// Service tests assert refusals by the HTTP status the router would answer.

#include "common/validation.hpp"
#include "http/errors.hpp"

#include <functional>

namespace negova::http::testing {

/// The status a request running `call` would be answered with: 200 when it returns.
inline int status_of(const std::function<void()>& call) {
    try {
        call();
    } catch (const ApiError& e) {
        return error_info(e.errc).status;
    } catch (const common::ValidationError&) {
        return 422;
    }
    return 200;
}

}  // namespace negova::http::testing
