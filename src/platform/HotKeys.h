#pragma once

// The system-wide shortcut: a key combination taken for this application, whatever window has
// the focus, and the notice that it was pressed. Where the desktop offers no such grab (outside
// X11) it takes nothing and never reports a press.

#include <QObject>
#include <optional>

namespace Vellumory::Platform {

class HotKeys : public QObject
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

    // The one for this process: on X11 the X server's key grabs, elsewhere one that does nothing.
    static HotKeys& Instance();

    // Takes the shortcut in place of the one registered before, with every lock-key variant
    // (CapsLock, NumLock, ScrollLock), on the key at the position its key code names whatever
    // the keyboard layout types there. Variants that another client holds are left to it;
    // nothing reports them.
    void Register(quint32 keyCode, quint32 carbonModifiers);
    // Gives the registered shortcut back.
    void Unregister();
    // The shortcut asked for by the last Register, taken or not; none after Unregister.
    std::optional<Shortcut> Registered() const { return shortcut_; }
    // While on, a press of the shortcut made while a window of the application has the keyboard
    // focus reaches that window as an ordinary key press, as it would without the grab, and is
    // not reported; a press made while another application has the focus still is.
    void SetPassToApplication(bool pass) { passToApplication_ = pass; }

Q_SIGNALS:
    // The shortcut went down; timestamp is the window system's time of the key press. A key held
    // down reports once, also while it repeats.
    void Pressed(quint32 timestamp);

protected:
    explicit HotKeys(QObject* parent) : QObject(parent) {}

    bool PassesToApplication() const { return passToApplication_; }

private:
    // Takes the registered shortcut from the window system, and gives back what was taken.
    virtual void GrabShortcut() = 0;
    virtual void UngrabShortcut() = 0;

    std::optional<Shortcut> shortcut_;
    bool passToApplication_ = false;
};

} // namespace Vellumory::Platform
