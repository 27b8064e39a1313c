#pragma once
// How a fuzz target states a promise of its decoder: a broken one aborts, and libFuzzer keeps
// the input that broke it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace negova::fuzz {

inline void require(bool condition) {
    if (!condition) std::abort();
}

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

/// True when `part` lies inside `whole` (a view into it, not a copy).
inline bool inside(std::string_view part, std::string_view whole) {
    return part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size();
}

}  // namespace negova::fuzz
