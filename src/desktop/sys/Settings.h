#pragma once

#include "desktop/sys/Color.h"
#include "desktop/sys/FontLookup.h"
#include "desktop/sys/HotkeyTriple.h"

#include <QFont>
#include <QString>
#include <optional>

namespace Vellumory::Desktop::Sys {

// The typed preferences store over the per-user defaults. Every getter reads the store afresh
// and turns absent or unreadable values into the application's defaults; every setter writes
// through at once and synchronises. Main thread only.
class Settings
{
public:
    // The default global shortcut: key code 45 (N) with Command and Option (0x900), label "N".
    static const HotkeyTriple Defaults;

    // The editor font: the stored family at the stored size (18 unless above 0), else "Menlo"
    // at 18, else the system font at 18.
    static QFont Font();
    // The same rule over the given fonts.
    static QFont Font(const FontLookup& fonts);
    static void SaveFont(const QString& name, float size);

    static qint32 CaretPosition();
    static void SetCaretPosition(qint32 value);

    static float ScrollPosition();
    static void SetScrollPosition(float value);

    static bool NoUpdateReminders();
    static void SetNoUpdateReminders(bool value);

    static std::optional<QString> NextTimeToCheckUpdates();
    static void SetNextTimeToCheckUpdates(const std::optional<QString>& value);

    static HotkeyTriple Hotkey();
    static void SetHotkey(const HotkeyTriple& value);

    static QString ThemeName();
    static void SetThemeName(const QString& value);

    static float WindowOpacity();
    static void SetWindowOpacity(float value);

    static float LineSpacing();
    static void SetLineSpacing(float value);

    static QString TitleBarGradientName();
    static void SetTitleBarGradientName(const QString& value);

    static bool HighlightCurrentLine();
    static void SetHighlightCurrentLine(bool value);

    // The colour stored under key, or none when absent or unreadable.
    static std::optional<Color> LoadColor(const QString& key);
    // None removes the key; a colour without stored components leaves the key as it was.
    static void SaveColor(const std::optional<Color>& color, const QString& key);
};

} // namespace Vellumory::Desktop::Sys
