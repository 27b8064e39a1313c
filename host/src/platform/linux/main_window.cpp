/*
 * Implements the Linux main window on GTK 3 and WebKitGTK. The constructor builds a toplevel with
 * a hidden custom title bar, puts the web view in it, and wires GTK signals to static handlers
 * that receive this as user data. The handlers forward close and change notices to the host's
 * events, apply the zoom keys, and keep the latest primary-button press so start_dragging can hand
 * it to the window manager. The remaining methods map the Window interface onto GTK calls, giving
 * sizes and positions in device pixels by multiplying by the scale factor.
 */
#include "platform/linux/main_window.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <string>

#include "core/identity.hpp"
#include "platform/linux/web_view.hpp"

namespace negova::platform::linux_gtk {
namespace {

GdkPixbuf* load_icon(std::string_view png) {
    // The stream reads the PNG bytes in place and never frees them, so png must outlive the load.
    // An undecodable image yields null, and no icon is set.
    GInputStream* stream = g_memory_input_stream_new_from_data(png.data(), static_cast<gssize>(png.size()), nullptr);
    GdkPixbuf* icon = gdk_pixbuf_new_from_stream(stream, nullptr, nullptr);
    g_object_unref(stream);
    return icon;
}

Monitor describe(GdkMonitor* monitor) {
    GdkRectangle area;
    gdk_monitor_get_geometry(monitor, &area);
    // Geometry comes in logical pixels; multiplying by the integer scale gives device pixels, so a
    // 1920 by 1080 area at scale 2 reports 3840 by 2160.
    const int scale = gdk_monitor_get_scale_factor(monitor);
    const char* model = gdk_monitor_get_model(monitor);
    // A monitor without a model name gets an empty name.
    return {model ? model : "", {area.x * scale, area.y * scale}, {area.width * scale, area.height * scale},
            static_cast<double>(scale), gdk_monitor_is_primary(monitor) != FALSE};
}

}  // namespace

MainWindow::MainWindow(const StartOptions& options, Shell& shell)
    : events_(options.events), window_(GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL))) {
    const auto& config = core::kMainWindow;
    gtk_window_set_title(window_, std::string(config.title).c_str());
    gtk_window_set_default_size(window_, config.initial_size.width, config.initial_size.height);
    gtk_window_set_resizable(window_, config.resizable);
    if (GdkPixbuf* icon = load_icon(options.icon_png)) {
        gtk_window_set_icon(window_, icon);
        // Also set as the default icon, so the process's other windows use it.
        gtk_window_set_default_icon(icon);
        g_object_unref(icon);
    }
    // A hidden, empty title bar keeps client-side decorations (shadow, resize edges)
    // while the interface draws the bar itself.
    GtkWidget* titlebar = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    // no_show_all keeps the show_all call below from revealing the empty bar.
    gtk_widget_set_no_show_all(titlebar, TRUE);
    gtk_window_set_titlebar(window_, titlebar);

    view_ = create_main_view(options, shell);
    // The minimum size is requested on the view, which holds the window at 960 by 600 or more.
    gtk_widget_set_size_request(GTK_WIDGET(view_), config.min_size.width, config.min_size.height);
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));

    g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete), this);
    g_signal_connect(window_, "window-state-event", G_CALLBACK(on_state), this);
    g_signal_connect(window_, "configure-event", G_CALLBACK(on_configure), this);
    g_signal_connect(window_, "key-press-event", G_CALLBACK(on_key), this);
    g_signal_connect(view_, "button-press-event", G_CALLBACK(on_press), this);
    g_signal_connect(view_, "button-release-event", G_CALLBACK(on_release), this);
    // show_all followed by present makes the window visible and raised as soon as it is built.
    gtk_widget_show_all(GTK_WIDGET(window_));
    gtk_window_present(window_);
}

MainWindow::~MainWindow() {
    if (press_) gdk_event_free(press_);
}

