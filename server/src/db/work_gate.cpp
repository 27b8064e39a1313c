/*
 * A Pass counts one caller inside the store and throws once the gate is closed. close_and_wait
 * closes the gate, blocks until every Pass is destroyed, and returns true only to the first
 * closer.
 */
#include "db/driver.hpp"

namespace negova::db {

WorkGate::Pass::Pass(WorkGate& gate) : gate_(gate) {
    std::lock_guard lock(gate_.mutex_);
    if (gate_.closed_) throw DbError(DbError::Code::other, "the store is closed");
    ++gate_.inside_;
}

WorkGate::Pass::~Pass() {
    std::lock_guard lock(gate_.mutex_);
    if (--gate_.inside_ == 0) gate_.idle_.notify_all();
}

bool WorkGate::close_and_wait() {
    std::unique_lock lock(mutex_);
    const bool was_open = !closed_;
    closed_ = true;
    idle_.wait(lock, [&] { return inside_ == 0; });
    return was_open;
}

}  // namespace negova::db
