/*
 * Holds the fixed tray menu and a table mapping each screen item to the page script that navigates
 * to it. tray_action checks that table first, then the open and quit ids. Any other id, including
 * a separator's empty one, gets a default action that neither shows the window nor quits.
 */
#include "core/tray_menu.hpp"

#include <array>

namespace negova::core {
namespace {

constexpr std::array kMenu{
    TrayItem{"nueva_venta", "Nueva Venta"},
    TrayItem{"inventario", "Inventario"},
    TrayItem{"home", "Inicio"},
    TrayItem{},
    TrayItem{"open", "Abrir Negova App"},
    TrayItem{},
    TrayItem{"quit", "Salir de Negova App"},
};

struct Navigation {
    std::string_view id;
    std::string_view script;
};

constexpr std::array kNavigations{
    Navigation{"nueva_venta", "window.location.href = '/ventas/nueva'"},
    Navigation{"inventario", "window.location.href = '/inventario'"},
    Navigation{"home", "window.location.href = '/home'"},
};

}  // namespace

std::span<const TrayItem> tray_menu() { return kMenu; }

TrayAction tray_action(std::string_view id) {
    for (const auto& nav : kNavigations)
        if (nav.id == id) return {.bring_back = true, .script = nav.script, .exit_code = std::nullopt};
    if (id == "open") return {.bring_back = true, .script = std::nullopt, .exit_code = std::nullopt};
    if (id == "quit") return {.bring_back = false, .script = std::nullopt, .exit_code = 0};
    return {};
}

}  // namespace negova::core
