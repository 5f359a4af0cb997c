#include "platform/Application.h"

#include "platform/Workspace.h"

#include <QApplication>
#include <QGuiApplication>
#include <QSessionManager>
#include <algorithm>

namespace Vellumory::Platform {

namespace {

// A shown window, dialog or tool window of the application.
bool IsVisibleWindow(const QWidget* widget)
{
    const auto type = widget->windowType();
    return widget->isVisible() && (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool);
}

QWidget* FirstVisibleWindow()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    const auto found = std::ranges::find_if(windows, IsVisibleWindow);
    return found == windows.end() ? nullptr : *found;
}

} // namespace

Application& Application::Instance()
{
    static Application* instance = new Application(qApp);
    return *instance;
}

Application::Application(QObject* parent) : QObject(parent)
{
    QApplication::setQuitOnLastWindowClosed(false);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &Application::OnStateChanged);
    connect(qApp, &QGuiApplication::lastWindowClosed, this, &Application::OnLastWindowClosed);
    connect(qApp, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager&) { Terminate(); });
}

void Application::SetDelegate(ApplicationDelegate* delegate)
{
    delegate_ = delegate;
}

int Application::Run()
{
    if (delegate_)
        delegate_->DidFinishLaunching();
    return QApplication::exec();
}

bool Application::IsActive() const
{
    if (QGuiApplication::applicationState() != Qt::ApplicationActive)
        return false;
    // Qt reports the application inactive only a moment after another window took the focus;
    // the window manager's active window tells at once.
    const std::optional<RunningApplication> frontmost =
        Workspace::Instance().FrontmostApplication();
    return !frontmost || frontmost->ProcessIdentifier == QCoreApplication::applicationPid();
}

bool Application::IsHidden() const
{
    return hidden_;
}

bool Application::HasVisibleWindows() const
{
    return FirstVisibleWindow() != nullptr;
}

void Application::Activate()
{
    QWidget* target = QApplication::activeWindow();
    if (!target)
        target = FirstVisibleWindow();
    if (!target)
        return;
    target->raise();
    target->activateWindow();
}

void Application::Hide()
{
    if (hidden_)
        return;
    hidden_ = true;
    hiddenWindows_.clear();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (IsVisibleWindow(widget)) {
            hiddenWindows_.emplace_back(widget);
            widget->hide();
        }
    }
}

void Application::Unhide()
{
    if (!hidden_)
        return;
    hidden_ = false;
    for (const auto& widget : hiddenWindows_) {
        if (widget)
            widget->show();
    }
    hiddenWindows_.clear();
}

void Application::Terminate()
{
    if (terminating_) {
        // Asked again while the delegate is still at it, in an alert that reports a failed save
        // say: what could be kept is kept by then, so every event loop ends, the alert's too.
        QCoreApplication::exit(exitStatus_);
        return;
    }
    terminating_ = true;
    if (delegate_)
        delegate_->ApplicationShouldTerminate();
    QCoreApplication::exit(exitStatus_);
}

void Application::SetExitStatus(int status)
{
    exitStatus_ = status;
}

void Application::Reopen()
{
    // Reopening a hidden application shows its windows again, as activating it from a dock does.
    Unhide();
    Activate();
    if (delegate_)
        delegate_->ApplicationShouldHandleReopen(HasVisibleWindows());
}

void Application::OnStateChanged(Qt::ApplicationState state)
{
    const bool becameActive = state == Qt::ApplicationActive && lastState_ != Qt::ApplicationActive;
    lastState_ = state;
    if (!becameActive)
        return;
    if (delegate_) {
        delegate_->WillBecomeActive();
        delegate_->DidBecomeActive();
    }
    Q_EMIT DidBecomeActive();
}

void Application::OnLastWindowClosed()
{
    if (delegate_ && delegate_->ApplicationShouldTerminateAfterLastWindowClosed())
        Terminate();
}

} // namespace Vellumory::Platform
