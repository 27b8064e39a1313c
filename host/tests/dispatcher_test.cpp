/*
 * Tests Dispatcher, which turns one JSON request text {id, op, args} into a JSON reply {id, ok,
 * value or error}. The fixture wires it to a FakePlatform that records each effect as a string in
 * calls, and counts the close and restart callbacks. The tests pin the exact set of granted
 * operation names against an independent list. They check that refused names cause no effect and
 * that malformed input is answered rather than thrown. They also check that window actions, link
 * opening and events reach the platform.
 */
#include <boost/json.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/dispatcher.hpp"
#include "platform/fake/fake_platform.hpp"

namespace negova::core {
namespace {

namespace json = boost::json;

// The granted operations, written out independently of the dispatcher.
const std::set<std::string_view> kGranted{
    "version", "identifier", "bundle_type", "supports_multiple_windows", "runtime_version",
    "register_listener", "remove_listener", "emit", "emit_to", "listen", "unlisten",
    "is_maximized", "is_minimized", "is_fullscreen", "is_focused", "is_decorated", "is_resizable",
    "is_maximizable", "is_minimizable", "is_closable", "is_visible", "is_enabled", "is_always_on_top",
    "title", "theme", "inner_size", "outer_size", "inner_position", "outer_position", "scale_factor",
    "current_monitor", "primary_monitor", "available_monitors", "monitor_from_point", "cursor_position",
    "get_all_windows", "minimize", "toggle_maximize", "internal_toggle_maximize", "close", "start_dragging",
    "get_all_webviews", "webview_position", "webview_size", "check", "download", "install",
    "download_and_install", "restart", "open_external_url",
};

// Members are built in declaration order, so platform and the counters exist before dispatcher,
// which keeps a reference to platform. A new Fixture per case starts calls and counters at zero.
struct Fixture {
    platform::fake::FakePlatform platform;
    int closes = 0;
    int restarts = 0;
    // The callbacks only count, letting tests see whether the dispatcher asked to close or restart
    // instead of acting itself.
    Dispatcher dispatcher{platform, {.close = [this] { ++closes; }, .restart = [this] { ++restarts; }}};

