/*
 * Builds the main WebKit view and what it relies on: private data and cache folders named after
 * the app identifier, a web context that serves the embedded assets on the host's own scheme, and
 * a content manager that injects the bridge into pages of core::kOrigin and passes their messages
 * to HostEvents, answering asynchronously. One ViewContext, kept for the life of the process, is
 * shared by the scheme handler, the message handler, and the navigation and pop-up handlers of
 * every view. Links to other sites go to Shell::open_uri, and documents the page makes itself open
 * in plain pop-up windows. The first load is started last, after the test hooks are attached.
 */
#include "platform/linux/web_view.hpp"

#include <libsoup/soup.h>

#include <string_view>

#include "core/address_policy.hpp"
#include "core/asset_table.hpp"
#include "core/identity.hpp"
#include "platform/linux/private_files.hpp"
#include "platform/linux/test_hooks.hpp"

namespace negova::platform::linux_gtk {
namespace {

// The page posts to window.webkit.messageHandlers.negova; this must match the detail of the signal
// "script-message-with-reply-received::negova" connected in create_main_view.
constexpr char kMessageHandler[] = "negova";

// main_view is filled in only after the view exists, before its first load; popup_settings is one
// object shared by every pop-up.
struct ViewContext {
    const core::AssetTable& assets;
    HostEvents& events;
    Shell& shell;
    WebKitWebView* main_view = nullptr;
    WebKitSettings* popup_settings = nullptr;
};

// The same settings for every view, but only a pop-up may show a data: document: the main
// window never trades the interface (and its title bar) for one.
WebKitSettings* view_settings(bool data_documents) {
    // Each call makes a new object: the main view's copy is released once the view holds it, and
    // the pop-up copy stays in ViewContext.
    WebKitSettings* settings = webkit_settings_new();
    // Forms and tables need no compositing layers; painting without them saves about 80 MB
    // (docs/performance.md).
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    // The tray's navigations are full page loads; the back-forward cache would keep each
    // previous copy of the interface alive, and nothing goes back to one.
    webkit_settings_set_enable_page_cache(settings, FALSE);
    // Generated documents are often opened after an await, outside the click itself.
    webkit_settings_set_javascript_can_open_windows_automatically(settings, TRUE);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    // Only popup_settings passes true.
    webkit_settings_set_allow_top_navigation_to_data_urls(settings, data_documents);
    return settings;
}

void serve_asset(WebKitURISchemeRequest* request, gpointer data) {
    const auto& ctx = *static_cast<ViewContext*>(data);
    // A request on the same scheme but for another host gets "not found" rather than an asset,
    // because its origin differs from core::kOrigin.
    const std::string origin = origin_of(webkit_uri_scheme_request_get_uri(request));
    const auto asset = origin == core::kOrigin ? ctx.assets.lookup(webkit_uri_scheme_request_get_path(request))
                                               : std::nullopt;
    if (!asset) {
        GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "Recurso no disponible");
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    // g_bytes_new copies the asset, and the stream reads from that copy.
    GBytes* bytes = g_bytes_new(asset->bytes.data(), asset->bytes.size());
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, asset->bytes.size());
    const std::string_view type = asset->content_type;
    // The bare type goes to the response, and the full value goes into the header. For example,
    // "text/html; charset=utf-8" gives "text/html" here, while the header keeps the charset.
    webkit_uri_scheme_response_set_content_type(response, std::string(type.substr(0, type.find(';'))).c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", std::string(type).c_str());
    // The files change only with the program; an update must not meet stale copies.
    soup_message_headers_append(headers, "Cache-Control", "no-cache");
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_response_set_status(response, 200, "OK");
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(bytes);
}

gboolean on_page_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                         gpointer data) {
    auto& ctx = *static_cast<ViewContext*>(data);
    // Anything but a string is answered with an error at once; returning TRUE tells WebKit that
    // the reply is handled.
    if (!jsc_value_is_string(value)) {
        webkit_script_message_reply_return_error_message(reply, "Solicitud inválida.");
        return TRUE;
    }
    char* text = jsc_value_to_string(value);
    // The context and the reply are referenced because the answer may arrive after this handler
    // returns. The callback releases both after replying, so it must run exactly once.
    JSCContext* js = JSC_CONTEXT(g_object_ref(jsc_value_get_context(value)));
    webkit_script_message_reply_ref(reply);
    // The origin passed is that of the main view's current address, not of the frame that posted
    // the message.
    ctx.events.on_page_request(origin_of(webkit_web_view_get_uri(ctx.main_view)), text,
                               [reply, js](std::string answer) {
                                   JSCValue* result = jsc_value_new_string(js, answer.c_str());
                                   webkit_script_message_reply_return_value(reply, result);
                                   g_object_unref(result);
                                   webkit_script_message_reply_unref(reply);
                                   g_object_unref(js);
                               });
    // The text is freed as soon as on_page_request returns, so anything kept for later must be
    // copied there.
    g_free(text);
    return TRUE;
}

std::string scheme_of(const char* uri) {
    // Yields an empty string for null or scheme-less text, so callers compare strings without null
    // checks.
    const char* scheme = uri ? g_uri_peek_scheme(uri) : nullptr;
    return scheme ? scheme : "";
}

// Documents the page makes itself: blob:, data:, about:blank (window.open('') names none).
bool opens_in_host(const char* uri) {
    const std::string scheme = scheme_of(uri);
    return !uri || !*uri || scheme == "blob" || scheme == "data" || scheme == "about";
}

void open_outside(ViewContext& ctx, const char* uri) {
    // Addresses that core::refuse_external_url rejects are dropped silently, and the error message
    // open_uri may return is discarded.
    if (uri && !core::refuse_external_url(uri)) ctx.shell.open_uri(uri);
}

// Declared ahead because watch_view connects it and on_create calls watch_view for each new
// pop-up.
GtkWidget* on_create(WebKitWebView* view, WebKitNavigationAction* action, gpointer data);

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
    // Returning FALSE leaves response and new-window decisions to WebKit's default handling.
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
    auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const std::string scheme = scheme_of(uri);
    const auto kind = webkit_navigation_action_get_navigation_type(action);
    // A followed link or form to another site goes to the browser: the window stays on our origin.
    if (scheme != core::kOriginScheme && !opens_in_host(uri) &&
        (kind == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED || kind == WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED ||
         scheme == "mailto" || scheme == "tel" || scheme == "whatsapp")) {
        // The scheme test alone keeps our own scheme in the window. A clicked https link or a
        // submitted form leaves, a script setting location to https stays, and mailto:, tel: and
        // whatsapp: leave in every case.
        open_outside(*static_cast<ViewContext*>(data), uri);
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    return FALSE;
}

void watch_view(WebKitWebView* view, ViewContext* ctx) {
    // Pop-ups are watched as well, so links inside them also open outside and their own pop-ups
    // nest in further windows.
    g_signal_connect(view, "create", G_CALLBACK(on_create), ctx);
    g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), ctx);
}

