#pragma once

// The other applications on the desktop: which one is frontmost, which are running, bringing one
// to the front, and the notice that another one became active. An application is a process id
// with the windows that name it. Where the desktop does not tell (outside X11) there are none and
// nothing is reported.

#include "platform/RunningApplication.h"

#include <QObject>
#include <optional>
#include <qwindowdefs.h>
#include <vector>

namespace Vellumory::Platform {

class Workspace : public QObject
{
    Q_OBJECT
public:
    // The one for this process: on X11 the window manager's view, elsewhere an empty desktop.
    static Workspace& Instance();

    // The application of the active window, or none when no window of a known process is active.
    virtual std::optional<RunningApplication> FrontmostApplication() const = 0;
    // The running applications in the order their first window was managed, oldest first.
    virtual std::vector<RunningApplication> RunningApplications() const = 0;
    // An application has terminated once no managed window names it any more.
    bool IsTerminated(const RunningApplication& application) const;
    // Brings every ordinary, not minimised window of the application to the front, its topmost
    // last so that it ends up active. The timestamp is that of the input event that asked for it.
    virtual void Activate(const RunningApplication& application, quint32 timestamp) = 0;
    // Asks the window manager to minimise every ordinary window of the other applications, the
    // nearest an X11 desktop comes to hiding them.
    virtual void MinimizeOtherApplications() = 0;
    // Moves a shown window of this application to the desktop in view, unless it shows on every
    // desktop, and brings it to the front with the focus there. The timestamp is that of the
    // input event by which the user asked for it.
    virtual void ActivateOnCurrentDesktop(WId window, quint32 timestamp) = 0;

Q_SIGNALS:
    // Another application than the one before became active.
    void DidActivateApplication(const Vellumory::Platform::RunningApplication& application);

protected:
    explicit Workspace(QObject* parent) : QObject(parent) {}
};

} // namespace Vellumory::Platform
