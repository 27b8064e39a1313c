#pragma once
// The host's life: Starting → Shown ⇄ Hidden → Exiting.
#include <string_view>

namespace negova::core {

enum class LifeState { Starting, Shown, Hidden, Exiting };

enum class LifeEvent {
    WindowCreated,
    CloseRequested,  // Alt+F4, the window manager, the interface's "Cerrar"
    TrayLeftClick,
    TrayItem,  // any item that brings the window back
    SecondStart,
    Quit,
    UpdateInstalled,
};

/// The state after `event`; events that do not apply leave the state as it is,
/// and nothing leaves Exiting.
LifeState next_state(LifeState state, LifeEvent event);

std::string_view to_string(LifeState state);

}  // namespace negova::core
