/*
 * Stores pictures as files named by a random token plus an extension taken from the detected type,
 * in one folder per organization. save writes a `.part` file and renames it. parse_url and read
 * accept only names that is_name says the store could have made. sweep deletes old names no one
 * claims and leftover `.part` files. Client-supplied addresses reach the filesystem only through
 * is_name, which limits the characters to the token alphabet and one known extension.
 */
#include "modules/uploads/image_store.hpp"

#include "common/ids.hpp"
#include "http/errors.hpp"
#include "http/router.hpp"
#include "modules/auth/secrets.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace negova::modules::uploads {
namespace {

namespace fs = std::filesystem;
using http::ApiError;
using http::Errc;

// auth::random_token() is 43 characters of base64url.
constexpr std::size_t kRandomNameLength = 43;
// Suffix of a write in progress. sweep deletes such files once they are old, whatever their name.
constexpr std::string_view kPartial = ".part";

bool is_token_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// Only called with a type that image_type returned, so the fallback can only be image/gif.
std::string_view extension_of(std::string_view type) {
    if (type == "image/png") return ".png";
    if (type == "image/jpeg") return ".jpg";
    if (type == "image/webp") return ".webp";
    return ".gif";
}

// Kinds without `photos` (logos) accept only .png and .jpg names.
bool is_extension(std::string_view extension, bool photos) {
    if (extension == ".png" || extension == ".jpg") return true;
    return photos && (extension == ".webp" || extension == ".gif");
}

}  // namespace

// PNG and JPEG are recognized for every kind. WebP and GIF are recognized only when `photos` is
// set. Empty input matches no signature and gives nothing.
std::optional<std::string_view> image_type(std::string_view bytes, bool photos) {
    if (bytes.starts_with("\x89PNG\r\n\x1a\n")) return "image/png";
    if (bytes.starts_with("\xFF\xD8\xFF")) return "image/jpeg";
    if (!photos) return std::nullopt;
    // The size check keeps substr(8, 4) in range. A RIFF file whose type at offset 8 is not WEBP,
    // such as WAVE, is refused.
    if (bytes.size() >= 12 && bytes.starts_with("RIFF") && bytes.substr(8, 4) == "WEBP") return "image/webp";
    if (bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a")) return "image/gif";
    return std::nullopt;
}

ImageStore::ImageStore(const fs::path& data_dir, const ImageKind& kind) : folder_(data_dir / kind.folder), kind_(kind) {}

bool ImageStore::is_name(std::string_view org_id, std::string_view file) const {
    if (!common::is_valid_id(org_id)) return false;
    const auto dot = file.find('.');
    // The first dot must sit at offset 43, so the stem is exactly 43 characters. The extension is
    // everything from that dot on. So "x.png.part" fails the extension test, and a name of 43 dots
    // plus ".png" fails because its first dot is at 0.
    if (dot != kRandomNameLength || !is_extension(file.substr(dot), kind_.photos)) return false;
    const auto stem = file.substr(0, dot);
    // Stem characters are limited to letters, digits, '-' and '_', so no separator or ".." can
    // reach a path.
    return std::all_of(stem.begin(), stem.end(), is_token_char);
}

std::optional<ImageName> ImageStore::parse_url(std::string_view url, std::string_view base) const {
    while (base.ends_with('/')) base.remove_suffix(1);
    // Only the exact base is stripped. An address on another host keeps its host and fails the
    // path check below. With an empty base only relative addresses can match.
    if (!base.empty() && url.starts_with(base)) url.remove_prefix(base.size());
    const std::string path = std::string(http::kApiRoot) + std::string(kind_.served_path);
    // The address must begin exactly with the API root plus the kind's path. A leading space, a
    // scheme or another kind's path fails here.
    if (!url.starts_with(path)) return std::nullopt;
    const auto rest = url.substr(path.size());
    const auto slash = rest.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    // Splits at the first slash. Any further segment or query stays in the file part, where
    // is_name refuses it.
    ImageName name{std::string(rest.substr(0, slash)), std::string(rest.substr(slash + 1))};
    if (!is_name(name.org_id, name.file)) return std::nullopt;
    return name;
}

std::string ImageStore::save(std::string_view org_id, std::string_view bytes, std::string_view base) const {
    // The size limit is checked before the type, so an oversized file gets 413 even if it is not a
    // picture.
    if (bytes.size() > kind_.max_bytes) throw ApiError(Errc::payload_too_large, std::string(kind_.too_large));
    const auto type = image_type(bytes, kind_.photos);
    if (!type) throw ApiError(Errc::invalid_input, std::string(kind_.not_image), boost::json::object{{"field", "imagen"}});
    const ImageName name{std::string(org_id), auth::random_token() + std::string(extension_of(*type))};
    // A generated name that is_name refuses could never be read or removed again, so it is treated
    // as a programming error, not as the client's.
    if (!is_name(name.org_id, name.file)) throw std::logic_error("nombre de imagen inválido");

    const auto folder = folder_ / name.org_id;
    fs::create_directories(folder);
    // Written beside and renamed, so a reader never sees half a file.
    const auto target = folder / name.file;
    const auto partial = folder / (name.file + std::string(kPartial));
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) throw std::runtime_error("no se pudo escribir la imagen " + partial.string());
    }
    fs::rename(partial, target);

    std::string url(base);
    while (!url.empty() && url.back() == '/') url.pop_back();
    url += http::kApiRoot;
    url += kind_.served_path;
    url += name.org_id + "/" + name.file;
    return url;
}

bool ImageStore::remove(std::string_view org_id, std::string_view url, std::string_view base) const {
    const auto name = parse_url(url, base);
    // An address that names another organization's picture is refused, so one organization cannot
    // delete another's files.
    if (!name || name->org_id != org_id) return false;
    std::error_code ec;
    // The error_code overload returns false for a missing file or an error instead of throwing.
    return fs::remove(folder_ / name->org_id / name->file, ec);
}

std::optional<std::string> ImageStore::read(std::string_view org_id, std::string_view file) const {
    // Names are checked before any path is built, so an organization such as ".." is never opened.
    if (!is_name(org_id, file)) return std::nullopt;
    std::ifstream in(folder_ / std::string(org_id) / std::string(file), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return std::move(bytes).str();
}

std::size_t ImageStore::sweep(const std::function<bool(const ImageName&)>& referenced, std::chrono::seconds min_age) const {
    std::error_code ec;
    if (!fs::is_directory(folder_, ec)) return 0;
    // One cutoff for the whole pass. Files written after it are skipped as too young.
    const auto cutoff = fs::file_time_type::clock::now() - min_age;
    std::size_t removed = 0;
    for (const auto& org : fs::directory_iterator(folder_, ec)) {
        const auto org_id = org.path().filename().string();
        // The error_code overloads report problems instead of throwing. Entries that are not
        // folders with valid ids are left alone.
        if (!org.is_directory(ec) || !common::is_valid_id(org_id)) continue;
        for (const auto& entry : fs::directory_iterator(org.path(), ec)) {
            if (!entry.is_regular_file(ec) || entry.last_write_time(ec) > cutoff) continue;
            const auto file = entry.path().filename().string();
            const bool unfinished = file.ends_with(kPartial);
            // A `.part` file is always removed. Any other file is kept when it is not a name the
            // store makes or when `referenced` claims it.
            if (!unfinished && (!is_name(org_id, file) || referenced({org_id, file}))) continue;
            if (fs::remove(entry.path(), ec)) ++removed;
        }
    }
    return removed;
}

}  // namespace negova::modules::uploads