gboolean MainWindow::on_delete(GtkWidget*, GdkEvent*, gpointer self) {
    static_cast<MainWindow*>(self)->events_.on_close_requested();
    return TRUE;  // never destroyed: the page and its state live on
}

gboolean MainWindow::on_state(GtkWidget*, GdkEventWindowState* event, gpointer self) {
    auto* window = static_cast<MainWindow*>(self);
    // The latest state bits are kept because state() reads maximized, minimized and fullscreen
    // from them.
    window->window_state_ = event->new_window_state;
    window->events_.on_window_changed();
    // FALSE lets GTK's own handling of the event go on.
    return FALSE;
}

gboolean MainWindow::on_configure(GtkWidget*, GdkEvent*, gpointer self) {
    static_cast<MainWindow*>(self)->events_.on_window_changed();
    return FALSE;
}

gboolean MainWindow::on_key(GtkWidget*, GdkEventKey* event, gpointer self) {
    auto* window = static_cast<MainWindow*>(self);
    // Keys without Ctrl, or every key when the shortcuts are off, pass through to the page.
    if ((event->state & GDK_CONTROL_MASK) == 0 || !core::kMainWindow.zoom_shortcuts) return FALSE;
    const double zoom = webkit_web_view_get_zoom_level(window->view_);
    double next;
    switch (event->keyval) {
    case GDK_KEY_plus:
    case GDK_KEY_equal:
    // Each step multiplies or divides by 1.1. From 1.0, two presses of plus give 1.1 then 1.21,
    // and the clamp below keeps results between 0.3 and 3.0.
    case GDK_KEY_KP_Add: next = zoom * core::kZoomStep; break;
    case GDK_KEY_minus:
    case GDK_KEY_KP_Subtract: next = zoom / core::kZoomStep; break;
    case GDK_KEY_0:
    // Zero resets the zoom to 1.0, whatever the current level.
    case GDK_KEY_KP_0: next = 1.0; break;
    default: return FALSE;
    }
    webkit_web_view_set_zoom_level(window->view_, std::clamp(next, core::kZoomMin, core::kZoomMax));
    // TRUE consumes the key, so the page never sees a zoom shortcut that was applied.
    return TRUE;
}

gboolean MainWindow::on_press(GtkWidget*, GdkEventButton* event, gpointer self) {
    auto* window = static_cast<MainWindow*>(self);
    // Only single primary presses are copied; double-click events do not replace the stored press.
    if (event->button == GDK_BUTTON_PRIMARY && event->type == GDK_BUTTON_PRESS) {
        // Any earlier copy is freed first, so at most one press is held.
        if (window->press_) gdk_event_free(window->press_);
        window->press_ = gdk_event_copy(reinterpret_cast<GdkEvent*>(event));
    }
    // FALSE, so the page still receives the click.
    return FALSE;
}

gboolean MainWindow::on_release(GtkWidget*, GdkEventButton* event, gpointer self) {
    auto* window = static_cast<MainWindow*>(self);
    // Release drops the stored press, so no drag can start from a button that is no longer held.
    if (event->button == GDK_BUTTON_PRIMARY && window->press_) {
        gdk_event_free(window->press_);
        window->press_ = nullptr;
    }
    return FALSE;
}

void MainWindow::show() { gtk_widget_show(GTK_WIDGET(window_)); }

void MainWindow::unminimize() { gtk_window_deiconify(window_); }

void MainWindow::focus(std::string_view activation_token) {
    // The token from the second start is what lets the window manager grant focus.
    if (!activation_token.empty()) gtk_window_set_startup_id(window_, std::string(activation_token).c_str());
    gtk_window_present(window_);
}

void MainWindow::hide() { gtk_widget_hide(GTK_WIDGET(window_)); }

void MainWindow::minimize() { gtk_window_iconify(window_); }

