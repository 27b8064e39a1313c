#pragma once
// Logo files of organizations under <data dir>/logos/<org id>/<random name>.png|jpg. The service
// makes every name; an address from a client is only ever parsed and checked, never used as a path.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace negova::modules::organization {

inline constexpr std::size_t kMaxLogoBytes = 200 * 1024;
/// Where logos are served, below the API root.
inline constexpr std::string_view kLogoPath = "/organization/logo/";

/// A stored logo: its organization and its file name.
struct LogoName {
    std::string org_id;
    std::string file;
};

/// "image/png" or "image/jpeg" judged by the file's first bytes; nothing for anything else.
std::optional<std::string_view> image_type(std::string_view bytes);

/// The logo an address names ("…/api/v1/organization/logo/<org>/<file>", absolute or not),
/// or nothing when it has any other shape.
std::optional<LogoName> parse_logo_url(std::string_view url);
/// True for an organization id and a file name the store could have made.
bool is_logo_name(std::string_view org_id, std::string_view file);

class LogoStore {
public:
    /// `data_dir`: the service's data folder; `public_url`: the service's public address, or
    /// empty for addresses relative to the service.
    LogoStore(std::filesystem::path data_dir, std::string public_url);

    /// Saves a PNG or JPEG under a new name and answers its address. 422 for another kind of
    /// file or an empty one, 413 above kMaxLogoBytes.
    std::string save(std::string_view org_id, std::string_view bytes) const;
    /// Deletes the logo `url` names when it belongs to `org_id`; false when there is no such file.
    bool remove(std::string_view org_id, std::string_view url) const;
    /// The file's bytes, or nothing when the names are not valid or there is no such file.
    std::optional<std::string> read(std::string_view org_id, std::string_view file) const;
    /// The address a stored logo is served at.
    std::string url_of(const LogoName& logo) const;

private:
    std::filesystem::path folder_;
    std::string public_url_;
};

}  // namespace negova::modules::organization
