#pragma once
// Application identity and main-window configuration, fixed at build time.
#include <string_view>

namespace negova::core {

struct Identity {
    std::string_view product_name;
    std::string_view version;
    std::string_view identifier;
    std::string_view description;
};

inline constexpr Identity kIdentity{
    .product_name = "Negova App",
    .version = "1.183.0",
    .identifier = "app.negova.desktop",
    .description = "Negova — inventario, ventas y gestión de restaurantes",
};

struct LogicalSize {
    int width;
    int height;
    friend bool operator==(const LogicalSize&, const LogicalSize&) = default;
};

struct WindowConfig {
    std::string_view label;
    std::string_view title;
    std::string_view start_path;
    LogicalSize initial_size;
    LogicalSize min_size;
    bool resizable;
    bool decorated;  // native frame and title bar
    bool shadow;
    bool maximized_at_start;
    bool fullscreen_at_start;
    bool always_on_top;
    bool skip_taskbar;
    bool file_drop;
    bool zoom_shortcuts;
};

inline constexpr WindowConfig kMainWindow{
    .label = "main",
    .title = "Negova App",
    .start_path = "/",
    .initial_size = {1280, 800},
    .min_size = {960, 600},
    .resizable = true,
    .decorated = false,
    .shadow = true,
    .maximized_at_start = false,
    .fullscreen_at_start = false,
    .always_on_top = false,
    .skip_taskbar = false,
    .file_drop = true,
    .zoom_shortcuts = true,
};

// The page's private origin: scheme and host of every embedded address.
inline constexpr std::string_view kOriginScheme = "negova";
inline constexpr std::string_view kOrigin = "negova://app";

// Zoom steps of Ctrl with plus, minus and zero.
inline constexpr double kZoomStep = 1.1;
inline constexpr double kZoomMin = 0.3;
inline constexpr double kZoomMax = 3.0;

}  // namespace negova::core
