/*
 * Keeps one process-wide log level and writes each enabled record to stderr as a single line with
 * a UTC millisecond timestamp. Formatting happens unlocked; only the write is serialized.
 */
#include "http/log.hpp"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

namespace negova::log {
namespace {

// Atomic, so set_level may run while other threads are logging.
std::atomic<Level> g_level{Level::info};
std::mutex g_mutex;

constexpr std::string_view kNames[] = {"error", "warn", "info", "debug"};

}  // namespace

void set_level(Level level) { g_level = level; }

// Lower enum values are more severe. With the level at info (2), debug (3) is off and error (0) is
// on.
bool enabled(Level level) { return level <= g_level.load(std::memory_order_relaxed); }

void write(Level level, std::string_view text) {
    if (!enabled(level)) return;
    const auto now = std::chrono::system_clock::now();
    const auto t = std::chrono::system_clock::to_time_t(now);
    // Milliseconds within the current second; for example, 1234 ms since the epoch gives 234.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&t, &tm);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
    std::string line;
    line.reserve(text.size() + 48);
    // kNames is indexed by the enum value, so its order must match Level.
    line.append(stamp).append(" ").append(kNames[static_cast<int>(level)]).append(" ").append(text).append("\n");
    // The lock covers only fwrite, so lines from different threads never interleave.
    std::lock_guard lock(g_mutex);
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace negova::log
