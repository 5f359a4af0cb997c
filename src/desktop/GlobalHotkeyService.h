#pragma once

// The system-wide shortcut that brings the note window forward from anywhere and puts it away
// again, handing the focus back to the application that had it before. A static service: one
// state for the whole process, touched only on the main thread.

#include "platform/RunningApplication.h"

#include <QPointer>
#include <QWidget>
#include <optional>

namespace Vellumory::Desktop {

class GlobalHotkeyService
{
public:
    GlobalHotkeyService() = delete;

    // Once per process: listens for the shortcut, takes the saved one and starts following which
    // application becomes active. Later calls do nothing.
    static void Register();
    // Gives back the registered shortcut, if any, and takes the given one (Mac key code, Carbon
    // modifier mask).
    static void Reregister(quint32 keyCode, quint32 modifiers);
    // A press of the shortcut: the toggle runs on a later turn of the main event loop. The
    // timestamp is the press's X server time.
    static void HandleHotKey(quint32 timestamp);

    // Brings the note window back: activates the application, unhides it and puts the window in
    // front with the focus.
    static void ShowWindow();
    // Puts the note window away and gives the focus to the previous application, or else to the
    // first regular other one.
    static void HideApp(quint32 timestamp = 0);

    // The note window was put away by the shortcut and not shown through ShowWindow since.
    static bool IsHidden() { return isHidden_; }

    // The note window; the service shows and hides nothing while it is unset.
    static QWidget* Window() { return window_; }
    static void SetWindow(QWidget* window) { window_ = window; }

    // The application that gets the focus back on hide.
    static std::optional<Platform::RunningApplication> PreviousApp() { return previousApp_; }
    static void SetPreviousApp(const std::optional<Platform::RunningApplication>& application)
    {
        previousApp_ = application;
    }

private:
    static void Toggle(quint32 timestamp);
    static void OnDidActivateApplication(const Platform::RunningApplication& application);

    static inline bool isRegistered_ = false;
    static inline bool isHidden_ = false;
    static inline std::optional<Platform::RunningApplication> previousApp_;
    static inline QPointer<QWidget> window_;
};

} // namespace Vellumory::Desktop
