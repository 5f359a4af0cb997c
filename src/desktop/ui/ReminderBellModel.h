#pragma once

// The logic of the reminder bell and its dialogs, kept apart from the widgets: the bell's two
// looks, the presets of the set dialog with their frames, the times they set, the time texts in
// the user's locale and the two forms of the confirmation. Frames are in points with the origin
// at the bottom left of their container.

#include <QDateTime>
#include <QLocale>
#include <QRectF>
#include <QString>
#include <array>
#include <optional>

namespace Vellumory::Desktop::UI {

class ReminderBellModel
{
public:
    ReminderBellModel() = delete;

    // The bell in its container, which the title bar's trailing accessory holds.
    static constexpr QRectF BellFrame{4, 0, 32, 28};
    static constexpr QRectF BellContainerFrame{0, 0, 38, 22};

    // The set dialog's accessory view and what it holds besides the presets.
    static constexpr QRectF SetDialogAccessoryFrame{0, 0, 300, 172};
    static constexpr QRectF PresetsLabelFrame{0, 158, 300, 14};
    static constexpr QRectF CustomTimeLabelFrame{0, 36, 300, 14};
    static constexpr QRectF DatePickerFrame{0, 8, 300, 26};
    // The picker starts this many seconds after the dialog is built.
    static constexpr qint64 PickerLead = 60;

    struct Preset
    {
        const char* Title;
        // Added to the local wall-clock reading at the click.
        qint64 OffsetSeconds;
        QRectF Frame;
    };
    static const std::array<Preset, 10> Presets;

    // What a preset clicked at now sets: now plus the offset, cut to the whole minute.
    static QDateTime PresetTime(const QDateTime& now, qint64 offsetSeconds);

    enum class Symbol
    {
        Bell,
        BellFill,
    };
    enum class Tint
    {
        SecondaryLabel,
        SystemYellow,
    };
    struct Look
    {
        Symbol BellSymbol;
        Tint BellTint;
        QString ToolTip;
    };
    // The bell without a reminder, or with one pending at reminder.
    static Look BellLook(const std::optional<QDateTime>& reminder, const QLocale& locale);

    // The locale's short date form, with the year written in full.
    static QString ShortDate(const QDateTime& time, const QLocale& locale);
    // The locale's short time form, without seconds.
    static QString ShortTime(const QDateTime& time, const QLocale& locale);
    // The short date form, a space and the short time form.
    static QString GeneralShort(const QDateTime& time, const QLocale& locale);
    // The date picker's display format: the short date and time forms, without seconds.
    static QString PickerFormat(const QLocale& locale);

    // The manage dialog's informative text.
    static QString ManageText(const QDateTime& when, const QLocale& locale);

    // The confirmation of a reminder just set for when: two lines when when is on today's date,
    // else three.
    struct Confirmation
    {
        QString Text;
        QRectF LabelFrame;
        QRectF ContentFrame;
    };
    static Confirmation ConfirmationFor(const QDateTime& when, const QDate& today,
                                        const QLocale& locale);
};

} // namespace Vellumory::Desktop::UI
