/*
 * Reads and writes the per-user preferences in the standard defaults store, one key per setting.
 * Each setter synchronizes after writing. The getters check what is stored and fall back to a
 * default when it is missing or unusable, so callers get a usable font, opacity, line spacing and
 * shortcut. Colours go through ColorText and the shortcut goes through ShortcutText.
 */
#include "desktop/sys/Settings.h"

#include "desktop/sys/ColorText.h"
#include "desktop/sys/ShortcutText.h"
#include "desktop/sys/SystemFontLookup.h"
#include "platform/Defaults.h"
#include "platform/MacKeys.h"

namespace Vellumory::Desktop::Sys {

namespace {

const QString EditorFontNameKey = QStringLiteral("EditorFontName");
const QString EditorFontSizeKey = QStringLiteral("EditorFontSize");
const QString CaretKey = QStringLiteral("Positions.Caret");
const QString ScrollKey = QStringLiteral("Positions.Scroll");
const QString ThemeNameKey = QStringLiteral("ThemeName");
const QString WindowOpacityKey = QStringLiteral("WindowOpacity");
const QString LineSpacingKey = QStringLiteral("LineSpacing");
const QString HighlightCurrentLineKey = QStringLiteral("HighlightCurrentLine");
const QString TitleBarGradientNameKey = QStringLiteral("TitleBarGradientName");
const QString GlobalHotkeyKey = QStringLiteral("GlobalHotkey");
const QString NoNotificationsKey = QStringLiteral("Update.NoNotifications");
const QString NextTimeToCheckUpdatesKey = QStringLiteral("Update.NextTimeToCheckUpdates");

const QString DefaultName = QStringLiteral("Default");
// The point size used when no positive size is stored, and always for the fallback fonts.
constexpr float DefaultFontSize = 18;

Platform::Defaults& Store()
{
    return Platform::Defaults::Standard();
}

void WriteString(const QString& key, const std::optional<QString>& value)
{
    // Every helper write is followed by Synchronize.
    Store().SetString(key, value);
    Store().Synchronize();
}

void WriteFloat(const QString& key, float value)
{
    Store().SetFloat(key, value);
    Store().Synchronize();
}

void WriteBool(const QString& key, bool value)
{
    Store().SetBool(key, value);
    Store().Synchronize();
}

} // namespace

// The shortcut returned when none is stored or the stored one is rejected.
const HotkeyTriple Settings::Defaults{45, 0x900, QStringLiteral("N")};

QFont Settings::Font()
{
    return Font(SystemFontLookup());
}

QFont Settings::Font(const FontLookup& fonts)
{
    const std::optional<QString> name = Store().String(EditorFontNameKey);
    const float stored = Store().Float(EditorFontSizeKey);
    // A not-a-number size is not above 0 either.
    const float size = stored > 0 ? stored : DefaultFontSize;
    // A blank or whitespace-only name skips straight to the fallbacks.
    if (name && !name->trimmed().isEmpty()) {
        if (std::optional<QFont> font = fonts.FontNamed(*name, size)) {
            return *font;
        }
    }
    // The fallback family and the system font both use the default size, so a stored size applies
    // only to the named font.
    if (std::optional<QFont> menlo = fonts.FontNamed(QStringLiteral("Menlo"), DefaultFontSize)) {
        return *menlo;
    }
    return fonts.SystemFont(DefaultFontSize);
}

void Settings::SaveFont(const QString& name, float size)
{
    // Name and size are both written before a single Synchronize.
    Store().SetString(EditorFontNameKey, name);
    Store().SetFloat(EditorFontSizeKey, size);
    Store().Synchronize();
}

qint32 Settings::CaretPosition()
{
    // A value beyond 32 bits keeps its low 32 bits, taken as signed.
    return static_cast<qint32>(static_cast<quint32>(Store().Integer(CaretKey)));
}

void Settings::SetCaretPosition(qint32 value)
{
    Store().SetInteger(CaretKey, value);
    Store().Synchronize();
}

float Settings::ScrollPosition()
{
    return Store().Float(ScrollKey);
}

void Settings::SetScrollPosition(float value)
{
    WriteFloat(ScrollKey, value);
}

bool Settings::NoUpdateReminders()
{
    return Store().Bool(NoNotificationsKey);
}

void Settings::SetNoUpdateReminders(bool value)
{
    WriteBool(NoNotificationsKey, value);
}

std::optional<QString> Settings::NextTimeToCheckUpdates()
{
    return Store().String(NextTimeToCheckUpdatesKey);
}

void Settings::SetNextTimeToCheckUpdates(const std::optional<QString>& value)
{
    WriteString(NextTimeToCheckUpdatesKey, value);
}

HotkeyTriple Settings::Hotkey()
{
    const std::optional<QString> text = Store().String(GlobalHotkeyKey);
    // A missing or empty text gives the default shortcut.
    if (!text || text->isEmpty()) {
        return Defaults;
    }
    // A shortcut without Command or Control would take a plain key away from every other
    // program on the desktop; only a hand-edited text can hold one. A key code that names no
    // key would take nothing.
    const std::optional<HotkeyTriple> hotkey = ShortcutText::Parse(*text);
    // A parse failure, a missing Command or Control modifier, or a key code with no key position
    // each fall back to Defaults.
    if (!hotkey ||
        (hotkey->Modifiers & (Platform::CarbonCmdKey | Platform::CarbonControlKey)) == 0 ||
        !Platform::KeyPositionOfMacKeyCode(hotkey->KeyCode)) {
        return Defaults;
    }
    return *hotkey;
}

void Settings::SetHotkey(const HotkeyTriple& value)
{
    WriteString(GlobalHotkeyKey, ShortcutText::Format(value));
}

QString Settings::ThemeName()
{
    // A missing name gives "Default"; the same applies to the title-bar gradient name.
    return Store().String(ThemeNameKey).value_or(DefaultName);
}

void Settings::SetThemeName(const QString& value)
{
    WriteString(ThemeNameKey, value);
}

float Settings::WindowOpacity()
{
    const float value = Store().Float(WindowOpacityKey);
    // A zero, negative or NaN value gives a fully opaque 1.
    return value > 0 ? value : 1;
}

void Settings::SetWindowOpacity(float value)
{
    WriteFloat(WindowOpacityKey, value);
}

float Settings::LineSpacing()
{
    const float value = Store().Float(LineSpacingKey);
    // A value below 1, or NaN, gives 1.
    return value >= 1 ? value : 1;
}

void Settings::SetLineSpacing(float value)
{
    WriteFloat(LineSpacingKey, value);
}

QString Settings::TitleBarGradientName()
{
    return Store().String(TitleBarGradientNameKey).value_or(DefaultName);
}

void Settings::SetTitleBarGradientName(const QString& value)
{
    WriteString(TitleBarGradientNameKey, value);
}

bool Settings::HighlightCurrentLine()
{
    return Store().Bool(HighlightCurrentLineKey);
}

void Settings::SetHighlightCurrentLine(bool value)
{
    WriteBool(HighlightCurrentLineKey, value);
}

std::optional<Color> Settings::LoadColor(const QString& key)
{
    const std::optional<QString> text = Store().String(key);
    // An empty text counts as no override, the same as a missing key.
    if (!text || text->isEmpty()) {
        return std::nullopt;
    }
    // An unreadable text also gives no override.
    return ColorText::Parse(*text);
}

void Settings::SaveColor(const std::optional<Color>& color, const QString& key)
{
    // No colour clears the override by removing its key.
    if (!color) {
        Store().Remove(key);
        Store().Synchronize();
        return;
    }
    // A system colour has no components to store; the key keeps what it held.
    if (const std::optional<QString> text = ColorText::Format(*color)) {
        WriteString(key, *text);
    }
}

ColorOverrides Settings::LoadColorOverrides()
{
    // Each role is loaded on its own; a missing or unreadable one stays none while the others keep
    // their values.
    return ColorOverrides{.Background = LoadColor(CustomBackgroundKey),
                          .Text = LoadColor(CustomTextKey),
                          .Caret = LoadColor(CustomCaretKey),
                          .Selection = LoadColor(CustomSelectionKey),
                          .LineHighlight = LoadColor(CustomLineHighlightKey)};
}

void Settings::ClearColorOverrides()
{
    // Removes all five override keys, each synchronized separately through SaveColor.
    for (const QLatin1StringView key : {CustomBackgroundKey, CustomTextKey, CustomCaretKey,
                                        CustomSelectionKey, CustomLineHighlightKey})
        SaveColor(std::nullopt, key);
}

} // namespace Vellumory::Desktop::Sys
