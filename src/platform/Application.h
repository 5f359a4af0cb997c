#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

namespace Vellumory::Platform {

// The running application as the desktop sees it: whether it is active (one of its windows has
// the focus) or hidden (its windows withdrawn by Hide), activation, and the notices of becoming
// active. Main thread only.
class Application : public QObject
{
    Q_OBJECT
public:
    static Application& Instance();

    bool IsActive() const;
    bool IsHidden() const;

    // Brings the application forward: raises and activates its active or first visible window.
    // The timestamp is that of the input event that asked for it (0 when there is none).
    void Activate(quint32 timestamp = 0);
    // Withdraws every visible top-level window and remembers them for Unhide.
    void Hide();
    // Shows again the windows that Hide withdrew.
    void Unhide();

Q_SIGNALS:
    void WillBecomeActive();
    void DidBecomeActive();

private:
    explicit Application(QObject* parent = nullptr);

    bool hidden_ = false;
    std::vector<QPointer<QWidget>> hiddenWindows_;
};

} // namespace Vellumory::Platform
