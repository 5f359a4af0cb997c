#include "desktop/ui/HotkeyRecorderButton.h"

#include "platform/HotKeys.h"
#include "platform/MainThread.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

namespace Vellumory::Desktop::UI {

using Platform::EventMonitor;

HotkeyRecorderButton::HotkeyRecorderButton(QWidget* parent) : QPushButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // The mouse never clicks the button (a press starts or cancels recording at once); Space on
    // the focused button starts recording as a click would.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (!IsRecording())
            StartRecording();
    });
}

HotkeyRecorderButton::~HotkeyRecorderButton()
{
    if (IsRecording())
        StopRecording(false);
}

void HotkeyRecorderButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QPushButton::mousePressEvent(event);
        return;
    }
    event->accept();
    MouseDown();
}

void HotkeyRecorderButton::keyPressEvent(QKeyEvent* event)
{
    if (!ModifierKey(*event))
        QPushButton::keyPressEvent(event);
}

void HotkeyRecorderButton::keyReleaseEvent(QKeyEvent* event)
{
    if (!ModifierKey(*event))
        QPushButton::keyReleaseEvent(event);
}

bool HotkeyRecorderButton::ModifierKey(QKeyEvent& event)
{
    const Platform::MacKeyEvent key = Platform::MacKeyEventOf(event);
    if (!key.IsModifierKey || !FlagsChanged(key.ModifierFlags))
        return false;
    event.accept();
    return true;
}

void HotkeyRecorderButton::SetTitle(const QString& title)
{
    setText(title);
}

void HotkeyRecorderButton::MakeFirstResponder()
{
    setFocus(Qt::OtherFocusReason);
}

HotkeyRecorderButton::KeyMonitor HotkeyRecorderButton::AddKeyMonitor()
{
    // The registered shortcut is the system's until it reaches the application; while recording
    // it comes to the focused window like any other key, so it can be recorded again.
    Platform::HotKeys::Instance().SetPassToApplication(true);
    return EventMonitor::Add(
        EventMonitor::KeyDown, [button = QPointer(this)](QEvent& event, QWidget*) {
            return !button ||
                   button->HandleKeyEvent(Platform::MacKeyEventOf(static_cast<QKeyEvent&>(event)));
        });
}

void HotkeyRecorderButton::ScheduleStopSteps(std::optional<KeyMonitor> monitor)
{
    Platform::HotKeys::Instance().SetPassToApplication(false);
    QPointer<QWidget> content = parentWidget() ? window() : nullptr;
    Platform::PostToMainThread([monitor, content] {
        if (monitor)
            EventMonitor::Remove(*monitor);
        if (content)
            content->setFocus(Qt::OtherFocusReason);
    });
}

} // namespace Vellumory::Desktop::UI
