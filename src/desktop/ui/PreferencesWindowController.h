#pragma once

// The small "Preferences" window: the global shortcut with its recorder, a link that resets the
// shortcut to the default, and the switch for notices of new releases. Each change is saved at
// once and a new shortcut registered at once; there is no OK or Cancel. The window is built
// once; closing it only hides it.

#include "desktop/sys/HotkeyTriple.h"
#include "platform/EventMonitor.h"
#include "platform/PanelWindow.h"

#include <QObject>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

namespace Vellumory::Desktop::UI {

class HotkeyRecorderButton;

class PreferencesWindowController : public QObject
{
public:
    // Takes a shortcut (Mac key code, Carbon modifier mask) as the system-wide one.
    using HotkeyRegistrar = std::function<void(quint32 keyCode, quint32 modifiers)>;

    // Each shortcut recorded or reset to is handed to registerHotkey.
    explicit PreferencesWindowController(HotkeyRegistrar registerHotkey);
    ~PreferencesWindowController() override;

    // Shows the window in front with the keyboard focus, centred the first time only, and
    // closes it on Escape while it is open.
    void ShowAndFocus();

    QWidget* Window() const { return window_.get(); }

    // The recorder in the window.
    HotkeyRecorderButton* Recorder = nullptr;

private:
    void HotkeyRecorded(quint32 keyCode, quint32 modifiers, const QString& label);
    void ResetHotkey();
    // The recorder's title, and the one it comes back to, for the shortcut.
    void ShowHotkey(const Sys::HotkeyTriple& hotkey);
    bool CloseOnEscape(QEvent& event, QWidget* window);
    void RemoveEscapeMonitor();

    HotkeyRegistrar registerHotkey_;
    // The 340 by 142 window with its controls.
    std::unique_ptr<Platform::PanelWindow> window_;
    std::optional<Platform::EventMonitor::Token> escapeMonitor_;
};

} // namespace Vellumory::Desktop::UI
