// The Linux platform: GTK 3 main loop, the main window, the tray and GIO's opener.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <stdexcept>

#include "platform/linux/main_window.hpp"
#include "platform/linux/private_files.hpp"
#include "platform/linux/shell.hpp"
#include "platform/linux/tray.hpp"

namespace negova::platform::linux_gtk {
namespace {

// Idle callback that runs the heap-held task once. Returning G_SOURCE_REMOVE drops the source, and
// GLib then calls free_task on the data.
gboolean run_task(gpointer data) {
    (*static_cast<std::function<void()>*>(data))();
    return G_SOURCE_REMOVE;
}

void free_task(gpointer data) { delete static_cast<std::function<void()>*>(data); }

class GtkPlatform final : public Platform {
public:
    GtkPlatform() {
        // Before WebKit starts a process or writes a file.
        keep_files_private();
        // gtk_init_check fails when no display can be opened, and the exception reaches
        // make_platform's caller.
        if (!gtk_init_check(nullptr, nullptr)) throw std::runtime_error("no se pudo abrir la pantalla");
    }

    void start(const StartOptions& options) override {
        // The window is built before the tray, both from the same options.
        window_ = std::make_unique<MainWindow>(options, shell_);
        create_tray(options.icon_png, options.events);
    }

    Window* main_window() override { return window_.get(); }
    Shell& shell() override { return shell_; }

    std::string runtime_version() const override {
        return "WebKitGTK " + std::to_string(webkit_get_major_version()) + "." +
               std::to_string(webkit_get_minor_version()) + "." + std::to_string(webkit_get_micro_version());
    }

    std::string page_transport() const override {
        // Captured when the bridge is built, so later page scripts cannot swap it.
        return "((handler) => (text) => handler.postMessage(text))(window.webkit.messageHandlers.negova)";
    }

    void dispatch(std::function<void()> task) override {
        // The task is moved to the heap so it outlives this call; it runs later on the main loop,
        // and free_task deletes it after the source is removed.
        g_idle_add_full(G_PRIORITY_DEFAULT, run_task, new std::function<void()>(std::move(task)), free_task);
    }

    int run() override {
        // A quit before run leaves exit_code_ set, so the loop is never entered and that code is
        // returned.
        if (!exit_code_) gtk_main();
        return exit_code_.value_or(0);
    }

    void quit(int exit_code) override {
        exit_code_ = exit_code;
        // gtk_main_quit is only valid inside a running loop; outside one, the stored code alone
        // makes run return at once.
        if (gtk_main_level() > 0) gtk_main_quit();
    }

    void restart() override {
        // Relaunches the same executable, found through /proc/self/exe, with no arguments. If the
        // path cannot be read or the spawn fails, this process keeps running.
        char* self = g_file_read_link("/proc/self/exe", nullptr);
        if (!self) return;
        char* argv[] = {self, nullptr};
        bool spawned = false;
        with_user_umask([&] {
            spawned = g_spawn_async(nullptr, argv, nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, nullptr);
        });
        g_free(self);
        if (spawned) quit(0);
    }

private:
    GioShell shell_;
    std::unique_ptr<MainWindow> window_;
    std::optional<int> exit_code_;
};

}  // namespace
}  // namespace negova::platform::linux_gtk

namespace negova::platform {

std::unique_ptr<Platform> make_platform() { return std::make_unique<linux_gtk::GtkPlatform>(); }

}  // namespace negova::platform
