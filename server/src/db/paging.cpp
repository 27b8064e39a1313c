/*
 * Counts the rows of a query, unless the caller already knows the total, then fetches one page of
 * them by appending LIMIT and OFFSET placeholders.
 */
#include "db/paging.hpp"

namespace negova::db {

PageResult query_page(Tx& tx, std::string_view sql, std::span<const Value> params, const common::Page& page,
                      std::optional<std::int64_t> known_total) {
    PageResult out;
    out.total = known_total ? *known_total
                            : tx.query("SELECT COUNT(*) FROM (" + std::string(sql) + ") AS counted", params).rows.at(0).integer(0);
    // An offset at or past the total returns the total with no rows and skips the second query.
    if (page.offset() >= out.total) return out;

    std::vector<Value> with_window(params.begin(), params.end());
    with_window.emplace_back(page.limit());
    with_window.emplace_back(page.offset());
    // Window placeholders follow the caller's, e.g. two params give LIMIT $3 OFFSET $4.
    const auto n = with_window.size();
    out.rows = tx.query(std::string(sql) + " LIMIT $" + std::to_string(n - 1) + " OFFSET $" + std::to_string(n),
                        with_window);
    return out;
}

}  // namespace negova::db
