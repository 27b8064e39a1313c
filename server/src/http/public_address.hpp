#pragma once
// The address the service is reached at, for the absolute links it hands out (pictures, QR codes).

#include <string>
#include <string_view>

namespace negova::http {

/// True for a Host header of letters, digits, dots, hyphens, a port and IPv6 brackets only.
bool is_plain_host(std::string_view host);

/// `public_url` without a trailing "/" when it is set; else "http://" + the request's Host.
/// Throws ApiError 400 for a Host that is not plain (it would end up inside stored addresses).
std::string public_base(std::string_view public_url, std::string_view host_header);

/// The base to read the service's own addresses against: public_base(), or "" when the Host is
/// missing or not plain, so that only addresses without a host are recognised.
std::string own_base(std::string_view public_url, std::string_view host_header);

}  // namespace negova::http
