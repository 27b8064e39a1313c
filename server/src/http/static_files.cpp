/*
 * Serves a built single-page interface from a canonical root folder. serve() takes the relative
 * path cleaned by static_relative_path and resolves symlinks, refusing anything that ends outside
 * the root. A name that is not a file falls back to index.html, except under _app. It then sets
 * the content type, cache policy and, for HTML, the page's security policy from PagePolicies,
 * picks a precompressed .br or .gz sibling the client accepts, and answers 304 when the
 * size-and-time ETag matches. The body is read whole by read_file only when it is actually needed.
 */
#include "http/static_files.hpp"

#include "http/uri.hpp"

#include <algorithm>
#include <array>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace negova::http {
namespace fs = std::filesystem;
namespace {

struct TypeRow {
    std::string_view extension;
    std::string_view content_type;
};

// Extensions are compared exactly and case-sensitively against path::extension(), so
// "entry.js.map" is looked up as ".map".
constexpr std::array kTypes{
    TypeRow{".html", "text/html; charset=utf-8"},
    TypeRow{".js", "text/javascript; charset=utf-8"},
    TypeRow{".mjs", "text/javascript; charset=utf-8"},
    TypeRow{".css", "text/css; charset=utf-8"},
    TypeRow{".json", "application/json; charset=utf-8"},
    TypeRow{".webmanifest", "application/manifest+json; charset=utf-8"},
    TypeRow{".wasm", "application/wasm"},
    TypeRow{".woff2", "font/woff2"},
    TypeRow{".woff", "font/woff"},
    TypeRow{".ttf", "font/ttf"},
    TypeRow{".svg", "image/svg+xml"},
    TypeRow{".png", "image/png"},
    TypeRow{".jpg", "image/jpeg"},
    TypeRow{".jpeg", "image/jpeg"},
    TypeRow{".webp", "image/webp"},
    TypeRow{".ico", "image/x-icon"},
    TypeRow{".csv", "text/csv; charset=utf-8"},
    TypeRow{".txt", "text/plain; charset=utf-8"},
    TypeRow{".map", "application/json; charset=utf-8"},
};

// Any extension not in the table, or a file with none, is sent as application/octet-stream.
std::string_view content_type_of(const fs::path& file) {
    const auto ext = file.extension().string();
    for (const auto& row : kTypes) {
        if (row.extension == ext) return row.content_type;
    }
    return "application/octet-stream";
}

// The prefix is tested on the relative name, which has no leading slash, and after the fallback
// that name is "index.html", so the shell always gets no-cache.
std::string_view cache_control_of(std::string_view rel) {
    if (rel.starts_with("_app/immutable/")) return "public, max-age=31536000, immutable";
    // Only hashed names may be cached without asking: everything else (the shell, version.json,
    // the service worker, the fetch bridge, icons) keeps its name across builds and revalidates by ETag.
    return "no-cache";
}

// Whether the client accepts `coding`: listed by name or "*", and not with q=0.
bool accepts_encoding(std::string_view header, std::string_view coding) {
    // Walks the comma-separated items and stops at the first whose trimmed name is `coding` or
    // "*"; later items are never looked at once a match is found.
    while (!header.empty()) {
        const auto comma = header.find(',');
        auto item = header.substr(0, comma);
        header = comma == std::string_view::npos ? std::string_view{} : header.substr(comma + 1);
        const auto semi = item.find(';');
        auto name = item.substr(0, semi);
        while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        if (name != coding && name != "*") continue;
        // A match with no parameters, or with parameters but no "q=", counts as accepted.
        if (semi == std::string_view::npos) return true;
        auto params = item.substr(semi + 1);
        const auto q = params.find("q=");
        if (q == std::string_view::npos) return true;
        const auto value = params.substr(q + 2);
        // Refuses only a q value made of zeros and dots: "0" and "0.0" refuse, "0.5" and "1.0"
        // accept; for example, "br;q=0, gzip" refuses br but accepts gzip.
        return !(value.starts_with("0") && value.find_first_of("123456789") == std::string_view::npos);
    }
    return false;
}

// Error answers are short plain text with a trailing newline, not the API's JSON envelope.
Reply plain(int status, std::string_view text) {
    Reply reply;
    reply.status = status;
    reply.body = std::string(text) + "\n";
    reply.set_header("Content-Type", "text/plain; charset=utf-8");
    return reply;
}

}  // namespace

