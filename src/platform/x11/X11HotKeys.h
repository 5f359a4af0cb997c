#pragma once

// The system-wide shortcut on X11: the key at the shortcut's position grabbed on the root window,
// with every lock-key variant, and its presses read from the X events Qt receives.

#include "platform/HotKeys.h"
#include "platform/x11/X11Connection.h"

#include <QAbstractNativeEventFilter>
#include <optional>
#include <utility>
#include <vector>

namespace Vellumory::Platform {

class X11HotKeys final : public HotKeys, public QAbstractNativeEventFilter
{
public:
    X11HotKeys(const X11Connection& x11, QObject* parent);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    struct Grab
    {
        xcb_keycode_t KeyCode;
        quint16 Modifiers;

        friend bool operator==(const Grab&, const Grab&) = default;
    };

    void GrabShortcut() override;
    void UngrabShortcut() override;
    // Takes the grabs for the keyboard map as it is now before giving back the ones it no longer
    // needs: the key stays at its position, but NumLock and ScrollLock may move to other
    // modifiers. A switch to another keyboard reports a new map at the very press that may be the
    // shortcut's, and a press arriving between giving back and taking again would be lost.
    void Regrab();
    void Ungrab(const std::vector<Grab>& grabs) const;
    bool IsGrabbedKey(xcb_keycode_t keyCode) const;
    // Readdresses a grabbed key press, and the release that ends it, to the application's focus
    // window when presses pass to the application; true when it did.
    bool PassToApplication(xcb_key_press_event_t& key, bool press);

    X11Connection x11_;
    quint8 xkbFirstEvent_ = 0;
    quint16 modifiers_ = 0;
    quint16 lockModifiers_ = 0;
    std::vector<Grab> grabs_;
    bool held_ = false;
    // The key and time of the last release of a grabbed key. The X server repeats a held key as
    // a release and a press that share the key and the time, so a press matching it is no new
    // press.
    std::optional<std::pair<xcb_keycode_t, xcb_timestamp_t>> lastRelease_;
    xcb_window_t passedTo_ = XCB_WINDOW_NONE;
};

} // namespace Vellumory::Platform
