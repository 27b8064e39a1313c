#pragma once
// Work the service does on its own while it serves: each organization's automatic re-pricing
// when it is due, and clearing away pictures uploaded for products that were never saved.

#include "modules/context.hpp"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace negova::app {

class BackgroundJobs {
public:
    explicit BackgroundJobs(modules::Context& ctx) : ctx_(ctx) {}
    ~BackgroundJobs() { stop(); }

    void start();
    /// Stops the thread and waits for it; safe to call twice.
    void stop();

private:
    void loop(std::stop_token stop);

    modules::Context& ctx_;
    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::jthread thread_;
};

}  // namespace negova::app
