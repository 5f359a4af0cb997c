#pragma once

// The reminder bell at the trailing end of the note window's title bar and everything the user
// does with the reminder: the set dialog with its presets and date-and-time picker, the manage
// dialog, the warning about a time that is not in the future and the confirmation popover. The
// bell always shows the saved reminder: it is refreshed after every change made here, at the
// reminder's time, whenever the application becomes active and whenever the notification
// delegate reports a reminder presented or clicked. Main thread only.

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QPushButton;
class QWidget;

namespace Vellumory::Platform {
class OneShotTimer;
class TitledWindow;
} // namespace Vellumory::Platform

namespace Vellumory::Desktop::UI {

class ReminderBellButton;

class TitleBarReminderController : public QObject
{
    Q_OBJECT
public:
    // Builds the bell in its container and sets the tool-tip delay.
    TitleBarReminderController();
    ~TitleBarReminderController() override;

    // Puts the bell into the window's title bar and starts keeping it current. Called once.
    void AttachToWindow(Platform::TitledWindow* window);

    void OnBellClicked();
    void ShowSetReminderDialog();
    void ShowActiveReminderDialog(const QDateTime& when);
    void ShowConfirmationPopover(const QDateTime& when);
    void RefreshState();

    // A preset button at frame in parent; a click takes now plus offset seconds, cut to the whole
    // minute, as the chosen time and ends the running dialog.
    QPushButton* MakePreset(const QString& title, qint64 offset, const QRectF& frame,
                            QWidget* parent);

    // Yields the note's whole text; unset, reminders carry an empty body.
    std::function<QString()> NoteTextProvider;

    ReminderBellButton* BellButton = nullptr;
    // The bell's container, which the title bar's trailing accessory slot holds.
    QPointer<QWidget> AccessoryController;
    // Fires at the pending reminder's time and refreshes the bell.
    std::shared_ptr<Platform::OneShotTimer> RefreshTimer;

private:
    QPointer<Platform::TitledWindow> window_;
    // The preset time chosen while the set dialog runs.
    std::optional<QDateTime> chosenPresetTime_;
};

} // namespace Vellumory::Desktop::UI
