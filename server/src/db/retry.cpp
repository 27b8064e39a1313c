#include "db/driver.hpp"

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

namespace negova::db {
namespace {

// Generous enough for a handful of requests fighting over one row under SERIALIZABLE,
// short enough that a stuck store answers within a few seconds.
constexpr int kMaxAttempts = 30;
constexpr std::chrono::microseconds kFirstPause{500};
constexpr std::chrono::microseconds kLongestPause{50'000};

thread_local bool writing = false;

std::chrono::microseconds jittered_pause(int attempt) {
    thread_local std::minstd_rand random{std::random_device{}()};
    const auto ceiling = std::min(kLongestPause, kFirstPause * (1 << std::min(attempt, 16)));
    std::uniform_int_distribution<long> pick(ceiling.count() / 4, ceiling.count());
    return std::chrono::microseconds(pick(random));
}

}  // namespace

void refuse_nested_write() {
    if (writing) throw std::logic_error("write() called inside another write() on the same thread");
}

void with_write_retry(const std::function<void()>& attempt) {
    refuse_nested_write();
    writing = true;
    struct Reset {
        ~Reset() { writing = false; }
    } reset;

    for (int n = 1;; ++n) {
        try {
            attempt();
            return;
        } catch (const DbError& error) {
            if (error.code != DbError::Code::retryable || n >= kMaxAttempts) throw;
        }
        std::this_thread::sleep_for(jittered_pause(n));
    }
}

}  // namespace negova::db
