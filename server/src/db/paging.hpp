#pragma once
// One page of a query and the total it was cut from (the pure part is common/paging.hpp).

#include "common/paging.hpp"
#include "db/database.hpp"

namespace negova::db {

struct PageResult {
    Result rows;
    std::int64_t total = 0;
};

/// Runs `sql` (a SELECT with its ORDER BY, without LIMIT/OFFSET or a trailing ';') for one page,
/// and counts every row it would answer. Both runs share `tx`, so they see the same snapshot.
/// `known_total`, when the caller already has the count, spares the counting run.
PageResult query_page(Tx& tx, std::string_view sql, std::span<const Value> params, const common::Page& page,
                      std::optional<std::int64_t> known_total = std::nullopt);

}  // namespace negova::db
