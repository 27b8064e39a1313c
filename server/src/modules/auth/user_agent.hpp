#pragma once
// The device fields of a session, read from its User-Agent: a rough label, never a check.

#include <string>
#include <string_view>

namespace negova::modules::auth {

struct Device {
    std::string device_type;  // "mobile", "tablet" or "desktop"
    std::string os;           // "Windows", "macOS", "Linux", "Android", "iOS", "ChromeOS" or "Desconocido"
    std::string browser;      // "Edge", "Chrome", "Firefox", "Safari", "Opera", "Negova Desktop" or "Desconocido"
};

Device device_from_user_agent(std::string_view user_agent);

}  // namespace negova::modules::auth
