#include "platform/linux/shell.hpp"

#include <gio/gio.h>

#include "platform/linux/private_files.hpp"

namespace negova::platform::linux_gtk {

std::optional<std::string> GioShell::open_uri(const std::string& uri) {
    GError* error = nullptr;
    bool launched = false;
    // Starts the handler and returns; it does not wait for the browser.
    with_user_umask([&] { launched = g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error); });
    if (launched) return std::nullopt;
    std::string message = error ? error->message : "No se pudo abrir la dirección.";
    g_clear_error(&error);
    return message;
}

}  // namespace negova::platform::linux_gtk