void MainWindow::toggle_maximize() {
    if (gtk_window_is_maximized(window_))
        gtk_window_unmaximize(window_);
    else
        gtk_window_maximize(window_);
}

bool MainWindow::start_dragging() {
    // Without a held primary press there is nothing to drag from, and false is returned.
    if (!press_) return false;
    const auto& press = press_->button;
    // The drag uses the press's button, root coordinates and time, so the window manager ties it
    // to that click.
    gtk_window_begin_move_drag(window_, static_cast<int>(press.button), static_cast<int>(press.x_root),
                               static_cast<int>(press.y_root), press.time);
    gdk_event_free(press_);
    press_ = nullptr;  // the window manager owns the pointer until release
    return true;
}

// GTK gives sizes and positions in logical units, which are multiplied by the scale. Outer values
// start equal to the inner ones and are replaced by the frame extents once the window is realized.
WindowState MainWindow::state() const {
    WindowState s;
    GtkWidget* widget = GTK_WIDGET(window_);
    const int scale = gtk_widget_get_scale_factor(widget);
    s.title = gtk_window_get_title(window_);
    s.visible = gtk_widget_get_visible(widget);
    s.focused = gtk_window_is_active(window_);
    s.maximized = (window_state_ & GDK_WINDOW_STATE_MAXIMIZED) != 0;
    s.minimized = (window_state_ & GDK_WINDOW_STATE_ICONIFIED) != 0;
    s.fullscreen = (window_state_ & GDK_WINDOW_STATE_FULLSCREEN) != 0;
    int w = 0, h = 0, x = 0, y = 0;
    gtk_window_get_size(window_, &w, &h);
    gtk_window_get_position(window_, &x, &y);
    s.inner_size = {w * scale, h * scale};
    s.inner_position = {x * scale, y * scale};
    s.outer_size = s.inner_size;
    s.outer_position = s.inner_position;
    if (GdkWindow* gdk = gtk_widget_get_window(widget)) {
        GdkRectangle frame;
        gdk_window_get_frame_extents(gdk, &frame);
        s.outer_size = {frame.width * scale, frame.height * scale};
        s.outer_position = {frame.x * scale, frame.y * scale};
    }
    s.scale_factor = scale;
    gboolean dark = FALSE;
    // The theme follows GTK's prefer-dark setting, not the page.
    g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark, nullptr);
    s.theme = dark ? "dark" : "light";
    return s;
}

std::vector<Monitor> MainWindow::monitors() const {
    std::vector<Monitor> out;
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window_));
    for (int i = 0; i < gdk_display_get_n_monitors(display); ++i)
        out.push_back(describe(gdk_display_get_monitor(display, i)));
    return out;
}

std::optional<Monitor> MainWindow::current_monitor() const {
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window_));
    if (!gdk) return std::nullopt;
    // GDK picks the monitor holding the largest part of the window; an unrealized window has none.
    GdkMonitor* monitor = gdk_display_get_monitor_at_window(gdk_window_get_display(gdk), gdk);
    if (!monitor) return std::nullopt;
    return describe(monitor);
}

Position MainWindow::cursor_position() const {
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window_));
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    int x = 0, y = 0;
    // The default seat's pointer position on screen, scaled like the other geometry.
    gdk_device_get_position(pointer, nullptr, &x, &y);
    const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window_));
    return {x * scale, y * scale};
}

void MainWindow::evaluate_script(std::string_view script) {
    // Our scripts never run in a foreign document: go home to our origin instead.
    if (origin_of(webkit_web_view_get_uri(view_)) != core::kOrigin) {
        const std::string start = std::string(core::kOrigin) + std::string(core::kMainWindow.start_path);
        webkit_web_view_load_uri(view_, start.c_str());
        return;
    }
    // No cancellable or callback is passed, so the script's result and errors are ignored.
    webkit_web_view_evaluate_javascript(view_, script.data(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
}

}  // namespace negova::platform::linux_gtk
