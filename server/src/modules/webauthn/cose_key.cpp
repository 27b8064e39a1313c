/*
 * Turns a decoded COSE key map into an OpenSSL public key and checks signatures against it.
 * read_cose_key reads the alg label first and hands the map to ec_key or rsa_key. Each of those
 * checks the key type and sizes, pushes the raw members into an OSSL_PARAM builder and passes it
 * to from_params. from_params builds the EVP_PKEY and runs OpenSSL's public-key check on it. Every
 * refusal goes through refuse, which empties the thread's OpenSSL error queue and throws
 * WebAuthnError with reason "public_key", while verify_signature reports failure as false instead
 * of throwing.
 */
#include "modules/webauthn/cose_key.hpp"

#include "modules/webauthn/webauthn_error.hpp"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/param_build.h>

namespace negova::modules::webauthn {
namespace {

// COSE map labels.
constexpr std::int64_t kKty = 1, kAlg = 3, kCrv = -1, kX = -2, kY = -3, kN = -1, kE = -2;
// Key-type and curve values. kN and kE reuse the labels -1 and -2 of kCrv and kX, so which meaning
// a label has depends on the kty checked first.
constexpr std::int64_t kKtyEc2 = 2, kKtyRsa = 3, kCrvP256 = 1;
// Compared with BN_num_bits of the modulus value, so leading zero bytes in the COSE bytes do not
// count toward the size.
constexpr int kMinRsaBits = 2048;
// Authenticators make 2048-bit keys. OpenSSL checks keys up to 16384 bits, at a cost that grows
// with the cube of the size: over a second of work for each sign-in with a key made to be slow.
constexpr int kMaxRsaBits = 4096;

// These deleters let std::unique_ptr free each OpenSSL object on every path, including the
// exceptions thrown by refuse.
struct ParamBldFree {
    void operator()(OSSL_PARAM_BLD* b) const { OSSL_PARAM_BLD_free(b); }
};
struct ParamFree {
    void operator()(OSSL_PARAM* p) const { OSSL_PARAM_free(p); }
};
struct CtxFree {
    void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); }
};
struct BnFree {
    void operator()(BIGNUM* b) const { BN_free(b); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
using Bn = std::unique_ptr<BIGNUM, BnFree>;

// OpenSSL leaves its reasons on the thread's error queue; they must not leak into later calls.
[[noreturn]] void refuse(const std::string& message) {
    ERR_clear_error();
    throw WebAuthnError("public_key", message);
}

// A missing label and a non-integer value both refuse with the same "incomplete" message.
std::int64_t integer_member(const CborValue& cose, std::int64_t label) {
    const auto* v = cose.find(label);
    if (!v || v->type != CborValue::Type::integer) refuse("La llave pública de la credencial está incompleta");
    return v->integer;
}

// Empty byte strings are refused as well, so callers never build a point or a number from
// zero-length input.
const std::string& bytes_member(const CborValue& cose, std::int64_t label) {
    const auto* v = cose.find(label);
    if (!v || v->type != CborValue::Type::bytes || v->string.empty()) {
        refuse("La llave pública de la credencial está incompleta");
    }
    return v->string;
}

// Reads the bytes as an unsigned big-endian number.
Bn big_number(const std::string& bytes) {
    Bn bn(BN_bin2bn(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()), nullptr));
    if (!bn) refuse("La llave pública de la credencial no es válida");
    return bn;
}

Pkey from_params(const char* type, OSSL_PARAM_BLD* builder) {
    std::unique_ptr<OSSL_PARAM, ParamFree> params(OSSL_PARAM_BLD_to_param(builder));
    std::unique_ptr<EVP_PKEY_CTX, CtxFree> ctx(EVP_PKEY_CTX_new_from_name(nullptr, type, nullptr));
    EVP_PKEY* raw = nullptr;
    if (!params || !ctx || EVP_PKEY_fromdata_init(ctx.get()) != 1 ||
        EVP_PKEY_fromdata(ctx.get(), &raw, EVP_PKEY_PUBLIC_KEY, params.get()) != 1) {
        refuse("La llave pública de la credencial no es válida");
    }
    // The key takes ownership of raw before the public check, so a refused check still frees it.
    Pkey key(raw);
    std::unique_ptr<EVP_PKEY_CTX, CtxFree> check(EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr));
    // EVP_PKEY_public_check rejects, for example, an EC point that is not on the curve.
    if (!check || EVP_PKEY_public_check(check.get()) != 1) refuse("La llave pública de la credencial no es válida");
    return key;
}

