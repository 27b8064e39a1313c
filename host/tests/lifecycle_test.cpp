/*
 * Table test of next_state, the pure transition function from a life state and an event to the
 * next state. Events that do not apply leave the state as it is. Quit leads to Exiting from
 * Starting, Shown and Hidden.
 */
#include <gtest/gtest.h>

#include "core/lifecycle.hpp"

namespace negova::core {

TEST(Lifecycle, Transitions) {
    using S = LifeState;
    using E = LifeEvent;
    struct Case {
        S from;
        E event;
        S to;
    };
    // Starting ignores SecondStart and CloseRequested until WindowCreated. UpdateInstalled ends
    // Shown and Hidden like Quit. Exiting stays Exiting for every event listed.
    const Case cases[] = {
        {S::Starting, E::WindowCreated, S::Shown},
        {S::Starting, E::SecondStart, S::Starting},
        {S::Starting, E::CloseRequested, S::Starting},
        {S::Starting, E::Quit, S::Exiting},
        {S::Shown, E::CloseRequested, S::Hidden},
        {S::Shown, E::TrayLeftClick, S::Shown},
        {S::Shown, E::TrayItem, S::Shown},
        {S::Shown, E::SecondStart, S::Shown},
        {S::Shown, E::WindowCreated, S::Shown},
        {S::Shown, E::Quit, S::Exiting},
        {S::Shown, E::UpdateInstalled, S::Exiting},
        {S::Hidden, E::TrayLeftClick, S::Shown},
        {S::Hidden, E::TrayItem, S::Shown},
        {S::Hidden, E::SecondStart, S::Shown},
        {S::Hidden, E::CloseRequested, S::Hidden},
        {S::Hidden, E::Quit, S::Exiting},
        {S::Hidden, E::UpdateInstalled, S::Exiting},
        {S::Exiting, E::TrayLeftClick, S::Exiting},
        {S::Exiting, E::SecondStart, S::Exiting},
        {S::Exiting, E::WindowCreated, S::Exiting},
    };
    // Events are printed as numbers, since only states have to_string here.
    for (const auto& c : cases)
        EXPECT_EQ(next_state(c.from, c.event), c.to)
            << to_string(c.from) << " + event " << static_cast<int>(c.event);
}

}  // namespace negova::core
