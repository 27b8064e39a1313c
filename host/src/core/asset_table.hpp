#pragma once
// The embedded interface: one blob of Brotli streams and its index, generated at build time.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace negova::core {

struct AssetEntry {
    std::string_view key;  // absolute path inside the interface, "/index.html"
    std::uint32_t offset;  // into the blob
    std::uint32_t compressed_size;
    std::uint32_t size;
};

struct AssetBundle {
    const unsigned char* blob;
    std::size_t blob_size;
    std::span<const AssetEntry> entries;
};

struct Asset {
    std::string_view key;  // the key that matched
    std::string_view content_type;
    std::string bytes;
};

class AssetTable {
public:
    /// Indexes the bundle; throws std::runtime_error when an entry lies outside the blob.
    explicit AssetTable(const AssetBundle& bundle);

    /// Looks up a request path: query and fragment dropped, "/" means "/index.html",
    /// then exact, + ".html", + "/index.html", and finally "/index.html".
    /// Empty only when the bundle has no "/index.html" or its stream is corrupt.
    std::optional<Asset> lookup(std::string_view request_path) const;

    /// The decompressed bytes of one exact key.
    std::optional<std::string> read(std::string_view key) const;

    std::size_t size() const { return index_.size(); }

private:
    const AssetEntry* find(std::string_view key) const;

    AssetBundle bundle_;
    std::unordered_map<std::string_view, const AssetEntry*> index_;
};

/// Content type by the file extension of `key`.
std::string_view content_type_for(std::string_view key);

}  // namespace negova::core
