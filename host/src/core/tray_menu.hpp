#pragma once
// The tray's menu model and what each item does; platforms draw it, the host acts on it.
#include <optional>
#include <span>
#include <string_view>

namespace negova::core {

inline constexpr std::string_view kTrayTooltip = "Negova App — Tu negocio en tus manos!";

struct TrayItem {
    std::string_view id;     // empty for a separator
    std::string_view label;  // empty for a separator
    bool is_separator() const { return id.empty(); }
};

/// The menu in its order: three screens, separator, open, separator, quit.
std::span<const TrayItem> tray_menu();

struct TrayAction {
    bool bring_back = false;
    std::optional<std::string_view> script;  // evaluated in the page after bringing it back
    std::optional<int> exit_code;
};

/// What choosing the item with this id does; an unknown id does nothing.
TrayAction tray_action(std::string_view id);

}  // namespace negova::core