    // The id is fixed at 7 so tests can check it is echoed. as_object() throws if the reply is not
    // a JSON object, which fails the test.
    json::object call(std::string_view op, json::object args = {}) {
        const json::object request{{"id", 7}, {"op", op}, {"args", std::move(args)}};
        return json::parse(dispatcher.handle(json::serialize(request))).as_object();
    }
};

}  // namespace

TEST(Dispatcher, GrantsExactlyTheGrantedOperations) {
    Fixture f;
    const auto ops = f.dispatcher.operations();
    // Set equality fails both when the dispatcher grows an operation the list lacks and when it
    // drops one.
    EXPECT_EQ(std::set<std::string_view>(ops.begin(), ops.end()), kGranted);
}

TEST(Dispatcher, EveryGrantedOperationAnswers) {
    // A fresh fixture per operation keeps a close or minimize from leaking into the next case.
    // pointer_pressed_ lets start_dragging succeed. The single argument object carries what each
    // operation may need at once.
    for (const auto op : kGranted) {
        Fixture f;
        f.platform.window_.pointer_pressed_ = true;
        const auto reply = f.call(op, {{"event", "resize"}, {"id", 1}, {"target", "main"}, {"x", 5}, {"y", 5},
                                       {"url", "https://negova.app/ayuda"}});
        EXPECT_EQ(reply.at("id"), 7) << op;
        if (reply.at("ok").as_bool()) {
            EXPECT_TRUE(reply.contains("value")) << op;
        } else {
            // A granted operation may still fail for its own reasons, but never with the refusal
            // text reserved for names outside the set.
            EXPECT_NE(reply.at("error").as_string(), refusal_message(op)) << op;
        }
    }
}

TEST(Dispatcher, AnswersOfQueries) {
    Fixture f;
    f.platform.window_.state_.maximized = true;
    // Expected values come from the fake's defaults; only maximized is changed for this test.
    const std::pair<std::string_view, json::value> cases[] = {
        {"version", "1.183.0"},
        {"identifier", "app.negova.desktop"},
        {"runtime_version", "Fake 1.0"},
        {"supports_multiple_windows", false},
        {"is_maximized", true},
        {"is_minimized", false},
        {"is_decorated", false},
        {"is_closable", true},
        {"is_always_on_top", false},
        {"title", "Negova App"},
        {"theme", "light"},
        {"inner_size", {{"width", 1280}, {"height", 800}}},
        {"webview_position", {{"x", 0}, {"y", 0}}},
        {"cursor_position", {{"x", 12}, {"y", 34}}},
        {"get_all_windows", json::array{"main"}},
    };
    for (const auto& [op, value] : cases) {
        const auto reply = f.call(op);
        ASSERT_TRUE(reply.at("ok").as_bool()) << op;
        EXPECT_EQ(reply.at("value"), value) << op;
    }
    EXPECT_EQ(f.call("primary_monitor").at("value").at("name"), "DP-1");
    EXPECT_EQ(f.call("available_monitors").at("value").as_array().size(), 2u);
    // x=2000 lies on the monitor named HDMI-1 in the fake's layout. x=-5 lies on none and is
    // answered with null, not an error.
    EXPECT_EQ(f.call("monitor_from_point", {{"x", 2000}, {"y", 10}}).at("value").at("name"), "HDMI-1");
    EXPECT_EQ(f.call("monitor_from_point", {{"x", -5}, {"y", 10}}).at("value"), nullptr);
    // Queries must leave no recorded effect on the platform.
    EXPECT_TRUE(f.platform.calls.empty());
}

TEST(Dispatcher, RefusedOperationsHaveNoEffect) {
    // Besides real window operations outside the grant, the list holds near misses that must not
    // match. These include a different case, a trailing space, the empty name, a prefixed name,
    // and names every JavaScript object has. So name matching is exact.
    const std::string_view refused[] = {
        "show", "hide", "set_focus", "set_size", "set_min_size", "set_position", "set_decorations",
        "maximize", "unmaximize", "unminimize", "set_fullscreen", "set_always_on_top", "create_window",
        "create_webview", "exit", "quit", "destroy", "eval", "set_title", "app_show", "app_hide",
        "plugin:window|show", "VERSION", "version ", "", "__proto__", "constructor", "toString",
    };
    for (const auto op : refused) {
        Fixture f;
        // Starting hidden means a refused "show" would also be visible in the window state, not
        // only in calls.
        f.platform.window_.state_.visible = false;
        const auto reply = f.call(op, {{"url", "https://example.com"}});
        EXPECT_FALSE(reply.at("ok").as_bool()) << op;
        EXPECT_EQ(reply.at("error").as_string(), refusal_message(op)) << op;
        EXPECT_TRUE(f.platform.calls.empty()) << op;
        EXPECT_FALSE(f.platform.window_.state_.visible) << op;
        // A zero sum means neither the close nor the restart callback ran.
        EXPECT_EQ(f.closes + f.restarts, 0) << op;
    }
}

TEST(Dispatcher, MalformedRequestsAreAnsweredNotThrown) {
    Fixture f;
    // Unparsable text or a non-object gets a null id. An object's id is echoed whether it is a
    // number or a string, but an object-valued id becomes null. A missing op, a numeric op and
    // array args are all errors.
    const std::pair<std::string_view, json::value> cases[] = {
        {"", nullptr},
        {"not json", nullptr},
        {"[1,2]", nullptr},
        {R"({"id":3})", 3},
        {R"({"id":4,"op":5})", 4},
        {R"({"id":"a","op":"version","args":[1]})", "a"},
        {R"({"id":{"x":1}})", nullptr},
    };
    for (const auto& [text, id] : cases) {
        const auto reply = json::parse(f.dispatcher.handle(text)).as_object();
        EXPECT_FALSE(reply.at("ok").as_bool()) << text;
        EXPECT_EQ(reply.at("id"), id) << text;
        EXPECT_FALSE(reply.at("error").as_string().empty()) << text;
    }
    // Null args are accepted like absent ones.
    const auto ok = json::parse(f.dispatcher.handle(R"({"id":1,"op":"version","args":null})")).as_object();
    EXPECT_EQ(ok.at("value"), "1.183.0");
}

TEST(Dispatcher, WindowActionsReachTheWindow) {
    Fixture f;
    f.call("minimize");
    f.call("toggle_maximize");
    f.call("internal_toggle_maximize");
    // internal_toggle_maximize reaches the same window call as toggle_maximize.
    EXPECT_EQ(f.platform.calls, (std::vector<std::string>{"minimize", "toggle_maximize", "toggle_maximize"}));
    // close and restart go to the callbacks given at construction, one call each.
    EXPECT_TRUE(f.call("close").at("ok").as_bool());
    EXPECT_EQ(f.closes, 1);
    EXPECT_TRUE(f.call("restart").at("ok").as_bool());
    EXPECT_EQ(f.restarts, 1);
}

TEST(Dispatcher, StartDraggingNeedsThePointerPress) {
    Fixture f;
    // Without a pointer press the window's start_dragging returns false, and the dispatcher
    // reports that as a failure.
    EXPECT_FALSE(f.call("start_dragging").at("ok").as_bool());
    f.platform.window_.pointer_pressed_ = true;
    EXPECT_TRUE(f.call("start_dragging").at("ok").as_bool());
}

TEST(Dispatcher, WithoutTheWindowActionsDoNothing) {
    Fixture f;
    // Simulates having no main window. Every window action and window query then fails with one
    // message, and close does not reach its callback.
    f.platform.has_window_ = false;
    for (auto op : {"minimize", "toggle_maximize", "close", "start_dragging", "is_maximized", "inner_size"}) {
        const auto reply = f.call(op);
        EXPECT_FALSE(reply.at("ok").as_bool()) << op;
        EXPECT_EQ(reply.at("error"), "La ventana principal no está disponible.") << op;
    }
    EXPECT_TRUE(f.platform.calls.empty());
    EXPECT_EQ(f.closes, 0);
}

TEST(Dispatcher, OpenExternalUrlHandsAllowedAddressesOverUnchanged) {
    // The fake records "open:" plus the exact text it received, so equality proves the address was
    // passed without quoting or escaping.
    const std::string url = "https://wa.me/58414?text=a&b|c^d\"e'f";
    Fixture f;
    EXPECT_TRUE(f.call("open_external_url", {{"url", url}}).at("ok").as_bool());
    EXPECT_EQ(f.platform.calls, (std::vector<std::string>{"open:" + url}));

    for (auto bad : {"javascript:alert(1)", "file:///etc/passwd", "data:text/html,x"}) {
        Fixture g;
        const auto reply = g.call("open_external_url", {{"url", bad}});
        EXPECT_FALSE(reply.at("ok").as_bool()) << bad;
        EXPECT_TRUE(g.platform.calls.empty()) << bad;
    }

    Fixture missing;
    // A missing url has its own message, distinct from the address policy's refusal.
    EXPECT_EQ(missing.call("open_external_url").at("error"), "Falta la dirección a abrir.");

    Fixture failing;
    // The shell's error text becomes the reply's error unchanged.
    failing.platform.shell_.failure_ = "No hay navegador";
    EXPECT_EQ(failing.call("open_external_url", {{"url", url}}).at("error"), "No hay navegador");
}

TEST(Dispatcher, EventsReachOnlyListenedNames) {
    Fixture f;
    // emit with no listener for the name evaluates no script.
    EXPECT_FALSE(f.dispatcher.has_listeners("resize"));
    f.call("emit", {{"event", "resize"}, {"payload", 1}});
    EXPECT_TRUE(f.platform.calls.empty());

    // listen answers an id, which unlisten needs later.
    const auto id = f.call("listen", {{"event", "resize"}}).at("value");
    EXPECT_TRUE(f.dispatcher.has_listeners("resize"));
    f.call("emit", {{"event", "resize"}, {"payload", {{"a", "\"x\""}}}});
    ASSERT_EQ(f.platform.calls.size(), 1u);
    // The payload is serialized as JSON and placed in a script guarded by the presence of
    // window.__NEGOVA_HOST__, so a page without the bridge ignores it. Quotes inside strings stay
    // escaped.
    EXPECT_EQ(f.platform.calls[0],
              R"(eval:window.__NEGOVA_HOST__ && window.__NEGOVA_HOST__.__emit("resize", {"a":"\"x\""});)");

    // An unknown emit_to target is answered as an error.
    EXPECT_FALSE(f.call("emit_to", {{"target", "otra"}, {"event", "resize"}}).at("ok").as_bool());
    f.call("unlisten", {{"event", "resize"}, {"id", id}});
    EXPECT_FALSE(f.dispatcher.has_listeners("resize"));
    // listen without an event name fails.
    EXPECT_FALSE(f.call("listen").at("ok").as_bool());
}

}  // namespace negova::core
