#pragma once

// The button in the preferences window that shows the global shortcut and records a new one: a
// click starts recording, the next key with Ctrl or Super becomes the shortcut, Escape or a
// second click cancels. It stores and registers nothing itself; its owner does that when told.

#include "desktop/ui/HotkeyRecorder.h"

#include <QPushButton>

namespace Vellumory::Desktop::UI {

class HotkeyRecorderButton : public QPushButton, public HotkeyRecorder
{
    Q_OBJECT
public:
    explicit HotkeyRecorderButton(QWidget* parent = nullptr);
    ~HotkeyRecorderButton() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

    void SetTitle(const QString& title) override;
    void MakeFirstResponder() override;
    KeyMonitor AddKeyMonitor() override;
    void ScheduleStopSteps(std::optional<KeyMonitor> monitor) override;

private:
    // A modifier key went down or up: true when the recorder took the change.
    bool ModifierKey(QKeyEvent& event);
};

} // namespace Vellumory::Desktop::UI
