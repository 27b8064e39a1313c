/*
 * Folds UTF-8 text one byte at a time. ASCII letters are lowered, two-byte sequences starting C3
 * are replaced through kLatin1, white space runs collapse, and every other byte is copied as it
 * is.
 */
#include "common/search_text.hpp"

#include <array>

namespace negova::common {
namespace {

// U+00C0 … U+00FF, the Latin-1 letters; an empty entry keeps the character as it is.
constexpr std::array<std::string_view, 64> kLatin1 = {
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",  // C0–CF
    "d", "n", "o", "o", "o", "o", "o", "",  "o", "u", "u", "u", "u", "y", "",  "ss", // D0–DF
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",  // E0–EF
    "d", "n", "o", "o", "o", "o", "o", "",  "o", "u", "u", "u", "u", "y", "",  "y",  // F0–FF
};

// Only ASCII white space counts; other space characters are copied unchanged.
bool is_space(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

std::string fold_for_search(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool pending_space = false;
    const auto put = [&](std::string_view piece) {
        // A pending space is written only before the next visible piece and never at the start, so
        // "  a  b " becomes "a b".
        if (pending_space && !out.empty()) out += ' ';
        pending_space = false;
        out += piece;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (is_space(c)) {
            pending_space = true;
        } else if (c < 0x80) {
            const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
            put(std::string_view(&lower, 1));
        } else if (c == 0xC3 && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
            // Two-byte sequences C3 80 … C3 BF are U+00C0 … U+00FF.
            const auto index = static_cast<unsigned char>(text[i + 1]) - 0x80;
            // The continuation-byte test guarantees a second byte of 0x80–0xBF, so the index stays
            // within 0–63.
            const auto folded = kLatin1[index];
            // An empty entry copies both original bytes unchanged.
            put(folded.empty() ? text.substr(i, 2) : folded);
            ++i;
        } else {
            // Other lead bytes and their continuation bytes arrive here one by one, so longer
            // sequences and a lone trailing C3 pass through unchanged.
            put(text.substr(i, 1));
        }
    }
    return out;
}

}  // namespace negova::common
