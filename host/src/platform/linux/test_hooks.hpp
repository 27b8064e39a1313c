#pragma once
// Checks the smoke test runs inside the real window; only its binary links them in.
#include <webkit2/webkit2.h>

namespace negova::platform::linux_gtk {

void attach_test_hooks(WebKitWebView* view);

}  // namespace negova::platform::linux_gtk
