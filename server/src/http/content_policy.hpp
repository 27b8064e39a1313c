#pragma once
// The Content-Security-Policy of the interface's pages. Scripts run only from our origin or as
// one of the page's own inline scripts, named by hash. The hashes come from the page file and the
// outside origins the pages call from a list the interface build writes, so a rebuilt interface
// needs no change here.

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace negova::http {

/// The build's list of outside origins the pages call, one per line, beside index.html.
inline constexpr std::string_view kConnectOriginsFile = "csp-connect.txt";

class PagePolicies {
public:
    /// `root` is the build folder that holds the pages and the origin list.
    explicit PagePolicies(const std::filesystem::path& root);

    /// The policy for `page`, an HTML file of the build: recomputed only when the page or the
    /// origin list changed. A line of the list that is not a plain http(s) origin is left out
    /// (and logged), so the list can never widen the policy beyond connect-src. A page that
    /// cannot be read gets no script hash, which lets no inline script run.
    std::string policy_for(const std::filesystem::path& page) const;

private:
    struct Entry {
        std::filesystem::file_time_type page_time;
        std::filesystem::file_time_type origins_time;
        std::string policy;
    };

    std::filesystem::path origins_file_;
    mutable std::mutex mutex_;
    mutable std::map<std::filesystem::path, Entry> cache_;
};

}  // namespace negova::http
