/*
 * Writes the embedded PNG into a tray folder under the user cache directory, then builds one
 * AppIndicator that loads the icon by name from that folder. Its GTK menu mirrors
 * core::tray_menu(): separators pass through, and every other entry becomes a labelled item that
 * keeps its id on the widget and hands that id to HostEvents::on_tray_item when activated. The
 * entry with id "open" is also the indicator's secondary-activation target. The events object is
 * reached through a stored pointer, so it must outlive the tray.
 */
#include "platform/linux/tray.hpp"

#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>

#include <string>

#include "core/identity.hpp"
#include "core/tray_menu.hpp"

namespace negova::platform::linux_gtk {
namespace {

// The same name is the PNG file's stem in write_icon and the icon name given to the indicator; the
// two must match for the icon to be found.
constexpr char kIconName[] = "negova-app-tray";

// AppIndicator takes icons by name from a folder, so the embedded icon is written out.
std::string write_icon(std::string_view png) {
    char* dir = g_build_filename(g_get_user_cache_dir(), std::string(core::kIdentity.identifier).c_str(), "tray",
                                 nullptr);
    std::string folder = dir;
    g_free(dir);
    g_mkdir_with_parents(folder.c_str(), 0700);
    const std::string file = folder + "/" + kIconName + ".png";
    // The file is rewritten on every call, so the icon shown always matches the bytes passed in.
    g_file_set_contents(file.c_str(), png.data(), static_cast<gssize>(png.size()), nullptr);
    return folder;
}

void on_item(GtkMenuItem* item, gpointer events) {
    // The string belongs to the item through g_object_set_data_full below, so it stays valid for
    // as long as the item can be activated.
    const auto* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), "negova-id"));
    static_cast<HostEvents*>(events)->on_tray_item(id);
}

}  // namespace

void create_tray(std::string_view icon_png, HostEvents& events) {
    const std::string folder = write_icon(icon_png);
    AppIndicator* indicator = app_indicator_new_with_path(std::string(core::kIdentity.identifier).c_str(), kIconName,
                                                          APP_INDICATOR_CATEGORY_APPLICATION_STATUS, folder.c_str());
    // StatusNotifier hosts show the title where a tooltip would be.
    app_indicator_set_title(indicator, std::string(core::kTrayTooltip).c_str());

    GtkWidget* menu = gtk_menu_new();
    for (const auto& entry : core::tray_menu()) {
        GtkWidget* item = entry.is_separator() ? gtk_separator_menu_item_new()
                                               : gtk_menu_item_new_with_label(std::string(entry.label).c_str());
        if (!entry.is_separator()) {
            // entry.id is a view and may not end in a null byte, so a terminated copy is stored;
            // g_free releases it with the item.
            g_object_set_data_full(G_OBJECT(item), "negova-id", g_strndup(entry.id.data(), entry.id.size()), g_free);
            // Only the address of events is kept, so HostEvents must live as long as the menu,
            // which is until the process ends.
            g_signal_connect(item, "activate", G_CALLBACK(on_item), &events);
            // AppIndicator has no left-click signal; its secondary activation is the closest.
            if (entry.id == "open") app_indicator_set_secondary_activate_target(indicator, item);
        }
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
    }
    // GTK widgets start hidden, so the items are shown before the menu is handed to the indicator.
    gtk_widget_show_all(menu);
    app_indicator_set_menu(indicator, GTK_MENU(menu));
    app_indicator_set_status(indicator, APP_INDICATOR_STATUS_ACTIVE);
}

}  // namespace negova::platform::linux_gtk
