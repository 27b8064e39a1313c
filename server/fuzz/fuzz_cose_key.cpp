// COSE public keys, as a stored or newly registered credential gives them: one CBOR item, then
// bytes taken as a signature and the data it signs. A key is refused only with the "public_key"
// reason; one accepted is of the algorithm it names and of an allowed size (RSA 2048 to 4096 bits,
// which keeps its check quick; the run's time-out catches a slow one); a signature check answers
// without throwing; and OpenSSL's error queue is left empty either way, so no stale reason leaks
// into a later call on the thread.

#include "fuzz_check.hpp"
#include "modules/webauthn/cose_key.hpp"
#include "modules/webauthn/webauthn_error.hpp"

#include <openssl/err.h>

#include <cstdint>
#include <optional>
#include <span>

namespace {

using negova::fuzz::require;
using namespace negova::modules::webauthn;

std::optional<PublicKey> key_of(const CborValue& cose) {
    try {
        return read_cose_key(cose);
    } catch (const WebAuthnError& e) {
        require(e.reason == "public_key");
        return std::nullopt;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const unsigned char> input(data, size);
    std::size_t used = 0;
    CborValue cose;
    try {
        cose = read_cbor(input, used);
    } catch (const CborError&) {
        return 0;
    }
    const auto key = key_of(cose);
    require(ERR_peek_error() == 0);
    if (!key) return 0;

    require(key->key != nullptr);
    if (key->algorithm == kEs256) {
        require(EVP_PKEY_is_a(key->key.get(), "EC") && EVP_PKEY_get_bits(key->key.get()) == 256);
    } else {
        require(key->algorithm == kRs256);
        const int bits = EVP_PKEY_get_bits(key->key.get());
        require(EVP_PKEY_is_a(key->key.get(), "RSA") && bits >= 2048 && bits <= 4096);
    }
    const auto rest = input.subspan(used);
    const auto half = rest.size() / 2;
    verify_signature(*key, rest.subspan(half), rest.first(half));
    require(ERR_peek_error() == 0);
    return 0;
}
