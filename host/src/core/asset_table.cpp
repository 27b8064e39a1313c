/*
 * Serves the embedded interface from one bundle. The constructor checks every entry's byte range
 * against the blob and indexes entries by key. lookup turns a request path into a key, tries
 * several candidate keys in order, and returns the first hit with its bytes Brotli-decompressed
 * and a content type chosen by extension.
 */
#include "core/asset_table.hpp"

#include <brotli/decode.h>

#include <stdexcept>

namespace negova::core {
namespace {

constexpr std::string_view kIndex = "/index.html";

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Web views send paths percent-encoded; keys are the plain file names.
// A malformed escape is kept as it stands (it then simply finds no file).
std::string percent_decode(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        // An escape needs two following characters, so a trailing "%4" or a "%zz" is copied
        // through literally.
        if (path[i] == '%' && i + 2 < path.size()) {
            const int hi = hex_value(path[i + 1]);
            const int lo = hex_value(path[i + 2]);
            if (hi >= 0 && lo >= 0) {
                // Decodes byte by byte: "/caf%C3%A9" becomes the UTF-8 bytes of "/café".
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += path[i];
    }
    return out;
}

std::string clean_path(std::string_view request_path) {
    const auto cut = request_path.find_first_of("?#");
    std::string path = percent_decode(request_path.substr(0, cut));
    // Relative input gets a leading slash ("app.js" becomes "/app.js"). Trailing slashes are then
    // stripped, so "/docs/" becomes "/docs".
    if (path.empty() || path.front() != '/') path.insert(path.begin(), '/');
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path == "/" ? std::string(kIndex) : path;
}

}  // namespace

AssetTable::AssetTable(const AssetBundle& bundle) : bundle_(bundle) {
    index_.reserve(bundle.entries.size());
    for (const auto& entry : bundle.entries) {
        // The sum is computed in std::size_t so two large uint32 fields cannot wrap to a small
        // value and slip past the bound.
        if (std::size_t{entry.offset} + entry.compressed_size > bundle.blob_size)
            throw std::runtime_error("embedded asset outside its blob: " + std::string(entry.key));
        // With duplicate keys, emplace keeps the first entry and ignores later ones.
        index_.emplace(entry.key, &entry);
    }
}

const AssetEntry* AssetTable::find(std::string_view key) const {
    const auto it = index_.find(key);
    return it == index_.end() ? nullptr : it->second;
}

std::optional<std::string> AssetTable::read(std::string_view key) const {
    const AssetEntry* entry = find(key);
    if (!entry) return std::nullopt;
    // The buffer gets the declared size up front, and the decoded length must match it exactly,
    // neither shorter nor longer.
    std::string bytes(entry->size, '\0');
    std::size_t decoded = bytes.size();
    const auto result = BrotliDecoderDecompress(entry->compressed_size, bundle_.blob + entry->offset, &decoded,
                                                reinterpret_cast<std::uint8_t*>(bytes.data()));
    if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded != entry->size) return std::nullopt;
    return bytes;
}

std::optional<Asset> AssetTable::lookup(std::string_view request_path) const {
    const std::string path = clean_path(request_path);
    // For "/docs" the order is "/docs", "/docs.html", "/docs/index.html", then "/index.html" as
    // the fallback for any unknown path.
    for (const std::string& candidate : {path, path + ".html", path + std::string(kIndex), std::string(kIndex)}) {
        const AssetEntry* entry = find(candidate);
        if (!entry) continue;
        auto bytes = read(entry->key);
        // A found but undecodable entry ends the search with no result instead of falling through
        // to later candidates.
        if (!bytes) return std::nullopt;
        return Asset{entry->key, content_type_for(entry->key), std::move(*bytes)};
    }
    return std::nullopt;
}

}  // namespace negova::core
