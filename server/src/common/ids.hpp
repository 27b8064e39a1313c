#pragma once
// Record ids: 24 hexadecimal characters laid out like a 12-byte object id
// (4 bytes of seconds since the epoch, 5 random bytes per process, a 3-byte counter),
// so ids sort by creation time and need no coordination between processes.

#include <string>
#include <string_view>

namespace negova::common {

/// A fresh id; safe to call from any thread. Ids made by one process within one second
/// increase strictly unless 8 million are made in that second.
std::string new_id();

/// True for exactly 24 lower- or upper-case hexadecimal characters.
bool is_valid_id(std::string_view text);

}  // namespace negova::common
