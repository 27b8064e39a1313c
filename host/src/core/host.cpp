/*
 * Reacts to window-system signals and page calls, and keeps the program's LifeState by feeding
 * each event through next_state. It owns the Dispatcher, whose close and restart callbacks route
 * back into this object. Page requests reach the dispatcher only after the origin and the per-run
 * bridge key are checked. Tray items, tray clicks and second starts all restore the window through
 * bring_back.
 */
#include "core/host.hpp"

#include "core/identity.hpp"
#include "core/single_instance.hpp"
#include "core/tray_menu.hpp"

namespace json = boost::json;

namespace negova::core {

Host::Host(platform::Platform& platform, platform::Instance* instance, std::string bridge_key)
    : platform_(platform),
      instance_(instance),
      bridge_key_(std::move(bridge_key)),
      dispatcher_(platform, {.close = [this] { on_close_requested(); }, .restart = [this] { restart(); }}) {}

void Host::window_created() { state_ = next_state(state_, LifeEvent::WindowCreated); }

void Host::on_close_requested() {
    auto* window = platform_.main_window();
    // Without a window nothing is hidden and the state does not change.
    if (!window) return;
    window->hide();
    state_ = next_state(state_, LifeEvent::CloseRequested);
}

void Host::on_window_changed() {
    auto* window = platform_.main_window();
    // Without resize listeners the window state is not even read.
    if (!window || !dispatcher_.has_listeners("resize")) return;
    const auto s = window->state();
    dispatcher_.emit("resize", json::object{{"width", s.inner_size.width},
                                            {"height", s.inner_size.height},
                                            {"maximized", s.maximized},
                                            {"minimized", s.minimized}});
}

void Host::on_page_request(std::string_view origin, std::string_view request,
                           std::function<void(std::string)> reply) {
    // Only documents of our origin received the key; both must hold.
    json::error_code ec;
    const auto parsed = json::parse(request, ec);
    const auto* object = !ec ? parsed.if_object() : nullptr;
    const auto* key = object ? object->if_contains("key") : nullptr;
    // Both conditions must hold: the exact origin and a string key equal to this run's key. A
    // request that fails to parse is refused here too.
    if (origin != kOrigin || !key || !key->is_string() || key->get_string() != bridge_key_) {
        json::value id = nullptr;
        // Unlike the dispatcher, only numeric ids are echoed on this refusal. String ids become
        // null.
        if (const auto* given = object ? object->if_contains("id") : nullptr; given && given->is_number()) id = *given;
        reply(json::serialize(json::object{{"id", id}, {"ok", false}, {"error", "Origen no permitido."}}));
        return;
    }
    reply(dispatcher_.handle(request));
}

void Host::on_tray_item(std::string_view id) {
    const TrayAction action = tray_action(id);
    // An item with an exit code quits at once, before any window handling.
    if (action.exit_code) {
        state_ = next_state(state_, LifeEvent::Quit);
        platform_.quit(*action.exit_code);
        return;
    }
    // The item's script runs only after the window was actually brought back.
    if (!action.bring_back || !bring_back(LifeEvent::TrayItem)) return;
    if (action.script) platform_.main_window()->evaluate_script(*action.script);
}

void Host::on_tray_activated() { bring_back(LifeEvent::TrayLeftClick); }

void Host::on_instance_message(std::string_view bytes) {
    // The start data is not used: a second start only brings the window back.
    if (const auto message = decode_instance_message(bytes))
        bring_back(LifeEvent::SecondStart, message->activation_token);
}

bool Host::bring_back(LifeEvent cause, std::string_view activation_token) {
    // Each step needs a window, and the state advances only after show, unminimize and focus.
    auto* window = platform_.main_window();
    if (!window) return false;
    window->show();
    window->unminimize();
    window->focus(activation_token);
    state_ = next_state(state_, cause);
    return true;
}

void Host::restart() {
    // The single-instance endpoint, when present, is released before the state moves and the
    // platform restarts.
    if (instance_) instance_->release();
    state_ = next_state(state_, LifeEvent::Quit);
    platform_.restart();
}

}  // namespace negova::core