Pkey ec_key(const CborValue& cose) {
    if (integer_member(cose, kKty) != kKtyEc2 || integer_member(cose, kCrv) != kCrvP256) {
        refuse("La llave ES256 debe ser de la curva P-256");
    }
    const auto& x = bytes_member(cose, kX);
    const auto& y = bytes_member(cose, kY);
    // 32 bytes is the P-256 coordinate size. Coordinates sent with their leading zeros stripped
    // are refused, not padded.
    if (x.size() != 32 || y.size() != 32) refuse("La llave pública de la credencial no es válida");
    // The 0x04 prefix marks an uncompressed point: 1 + 32 + 32 = 65 bytes.
    const std::string point = "\x04" + x + y;
    std::unique_ptr<OSSL_PARAM_BLD, ParamBldFree> builder(OSSL_PARAM_BLD_new());
    if (!builder ||
        OSSL_PARAM_BLD_push_utf8_string(builder.get(), OSSL_PKEY_PARAM_GROUP_NAME, "prime256v1", 0) != 1 ||
        OSSL_PARAM_BLD_push_octet_string(builder.get(), OSSL_PKEY_PARAM_PUB_KEY, point.data(), point.size()) != 1) {
        refuse("La llave pública de la credencial no es válida");
    }
    return from_params("EC", builder.get());
}

Pkey rsa_key(const CborValue& cose) {
    if (integer_member(cose, kKty) != kKtyRsa) refuse("La llave RS256 debe ser RSA");
    const auto n = big_number(bytes_member(cose, kN));
    const auto e = big_number(bytes_member(cose, kE));
    // Both bounds are checked before any OpenSSL object is built, so an oversized modulus never
    // reaches the costly public check.
    if (BN_num_bits(n.get()) < kMinRsaBits) refuse("La llave RSA de la credencial es demasiado corta");
    if (BN_num_bits(n.get()) > kMaxRsaBits) refuse("La llave RSA de la credencial es demasiado larga");
    std::unique_ptr<OSSL_PARAM_BLD, ParamBldFree> builder(OSSL_PARAM_BLD_new());
    if (!builder || OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_RSA_N, n.get()) != 1 ||
        OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_RSA_E, e.get()) != 1) {
        refuse("La llave pública de la credencial no es válida");
    }
    return from_params("RSA", builder.get());
}

}  // namespace

PublicKey read_cose_key(const CborValue& cose) {
    // The alg label is read before kty. A map that lacks alg refuses as incomplete, and an unknown
    // alg refuses as unsupported whatever key it carries.
    if (cose.type != CborValue::Type::map) refuse("La llave pública de la credencial no es válida");
    const auto algorithm = integer_member(cose, kAlg);
    if (algorithm == kEs256) return {algorithm, ec_key(cose)};
    if (algorithm == kRs256) return {algorithm, rsa_key(cose)};
    refuse("Algoritmo de llave no admitido (se aceptan ES256 y RS256)");
}

bool verify_signature(const PublicKey& key, std::span<const unsigned char> data,
                      std::span<const unsigned char> signature) {
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    // SHA-256 is fixed for both algorithms. An EC key expects a DER-encoded ECDSA signature, and
    // an RSA key uses OpenSSL's default PKCS#1 v1.5 padding.
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key.key.get()) != 1) {
        ERR_clear_error();
        return false;
    }
    // Any result other than 1, including negative error codes, counts as a bad signature and
    // yields false.
    const bool good = EVP_DigestVerify(ctx.get(), signature.data(), signature.size(), data.data(), data.size()) == 1;
    if (!good) ERR_clear_error();
    return good;
}

}  // namespace negova::modules::webauthn
