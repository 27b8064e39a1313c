/*
 * attach_test_hooks here does nothing, so the view gets no test handlers.
 */
#include "platform/linux/test_hooks.hpp"

namespace negova::platform::linux_gtk {

void attach_test_hooks(WebKitWebView*) {}

}  // namespace negova::platform::linux_gtk
