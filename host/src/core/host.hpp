#pragma once
// The host's decisions: what closing, the tray, a second start and page calls do.
// The platform only reports window-system signals here.
#include <string>

#include "core/dispatcher.hpp"
#include "core/lifecycle.hpp"
#include "platform/platform.hpp"

namespace negova::core {

class Host final : public platform::HostEvents {
public:
    /// `instance` may be null (no endpoint served); it is released before a restart.
    Host(platform::Platform& platform, platform::Instance* instance, std::string bridge_key);

    /// The main window exists: Starting → Shown.
    void window_created();

    LifeState state() const { return state_; }
    const std::string& bridge_key() const { return bridge_key_; }

    void on_close_requested() override;
    void on_window_changed() override;
    void on_page_request(std::string_view origin, std::string_view request,
                         std::function<void(std::string)> reply) override;
    void on_tray_item(std::string_view id) override;
    void on_tray_activated() override;
    void on_instance_message(std::string_view bytes) override;

private:
    /// Show, leave the minimized state, take the focus; false when there is no window.
    bool bring_back(LifeEvent cause, std::string_view activation_token = {});
    void restart();

    platform::Platform& platform_;
    platform::Instance* instance_;
    std::string bridge_key_;
    Dispatcher dispatcher_;
    LifeState state_ = LifeState::Starting;
};

}  // namespace negova::core
