#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <vector>

namespace Vellumory::Platform {

// What the application answers and does at the moments the desktop tells it about. The
// application keeps a pointer to it and never owns it.
class ApplicationDelegate
{
public:
    virtual ~ApplicationDelegate() = default;

    virtual void DidFinishLaunching() = 0;
    // Runs before the process ends on every quit path; the application then quits.
    virtual void ApplicationShouldTerminate() = 0;
    virtual bool ApplicationShouldTerminateAfterLastWindowClosed() = 0;
    // A second launch of the program asked the running one to come forward.
    virtual bool ApplicationShouldHandleReopen(bool hasVisibleWindows) = 0;
    virtual void WillBecomeActive() = 0;
    virtual void DidBecomeActive() = 0;
};

// The running application as the desktop sees it: whether it is active (one of its windows has
// the focus) or hidden (its windows withdrawn by Hide), activation, and the one quit path that
// the Quit action, the last window closing, SIGTERM, SIGINT and the session's end all take.
// Main thread only.
class Application : public QObject
{
    Q_OBJECT
public:
    static Application& Instance();

    void SetDelegate(ApplicationDelegate* delegate);

    // Tells the delegate the launch has finished, then runs the event loop until Terminate.
    int Run();

    bool IsActive() const;
    bool IsHidden() const;

    // Brings the application forward: raises and activates its active or first visible window.
    // Qt stamps the request with the time of the last input event it saw, which is the one that
    // asked for it, so window managers that refuse stale requests let it through.
    void Activate();
    // Withdraws every visible top-level window and remembers them for Unhide.
    void Hide();
    // Shows again the windows that Hide withdrew.
    void Unhide();

    // Asks the delegate to finish its work and ends the event loop with the exit status set by
    // then (0 unless SetExitStatus said otherwise). Asks the delegate once; a later call ends
    // every event loop at once, also one the delegate still runs.
    void Terminate();
    // The status the process ends with, for a quit that could not finish its work.
    void SetExitStatus(int status);
    // A second launch asked for this one: the desktop's reopen.
    void Reopen();

Q_SIGNALS:
    // The application became active; the delegate has been told first.
    void DidBecomeActive();

private:
    explicit Application(QObject* parent = nullptr);
    void OnStateChanged(Qt::ApplicationState state);
    void OnLastWindowClosed();
    bool HasVisibleWindows() const;

    ApplicationDelegate* delegate_ = nullptr;
    bool hidden_ = false;
    bool terminating_ = false;
    int exitStatus_ = 0;
    Qt::ApplicationState lastState_ = Qt::ApplicationInactive;
    std::vector<QPointer<QWidget>> hiddenWindows_;
};

} // namespace Vellumory::Platform
