/*
 * A pure state machine: next_state maps each event to the host's next state, and to_string names
 * each state for printing. Exiting absorbs every event, and closing hides the window rather than
 * ending the program.
 */
#include "core/lifecycle.hpp"

namespace negova::core {

LifeState next_state(LifeState state, LifeEvent event) {
    if (state == LifeState::Exiting) return state;
    switch (event) {
    case LifeEvent::WindowCreated:
        return state == LifeState::Starting ? LifeState::Shown : state;
    case LifeEvent::CloseRequested:
        return state == LifeState::Shown ? LifeState::Hidden : state;
    case LifeEvent::TrayLeftClick:
    case LifeEvent::TrayItem:
    case LifeEvent::SecondStart:
        // Before the window exists there is nothing to show, so these events leave Starting alone
        // until WindowCreated.
        return state == LifeState::Starting ? state : LifeState::Shown;
    case LifeEvent::Quit:
    case LifeEvent::UpdateInstalled:
        return LifeState::Exiting;
    }
    return state;
}

std::string_view to_string(LifeState state) {
    switch (state) {
    case LifeState::Starting: return "Starting";
    case LifeState::Shown: return "Shown";
    case LifeState::Hidden: return "Hidden";
    case LifeState::Exiting: return "Exiting";
    }
    return "?";
}

}  // namespace negova::core
