/*
 * Owns the title bar's reminder bell and its dialogs. The constructor builds the bell in a
 * container. AttachToWindow hands the container to the window's trailing slot and hooks
 * RefreshState to the notification service and to application activation. A bell click opens the
 * manage dialog when a reminder is saved, else the set dialog, whose preset buttons and picker
 * yield a time. A future time replaces any pending reminder, is saved and is confirmed in a
 * popover. RefreshState redraws the bell from the saved reminder and keeps one timer set for its
 * time.
 */
#include "desktop/ui/TitleBarReminderController.h"

#include "desktop/sys/NotificationService.h"
#include "desktop/sys/ReminderClock.h"
#include "desktop/sys/SystemFontLookup.h"
#include "desktop/ui/ReminderBellButton.h"
#include "desktop/ui/ReminderBellModel.h"
#include "desktop/ui/SmallLabel.h"
#include "platform/Application.h"
#include "platform/Defaults.h"
#include "platform/Frame.h"
#include "platform/ModalAlert.h"
#include "platform/OneShotTimer.h"
#include "platform/Popover.h"
#include "platform/TitledWindow.h"
#include "platform/ToolTipDelayStyle.h"

#include <QDateTimeEdit>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

namespace Vellumory::Desktop::UI {

using Platform::ModalAlert;
using Sys::NotificationService;
using Sys::ReminderClock;

namespace {

// The tool-tip delay written at every launch, in milliseconds.
constexpr qint64 kToolTipDelay = 1500;
// The confirmation closes itself after this many seconds.
constexpr double kPopoverSeconds = 3;

// Places child at a frame given with the origin at the bottom left of its parent.
void Place(QWidget* child, const QRectF& frame)
{
    // The child must have a parent. Its frame's bottom-left origin is flipped using the parent's
    // current height, so the parent is sized before its children are placed.
    child->setGeometry(Platform::Frame::ToTopLeft(frame, child->parentWidget()->height()).toRect());
}

} // namespace

TitleBarReminderController::TitleBarReminderController()
{
    // Written on each construction, so the stored delay goes back to 1500 ms however it was
    // changed.
    Platform::Defaults::Standard().SetInteger(Platform::ToolTipDelayStyle::DelayKey, kToolTipDelay);

    AccessoryController = new QWidget;
    AccessoryController->setObjectName(QStringLiteral("ReminderAccessory"));
    // Sized before the bell is placed, since Place flips the bell's frame against this height.
    AccessoryController->setFixedSize(ReminderBellModel::BellContainerFrame.size().toSize());

    BellButton = new ReminderBellButton(AccessoryController);
    BellButton->setObjectName(QStringLiteral("ReminderBell"));
    // Parented to the button so the style is deleted with it.
    auto* style = new Platform::ToolTipDelayStyle;
    style->setParent(BellButton);
    BellButton->setStyle(style);
    Place(BellButton, ReminderBellModel::BellFrame);
    BellButton->setToolTip(QStringLiteral("Set reminder"));
    connect(BellButton, &QAbstractButton::clicked, this,
            &TitleBarReminderController::OnBellClicked);
}

TitleBarReminderController::~TitleBarReminderController()
{
    // The timer's action calls RefreshState on this object, so the timer is invalidated before the
    // controller goes.
    if (RefreshTimer)
        RefreshTimer->Invalidate();
    // Once attached, the title bar owns the bell's container.
    if (AccessoryController && !AccessoryController->parent())
        delete AccessoryController.data();
}

void TitleBarReminderController::AttachToWindow(Platform::TitledWindow* window)
{
    window_ = window;
    window->SetTrailingAccessory(AccessoryController);
    // A single static hook: assigning it replaces any callback set before.
    NotificationService::ReminderStateChanged = [this] { RefreshState(); };
    connect(&Platform::Application::Instance(), &Platform::Application::DidBecomeActive, this,
            &TitleBarReminderController::RefreshState);
    // Shows the saved reminder right away instead of waiting for the first change or activation.
    RefreshState();
}

void TitleBarReminderController::OnBellClicked()
{
    if (const std::optional<QDateTime> when = NotificationService::LoadReminder())
        ShowActiveReminderDialog(*when);
    else
        ShowSetReminderDialog();
}

QPushButton* TitleBarReminderController::MakePreset(const QString& title, qint64 offset,
                                                    const QRectF& frame, QWidget* parent)
{
    auto* button = new QPushButton(title, parent);
    button->setObjectName(title);
    button->setFont(Sys::SystemFontLookup::SmallSystemFont());
    // Not auto-default, so a focused preset does not become the dialog's default button.
    button->setAutoDefault(false);
    Place(button, frame);
    connect(button, &QPushButton::clicked, this, [this, offset] {
        // The time is taken when the button is clicked, not when the dialog was built.
        chosenPresetTime_ = ReminderBellModel::PresetTime(ReminderClock::Now(), offset);
        // Ends RunModal. The dialog's response is then ignored because chosenPresetTime_ is
        // checked first.
        ModalAlert::StopModal();
    });
    return button;
}

void TitleBarReminderController::ShowSetReminderDialog()
{
    // Cleared so that a preset picked in an earlier run cannot stand in for this one.
    chosenPresetTime_.reset();
    const QLocale locale;
    // One reading of the clock serves as both the picker's minimum and the base of its starting
    // time.
    const QDateTime built = ReminderClock::Now();

    auto* accessory = new QWidget;
    accessory->setFixedSize(ReminderBellModel::SetDialogAccessoryFrame.size().toSize());
    auto* picker = new QDateTimeEdit(accessory);
    picker->setObjectName(QStringLiteral("ReminderDatePicker"));
    picker->setCalendarPopup(false);
    picker->setDisplayFormat(ReminderBellModel::PickerFormat(locale));
    picker->setMinimumDateTime(built);
    // The picker starts PickerLead seconds after the build time.
    picker->setDateTime(ReminderClock::AddSeconds(built, ReminderBellModel::PickerLead));
    Place(picker, ReminderBellModel::DatePickerFrame);
    Place(SmallLabel::Make(QStringLiteral("Presets"), accessory),
          ReminderBellModel::PresetsLabelFrame);
    for (const ReminderBellModel::Preset& preset : ReminderBellModel::Presets)
        MakePreset(QString::fromUtf8(preset.Title), preset.OffsetSeconds, preset.Frame, accessory);
    Place(SmallLabel::Make(QStringLiteral("Custom time"), accessory),
          ReminderBellModel::CustomTimeLabelFrame);

    ModalAlert dialog(window_);
    dialog.SetInformativeText(QStringLiteral("Choose when you'd like to be reminded:"));
    dialog.SetAccessoryView(accessory);
    dialog.AddButtonWithTitle(QStringLiteral("Set Reminder"));
    dialog.AddButtonWithTitle(QStringLiteral("Cancel"));
    const int response = dialog.RunModal();

    QDateTime when;
    // A preset wins over the button pressed. Otherwise only Set Reminder takes the picker's value,
    // and Cancel or any other end returns with nothing changed.
    if (chosenPresetTime_)
        when = *chosenPresetTime_;
    else if (response == ModalAlert::FirstButtonReturn)
        when = ReminderClock::WholeMinute(picker->dateTime());
    else
        return;

    // Checked against a fresh Now because time passes while the dialog is open, so a time that was
    // valid when the dialog was built can be past by now. A time equal to now also fails.
    if (!ReminderClock::IsEarlier(ReminderClock::Now(), when)) {
        ModalAlert warning(window_);
        warning.SetMessageText(QStringLiteral("Please select a future time."));
        warning.SetAlertStyle(ModalAlert::Warning);
        warning.AddButtonWithTitle(QStringLiteral("OK"));
        warning.RunModal();
        return;
    }

    const QString text = NoteTextProvider ? NoteTextProvider() : QString();
    // The pending reminder is cancelled and its saved copy cleared before the new one is scheduled
    // and saved, so the old one neither fires nor shows on the bell.
    NotificationService::CancelReminder();
    NotificationService::ClearSavedReminder();
    NotificationService::ScheduleReminder(text, when);
    NotificationService::SaveReminder(when);
    // Refreshed before the popover, so the bell already shows the new reminder when the popover
    // points at it.
    RefreshState();
    ShowConfirmationPopover(when);
}

void TitleBarReminderController::ShowConfirmationPopover(const QDateTime& when)
{
    // The wording and frames come from the model, which is given the reminder time, today's date
    // and the locale.
    const ReminderBellModel::Confirmation confirmation =
        ReminderBellModel::ConfirmationFor(when, ReminderClock::Now().date(), QLocale());
    auto* content = new QWidget;
    content->setFixedSize(confirmation.ContentFrame.size().toSize());
    auto* label = new QLabel(confirmation.Text, content);
    label->setObjectName(QStringLiteral("ConfirmationLabel"));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    Place(label, confirmation.LabelFrame);

    auto* popover = new Platform::Popover(content);
    // Anchored to the bell's whole rectangle.
    popover->ShowRelativeToRect(BellButton->rect(), BellButton);
    // The timer's action alone holds the popover; one the user closed already stays closed.
    Platform::OneShotTimer::Schedule(kPopoverSeconds, [popover = QPointer(popover)] {
        // The guarded pointer is null once the popover object is destroyed, so the late action
        // then does nothing.
        if (popover)
            popover->close();
    });
}

void TitleBarReminderController::ShowActiveReminderDialog(const QDateTime& when)
{
    ModalAlert dialog(window_);
    dialog.SetInformativeText(ReminderBellModel::ManageText(when, QLocale()));
    dialog.AddButtonWithTitle(QStringLiteral("Change..."));
    dialog.AddButtonWithTitle(QStringLiteral("Clear reminder"));
    dialog.AddButtonWithTitle(QStringLiteral("Close"));
    const int response = dialog.RunModal();
    // Only Change... (the first button) and Clear reminder (the second) go on; Close or any other
    // response leaves the reminder as it is.
    if (response != ModalAlert::FirstButtonReturn && response != ModalAlert::FirstButtonReturn + 1)
        return;
    // Change... also clears the reminder first, so cancelling the set dialog that follows leaves
    // no reminder.
    NotificationService::CancelReminder();
    NotificationService::ClearSavedReminder();
    RefreshState();
    if (response == ModalAlert::FirstButtonReturn)
        ShowSetReminderDialog();
}

void TitleBarReminderController::RefreshState()
{
    const std::optional<QDateTime> reminder = NotificationService::LoadReminder();
    const ReminderBellModel::Look look = ReminderBellModel::BellLook(reminder, QLocale());
    BellButton->SetLook(look.BellSymbol, look.BellTint);
    BellButton->setToolTip(look.ToolTip);
    // Any earlier timer is dropped, so at most one refresh is pending.
    if (RefreshTimer) {
        RefreshTimer->Invalidate();
        RefreshTimer.reset();
    }
    // A saved reminder gets a timer for the seconds left until its time; with none, no timer runs.
    if (reminder)
        RefreshTimer = Platform::OneShotTimer::Schedule(
            ReminderClock::SecondsBetween(ReminderClock::Now(), *reminder),
            [this] { RefreshState(); });
}

} // namespace Vellumory::Desktop::UI
