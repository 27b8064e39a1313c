#pragma once
// The main window: client-side decorations without a title bar (the interface draws it),
// close hides, Ctrl with plus, minus and zero zooms.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "platform/platform.hpp"

namespace negova::platform::linux_gtk {

class MainWindow final : public Window {
public:
    MainWindow(const StartOptions& options, Shell& shell);
    ~MainWindow() override;

    void show() override;
    void unminimize() override;
    void focus(std::string_view activation_token) override;
    void hide() override;
    void minimize() override;
    void toggle_maximize() override;
    bool start_dragging() override;
    WindowState state() const override;
    std::vector<Monitor> monitors() const override;
    std::optional<Monitor> current_monitor() const override;
    Position cursor_position() const override;
    void evaluate_script(std::string_view script) override;

    WebKitWebView* view() const { return view_; }

private:
    static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
    static gboolean on_state(GtkWidget*, GdkEventWindowState* event, gpointer self);
    static gboolean on_configure(GtkWidget*, GdkEvent*, gpointer self);
    static gboolean on_key(GtkWidget*, GdkEventKey* event, gpointer self);
    static gboolean on_press(GtkWidget*, GdkEventButton* event, gpointer self);
    static gboolean on_release(GtkWidget*, GdkEventButton* event, gpointer self);

    HostEvents& events_;
    GtkWindow* window_;
    WebKitWebView* view_;
    GdkWindowState window_state_ = GdkWindowState(0);
    GdkEvent* press_ = nullptr;  // the primary press under way, for start_dragging
};

}  // namespace negova::platform::linux_gtk
