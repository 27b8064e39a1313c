#pragma once
// SQL of the home summary and the stock alerts: the day's sales, the products at or below their
// minimum, and the modules of each of a person's organizations.

#include "db/database.hpp"

#include <boost/json/value.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace negova::modules::dashboard::repo {

struct DaySales {
    std::int64_t count = 0;
    std::int64_t total_usd_cents = 0;
};

/// The organization's sales dated in [from, to) (UTC texts as sales store them), voided ones left out.
DaySales sales_between(db::Tx& tx, std::string_view org_id, std::string_view from, std::string_view to);

/// Live products keeping a count at or below their minimum (their own, else `general_minimum_milli`),
/// of one warehouse or of all (empty), lowest stock first.
std::vector<std::string> alert_candidates(db::Tx& tx, std::string_view org_id, std::string_view warehouse_id,
                                          std::int64_t general_minimum_milli);

/// The `modules` of each organization the person belongs to, by organization id.
std::map<std::string, boost::json::value> organization_modules(db::Tx& tx, std::string_view user_id);

}  // namespace negova::modules::dashboard::repo
