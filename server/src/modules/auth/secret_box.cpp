/*
 * Holds one 32-byte secretbox key in memory and turns texts into the "v1:" stored form and back.
 * from_file creates the key file only when missing, then reopens it and refuses it unless it is a
 * regular file, closed to group and others, and exactly 32 bytes long; random makes a key with no
 * file. Temporary copies of the key are wiped with sodium_memzero once the box holds its own, and
 * the destructor wipes that one.
 */
#include "modules/auth/secret_box.hpp"

#include <sodium.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace negova::modules::auth {
namespace {

// Ties the header's key size to the size crypto_secretbox uses.
static_assert(SecretBox::kKeySize == crypto_secretbox_KEYBYTES);

void ensure_sodium() {
    // The static is set once; if sodium_init failed, every later call throws again.
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw std::runtime_error("libsodium no pudo iniciarse");
}

[[noreturn]] void refuse(const std::filesystem::path& file, const std::string& why) {
    throw SecretKeyError("la clave de secretos " + file.string() + " no se puede usar: " + why);
}

// O_EXCL: two services starting on one data folder never overwrite each other's key.
void create_key_file(const std::filesystem::path& file) {
    std::array<unsigned char, SecretBox::kKeySize> key{};
    randombytes_buf(key.data(), key.size());
    // O_CREAT with O_EXCL creates only a missing file, asking for mode 0600.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        // An existing key is left as it is; from_file reads and checks it next.
        if (errno == EEXIST) return;
        refuse(file, std::string("no se pudo crear: ") + std::strerror(errno));
    }
    // Needs a full 32-byte write and a successful fsync, so the key is on disk before anything is
    // sealed with it.
    const bool written = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && ::fsync(fd) == 0;
    ::close(fd);
    sodium_memzero(key.data(), key.size());
    if (!written) {
        ::unlink(file.c_str());
        // The partial file is removed first, so a later start creates it again instead of failing
        // the size check.
        refuse(file, "no se pudo escribir");
    }
}

}  // namespace

SecretBox::SecretBox(const std::array<unsigned char, kKeySize>& key) : key_(key) { ensure_sodium(); }

SecretBox::~SecretBox() { sodium_memzero(key_.data(), key_.size()); }

std::shared_ptr<const SecretBox> SecretBox::random() {
    ensure_sodium();
    std::array<unsigned char, kKeySize> key{};
    crypto_secretbox_keygen(key.data());
    auto box = std::make_shared<const SecretBox>(key);
    sodium_memzero(key.data(), key.size());
    return box;
}

std::shared_ptr<const SecretBox> SecretBox::from_file(const std::filesystem::path& file) {
    ensure_sodium();
    // Errors creating the folder are ignored here; a folder that still cannot be used is reported
    // by the open calls that follow.
    if (!file.parent_path().empty()) {
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    create_key_file(file);
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) refuse(file, std::string("no se pudo abrir: ") + std::strerror(errno));
    struct ::stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        refuse(file, "no es un archivo");
    }
    // 077 keeps the group and others bits: mode 0640 gives 040, not zero, and is refused.
    if ((info.st_mode & 077) != 0) {
        ::close(fd);
        char mode[8];
        // %03o prints three octal digits, so mode 0604 shows as "604".
        std::snprintf(mode, sizeof mode, "%03o", static_cast<unsigned>(info.st_mode & 0777));
        refuse(file, std::string("sus permisos (") + mode + ") dejan leerla a otros; ejecuta chmod 600 " + file.string());
    }
    // One byte more than a key, so a longer file is told apart from a key.
    std::array<unsigned char, kKeySize + 1> bytes{};
    // One read of up to 33 bytes: a 31-byte file gives 31 and a 33-byte one 33, and both are
    // refused.
    const auto got = ::read(fd, bytes.data(), bytes.size());
    ::close(fd);
    if (got != static_cast<ssize_t>(kKeySize)) {
        sodium_memzero(bytes.data(), bytes.size());
        refuse(file, "debe tener exactamente 32 bytes");
    }
    std::array<unsigned char, kKeySize> key{};
    std::memcpy(key.data(), bytes.data(), key.size());
    sodium_memzero(bytes.data(), bytes.size());
    auto box = std::make_shared<const SecretBox>(key);
    sodium_memzero(key.data(), key.size());
    return box;
}

std::string SecretBox::seal(std::string_view plain) const {
    // Layout nonce, MAC, ciphertext: for "secreto" that is 24 + 16 + 7 = 47 bytes.
    std::vector<unsigned char> sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
    randombytes_buf(sealed.data(), crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(sealed.data() + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), sealed.data(),
                          key_.data());
    // 47 bytes encode to 64 base64 characters; the length macro also counts a NUL, dropped below,
    // and the prefix brings the form to 67 characters.
    std::string b64(sodium_base64_ENCODED_LEN(sealed.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(b64.data(), b64.size(), sealed.data(), sealed.size(), sodium_base64_VARIANT_ORIGINAL);
    b64.resize(b64.size() - 1);  // the terminating NUL
    return std::string(kPrefix) + b64;
}

std::optional<std::string> SecretBox::open(std::string_view stored) const {
    if (!is_sealed(stored)) return std::nullopt;
    const auto b64 = stored.substr(kPrefix.size());
    if (b64.empty()) return std::nullopt;
    std::vector<unsigned char> sealed(b64.size());
    std::size_t length = 0;
    // A buffer of b64.size() bytes is never short, as decoding shrinks the text; with no end
    // pointer, text that does not parse to its end fails.
    if (sodium_base642bin(sealed.data(), sealed.size(), b64.data(), b64.size(), nullptr, &length, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        length < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) {
        return std::nullopt;
    }
    std::string plain(length - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    // The MAC fails for another key or any altered byte, and nothing is answered.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                   sealed.data() + crypto_secretbox_NONCEBYTES, length - crypto_secretbox_NONCEBYTES,
                                   sealed.data(), key_.data()) != 0) {
        return std::nullopt;
    }
    return plain;
}

}  // namespace negova::modules::auth
