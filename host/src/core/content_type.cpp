/*
 * Maps an asset key to a content type by its file extension. The extension is taken after the last
 * dot, but only when that dot falls after the last slash. It is lowercased and looked up in a
 * fixed table, with application/octet-stream as the fallback.
 */
#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "core/asset_table.hpp"

namespace negova::core {
namespace {

struct ContentType {
    std::string_view extension;
    std::string_view type;
};

// Several extensions share a type (js and mjs, jpg and jpeg). A linear scan finds the first match.
constexpr std::array kTypes{
    ContentType{"html", "text/html; charset=utf-8"},
    ContentType{"js", "text/javascript; charset=utf-8"},
    ContentType{"mjs", "text/javascript; charset=utf-8"},
    ContentType{"css", "text/css; charset=utf-8"},
    ContentType{"json", "application/json"},
    ContentType{"webmanifest", "application/manifest+json"},
    ContentType{"map", "application/json"},
    ContentType{"txt", "text/plain; charset=utf-8"},
    ContentType{"csv", "text/csv; charset=utf-8"},
    ContentType{"xml", "application/xml"},
    ContentType{"svg", "image/svg+xml"},
    ContentType{"png", "image/png"},
    ContentType{"jpg", "image/jpeg"},
    ContentType{"jpeg", "image/jpeg"},
    ContentType{"gif", "image/gif"},
    ContentType{"webp", "image/webp"},
    ContentType{"avif", "image/avif"},
    ContentType{"ico", "image/x-icon"},
    ContentType{"woff", "font/woff"},
    ContentType{"woff2", "font/woff2"},
    ContentType{"ttf", "font/ttf"},
    ContentType{"otf", "font/otf"},
    ContentType{"wasm", "application/wasm"},
    ContentType{"pdf", "application/pdf"},
    ContentType{"mp3", "audio/mpeg"},
    ContentType{"wav", "audio/wav"},
    ContentType{"ogg", "audio/ogg"},
};

}  // namespace

std::string_view content_type_for(std::string_view key) {
    const auto slash = key.rfind('/');
    const auto dot = key.rfind('.');
    // A dot inside a directory name does not count: "/v1.2/readme" has its last dot before the
    // last slash, so it falls back to octet-stream.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return "application/octet-stream";
    std::string ext(key.substr(dot + 1));
    // Lowercasing makes "/app.JS" resolve like "/app.js" to text/javascript.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const auto& t : kTypes)
        if (t.extension == ext) return t.type;
    // Unknown extensions such as "/.env" (extension "env") also fall back.
    return "application/octet-stream";
}

}  // namespace negova::core
