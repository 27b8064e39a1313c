/*
 * Tests Host, which receives window-system events and page calls and drives the life state and the
 * FakePlatform. Each fixture builds a Host with a null instance and the key "k3y". It then reports
 * the window as created, so the host starts Shown. A page call is dispatched only when both its
 * origin and its key match. Tray items, tray clicks and second-start messages bring the window
 * back with show, unminimize and focus, in that order.
 */
#include <boost/json.hpp>
#include <gtest/gtest.h>

#include "core/host.hpp"
#include "core/single_instance.hpp"
#include "platform/fake/fake_platform.hpp"

namespace negova::core {
namespace {

namespace json = boost::json;
using Calls = std::vector<std::string>;

// The fake records focus with the activation token after the colon; an empty token leaves
// "focus:".
const Calls kBringBack{"show", "unminimize", "focus:"};

struct Fixture {
    platform::fake::FakePlatform platform;
    Host host{platform, nullptr, "k3y"};
    // Without window_created the host would stay Starting, where close requests change nothing.
    Fixture() { host.window_created(); }

    json::object page(std::string_view origin, const json::object& request) {
        std::string answer;
        // answer is read right after the call, so this relies on the host replying before
        // on_page_request returns. A deferred reply would leave it empty and json::parse would
        // throw.
        host.on_page_request(origin, json::serialize(request), [&](std::string a) { answer = std::move(a); });
        return json::parse(answer).as_object();
    }
};

// Copies the list and appends one item, to build expected call sequences.
Calls with(Calls calls, const std::string& extra) {
    calls.push_back(extra);
    return calls;
}

}  // namespace

TEST(Host, CloseHidesAndKeepsRunning) {
    Fixture f;
    EXPECT_EQ(f.host.state(), LifeState::Shown);
    f.host.on_close_requested();
    EXPECT_EQ(f.platform.calls, Calls{"hide"});
    EXPECT_EQ(f.host.state(), LifeState::Hidden);
    // No exit code is set: closing only hides and the loop keeps running.
    EXPECT_FALSE(f.platform.exit_code_);
}

TEST(Host, TrayItems) {
    struct Case {
        std::string_view id;
        Calls calls;
        LifeState state;
    };
    // Navigation items bring the window back, then set the page location. "quit" quits with 0
    // without showing anything. An unknown id does nothing, and the window stays hidden.
    const Case cases[] = {
        {"nueva_venta", with(kBringBack, "eval:window.location.href = '/ventas/nueva'"), LifeState::Shown},
        {"inventario", with(kBringBack, "eval:window.location.href = '/inventario'"), LifeState::Shown},
        {"home", with(kBringBack, "eval:window.location.href = '/home'"), LifeState::Shown},
        {"open", kBringBack, LifeState::Shown},
        {"quit", {"quit:0"}, LifeState::Exiting},
        {"otro", {}, LifeState::Hidden},
    };
    for (const auto& c : cases) {
        Fixture f;
        // Each case starts hidden, with the recorded "hide" cleared so only the tray item's
        // effects remain.
        f.host.on_close_requested();
        f.platform.calls.clear();
        f.host.on_tray_item(c.id);
        EXPECT_EQ(f.platform.calls, c.calls) << c.id;
        EXPECT_EQ(f.host.state(), c.state) << c.id;
    }
}

TEST(Host, WithoutTheWindowTrayItemsDoNothing) {
    for (auto id : {"nueva_venta", "open"}) {
        Fixture f;
        f.platform.has_window_ = false;
        f.host.on_tray_item(id);
        f.host.on_tray_activated();
        EXPECT_TRUE(f.platform.calls.empty()) << id;
    }
}

TEST(Host, TrayClickAndSecondStartBringTheWindowBack) {
    Fixture f;
    f.host.on_close_requested();
    f.platform.calls.clear();
    f.host.on_tray_activated();
    EXPECT_EQ(f.platform.calls, kBringBack);
    EXPECT_EQ(f.host.state(), LifeState::Shown);

    f.host.on_close_requested();
    f.platform.calls.clear();
    // The encoded message carries start data and an activation token, and the token reaches focus.
    // Bytes that do not decode are ignored.
    f.host.on_instance_message(encode({"/home/ana|--x", "_TIME42"}));
    EXPECT_EQ(f.platform.calls, (Calls{"show", "unminimize", "focus:_TIME42"}));
    EXPECT_EQ(f.host.state(), LifeState::Shown);

    f.platform.calls.clear();
    f.host.on_instance_message("basura");
    EXPECT_TRUE(f.platform.calls.empty());
}

TEST(Host, PageCallsNeedOurOriginAndKey) {
    struct Case {
        std::string_view origin;
        json::object request;
        bool ok;
    };
    // Only the exact private origin plus a string key equal to the host's passes. A numeric key,
    // another key, a missing key or an empty origin all fail. The refusal still echoes id 1.
    const Case cases[] = {
        {"negova://app", {{"id", 1}, {"op", "version"}, {"key", "k3y"}}, true},
        {"https://evil.example", {{"id", 1}, {"op", "version"}, {"key", "k3y"}}, false},
        {"negova://app", {{"id", 1}, {"op", "version"}}, false},
        {"negova://app", {{"id", 1}, {"op", "version"}, {"key", "otra"}}, false},
        {"negova://app", {{"id", 1}, {"op", "version"}, {"key", 5}}, false},
        {"", {{"id", 1}, {"op", "version"}, {"key", "k3y"}}, false},
        {"https://evil.example", {{"id", 1}, {"op", "minimize"}}, false},
    };
    for (const auto& c : cases) {
        Fixture f;
        const auto reply = f.page(c.origin, c.request);
        EXPECT_EQ(reply.at("ok").as_bool(), c.ok) << c.origin << " " << json::serialize(c.request);
        EXPECT_EQ(reply.at("id"), 1);
        if (!c.ok) {
            EXPECT_EQ(reply.at("error"), "Origen no permitido.");
            // A refused call reaches nothing on the platform.
            EXPECT_TRUE(f.platform.calls.empty());
        }
    }
}

TEST(Host, ResizeReachesListeningPagesOnly) {
    Fixture f;
    // Window changes produce no script until a page listens for "resize".
    f.host.on_window_changed();
    EXPECT_TRUE(f.platform.calls.empty());
    f.page("negova://app", {{"id", 1}, {"op", "listen"}, {"args", {{"event", "resize"}}}, {"key", "k3y"}});
    f.platform.window_.state_.maximized = true;
    f.host.on_window_changed();
    ASSERT_EQ(f.platform.calls.size(), 1u);
    // The emitted payload includes the window state, so the changed maximized flag shows up in it.
    EXPECT_NE(f.platform.calls[0].find(R"("maximized":true)"), std::string::npos) << f.platform.calls[0];
}

TEST(Host, CloseFromThePageHidesAndRestartRestarts) {
    Fixture f;
    // close from the page hides like a close request. restart reaches the platform's restart.
    f.page("negova://app", {{"id", 1}, {"op", "close"}, {"key", "k3y"}});
    EXPECT_EQ(f.platform.calls, Calls{"hide"});
    EXPECT_EQ(f.host.state(), LifeState::Hidden);
    f.page("negova://app", {{"id", 2}, {"op", "restart"}, {"key", "k3y"}});
    EXPECT_EQ(f.platform.calls, (Calls{"hide", "restart"}));
}

}  // namespace negova::core
