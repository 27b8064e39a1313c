#include "http/public_address.hpp"

#include "http/errors.hpp"

#include <algorithm>
#include <cctype>

namespace negova::http {

bool is_plain_host(std::string_view host) {
    if (host.empty() || host.size() > 255) return false;
    // A Host holding '/', '@', spaces or any character outside this set is not plain.
    return std::all_of(host.begin(), host.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
    });
}

std::string public_base(std::string_view public_url, std::string_view host_header) {
    if (!public_url.empty()) {
        std::string base(public_url);
        while (base.ends_with('/')) base.pop_back();
        return base;
    }
    if (!is_plain_host(host_header)) throw ApiError(Errc::bad_request, "Encabezado Host inválido");
    return "http://" + std::string(host_header);
}

std::string own_base(std::string_view public_url, std::string_view host_header) {
    // Gives "" instead of throwing when there is no public URL and the Host is not plain.
    if (public_url.empty() && !is_plain_host(host_header)) return {};
    return public_base(public_url, host_header);
}

}  // namespace negova::http