std::optional<std::string> read_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    // An open failure and a read failure both give nullopt; an empty file gives an empty string.
    if (in.bad()) return std::nullopt;
    return std::move(out).str();
}

StaticFiles::StaticFiles(const fs::path& root) {
    std::error_code ec;
    // The root is made canonical once, so the prefix check in serve() compares two fully resolved
    // paths.
    root_ = fs::canonical(root, ec);
    if (ec || !fs::is_directory(root_, ec)) {
        throw std::runtime_error("la carpeta de archivos estáticos no existe: " + root.string());
    }
    // Page policies are built per root and consulted only for .html files.
    policies_ = std::make_unique<PagePolicies>(root_);
}

Reply StaticFiles::serve(const Request& request) const {
    const auto rel = static_relative_path(request.path);
    // A path the cleaner rejects is answered with 400 before any file system call.
    if (!rel) return plain(400, "Solicitud inválida");

    std::error_code ec;
    fs::path file = root_ / *rel;
    // Resolve symlinks and insist the result stays inside the root.
    auto resolved = fs::weakly_canonical(file, ec);
    // Compares the resolved path with the root component by component; a resolved path that does
    // not begin with every component of the root, such as a symlink pointing outside, gives 404.
    const auto [root_end, ignored] = std::mismatch(root_.begin(), root_.end(), resolved.begin(), resolved.end());
    if (ec || root_end != root_.end()) return plain(404, "No encontrado");

    std::string rel_name = *rel;
    // Missing files and directories fall back to the shell, but under _app a missing asset stays a
    // 404 so a lost bundle is not answered with HTML.
    if (!fs::is_regular_file(resolved, ec)) {
        if (rel_name.starts_with("_app/") || rel_name == "_app") return plain(404, "No encontrado");
        rel_name = "index.html";
        resolved = root_ / rel_name;
        if (!fs::is_regular_file(resolved, ec)) return plain(404, "No encontrado");
    }

    Reply reply;
    // Type and cache policy follow the file actually resolved, and for the fallback that file is
    // index.html.
    reply.set_header("Content-Type", std::string(content_type_of(resolved)));
    reply.set_header("Cache-Control", std::string(cache_control_of(rel_name)));
    reply.set_header("Vary", "Accept-Encoding");
    // Also on a 304: a cache takes the headers of a revalidation into what it keeps.
    if (resolved.extension() == ".html") reply.set_header("Content-Security-Policy", policies_->policy_for(resolved));

    fs::path chosen = resolved;
    const auto accept = request.header("Accept-Encoding");
    // Brotli is tried before gzip, and a sibling is used only when it exists as a regular file.
    for (const auto& [coding, suffix] : {std::pair{"br", ".br"}, std::pair{"gzip", ".gz"}}) {
        fs::path sibling = resolved;
        sibling += suffix;
        if (accepts_encoding(accept, coding) && fs::is_regular_file(sibling, ec)) {
            chosen = sibling;
            reply.set_header("Content-Encoding", coding);
            break;
        }
    }

    const auto size = fs::file_size(chosen, ec);
    const auto mtime = fs::last_write_time(chosen, ec);
    if (ec) return plain(404, "No encontrado");
    // The tag joins the size, the raw write-time count and the chosen coding; for example, a
    // 14-byte file sent as br gets "14-<ticks>br", so compressed and plain versions never share a
    // tag.
    const auto etag = "\"" + std::to_string(size) + "-" +
                      std::to_string(mtime.time_since_epoch().count()) +
                      std::string(reply.header("Content-Encoding")) + "\"";
    reply.set_header("ETag", etag);
    // Only an exact match of the whole header counts; a list of tags or a weak tag does not
    // produce 304.
    if (request.header("If-None-Match") == etag) {
        reply.status = 304;
        reply.omit_body = true;
        return reply;
    }
    // The file is read only after the 304 check, so a revalidation costs no read.
    auto body = read_file(chosen);
    if (!body) return plain(404, "No encontrado");
    reply.body = std::move(*body);
    // HEAD keeps the body so the headers still describe its length, but marks it to be left
    // unsent.
    reply.omit_body = request.verb == Verb::head;
    return reply;
}

}  // namespace negova::http
