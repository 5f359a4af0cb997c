/*
 * Wires the platform's hotkey and workspace signals to static handlers: a press posts Toggle to
 * the main thread, which asks HotkeyToggle whether to hide or show, then either hides the window
 * and activates another application or brings the window forward. Activations of other
 * applications are stored in previousApp_ so that hiding can give the focus back. Nothing reaches
 * these handlers until Register has connected them.
 */
#include "desktop/GlobalHotkeyService.h"

#include "desktop/HotkeyToggle.h"
#include "desktop/sys/Settings.h"
#include "platform/Application.h"
#include "platform/HotKeys.h"
#include "platform/MainThread.h"
#include "platform/Workspace.h"

#include <QCoreApplication>

namespace Vellumory::Desktop {

void GlobalHotkeyService::Register()
{
    // Without this flag a second call would connect the handlers again, and each press would run
    // Toggle twice.
    if (isRegistered_) {
        return;
    }
    Platform::HotKeys& hotKeys = Platform::HotKeys::Instance();
    QObject::connect(&hotKeys, &Platform::HotKeys::Pressed, &hotKeys, &HandleHotKey);
    const Sys::HotkeyTriple hotkey = Sys::Settings::Hotkey();
    Reregister(hotkey.KeyCode, hotkey.Modifiers);
    Platform::Workspace& workspace = Platform::Workspace::Instance();
    // From here on this handler fills previousApp_; before Register only SetPreviousApp can set
    // it.
    QObject::connect(&workspace, &Platform::Workspace::DidActivateApplication, &workspace,
                     &OnDidActivateApplication);
    isRegistered_ = true;
}

void GlobalHotkeyService::Reregister(quint32 keyCode, quint32 modifiers)
{
    // Registering gives back the shortcut registered before.
    Platform::HotKeys::Instance().Register(keyCode, modifiers);
}

void GlobalHotkeyService::HandleHotKey(quint32 timestamp)
{
    // The timestamp is captured by value, so the posted toggle runs later on the main thread,
    // where the service's state is kept.
    Platform::PostToMainThread([timestamp] { Toggle(timestamp); });
}

void GlobalHotkeyService::Toggle(quint32 timestamp)
{
    const Platform::Application& application = Platform::Application::Instance();
    // Example: window set, not hidden by the shortcut, application unhidden and active gives Hide;
    // the same with the application inactive gives Show.
    switch (HotkeyToggle::Decide(window_ != nullptr, isHidden_, application.IsHidden(),
                                 application.IsActive())) {
    case ToggleAction::None:
        break;
    case ToggleAction::Hide:
        HideApp(timestamp);
        break;
    case ToggleAction::Show:
        // The note comes to the desktop the user is looking at, not the user to the note: the
        // request goes out before the window is shown or activated, which on another desktop
        // would only mark it as wanting attention. A withdrawn window is mapped on the desktop
        // in view anyway.
        Platform::Workspace::Instance().ActivateOnCurrentDesktop(window_->winId(), timestamp);
        ShowWindow();
        break;
    }
}

void GlobalHotkeyService::HideApp(quint32 timestamp)
{
    if (!window_) {
        return;
    }
    // With this set, the next press decides Show even while the application still counts as
    // active.
    isHidden_ = true;
    window_->hide();
    Platform::Workspace& workspace = Platform::Workspace::Instance();
    // A copy, so the terminated flag is refreshed without changing previousApp_ itself.
    std::optional<Platform::RunningApplication> previous = previousApp_;
    if (previous) {
        // Checked now because the application may have quit since it was recorded; a terminated
        // one sends the focus to the first regular other application instead.
        previous->IsTerminated = workspace.IsTerminated(*previous);
    }
    const std::optional<Platform::RunningApplication> target = HotkeyToggle::ApplicationToActivate(
        previous, workspace.RunningApplications(), QCoreApplication::applicationPid());
    // With no live previous application and no regular other one, no application is activated.
    if (target) {
        workspace.Activate(*target, timestamp);
    }
}

void GlobalHotkeyService::ShowWindow()
{
    if (!window_) {
        return;
    }
    isHidden_ = false;
    Platform::Application& application = Platform::Application::Instance();
    application.Activate();
    if (application.IsHidden()) {
        application.Unhide();
    }
    // Only the minimized bit is cleared, so maximized or full-screen states stay as they were.
    window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void GlobalHotkeyService::OnDidActivateApplication(const Platform::RunningApplication& application)
{
    // Activations of this process are skipped, so previousApp_ keeps naming the application the
    // focus was taken from.
    if (application.ProcessIdentifier == QCoreApplication::applicationPid()) {
        return;
    }
    previousApp_ = application;
}

} // namespace Vellumory::Desktop
