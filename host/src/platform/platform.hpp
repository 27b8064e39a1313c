#pragma once
// What the portable core needs from a window system. Each platform folder defines
// make_platform(), make_instance() and run_with_stack() once; nothing here names a GUI toolkit.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace negova::core {
class AssetTable;
}

namespace negova::platform {

struct Size {
    int width = 0;
    int height = 0;
};

struct Position {
    int x = 0;
    int y = 0;
};

struct Monitor {
    std::string name;
    Position position;  // physical pixels
    Size size;          // physical pixels
    double scale_factor = 1.0;
    bool primary = false;
};

struct WindowState {
    std::string title;
    bool visible = false;
    bool focused = false;
    bool maximized = false;
    bool minimized = false;
    bool fullscreen = false;
    Size inner_size;  // physical pixels
    Size outer_size;
    Position inner_position;
    Position outer_position;
    double scale_factor = 1.0;
    std::string theme;  // "light" or "dark"
};

/// The main window and its page. Requests are best effort: a failure changes nothing
/// and is not reported, as the callers ignore them anyway.
class Window {
public:
    virtual ~Window() = default;
    virtual void show() = 0;
    virtual void unminimize() = 0;
    /// Takes the keyboard focus; `activation_token` is what a second start received
    /// from the window system to pass focus on (may be empty).
    virtual void focus(std::string_view activation_token) = 0;
    virtual void hide() = 0;
    virtual void minimize() = 0;
    virtual void toggle_maximize() = 0;
    /// Moves the window with the pointer press that is under way; false when there is none.
    virtual bool start_dragging() = 0;
    virtual WindowState state() const = 0;
    virtual std::vector<Monitor> monitors() const = 0;
    virtual std::optional<Monitor> current_monitor() const = 0;
    virtual Position cursor_position() const = 0;
    /// Runs a script in the page's main frame; errors are ignored.
    virtual void evaluate_script(std::string_view script) = 0;
};

/// The desktop's default handlers.
class Shell {
public:
    virtual ~Shell() = default;
    /// Hands `uri` as one value to the default handler without a shell and without
    /// waiting for it; the error text when the hand-over could not start.
    virtual std::optional<std::string> open_uri(const std::string& uri) = 0;
};

/// Window-system signals, adapted by the platform and decided by the core.
class HostEvents {
public:
    virtual ~HostEvents() = default;
    virtual void on_close_requested() = 0;
    virtual void on_window_changed() = 0;  // size, position or maximized/minimized state
    /// A call from the page. `origin` is the origin of the page's current document;
    /// `reply` must be called exactly once, on the loop thread.
    virtual void on_page_request(std::string_view origin, std::string_view request,
                                 std::function<void(std::string)> reply) = 0;
    virtual void on_tray_item(std::string_view id) = 0;
    virtual void on_tray_activated() = 0;
    virtual void on_instance_message(std::string_view bytes) = 0;
};

struct StartOptions {
    const core::AssetTable& assets;  // answers the private origin
    std::string_view icon_png;       // window and tray icon
    std::string bridge_script;       // injected before page scripts, only into the private origin
    HostEvents& events;
};

class Platform {
public:
    virtual ~Platform() = default;
    /// Creates the main window with its web view on the private origin, then the tray.
    virtual void start(const StartOptions& options) = 0;
    /// Null before start().
    virtual Window* main_window() = 0;
    virtual Shell& shell() = 0;
    /// The web view's engine and version, for the page's runtime-version query.
    virtual std::string runtime_version() const = 0;
    /// The JavaScript expression `(text) => Promise<string>` that sends one call to the host.
    virtual std::string page_transport() const = 0;
    /// Runs `task` on the loop thread; safe from any thread.
    virtual void dispatch(std::function<void()> task) = 0;
    /// Runs the loop until quit(); answers the exit code.
    virtual int run() = 0;
    virtual void quit(int exit_code) = 0;
    /// Starts a fresh copy of this program and quits with 0 once it is on its way.
    virtual void restart() = 0;
};

std::unique_ptr<Platform> make_platform();

enum class LockState {
    Held,         // this process holds it now
    Taken,        // another process holds it
    Unavailable,  // there is no lock to take (no private folder for it)
};

/// The per-user lock and message endpoint of the single-instance rule.
class Instance {
public:
    virtual ~Instance() = default;
    /// Tries the lock once; the kernel drops it when the process dies. On Held the endpoint
    /// already listens, so later starts can queue their messages before serve().
    virtual LockState acquire() = 0;
    /// Sends `message` to the instance holding the lock; false when nobody took it.
    virtual bool hand_over(std::string_view message) = 0;
    /// Takes the queued and later messages and delivers each on the loop thread.
    virtual void serve(Platform& platform, std::function<void(std::string)> on_message) = 0;
    /// Gives up the endpoint and the lock (before a restart).
    virtual void release() = 0;
};

std::unique_ptr<Instance> make_instance(std::string_view identifier);

/// Runs `task` on a new thread with a stack of `bytes` and waits for it;
/// false when such a thread cannot be created.
bool run_with_stack(std::size_t bytes, const std::function<void()>& task);

/// The process's working directory and an activation token handed to it by the desktop.
std::string working_directory();
std::string activation_token();

}  // namespace negova::platform
