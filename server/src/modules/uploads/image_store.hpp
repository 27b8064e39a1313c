#pragma once
// Uploaded pictures (logos, product photos) under <data dir>/<kind folder>/<org id>/<random name>.
// The service makes every name and judges the type by the file's first bytes; an address from a
// client is only ever parsed and checked against the names the store could have made, never used
// as a path.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace negova::modules::uploads {

/// One kind of picture: where it is kept, where it is served and what it may be.
struct ImageKind {
    std::string_view folder;       // below the data folder
    std::string_view served_path;  // below the API root, ending in "/"
    std::size_t max_bytes = 0;
    bool photos = false;           // WebP and GIF too, not only PNG and JPEG
    std::string_view too_large;    // the refusal texts
    std::string_view not_image;
};

/// A stored picture: its organization and its file name.
struct ImageName {
    std::string org_id;
    std::string file;
};

/// The picture's type judged by its first bytes ("image/png", "image/jpeg", and for photos
/// "image/webp", "image/gif"); nothing for anything else.
std::optional<std::string_view> image_type(std::string_view bytes, bool photos);

class ImageStore {
public:
    ImageStore(const std::filesystem::path& data_dir, const ImageKind& kind);

    /// Saves the picture under a new name and answers its address: `base` (a public address such
    /// as "https://shop.example", or empty for an address relative to the service) + the API root
    /// + the kind's path. 422 for a file that is not an accepted picture, 413 above the limit.
    std::string save(std::string_view org_id, std::string_view bytes, std::string_view base) const;
    /// Deletes the picture `url` (see parse_url) names when it belongs to `org_id`; false when there is none.
    bool remove(std::string_view org_id, std::string_view url, std::string_view base) const;
    /// The file's bytes, or nothing when the names are not valid or there is no such file.
    std::optional<std::string> read(std::string_view org_id, std::string_view file) const;
    /// The picture an address of this kind names, or nothing: the address must be exactly the
    /// picture's path below the API root, alone or after `base` (the service's public address,
    /// as save() was given it). Anything else, such as another host, a query or a scheme, is not ours.
    std::optional<ImageName> parse_url(std::string_view url, std::string_view base) const;
    /// True for an organization id and a file name this store could have made.
    bool is_name(std::string_view org_id, std::string_view file) const;

    /// Deletes pictures older than `min_age` that `referenced` does not claim, and unfinished
    /// writes; answers how many files went. Files younger than `min_age` stay: a form may be
    /// about to save the address it just received.
    std::size_t sweep(const std::function<bool(const ImageName&)>& referenced, std::chrono::seconds min_age) const;

private:
    std::filesystem::path folder_;
    ImageKind kind_;
};

}  // namespace negova::modules::uploads
