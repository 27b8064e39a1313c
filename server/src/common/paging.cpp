/*
 * Reads the `page` and `per_page` query texts into a Page, accepting only a full positive decimal
 * integer, and builds the {page, per_page, total, pages} meta object. Each rejection throws
 * ValidationError naming the parameter.
 */
#include "common/paging.hpp"

#include "common/validation.hpp"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

namespace negova::common {
namespace {

std::int64_t positive_whole(std::string_view field, std::string_view text, std::int64_t max) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars accepts neither leading spaces nor '+', and stops at the first non-digit, so "
    // 2", "2x" and "1.5" all fail the full-length test.
    const bool whole = !text.empty() && error == std::errc{} && end == text.data() + text.size();
    // This size test runs first, so "99999999999999999999" is reported as too large rather than as
    // not a number.
    if (error == std::errc::result_out_of_range || (whole && value > max)) {
        throw ValidationError(std::string(field), "El parámetro " + std::string(field) + " es demasiado grande");
    }
    // A minus sign parses, so "-1" reaches this test as the value -1.
    if (!whole || value < 1) {
        throw ValidationError(std::string(field), "El parámetro " + std::string(field) + " debe ser un número entero mayor que cero");
    }
    return value;
}

}  // namespace

Page parse_page(std::optional<std::string_view> page, std::optional<std::string_view> per_page,
                std::int64_t max_per_page) {
    Page out;
    if (page) out.page = positive_whole("page", *page, kMaxPage);
    // The bound is the int64 maximum, so a large but valid per_page is capped to max_per_page
    // instead of refused.
    if (per_page) out.per_page = std::min(positive_whole("per_page", *per_page, std::numeric_limits<std::int64_t>::max()), max_per_page);
    return out;
}

boost::json::object page_meta(const Page& page, std::int64_t total) {
    // Ceiling division: 45 items at 20 a page gives (45 + 19) / 20 = 3.
    const std::int64_t pages = total <= 0 ? 0 : (total + page.per_page - 1) / page.per_page;
    // A negative total is reported as 0.
    return {{"page", page.page}, {"per_page", page.per_page}, {"total", total < 0 ? 0 : total}, {"pages", pages}};
}

}  // namespace negova::common
