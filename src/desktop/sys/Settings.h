#pragma once

#include "desktop/sys/Color.h"
#include "desktop/sys/FontLookup.h"
#include "desktop/sys/HotkeyTriple.h"
#include "desktop/sys/Theme.h"

#include <QFont>
#include <QLatin1StringView>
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

    // The keys of the user's own colours: an override for each of the theme's five colours and
    // the two ends of the custom title-bar gradient.
    static constexpr QLatin1StringView CustomBackgroundKey{"CustomBackground"};
    static constexpr QLatin1StringView CustomTextKey{"CustomText"};
    static constexpr QLatin1StringView CustomCaretKey{"CustomCaret"};
    static constexpr QLatin1StringView CustomSelectionKey{"CustomSelection"};
    static constexpr QLatin1StringView CustomLineHighlightKey{"CustomLineHighlight"};
    static constexpr QLatin1StringView CustomTitleBarStartKey{"CustomTitleBarStart"};
    static constexpr QLatin1StringView CustomTitleBarEndKey{"CustomTitleBarEnd"};

    // The colour stored under key, or none when absent or unreadable.
    static std::optional<Color> LoadColor(const QString& key);
    // None removes the key; a colour without stored components leaves the key as it was.
    static void SaveColor(const std::optional<Color>& color, const QString& key);

    // The five saved colour overrides, each as LoadColor reads it.
    static ColorOverrides LoadColorOverrides();
    // Removes the five colour overrides, so that the theme's own colours show.
    static void ClearColorOverrides();
};

} // namespace Vellumory::Desktop::Sys
