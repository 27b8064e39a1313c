/*
 * Saves, names and serves organization logos on disk under data_dir/logos/<org id>/. save checks
 * the size and leading bytes, writes the logo under a random 43-character name and returns its
 * public URL. parse_logo_url turns such a URL back into its org id and file name. remove and read
 * use only names that pass is_logo_name, and the same check runs on every name before it is joined
 * to a path.
 */
#include "modules/organization/logo_store.hpp"

#include "common/ids.hpp"
#include "http/errors.hpp"
#include "http/router.hpp"
#include "modules/auth/secrets.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace negova::modules::organization {
namespace {

namespace fs = std::filesystem;
using http::ApiError;
using http::Errc;

// auth::random_token() is 43 characters of base64url.
constexpr std::size_t kRandomNameLength = 43;

// The base64url alphabet of the random stem.
bool is_token_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

}  // namespace

std::optional<std::string_view> image_type(std::string_view bytes) {
    // The type is recognised only by its leading bytes, the PNG signature or the JPEG start
    // marker. The rest of the file is not inspected.
    if (bytes.starts_with("\x89PNG\r\n\x1a\n")) return "image/png";
    if (bytes.starts_with("\xFF\xD8\xFF")) return "image/jpeg";
    return std::nullopt;
}

bool is_logo_name(std::string_view org_id, std::string_view file) {
    if (!common::is_valid_id(org_id)) return false;
    const auto dot = file.find('.');
    // The first dot must sit exactly after 43 characters. So "a.png" fails, as does a name with no
    // dot, since npos differs from 43.
    if (dot != kRandomNameLength) return false;
    const auto extension = file.substr(dot);
    // The extension includes the dot, so any later dot or slash lengthens it and fails. For
    // example, a ".png.part" file fails.
    if (extension != ".png" && extension != ".jpg") return false;
    const auto stem = file.substr(0, dot);
    // Rejecting any character outside the token set in the stem excludes slashes and dots.
    return std::all_of(stem.begin(), stem.end(), is_token_char);
}

std::optional<LogoName> parse_logo_url(std::string_view url) {
    const std::string marker = std::string(http::kApiRoot) + std::string(kLogoPath);
    // This is a search rather than a prefix check, so any public host part before the marker is
    // accepted.
    const auto at = url.find(marker);
    if (at == std::string_view::npos) return std::nullopt;
    const auto rest = url.substr(at + marker.size());
    const auto slash = rest.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    // Everything after the first slash becomes the file name, and a further slash fails
    // is_logo_name.
    LogoName logo{std::string(rest.substr(0, slash)), std::string(rest.substr(slash + 1))};
    if (!is_logo_name(logo.org_id, logo.file)) return std::nullopt;
    return logo;
}

LogoStore::LogoStore(fs::path data_dir, std::string public_url)
    : folder_(std::move(data_dir) / "logos"), public_url_(std::move(public_url)) {
    while (!public_url_.empty() && public_url_.back() == '/') public_url_.pop_back();
}

std::string LogoStore::url_of(const LogoName& logo) const {
    return public_url_ + std::string(http::kApiRoot) + std::string(kLogoPath) + logo.org_id + "/" + logo.file;
}

std::string LogoStore::save(std::string_view org_id, std::string_view bytes) const {
    // The size is checked before the type, so an oversized file answers 413 whatever its content.
    if (bytes.size() > kMaxLogoBytes) {
        throw ApiError(Errc::payload_too_large, "El logo no puede pesar más de 200 KB");
    }
    const auto type = image_type(bytes);
    if (!type) throw ApiError(Errc::invalid_input, "El logo debe ser una imagen PNG o JPEG", boost::json::object{{"field", "imagen"}});
    // The extension follows the detected type, not any name the client sent.
    const LogoName logo{std::string(org_id), auth::random_token() + (*type == "image/png" ? ".png" : ".jpg")};
    // The random token is expected always to fit is_logo_name, so a mismatch is a programming
    // error rather than bad input.
    if (!is_logo_name(logo.org_id, logo.file)) throw std::logic_error("nombre de logo inválido");

    const auto folder = folder_ / logo.org_id;
    fs::create_directories(folder);
    // Written beside and renamed, so a reader never sees half a file.
    const auto target = folder / logo.file;
    const auto partial = folder / (logo.file + ".part");
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // A file that failed to open also fails here, because writes to it leave the stream
        // failed.
        if (!out.flush()) throw std::runtime_error("no se pudo escribir el logo " + partial.string());
    }
    // Every save uses a fresh random name, so an earlier logo stays on disk until remove deletes
    // it.
    fs::rename(partial, target);
    return url_of(logo);
}

bool LogoStore::remove(std::string_view org_id, std::string_view url) const {
    const auto logo = parse_logo_url(url);
    // A URL pointing into another organization's folder is refused.
    if (!logo || logo->org_id != org_id) return false;
    std::error_code ec;
    // The error_code overload returns false for a missing file or a failure instead of throwing.
    return fs::remove(folder_ / logo->org_id / logo->file, ec);
}

std::optional<std::string> LogoStore::read(std::string_view org_id, std::string_view file) const {
    // The name is validated before it is joined to the path.
    if (!is_logo_name(org_id, file)) return std::nullopt;
    std::ifstream in(folder_ / std::string(org_id) / std::string(file), std::ios::binary);
    // A missing or unreadable file gives nothing.
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return std::move(bytes).str();
}

}  // namespace negova::modules::organization
