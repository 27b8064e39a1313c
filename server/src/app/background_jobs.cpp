/*
 * Runs the service's periodic work on one std::jthread. Each pass runs whatever re-pricing is due,
 * and every six hours it sweeps unused product images, with the first sweep one minute after
 * start. guarded logs failures, and the work is tried again on a later pass. stop() requests stop
 * on the token, which ends the wait at once, and then joins the thread.
 */
#include "app/background_jobs.hpp"

#include "common/time.hpp"
#include "http/log.hpp"
#include "modules/productos/product_images.hpp"
#include "modules/tasa/repricing.hpp"

namespace negova::app {
namespace {

constexpr auto kRepricingCheck = std::chrono::minutes(1);
constexpr auto kSweepInterval = std::chrono::hours(6);

// Business time comes from the system clock, while the schedule uses steady_clock, so changes to
// the wall clock do not move the passes.
common::Instant now() { return std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now()); }

// A failing job is logged and tried again next time; it never stops the service.
template <typename Job>
void guarded(std::string_view name, Job&& job) {
    try {
        job();
    } catch (const std::exception& e) {
        log::error(std::string(name) + ": " + e.what());
    }
}

}  // namespace

void BackgroundJobs::start() {
    thread_ = std::jthread([this](std::stop_token stop) { loop(stop); });
}

void BackgroundJobs::stop() {
    // A thread that was never started, or was already joined, is not joinable, so a second stop()
    // returns here.
    if (!thread_.joinable()) return;
    thread_.request_stop();
    thread_.join();
}

void BackgroundJobs::loop(std::stop_token stop) {
    auto next_sweep = std::chrono::steady_clock::now() + kRepricingCheck;
    while (!stop.stop_requested()) {
        guarded("re-precio automático", [&] {
            if (const auto ran = modules::tasa::Repricing(ctx_).run_due(now()); ran > 0) {
                log::info("re-precio automático: " + std::to_string(ran) + " organizaciones");
            }
        });
        if (std::chrono::steady_clock::now() >= next_sweep) {
            next_sweep = std::chrono::steady_clock::now() + kSweepInterval;
            guarded("limpieza de imágenes", [&] {
                if (const auto removed = modules::productos::ProductImages(ctx_).sweep_unused(); removed > 0) {
                    log::info("imágenes de productos sin usar borradas: " + std::to_string(removed));
                }
            });
        }
        std::unique_lock lock(mutex_);
        // The predicate never holds, so only a stop request or the one-minute time-out ends the
        // wait; a spurious wake-up goes back to waiting.
        wake_.wait_for(lock, stop, kRepricingCheck, [] { return false; });
    }
}

}  // namespace negova::app