// A pop-up's window carries its document's title, as a browser tab would.
void follow_title(WebKitWebView* view, GParamSpec*, gpointer window) {
    const char* title = webkit_web_view_get_title(view);
    const std::string shown = title && *title ? title : std::string(core::kMainWindow.title);
    gtk_window_set_title(GTK_WINDOW(window), shown.c_str());
}

// Generated documents (blob:, data:, about:blank) open in a plain window of the host.
GtkWidget* on_create(WebKitWebView* view, WebKitNavigationAction* action, gpointer data) {
    auto* ctx = static_cast<ViewContext*>(data);
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    // Any other address meant for a new window goes to the browser; returning null tells WebKit
    // that no view was made.
    if (!opens_in_host(uri)) {
        open_outside(*ctx, uri);
        return nullptr;
    }
    // The pop-up is tied to its opener through related-view and reuses the opener's content
    // manager, so the injected scripts and message handlers carry over; the bridge is still
    // injected only on kOrigin pages.
    auto* child = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", view, "settings",
                                          ctx->popup_settings, "user-content-manager",
                                          webkit_web_view_get_user_content_manager(view), nullptr));
    watch_view(WEBKIT_WEB_VIEW(child), ctx);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), std::string(core::kMainWindow.title).c_str());
    gtk_window_set_default_size(GTK_WINDOW(window), 900, 700);
    gtk_container_add(GTK_CONTAINER(window), child);
    g_signal_connect(child, "notify::title", G_CALLBACK(follow_title), window);
    // The window appears only once WebKit signals ready-to-show, and a close request from the page
    // destroys the window along with the view.
    g_signal_connect_swapped(child, "ready-to-show", G_CALLBACK(gtk_widget_show_all), window);
    g_signal_connect_swapped(child, "close", G_CALLBACK(gtk_widget_destroy), window);
    return child;
}

