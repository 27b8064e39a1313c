#pragma once
// The WebKitGTK view: private origin served from the embedded table, persistent
// storage keyed by the identifier, the bridge, and new-window requests.
#include <webkit2/webkit2.h>

#include <string>

#include "platform/platform.hpp"

namespace negova::platform::linux_gtk {

/// A web view loading the private origin's start page, owned by the caller's widget tree.
WebKitWebView* create_main_view(const StartOptions& options, Shell& shell);

/// "scheme://host[:port]" of `uri`, empty when it has none.
std::string origin_of(const char* uri);

}  // namespace negova::platform::linux_gtk
