#pragma once
// Secrets the service must read back (two-step verification keys) are stored sealed with
// libsodium's secretbox under one key file, so a copy of the database alone does not reveal them.

#include <array>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace negova::modules::auth {

/// A key file that cannot be used; what() names the file and what to do, never the key.
struct SecretKeyError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class SecretBox {
public:
    static constexpr std::size_t kKeySize = 32;
    /// The stored form's version prefix: "v1:" + base64(nonce ‖ ciphertext).
    static constexpr std::string_view kPrefix = "v1:";

    explicit SecretBox(const std::array<unsigned char, kKeySize>& key);
    ~SecretBox();
    SecretBox(const SecretBox&) = delete;
    SecretBox& operator=(const SecretBox&) = delete;

    /// A box with a fresh random key (tests, throwaway stores).
    static std::shared_ptr<const SecretBox> random();
    /// Reads the key from `file`, creating it (32 random bytes, mode 0600) when it does not exist.
    /// Throws SecretKeyError when the file is readable by others than its owner, is not exactly
    /// 32 bytes, or cannot be read or created.
    static std::shared_ptr<const SecretBox> from_file(const std::filesystem::path& file);

    /// The stored form of `plain`, with a fresh random nonce.
    std::string seal(std::string_view plain) const;
    /// The plain text of a stored form sealed under this key; nothing for a malformed form,
    /// another key or altered bytes.
    std::optional<std::string> open(std::string_view stored) const;
    /// True when `stored` has the sealed form's prefix (whether or not this key opens it).
    static bool is_sealed(std::string_view stored) { return stored.starts_with(kPrefix); }

private:
    std::array<unsigned char, kKeySize> key_;
};

}  // namespace negova::modules::auth
