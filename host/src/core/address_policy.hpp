#pragma once
// Which addresses the host hands to the desktop's default handler.
#include <optional>
#include <string>
#include <string_view>

namespace negova::core {

/// Empty when `url` may be opened outside the host: http and https addresses with a host,
/// mailto, tel and WhatsApp addresses. Otherwise the Spanish reason for refusing it.
/// An allowed address is handed over exactly as given.
std::optional<std::string> refuse_external_url(std::string_view url);

}  // namespace negova::core
