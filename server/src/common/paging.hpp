#pragma once
// Paging of lists: `page` and `per_page` from the query string to LIMIT/OFFSET,
// and the envelope's `meta` {page, per_page, total, pages}.

#include <boost/json/object.hpp>

#include <cstdint>
#include <optional>
#include <string_view>

namespace negova::common {

inline constexpr std::int64_t kDefaultPerPage = 20;
inline constexpr std::int64_t kMaxPerPage = 200;
inline constexpr std::int64_t kMaxPage = 1'000'000'000;

struct Page {
    std::int64_t page = 1;
    std::int64_t per_page = kDefaultPerPage;
    std::int64_t limit() const { return per_page; }
    std::int64_t offset() const { return (page - 1) * per_page; }
};

/// Absent values take the defaults (1 and 20); a `per_page` above `max_per_page` is capped to it.
/// Throws ValidationError naming the field for anything but a positive whole number.
Page parse_page(std::optional<std::string_view> page, std::optional<std::string_view> per_page,
                std::int64_t max_per_page = kMaxPerPage);

/// {page, per_page, total, pages} with pages = ceil(total / per_page), 0 for an empty list.
boost::json::object page_meta(const Page& page, std::int64_t total);

}  // namespace negova::common
