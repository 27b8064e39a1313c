/*
 * Implements the fake window, shell and platform. Each request appends a text record to the shared
 * calls list, and the window also updates the state that later state() calls report. No real
 * window system is touched.
 */
#include "platform/fake/fake_platform.hpp"

namespace negova::platform::fake {

void FakeWindow::show() {
    calls_.push_back("show");
    state_.visible = true;
}

void FakeWindow::unminimize() {
    calls_.push_back("unminimize");
    state_.minimized = false;
}

void FakeWindow::focus(std::string_view activation_token) {
    calls_.push_back("focus:" + std::string(activation_token));
    state_.focused = true;
}

void FakeWindow::hide() {
    calls_.push_back("hide");
    state_.visible = false;
}

void FakeWindow::minimize() {
    calls_.push_back("minimize");
    state_.minimized = true;
}

void FakeWindow::toggle_maximize() {
    calls_.push_back("toggle_maximize");
    state_.maximized = !state_.maximized;
}

bool FakeWindow::start_dragging() {
    calls_.push_back("start_dragging");
    // The attempt is recorded even when it fails; it succeeds only if a test set pointer_pressed_.
    return pointer_pressed_;
}

std::optional<Monitor> FakeWindow::current_monitor() const {
    if (monitors_.empty()) return std::nullopt;
    // The first listed monitor counts as current; an empty list gives none.
    return monitors_.front();
}

void FakeWindow::evaluate_script(std::string_view script) { calls_.push_back("eval:" + std::string(script)); }

std::optional<std::string> FakeShell::open_uri(const std::string& uri) {
    calls_.push_back("open:" + uri);
    // The attempt is recorded, then failure_ is returned as the error text, or empty when unset.
    return failure_;
}

void FakePlatform::start(const StartOptions&) { calls.push_back("start"); }

void FakePlatform::quit(int exit_code) {
    calls.push_back("quit:" + std::to_string(exit_code));
    // Stored so that run() returns this code.
    exit_code_ = exit_code;
}

void FakePlatform::restart() { calls.push_back("restart"); }

}  // namespace negova::platform::fake
