#pragma once
// One-line log records on stderr, safe to call from any thread.

#include <string_view>

namespace negova::log {

enum class Level { error, warn, info, debug };

void set_level(Level level);
bool enabled(Level level);
/// Writes "<UTC time> <level> <text>" when `level` is enabled.
void write(Level level, std::string_view text);

inline void error(std::string_view text) { write(Level::error, text); }
inline void warn(std::string_view text) { write(Level::warn, text); }
inline void info(std::string_view text) { write(Level::info, text); }
inline void debug(std::string_view text) { write(Level::debug, text); }

}  // namespace negova::log
