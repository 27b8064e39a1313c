#pragma once
// The tray icon through AppIndicator (StatusNotifierItem), with the menu of the core's model.
#include <string_view>

#include "platform/platform.hpp"

namespace negova::platform::linux_gtk {

/// Builds the icon and its menu once; they live until the process ends.
void create_tray(std::string_view icon_png, HostEvents& events);

}  // namespace negova::platform::linux_gtk
