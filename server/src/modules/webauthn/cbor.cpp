/*
 * Decodes one CBOR item by recursive descent over a byte span. Reader keeps a single cursor:
 * item() reads a head byte, splits it into major type and argument, and recurses for array
 * elements and map members, so nested items move the same cursor in document order. Each
 * truncation or unsupported form is thrown as CborError at the point it is met. CborValue::find
 * looks up a key by scanning a decoded map. read_cbor either reports how many bytes the item used
 * or requires the item to fill the input.
 */
#include "modules/webauthn/cbor.hpp"

#include "http/uri.hpp"

#include <limits>
#include <utility>

namespace negova::modules::webauthn {
namespace {

class Reader {
public:
    explicit Reader(std::span<const unsigned char> input) : input_(input) {}

    // Depth counts the containers above this item, with the root at 0. With kCborMaxDepth 8, an
    // integer inside eight nested arrays sits at depth 8 and passes, while one more level throws.
    // The argument is read before the switch, so for a float head its payload bytes are consumed
    // before the case refuses it.
    CborValue item(int depth) {
        if (depth > kCborMaxDepth) throw CborError("CBOR anidado demasiado profundo");
        const auto head = byte();
        const int major = head >> 5;
        const auto argument = length(head & 0x1F);
        CborValue value;
        switch (major) {
            case 0:
                value.type = CborValue::Type::integer;
                value.integer = signed_value(argument);
                break;
            case 1:
                value.type = CborValue::Type::integer;
                // Major type 1 stores -1 - n, so argument 6 gives -7. signed_value caps n at
                // INT64_MAX, so the lowest result is INT64_MIN and the subtraction cannot
                // overflow.
                value.integer = -1 - signed_value(argument);
                break;
            case 2:
            case 3:
                value.type = major == 2 ? CborValue::Type::bytes : CborValue::Type::text;
                value.string = take(argument);
                if (major == 3 && !http::is_valid_utf8(value.string)) throw CborError("texto CBOR que no es UTF-8");
                break;
            case 4:
                value.type = CborValue::Type::array;
                // Every item takes at least one byte, so a count beyond what is left is a lie.
                check_count(argument);
                for (std::uint64_t i = 0; i < argument; ++i) value.items.push_back(item(depth + 1));
                break;
            case 5:
                value.type = CborValue::Type::map;
                check_count(argument);
                // Each key is read and checked for type and repetition before its value is read,
                // so a bad key fails without decoding its value.
                for (std::uint64_t i = 0; i < argument; ++i) {
                    auto key = item(depth + 1);
                    if (key.type != CborValue::Type::integer && key.type != CborValue::Type::text) {
                        throw CborError("clave CBOR no admitida");
                    }
                    // A linear scan over the earlier entries, which number at most kCborMaxItems.
                    // Comparing type, integer and string together works because fields a type does
                    // not use keep their defaults.
                    for (const auto& [k, v] : value.entries) {
                        if (k.type == key.type && k.integer == key.integer && k.string == key.string) {
                            throw CborError("clave CBOR repetida");
                        }
                    }
                    auto entry = item(depth + 1);
                    value.entries.push_back({std::move(key), std::move(entry)});
                }
                break;
            case 7:
                // Simple values are told apart by the low five bits: 20 is false, 21 is true, 22
                // is null. Anything else, floats and undefined included, throws.
                if ((head & 0x1F) == 20 || (head & 0x1F) == 21) {
                    value.type = CborValue::Type::boolean;
                    value.integer = (head & 0x1F) == 21;
                } else if ((head & 0x1F) == 22) {
                    value.type = CborValue::Type::null;
                } else {
                    throw CborError("valor simple CBOR no admitido");
                }
                break;
            default:
                throw CborError("etiquetas CBOR no admitidas");
        }
        return value;
    }

    std::size_t position() const { return at_; }

private:
    unsigned char byte() {
        if (at_ >= input_.size()) throw CborError("CBOR truncado");
        return input_[at_++];
    }

    // Values 0 to 23 are the argument itself. 24 to 27 announce 1, 2, 4 or 8 following big-endian
    // bytes: info 25 followed by 0x01 0x00 gives 256. 28 to 31 are reserved or indefinite forms
    // and throw.
    std::uint64_t length(int info) {
        if (info < 24) return static_cast<std::uint64_t>(info);
        int bytes = 0;
        switch (info) {
            case 24: bytes = 1; break;
            case 25: bytes = 2; break;
            case 26: bytes = 4; break;
            case 27: bytes = 8; break;
            default: throw CborError("longitud CBOR indefinida o reservada");
        }
        std::uint64_t value = 0;
        for (int i = 0; i < bytes; ++i) value = (value << 8) | byte();
        return value;
    }

    static std::int64_t signed_value(std::uint64_t value) {
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            throw CborError("entero CBOR fuera de rango");
        }
        return static_cast<std::int64_t>(value);
    }

    void check_count(std::uint64_t count) const {
        if (count > kCborMaxItems) throw CborError("demasiados elementos en el CBOR");
        // at_ never exceeds the input size, so this subtraction cannot wrap.
        if (count > input_.size() - at_) throw CborError("CBOR truncado");
    }

    std::string take(std::uint64_t size) {
        // The size is compared as 64 bits before it is narrowed to size_t, so a huge length is
        // refused rather than truncated.
        if (size > input_.size() - at_) throw CborError("CBOR truncado");
        std::string out(reinterpret_cast<const char*>(input_.data() + at_), static_cast<std::size_t>(size));
        at_ += static_cast<std::size_t>(size);
        return out;
    }

    std::span<const unsigned char> input_;
    std::size_t at_ = 0;
};

bool key_is(const CborValue& key, std::int64_t wanted) {
    return key.type == CborValue::Type::integer && key.integer == wanted;
}
bool key_is(const CborValue& key, std::string_view wanted) {
    return key.type == CborValue::Type::text && key.string == wanted;
}

template <class Key>
const CborValue* find_in(const CborValue& map, Key key) {
    if (map.type != CborValue::Type::map) return nullptr;
    for (const auto& [k, v] : map.entries) {
        if (key_is(k, key)) return &v;
    }
    return nullptr;
}

}  // namespace

const CborValue* CborValue::find(std::int64_t key) const { return find_in(*this, key); }
const CborValue* CborValue::find(std::string_view key) const { return find_in(*this, key); }

// consumed is written only after the item decodes; on CborError it keeps its old value.
CborValue read_cbor(std::span<const unsigned char> input, std::size_t& consumed) {
    Reader reader(input);
    auto value = reader.item(0);
    consumed = reader.position();
    return value;
}

CborValue read_cbor(std::span<const unsigned char> input) {
    std::size_t consumed = 0;
    auto value = read_cbor(input, consumed);
    if (consumed != input.size()) throw CborError("datos sobrantes tras el CBOR");
    return value;
}

}  // namespace negova::modules::webauthn
