#include "desktop/GlobalHotkeyService.h"

#include "desktop/sys/Settings.h"
#include "platform/Application.h"
#include "platform/HotKeys.h"
#include "platform/Workspace.h"
#include "support/FreshProcess.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

using namespace Vellumory;
using Desktop::GlobalHotkeyService;
using Platform::ActivationPolicy;
using Platform::HotKeys;
using Platform::RunningApplication;

namespace {

// Hands a window to the service for one test and takes it back after.
class HandedWindow
{
public:
    HandedWindow() { GlobalHotkeyService::SetWindow(&Window); }
    ~HandedWindow()
    {
        GlobalHotkeyService::ShowWindow();
        GlobalHotkeyService::SetWindow(nullptr);
    }

    QWidget Window;
};

void ProcessPostedWork()
{
    QCoreApplication::processEvents();
}

// The service's state lives for the whole process, so these checks run in a fresh one: there the
// first Register and a Reregister before any registration meet the state they start from.
void CheckRegistration()
{
    Desktop::Sys::Settings::SetHotkey({0x7A, 0x1100, QStringLiteral("F1")});
    GlobalHotkeyService::Reregister(0x0B, 0x900);
    EXPECT_EQ(HotKeys::Instance().Registered(), (HotKeys::Shortcut{0x0B, 0x900}));

    GlobalHotkeyService::Register();
    EXPECT_EQ(HotKeys::Instance().Registered(), (HotKeys::Shortcut{0x7A, 0x1100}));

    // A second Register neither reads the settings again nor registers anything.
    Desktop::Sys::Settings::SetHotkey({0x2D, 0x900, QStringLiteral("N")});
    GlobalHotkeyService::Register();
    EXPECT_EQ(HotKeys::Instance().Registered(), (HotKeys::Shortcut{0x7A, 0x1100}));

    GlobalHotkeyService::Reregister(0x2D, 0x900);
    EXPECT_EQ(HotKeys::Instance().Registered(), (HotKeys::Shortcut{0x2D, 0x900}));
    GlobalHotkeyService::Reregister(0x2D, 0x900);
    EXPECT_EQ(HotKeys::Instance().Registered(), (HotKeys::Shortcut{0x2D, 0x900}));

    // Register started following activations: another application becomes the previous one,
    // this one never does.
    const RunningApplication other{QCoreApplication::applicationPid() + 1, false,
                                   ActivationPolicy::Regular};
    Q_EMIT Platform::Workspace::Instance().DidActivateApplication(other);
    EXPECT_EQ(GlobalHotkeyService::PreviousApp(), other);
    Q_EMIT Platform::Workspace::Instance().DidActivateApplication(
        {QCoreApplication::applicationPid(), false, ActivationPolicy::Regular});
    EXPECT_EQ(GlobalHotkeyService::PreviousApp(), other);

    // The registered handler turns a press into a toggle on a later turn.
    QWidget window;
    GlobalHotkeyService::SetWindow(&window);
    Q_EMIT HotKeys::Instance().Pressed(1);
    EXPECT_FALSE(window.isVisible());
    ProcessPostedWork();
    EXPECT_TRUE(window.isVisible());
    GlobalHotkeyService::SetWindow(nullptr);
}

} // namespace

TEST(GlobalHotkeyService, RegisterOnceReregisterAnyTime)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(Testing::RunChecksAndExit(CheckRegistration), testing::ExitedWithCode(0), "");
}

TEST(GlobalHotkeyService, WithoutWindowNothingChanges)
{
    GlobalHotkeyService::SetWindow(nullptr);
    const bool wasHidden = GlobalHotkeyService::IsHidden();
    GlobalHotkeyService::HideApp();
    EXPECT_EQ(GlobalHotkeyService::IsHidden(), wasHidden);
    GlobalHotkeyService::ShowWindow();
    EXPECT_EQ(GlobalHotkeyService::IsHidden(), wasHidden);
    GlobalHotkeyService::HandleHotKey(0);
    ProcessPostedWork();
    EXPECT_EQ(GlobalHotkeyService::IsHidden(), wasHidden);
}

TEST(GlobalHotkeyService, HideAppPutsTheWindowAwayAndShowWindowBringsItBack)
{
    HandedWindow handed;
    handed.Window.show();
    GlobalHotkeyService::HideApp();
    EXPECT_TRUE(GlobalHotkeyService::IsHidden());
    EXPECT_FALSE(handed.Window.isVisible());

    GlobalHotkeyService::ShowWindow();
    EXPECT_FALSE(GlobalHotkeyService::IsHidden());
    EXPECT_TRUE(handed.Window.isVisible());

    // Minimised, the window still comes back to the front.
    handed.Window.showMinimized();
    GlobalHotkeyService::ShowWindow();
    EXPECT_FALSE(handed.Window.isMinimized());
}

TEST(GlobalHotkeyService, ShowWindowUnhidesTheApplication)
{
    HandedWindow handed;
    handed.Window.show();
    Platform::Application::Instance().Hide();
    ASSERT_TRUE(Platform::Application::Instance().IsHidden());
    GlobalHotkeyService::ShowWindow();
    EXPECT_FALSE(Platform::Application::Instance().IsHidden());
    EXPECT_TRUE(handed.Window.isVisible());
}

TEST(GlobalHotkeyService, PressesToggleTheWindowOfTheActiveApplication)
{
    HandedWindow handed;
    handed.Window.show();
    handed.Window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&handed.Window));
    ASSERT_TRUE(Platform::Application::Instance().IsActive());

    GlobalHotkeyService::HandleHotKey(0);
    EXPECT_TRUE(handed.Window.isVisible());
    ProcessPostedWork();
    EXPECT_FALSE(handed.Window.isVisible());
    EXPECT_TRUE(GlobalHotkeyService::IsHidden());

    GlobalHotkeyService::HandleHotKey(0);
    ProcessPostedWork();
    EXPECT_TRUE(handed.Window.isVisible());
    EXPECT_FALSE(GlobalHotkeyService::IsHidden());
}
