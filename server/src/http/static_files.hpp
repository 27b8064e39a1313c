#pragma once
// The interface build served from a folder, as a single-page application.

#include "http/content_policy.hpp"
#include "http/reply.hpp"
#include "http/request.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace negova::http {

class StaticFiles {
public:
    /// Throws std::runtime_error when `root` is not a readable folder.
    explicit StaticFiles(const std::filesystem::path& root);

    /// Answers a GET or HEAD outside the API: the named file, or index.html for a path that
    /// names no file. A missing asset under /_app/ is a real 404. A path that could leave the
    /// folder is refused with 400 and never reaches the file system. An HTML page carries its
    /// full Content-Security-Policy; other files carry none.
    Reply serve(const Request& request) const;

private:
    std::filesystem::path root_;  // canonical
    std::unique_ptr<PagePolicies> policies_;
};

/// The whole file, or nothing when it cannot be read.
std::optional<std::string> read_file(const std::filesystem::path& file);

}  // namespace negova::http
