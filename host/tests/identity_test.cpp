/*
 * Pins the build-time identity and main window settings to exact values. Any change to the name,
 * version, identifier, size limits, decoration or private origin fails here and has to be made
 * deliberately. The window has no decorations but keeps its shadow.
 */
#include <gtest/gtest.h>

#include "core/identity.hpp"

namespace negova::core {

TEST(Identity, IsFixedAtBuildTime) {
    EXPECT_EQ(kIdentity.product_name, "Negova App");
    EXPECT_EQ(kIdentity.version, "1.183.0");
    EXPECT_EQ(kIdentity.identifier, "app.negova.desktop");
    EXPECT_EQ(kIdentity.description, "Negova — inventario, ventas y gestión de restaurantes");
}

TEST(Identity, MainWindowConfiguration) {
    EXPECT_EQ(kMainWindow.label, "main");
    EXPECT_EQ(kMainWindow.title, "Negova App");
    EXPECT_EQ(kMainWindow.start_path, "/");
    // LogicalSize is compared with ==, so it needs an equality operator. The initial size stays
    // above the minimum.
    EXPECT_EQ(kMainWindow.initial_size, (LogicalSize{1280, 800}));
    EXPECT_EQ(kMainWindow.min_size, (LogicalSize{960, 600}));
    EXPECT_TRUE(kMainWindow.resizable);
    EXPECT_FALSE(kMainWindow.decorated);
    EXPECT_TRUE(kMainWindow.shadow);
    EXPECT_FALSE(kMainWindow.maximized_at_start);
    EXPECT_FALSE(kMainWindow.fullscreen_at_start);
    EXPECT_FALSE(kMainWindow.always_on_top);
    EXPECT_FALSE(kMainWindow.skip_taskbar);
    EXPECT_TRUE(kMainWindow.file_drop);
    EXPECT_TRUE(kMainWindow.zoom_shortcuts);
    EXPECT_EQ(kOrigin, "negova://app");
}

}  // namespace negova::core
