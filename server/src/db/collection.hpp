#pragma once
// The shape of every collection table:
//   _id         TEXT PRIMARY KEY  (common::new_id())
//   org_id      TEXT NOT NULL     (every query is scoped by it)
//   <typed columns>               what is filtered, sorted, joined, summed or constrained;
//                                 money as INTEGER cents, flags as INTEGER 0/1, times as TEXT
//   doc         the rest of the record as JSON: JSONB on PostgreSQL, TEXT checked by
//               json_valid() on SQLite; read it back with a JSON parser, not as text
//   created_at, updated_at  TEXT, UTC, common::format_utc(): fixed width, so text order is time order
// Indexes put org_id first, so PostgreSQL can later be sharded by organization.

#include "db/database.hpp"

#include <boost/json/object.hpp>

#include <string>
#include <string_view>

namespace negova::db {

/// Creates `table` with the columns above plus `typed_columns` (a comma-separated column list,
/// may be empty) and an index on (org_id, created_at). `table` must be a plain lower-case name.
/// For use inside migrations; its output never changes, so old migrations keep their meaning.
void create_collection(Tx& tx, std::string_view table, std::string_view typed_columns);

/// The value of an optional text column: NULL for empty text.
Value text_or_null(std::string_view text);

/// A `doc` column read back; anything but an object (never written so) reads as {}.
boost::json::object doc_object(const std::string& text);

}  // namespace negova::db
