/*
 * Checks the tray menu. tray_menu() must list its items in a fixed order, and an entry with an
 * empty id stands for a separator. tray_action(id) must map each id to whether the window comes
 * back, a script to run and an exit code.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/tray_menu.hpp"

namespace negova::core {

TEST(TrayMenu, ItemsInOrderWithSeparators) {
    const std::vector<std::pair<std::string_view, std::string_view>> expected{
        {"nueva_venta", "Nueva Venta"}, {"inventario", "Inventario"}, {"home", "Inicio"}, {"", ""},
        {"open", "Abrir Negova App"},   {"", ""},                     {"quit", "Salir de Negova App"},
    };
    const auto menu = tray_menu();
    ASSERT_EQ(menu.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(menu[i].id, expected[i].first) << "position " << i + 1;
        EXPECT_EQ(menu[i].label, expected[i].second) << "position " << i + 1;
        // A separator is expected exactly where the id is empty, so is_separator() must agree with
        // the emptiness of the id.
        EXPECT_EQ(menu[i].is_separator(), expected[i].first.empty()) << "position " << i + 1;
    }
    EXPECT_EQ(kTrayTooltip, "Negova App — Tu negocio en tus manos!");
}

TEST(TrayMenu, ActionsById) {
    struct Case {
        std::string_view id;
        bool bring_back;
        std::optional<std::string_view> script;
        std::optional<int> exit_code;
    };
    // Ids match exactly: "Quit" differs from "quit" only in case, so like an empty or unknown id
    // it must give no return, no script and no exit.
    const Case cases[] = {
        {"nueva_venta", true, "window.location.href = '/ventas/nueva'", {}},
        {"inventario", true, "window.location.href = '/inventario'", {}},
        {"home", true, "window.location.href = '/home'", {}},
        {"open", true, {}, {}},
        {"quit", false, {}, 0},
        {"", false, {}, {}},
        {"Quit", false, {}, {}},
        {"desconocido", false, {}, {}},
    };
    for (const auto& c : cases) {
        const auto action = tray_action(c.id);
        EXPECT_EQ(action.bring_back, c.bring_back) << c.id;
        EXPECT_EQ(action.script, c.script) << c.id;
        EXPECT_EQ(action.exit_code, c.exit_code) << c.id;
    }
}

}  // namespace negova::core