// For example, with the user data directory as base, this gives that directory joined with the app
// identifier.
std::string data_folder(const char* base) {
    char* path = g_build_filename(base, std::string(core::kIdentity.identifier).c_str(), nullptr);
    std::string out = path;
    g_free(path);
    return out;
}

}  // namespace

std::string origin_of(const char* uri) {
    if (!uri) return {};
    GUri* parsed = g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr);
    if (!parsed) return {};
    std::string origin;
    if (const char* host = g_uri_get_host(parsed); host && *host) {
        origin = std::string(g_uri_get_scheme(parsed)) + "://" + host;
        if (g_uri_get_port(parsed) > 0) origin += ":" + std::to_string(g_uri_get_port(parsed));
    }
    g_uri_unref(parsed);
    return origin;
}

WebKitWebView* create_main_view(const StartOptions& options, Shell& shell) {
    // Lives as long as the process: the view and its handlers refer to it.
    auto* ctx = new ViewContext{options.assets, options.events, shell};
    // Made before any view exists, because on_create reads it for every pop-up.
    ctx->popup_settings = view_settings(true);

    // Both folders are made private before the data manager exists, so WebKit never writes into a
    // folder that others can read.
    const std::string data_dir = data_folder(g_get_user_data_dir());
    const std::string cache_dir = data_folder(g_get_user_cache_dir());
    // The bearer token lives in this storage.
    make_private_folder(data_dir);
    make_private_folder(cache_dir);
    WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
        "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr);
    WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
    // The cookie database sits inside the private data folder.
    const std::string cookies = data_dir + "/cookies.sqlite";
    webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(data),
                                                 cookies.c_str(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);

    const std::string scheme(core::kOriginScheme);
    // serve_asset receives ctx; the scheme is registered on this context only, so only views that
    // share it can load assets.
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve_asset, ctx, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    // The scheme is treated as secure, like https, and may make and answer CORS requests.
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());

    WebKitUserContentManager* content = webkit_user_content_manager_new();
    // With the reply variant, the page's postMessage returns a promise that settles with the
    // answer given in on_page_message.
    webkit_user_content_manager_register_script_message_handler_with_reply(content, kMessageHandler, nullptr);
    g_signal_connect(content, "script-message-with-reply-received::negova", G_CALLBACK(on_page_message), ctx);
    const std::string allowed = std::string(core::kOrigin) + "/*";
    const char* const allow_list[] = {allowed.c_str(), nullptr};
    WebKitUserScript* bridge =
        webkit_user_script_new(options.bridge_script.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
    webkit_user_content_manager_add_script(content, bridge);
    webkit_user_script_unref(bridge);

    WebKitSettings* settings = view_settings(false);
    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                              content, "settings", settings, nullptr));
    // The view now holds its own references, so these releases leave the settings, content
    // manager, context and data manager alive.
    g_object_unref(settings);
    g_object_unref(content);
    g_object_unref(context);
    g_object_unref(data);
    // Set before the load below, so on_page_message always finds the view.
    ctx->main_view = view;
    watch_view(view, ctx);
    // Before the first load, so the smoke binary's hooks see all of it.
    attach_test_hooks(view);

    // The start address is the origin followed by the start path.
    const std::string start = std::string(core::kOrigin) + std::string(core::kMainWindow.start_path);
    webkit_web_view_load_uri(view, start.c_str());
    return view;
}

}  // namespace negova::platform::linux_gtk
