#pragma once
// A small outbound HTTP/1.1 client for services the service itself calls (the public
// exchange-rate service). One GET per call, http or https, with one overall time-out.

#include <chrono>
#include <stdexcept>
#include <string>

namespace negova::http {

struct FetchResult {
    int status = 0;
    std::string body;
};

/// Raised when the address is not valid, the peer cannot be reached, TLS fails or the
/// time-out passes; what() says which, in Spanish, for the log.
struct FetchError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// GETs `url` (http:// or https://; https verifies the certificate against the system's store
/// and the host name). Answers whatever status the peer sent; bodies over 1 MiB are refused.
FetchResult fetch_get(const std::string& url, std::chrono::milliseconds timeout);

}  // namespace negova::http
