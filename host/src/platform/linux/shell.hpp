#pragma once
#include "platform/platform.hpp"

namespace negova::platform::linux_gtk {

/// Opens addresses with the desktop's default handler through GIO: the address
/// becomes one argument of the handler's command, no shell is involved.
class GioShell final : public Shell {
public:
    std::optional<std::string> open_uri(const std::string& uri) override;
};

}  // namespace negova::platform::linux_gtk
