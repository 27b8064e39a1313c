#pragma once
// Cross-origin access for an allow-list of exact origins, with credentials. Never a wildcard.

#include "http/reply.hpp"
#include "http/request.hpp"

#include <set>
#include <string>
#include <vector>

namespace negova::http {

class Cors {
public:
    explicit Cors(const std::vector<std::string>& origins);

    /// Adds the CORS headers when the request's Origin is on the list.
    void apply(const Request& request, Reply& reply) const;
    /// The answer to a preflight (OPTIONS): 204, with CORS headers only for a listed origin.
    Reply preflight(const Request& request) const;

private:
    std::set<std::string, std::less<>> origins_;
};

}  // namespace negova::http
