// The CBOR reader of passkeys. Only CborError may escape; an item read keeps the promised bounds
// (nesting, item counts, integer or text map keys without repeats, text in UTF-8); the exact reader
// accepts exactly when the item fills the input; the item written out in shortest form is no
// longer than what was read and reads back the same.

#include "fuzz_check.hpp"
#include "http/uri.hpp"
#include "modules/webauthn/cbor.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace {

using negova::fuzz::require;
using namespace negova::modules::webauthn;
using Type = CborValue::Type;

// Deep equality of two read items. It compares type, integer, string and the sizes of items and
// entries first, then each item and each map entry in order, so the same entries in another order
// do not count as equal.
bool same(const CborValue& a, const CborValue& b) {
    if (a.type != b.type || a.integer != b.integer || a.string != b.string || a.items.size() != b.items.size() ||
        a.entries.size() != b.entries.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.items.size(); ++i) {
        if (!same(a.items[i], b.items[i])) return false;
    }
    for (std::size_t i = 0; i < a.entries.size(); ++i) {
        if (!same(a.entries[i].key, b.entries[i].key) || !same(a.entries[i].value, b.entries[i].value)) {
            return false;
        }
    }
    return true;
}

// Checks the bounds a read item promises, recursing with depth one higher for each array item, map
// key and map value; the root is depth 0.
void check_item(const CborValue& value, int depth) {
    require(depth <= kCborMaxDepth);
    if (value.type == Type::text) require(negova::http::is_valid_utf8(value.string));
    if (value.type == Type::boolean) require(value.integer == 0 || value.integer == 1);
    require(value.items.size() <= kCborMaxItems && value.entries.size() <= kCborMaxItems);
    for (const auto& item : value.items) check_item(item, depth + 1);
    for (std::size_t i = 0; i < value.entries.size(); ++i) {
        const auto& [key, member] = value.entries[i];
        require(key.type == Type::integer || key.type == Type::text);
        for (std::size_t j = 0; j < i; ++j) require(!same(value.entries[j].key, key));
        // find must return this very member, so lookup by the key reaches the stored entry and not
        // a copy or another entry.
        require((key.type == Type::integer ? value.find(key.integer) : value.find(key.string)) == &member);
        check_item(key, depth + 1);
        check_item(member, depth + 1);
    }
}

// Writes a CBOR head: the major type goes in the top three bits, and the argument goes in the low
// five when under 24. Otherwise the low bits hold 24, 25, 26 or 27, followed by 1, 2, 4 or 8
// big-endian bytes. For example, major 0 with argument 300 gives 0x19, 0x01, 0x2C.
void head(std::string& out, int major, std::uint64_t argument) {
    const auto type = static_cast<unsigned char>(major << 5);
    int bytes = 0;
    if (argument < 24) {
        out += static_cast<char>(type | argument);
    } else {
        bytes = argument <= 0xFF ? 1 : argument <= 0xFFFF ? 2 : argument <= 0xFFFFFFFF ? 4 : 8;
        out += static_cast<char>(type | (bytes == 1 ? 24 : bytes == 2 ? 25 : bytes == 4 ? 26 : 27));
    }
    for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((argument >> (8 * i)) & 0xFF);
}

// The shortest encoding of `value`.
std::string encode(const CborValue& value) {
    std::string out;
    switch (value.type) {
        case Type::integer:
            if (value.integer >= 0) {
                head(out, 0, static_cast<std::uint64_t>(value.integer));
            } else {
                // CBOR major type 1 stores -1 - n, so -1 becomes argument 0 and -500 becomes 499.
                head(out, 1, static_cast<std::uint64_t>(-1 - value.integer));
            }
            break;
        case Type::bytes:
        case Type::text:
            head(out, value.type == Type::bytes ? 2 : 3, value.string.size());
            out += value.string;
            break;
        case Type::array:
            head(out, 4, value.items.size());
            for (const auto& item : value.items) out += encode(item);
            break;
        case Type::map:
            head(out, 5, value.entries.size());
            for (const auto& [key, member] : value.entries) out += encode(key) + encode(member);
            break;
        case Type::boolean:
            // 0xF5 is true and 0xF4 false; a boolean item carries its value in integer.
            out += static_cast<char>(value.integer ? 0xF5 : 0xF4);
            break;
        case Type::null:
            out += static_cast<char>(0xF6);
            break;
    }
    return out;
}

// Returns nullopt on CborError. With consumed given, it uses the reader that may leave bytes after
// the item and stores how many it used; with null, it uses the exact reader.
std::optional<CborValue> read(std::span<const unsigned char> input, std::size_t* consumed) {
    try {
        std::size_t used = 0;
        auto value = consumed ? read_cbor(input, used) : read_cbor(input);
        if (consumed) *consumed = used;
        return value;
    } catch (const CborError&) {
        return std::nullopt;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const unsigned char> input(data, size);
    std::size_t consumed = 0;
    const auto value = read(input, &consumed);
    const auto exact = read(input, nullptr);
    // The exact reader must succeed just when the other reader succeeded and used every byte, so
    // bytes after the item make it refuse.
    require(exact.has_value() == (value && consumed == size));
    if (!value) return 0;
    require(consumed >= 1 && consumed <= size);
    if (exact) require(same(*exact, *value));
    check_item(*value, 0);

    const auto written = encode(*value);
    // Re-encoding in shortest form must take no more bytes than the reader consumed, and the
    // result must read back equal to the item.
    require(written.size() <= consumed);
    const auto again = read(std::span(reinterpret_cast<const unsigned char*>(written.data()), written.size()), nullptr);
    require(again && same(*again, *value));
    return 0;
}
