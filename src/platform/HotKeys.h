#pragma once

// The system-wide shortcut on X11: a key combination taken on the root window for this
// application, whatever window has the focus, and the notice that it was pressed. Outside X11
// it takes nothing and never reports a press.

#include "platform/X11Connection.h"

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <optional>
#include <utility>
#include <vector>

namespace Vellumory::Platform {

class HotKeys : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    // A shortcut as the application stores it: Mac virtual key code and Carbon modifier mask.
    struct Shortcut
    {
        quint32 KeyCode = 0;
        quint32 Modifiers = 0;

        friend bool operator==(const Shortcut&, const Shortcut&) = default;
    };

    static HotKeys& Instance();

    // Takes the shortcut in place of the one registered before, with every lock-key variant
    // (CapsLock, NumLock, ScrollLock) and on every key that carries its symbol. Variants that
    // another client holds are left to it; nothing reports them.
    void Register(quint32 keyCode, quint32 carbonModifiers);
    // Gives the registered shortcut back.
    void Unregister();
    // The shortcut asked for by the last Register, taken or not; none after Unregister.
    std::optional<Shortcut> Registered() const { return shortcut_; }
    // While on, a press of the shortcut made while a window of the application has the keyboard
    // focus reaches that window as an ordinary key press, as it would without the grab, and is
    // not reported; a press made while another application has the focus still is.
    void SetPassToApplication(bool pass) { passToApplication_ = pass; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

Q_SIGNALS:
    // The shortcut went down; timestamp is the X server time of the key press. A key held down
    // reports once, also while the X server repeats it.
    void Pressed(quint32 timestamp);

private:
    explicit HotKeys(QObject* parent);

    struct Grab
    {
        xcb_keycode_t KeyCode;
        quint16 Modifiers;

        friend bool operator==(const Grab&, const Grab&) = default;
    };

    void GrabShortcut();
    void UngrabShortcut();
    // Takes the grabs for the keyboard map as it is now before giving back the ones it no longer
    // needs. A switch to another keyboard reports a new map at the very press that may be the
    // shortcut's, and a press arriving between giving back and taking again would be lost.
    void Regrab();
    void Ungrab(const std::vector<Grab>& grabs) const;
    bool IsGrabbedKey(xcb_keycode_t keyCode) const;
    // Readdresses a grabbed key press, and the release that ends it, to the application's focus
    // window when presses pass to the application; true when it did.
    bool PassToApplication(xcb_key_press_event_t& key, bool press);

    std::optional<X11Connection> x11_;
    quint8 xkbFirstEvent_ = 0;
    std::optional<Shortcut> shortcut_;
    quint16 modifiers_ = 0;
    quint16 lockModifiers_ = 0;
    std::vector<Grab> grabs_;
    bool held_ = false;
    // The key and time of the last release of a grabbed key. The X server repeats a held key as
    // a release and a press that share the key and the time, so a press matching it is no new
    // press.
    std::optional<std::pair<xcb_keycode_t, xcb_timestamp_t>> lastRelease_;
    bool passToApplication_ = false;
    xcb_window_t passedTo_ = XCB_WINDOW_NONE;
};

} // namespace Vellumory::Platform
