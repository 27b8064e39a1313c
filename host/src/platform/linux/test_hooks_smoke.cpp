// Smoke-test binary only. It prints to stdout:
//   "NEGOVA_SMOKE_LOAD <address>" when a page load of the main window commits;
//   "NEGOVA_SMOKE <json>" with the answer of NEGOVA_SMOKE_SCRIPT (an async function body),
//       run after each page load;
//   "NEGOVA_SMOKE_REPLY <json>" for each stdin line {"id": n, "script": body}, the body run
//       the same way in the page shown now: {"id": n, "value": …} or {"id": n, "error": "…"};
//   "NEGOVA_SMOKE_PAGE_ERROR <json>" for every uncaught error, unhandled rejection and
//       console.error of any document of the host, pop-ups included.
#include <boost/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/linux/test_hooks.hpp"

namespace negova::platform::linux_gtk {
namespace {

namespace json = boost::json;

constexpr char kErrorHandler[] = "negovaSmokeErrors";

// Before any page script: what the page itself would only show in a console.
constexpr char kErrorWatch[] = R"js((() => {
  const handler = window.webkit.messageHandlers.negovaSmokeErrors;
  const describe = (value) => {
    if (value instanceof Error) return String(value);
    if (typeof value === 'string') return value;
    try { return JSON.stringify(value); } catch (_) { return String(value); }
  };
  const report = (kind, text) =>
    handler.postMessage(JSON.stringify({ kind, text: String(text), page: location.href }));
  addEventListener('error', (e) =>
    report('error', `${e.error ? describe(e.error) : e.message} (${e.filename}:${e.lineno})`));
  addEventListener('unhandledrejection', (e) => report('rejection', describe(e.reason)));
  const original = console.error;
  console.error = function (...args) {
    report('console', args.map(describe).join(' '));
    return original.apply(this, args);
  };
})();)js";

void print_line(const char* tag, const std::string& text) {
    std::printf("%s %s\n", tag, text.c_str());
    std::fflush(stdout);
}

// JSON of a script's answer; undefined becomes null.
std::string answer_json(WebKitWebView* view, GAsyncResult* result, std::string& error_text) {
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_call_async_javascript_function_finish(view, result, &error);
    if (!value) {
        error_text = error ? error->message : "?";
        g_clear_error(&error);
        return {};
    }
    char* text = jsc_value_to_json(value, 0);
    std::string out = text ? text : "null";
    g_free(text);
    g_object_unref(value);
    return out;
}

void run_in_page(WebKitWebView* view, const std::string& body, GAsyncReadyCallback done, gpointer data) {
    webkit_web_view_call_async_javascript_function(view, body.c_str(), static_cast<gssize>(body.size()), nullptr,
                                                   nullptr, nullptr, nullptr, done, data);
}

void on_load_script(GObject* view, GAsyncResult* result, gpointer) {
    std::string error;
    const std::string value = answer_json(WEBKIT_WEB_VIEW(view), result, error);
    if (error.empty())
        print_line("NEGOVA_SMOKE", value);
    else
        print_line("NEGOVA_SMOKE_ERROR", error);
}

void on_command(GObject* view, GAsyncResult* result, gpointer data) {
    const auto id = static_cast<std::int64_t>(GPOINTER_TO_SIZE(data));
    std::string error;
    const std::string value = answer_json(WEBKIT_WEB_VIEW(view), result, error);
    print_line("NEGOVA_SMOKE_REPLY", error.empty() ? "{\"id\":" + std::to_string(id) + ",\"value\":" + value + "}"
                                                   : json::serialize(json::object{{"id", id}, {"error", error}}));
}

void on_load(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
    if (event == WEBKIT_LOAD_COMMITTED) print_line("NEGOVA_SMOKE_LOAD", webkit_web_view_get_uri(view));
    const char* script = std::getenv("NEGOVA_SMOKE_SCRIPT");
    if (event == WEBKIT_LOAD_FINISHED && script) run_in_page(view, script, on_load_script, nullptr);
}

gboolean on_stdin(GIOChannel* channel, GIOCondition, gpointer data) {
    gchar* line = nullptr;
    if (g_io_channel_read_line(channel, &line, nullptr, nullptr, nullptr) != G_IO_STATUS_NORMAL) {
        g_free(line);
        return G_SOURCE_REMOVE;  // the test closed its end
    }
    json::error_code ec;
    const auto command = json::parse(line, ec);
    g_free(line);
    const auto* object = ec ? nullptr : command.if_object();
    const auto* id = object ? object->if_contains("id") : nullptr;
    const auto* script = object ? object->if_contains("script") : nullptr;
    if (id && id->is_int64() && script && script->is_string())
        run_in_page(WEBKIT_WEB_VIEW(data), std::string(script->get_string()), on_command,
                    GSIZE_TO_POINTER(static_cast<gsize>(id->as_int64())));
    else
        print_line("NEGOVA_SMOKE_REPLY", R"({"id":null,"error":"orden ilegible"})");
    return G_SOURCE_CONTINUE;
}

void on_page_error(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
    char* text = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
    print_line("NEGOVA_SMOKE_PAGE_ERROR", text ? text : "null");
    g_free(text);
}

void watch_page_errors(WebKitWebView* view) {
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
    g_signal_connect(content, (std::string("script-message-received::") + kErrorHandler).c_str(),
                     G_CALLBACK(on_page_error), nullptr);
    webkit_user_content_manager_register_script_message_handler(content, kErrorHandler);
    WebKitUserScript* script = webkit_user_script_new(kErrorWatch, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
}

}  // namespace

void attach_test_hooks(WebKitWebView* view) {
    watch_page_errors(view);
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load), nullptr);
    GIOChannel* input = g_io_channel_unix_new(0);
    g_io_add_watch(input, GIOCondition(G_IO_IN | G_IO_HUP), on_stdin, view);
    g_io_channel_unref(input);
}

}  // namespace negova::platform::linux_gtk
