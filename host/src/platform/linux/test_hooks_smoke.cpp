// Smoke-test binary only: prints "NEGOVA_SMOKE_LOAD <address>" when a page load commits;
// after each page load, runs the async function body in NEGOVA_SMOKE_SCRIPT in the page
// and prints "NEGOVA_SMOKE <json>" to stdout.
#include <cstdio>
#include <cstdlib>

#include "platform/linux/test_hooks.hpp"

namespace negova::platform::linux_gtk {
namespace {

void on_result(GObject* view, GAsyncResult* result, gpointer) {
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
    if (!value) {
        std::printf("NEGOVA_SMOKE_ERROR %s\n", error ? error->message : "?");
        g_clear_error(&error);
    } else {
        char* json = jsc_value_to_json(value, 0);
        std::printf("NEGOVA_SMOKE %s\n", json ? json : "null");
        g_free(json);
        g_object_unref(value);
    }
    std::fflush(stdout);
}

void on_load(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
    if (event == WEBKIT_LOAD_COMMITTED) {
        std::printf("NEGOVA_SMOKE_LOAD %s\n", webkit_web_view_get_uri(view));
        std::fflush(stdout);
    }
    const char* script = std::getenv("NEGOVA_SMOKE_SCRIPT");
    if (event != WEBKIT_LOAD_FINISHED || !script) return;
    webkit_web_view_call_async_javascript_function(view, script, -1, nullptr, nullptr, nullptr, nullptr, on_result,
                                                   nullptr);
}

}  // namespace

void attach_test_hooks(WebKitWebView* view) { g_signal_connect(view, "load-changed", G_CALLBACK(on_load), nullptr); }

}  // namespace negova::platform::linux_gtk
