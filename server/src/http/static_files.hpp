#pragma once
// The interface build served from a folder, as a single-page application.

#include "http/reply.hpp"
#include "http/request.hpp"

#include <filesystem>

namespace negova::http {

class StaticFiles {
public:
    /// Throws std::runtime_error when `root` is not a readable folder.
    explicit StaticFiles(const std::filesystem::path& root);

    /// Answers a GET or HEAD outside the API: the named file, or index.html for a path that
    /// names no file. A missing asset under /_app/ is a real 404. A path that could leave the
    /// folder is refused with 400 and never reaches the file system.
    Reply serve(const Request& request) const;

private:
    std::filesystem::path root_;  // canonical
};

}  // namespace negova::http
