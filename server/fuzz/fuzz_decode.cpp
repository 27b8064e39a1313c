// Feeds arbitrary request targets through every decoder a request meets before a handler
// sees it, and checks the promises they make: decoded text is valid UTF-8 without NUL,
// a static path never climbs out of its root, the log line stays printable.

#include "fuzz_check.hpp"
#include "http/uri.hpp"

#include <cstdint>
#include <string_view>

namespace {

using negova::fuzz::require;

void check_decoded(const std::string& text) {
    require(negova::http::is_valid_utf8(text));
    require(text.find('\0') == std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace negova::http;
    const auto input = negova::fuzz::as_text(data, size);

    for (const char c : loggable_target(input)) require(c > 0x20 && c < 0x7f);

    const auto target = split_target(input);
    if (!target) return 0;
    require(!target->path.empty() && target->path.front() == '/');

    for (const auto segment : split_path(target->path)) {
        require(segment.find('/') == std::string_view::npos);
        if (const auto decoded = decode_segment(segment)) check_decoded(*decoded);
    }
    if (const auto pairs = decode_query(target->query)) {
        for (const auto& [key, value] : *pairs) {
            check_decoded(key);
            check_decoded(value);
        }
    }
    if (const auto rel = static_relative_path(target->path)) {
        check_decoded(*rel);
        require(rel->empty() || (rel->front() != '/' && rel->back() != '/'));
        require(rel->find('\\') == std::string::npos);
        std::string_view rest = *rel;
        while (!rest.empty()) {
            const auto slash = rest.find('/');
            const auto name = rest.substr(0, slash);
            require(!name.empty() && name != "." && name != "..");
            rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        }
    }
    return 0;
}
