/*
 * Checks the two plain decisions behind the global shortcut, with no window or event loop. Decide
 * maps four flags to a ToggleAction. ApplicationToActivate picks where focus goes from three
 * inputs: the remembered previous application, the list of running applications and this process's
 * own id.
 */
#include "desktop/HotkeyToggle.h"

#include <gtest/gtest.h>

using namespace Vellumory::Desktop;
using Vellumory::Platform::ActivationPolicy;
using Vellumory::Platform::RunningApplication;

// Hide is expected in exactly one row: a window exists, it was not put away, the application is
// not hidden and it is active. Every other row with a window expects Show, and every row without
// one expects None.
TEST(HotkeyToggle, HidesOnlyTheWindowOfTheActiveUnhiddenApplication)
{
    struct Case
    {
        bool HasWindow, IsHidden, ApplicationIsHidden, ApplicationIsActive;
        ToggleAction Action;
    };
    const Case cases[] = {
        {false, false, false, true, ToggleAction::None},
        {false, true, true, false, ToggleAction::None},
        {true, false, false, true, ToggleAction::Hide},
        // Visible behind another application: brought forward.
        {true, false, false, false, ToggleAction::Show},
        // The application was hidden (its windows withdrawn).
        {true, false, true, true, ToggleAction::Show},
        {true, false, true, false, ToggleAction::Show},
        // Put away by the shortcut: shown again, also while the application is still active.
        {true, true, false, true, ToggleAction::Show},
        {true, true, false, false, ToggleAction::Show},
    };
    // The table has no labels, so the streamed flags are what name a failing row.
    for (const Case& c : cases) {
        EXPECT_EQ(HotkeyToggle::Decide(c.HasWindow, c.IsHidden, c.ApplicationIsHidden,
                                       c.ApplicationIsActive),
                  c.Action)
            << c.HasWindow << c.IsHidden << c.ApplicationIsHidden << c.ApplicationIsActive;
    }
}

TEST(HotkeyToggle, FocusGoesToThePreviousApplicationWhileItRuns)
{
    constexpr qint64 Own = 100;
    // previous has policy Other and is missing from running, yet it is expected back unchanged. A
    // previous entry with its second field false is returned without looking at its policy or at
    // the list.
    const RunningApplication previous{200, false, ActivationPolicy::Other};
    const std::vector<RunningApplication> running{{300, false, ActivationPolicy::Regular}};

    EXPECT_EQ(HotkeyToggle::ApplicationToActivate(previous, running, Own), previous);
    // Seeded at launch with this application itself: it is asked to activate itself.
    const RunningApplication self{Own, false, ActivationPolicy::Regular};
    // An entry whose pid equals Own is still returned when it is the previous one. Own is excluded
    // only in the search of the list.
    EXPECT_EQ(HotkeyToggle::ApplicationToActivate(self, running, Own), self);
}

TEST(HotkeyToggle, OtherwiseTheFirstRegularOtherApplicationInListOrder)
{
    constexpr qint64 Own = 100;
    // The second field is true here, so this previous entry is passed over and the list decides.
    const RunningApplication quit{200, true, ActivationPolicy::Regular};
    // List order decides: 400 is skipped for its Other policy and Own for being this process, so
    // 500 wins over 600.
    const std::vector<RunningApplication> running{
        {400, false, ActivationPolicy::Other},
        {Own, false, ActivationPolicy::Regular},
        {500, false, ActivationPolicy::Regular},
        {600, false, ActivationPolicy::Regular},
    };
    const RunningApplication first{500, false, ActivationPolicy::Regular};

    EXPECT_EQ(HotkeyToggle::ApplicationToActivate(quit, running, Own), first);
    EXPECT_EQ(HotkeyToggle::ApplicationToActivate(std::nullopt, running, Own), first);
    // With only the Other entry and this process left, nothing qualifies and the result is empty.
    EXPECT_EQ(HotkeyToggle::ApplicationToActivate(quit, {running[0], running[1]}, Own),
              std::nullopt);
    // No previous application and an empty list also give std::nullopt.
    EXPECT_EQ(HotkeyToggle::ApplicationToActivate(std::nullopt, {}, Own), std::nullopt);
}
