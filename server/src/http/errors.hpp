#pragma once
// The one error table of the service. Append only: clients and docs rely on each row.

#include <boost/json/value.hpp>

#include <stdexcept>
#include <string>
#include <string_view>

namespace negova::http {

enum class Errc {
    bad_request,
    invalid_json,
    unauthorized,
    forbidden,
    route_not_found,
    not_found,
    method_not_allowed,
    conflict,
    payload_too_large,
    unsupported_media_type,
    invalid_input,
    too_many_requests,
    internal,
    unavailable,
};

struct ErrorInfo {
    Errc errc;
    std::string_view code;     // machine name, stable, used in logs and docs
    int status;
    std::string_view message;  // default Spanish text shown to people
};

const ErrorInfo& error_info(Errc errc);

/// What services throw to refuse a request; the router turns it into the envelope.
/// An empty message takes the table's default text.
struct ApiError : std::runtime_error {
    explicit ApiError(Errc errc, std::string message = {}, boost::json::value data = nullptr);
    Errc errc;
    boost::json::value data;
};

}  // namespace negova::http
