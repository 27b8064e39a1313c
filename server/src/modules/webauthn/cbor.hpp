#pragma once
// A CBOR (RFC 8949) reader for what attestation objects and COSE keys hold: integers, byte
// and text strings, arrays, maps, booleans and null. Definite lengths only, no tags or floats,
// bounded nesting and sizes, no duplicate map keys, text in valid UTF-8; everything else is a
// CborError, never a crash.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace negova::modules::webauthn {

struct CborError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct CborEntry;

struct CborValue {
    enum class Type { integer, bytes, text, array, map, boolean, null };
    Type type = Type::null;
    std::int64_t integer = 0;  // also the value of a boolean (0 or 1)
    std::string string;        // bytes or UTF-8 text
    std::vector<CborValue> items;
    std::vector<CborEntry> entries;

    /// The value under an integer or text key of a map; nullptr when absent or not a map.
    const CborValue* find(std::int64_t key) const;
    const CborValue* find(std::string_view key) const;
};

/// One member of a map. Not a std::pair: a pair of a type still being defined does not compile
/// everywhere (clang with libstdc++ refuses it).
struct CborEntry {
    CborValue key;
    CborValue value;
};

inline constexpr int kCborMaxDepth = 8;
/// Most items in one array or map (a credential needs a handful).
inline constexpr std::uint64_t kCborMaxItems = 64;

/// Reads one item from the start of `input`; `consumed` tells how many bytes it took.
CborValue read_cbor(std::span<const unsigned char> input, std::size_t& consumed);

/// Reads one item that must fill `input` exactly.
CborValue read_cbor(std::span<const unsigned char> input);

}  // namespace negova::modules::webauthn
