/*
 * Declares the test doubles for Window, Shell and Platform. All three share one record of calls,
 * owned by FakePlatform and passed by reference to the window and shell it constructs. Tests read
 * that record and set the public fields (window state, monitors, pointer_pressed_, failure_,
 * has_window_, exit_code_) to stage situations.
 */
#pragma once
// A platform without a window system: records every request so tests can see what
// the core asked for, and what it did not.
#include <string>
#include <vector>

#include "platform/platform.hpp"

namespace negova::platform::fake {

class FakeWindow final : public Window {
public:
    explicit FakeWindow(std::vector<std::string>& calls) : calls_(calls) {}

    void show() override;
    void unminimize() override;
    void focus(std::string_view activation_token) override;
    void hide() override;
    void minimize() override;
    void toggle_maximize() override;
    bool start_dragging() override;
    WindowState state() const override { return state_; }
    std::vector<Monitor> monitors() const override { return monitors_; }
    std::optional<Monitor> current_monitor() const override;
    Position cursor_position() const override { return {12, 34}; }
    void evaluate_script(std::string_view script) override;

    // Starts visible and focused, 1280 by 800 and light-themed, matching the main window
    // configuration's title and initial size.
    WindowState state_ = [] {
        WindowState s;
        s.title = "Negova App";
        s.visible = s.focused = true;
        s.inner_size = s.outer_size = {1280, 800};
        s.theme = "light";
        return s;
    }();
    // Two monitors side by side; the first is primary and is the one current_monitor reports.
    std::vector<Monitor> monitors_{{"DP-1", {0, 0}, {1920, 1080}, 1.0, true},
                                   {"HDMI-1", {1920, 0}, {1280, 1024}, 1.0, false}};
    bool pointer_pressed_ = false;

private:
    std::vector<std::string>& calls_;
};

class FakeShell final : public Shell {
public:
    explicit FakeShell(std::vector<std::string>& calls) : calls_(calls) {}
    std::optional<std::string> open_uri(const std::string& uri) override;
    std::optional<std::string> failure_;  // answered instead of opening when set

private:
    std::vector<std::string>& calls_;
};

class FakePlatform final : public Platform {
public:
    // calls is declared before window_ and shell_, so it already exists when they bind their
    // references to it; reordering the members would break that.
    FakePlatform() : window_(calls), shell_(calls) {}

    void start(const StartOptions& options) override;
    // Setting has_window_ to false makes main_window return null.
    Window* main_window() override { return has_window_ ? &window_ : nullptr; }
    Shell& shell() override { return shell_; }
    std::string runtime_version() const override { return "Fake 1.0"; }
    std::string page_transport() const override { return "(text) => fake(text)"; }
    // Tasks run at once on the caller's thread instead of being queued.
    void dispatch(std::function<void()> task) override { task(); }
    // Answers the code from the last quit, or 0 when quit was never called.
    int run() override { return exit_code_.value_or(0); }
    void quit(int exit_code) override;
    void restart() override;

    std::vector<std::string> calls;  // "show", "focus:<token>", "eval:<script>", "open:<uri>", "quit:0" …
    FakeWindow window_;
    FakeShell shell_;
    bool has_window_ = true;
    std::optional<int> exit_code_;
};

}  // namespace negova::platform::fake
