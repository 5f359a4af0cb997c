/*
 * Holds the built-in theme table and paints a theme onto the note window. The table is built once
 * from packed 0xRRGGBB values, which the local helpers split into channel bytes for C, Ca or Lh.
 * Find and FindOrDefault search the table by name. Resolve merges a theme, the user's overrides
 * and an opacity into a Look, and SavedLook does the same from the settings. ApplyLook is the one
 * step that pushes a Look onto the editor, its scroll area and the window.
 */
#include "desktop/sys/ThemeService.h"

#include "desktop/sys/Settings.h"
#include "platform/ThinScroller.h"
#include "platform/TitledWindow.h"

#include <QAbstractScrollArea>
#include <QPalette>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <algorithm>
#include <array>

namespace Vellumory::Desktop::Sys {

namespace {

// Picks one byte out of a packed 0xRRGGBB value: shift 16 gives red, 8 green and 0 blue, so
// 0x123456 gives 0x12, 0x34 and 0x56.
std::uint8_t Channel(std::uint32_t rgb, int shift)
{
    return static_cast<std::uint8_t>((rgb >> shift) & 0xFF);
}

Color Rgb(std::uint32_t rgb)
{
    return ThemeService::C(Channel(rgb, 16), Channel(rgb, 8), Channel(rgb, 0));
}

Color Rgba(std::uint32_t rgb, float alpha)
{
    return ThemeService::Ca(Channel(rgb, 16), Channel(rgb, 8), Channel(rgb, 0), alpha);
}

// The same channel split as Rgb, but at the fixed line-highlight alpha 0.1 that Lh applies.
Color Highlight(std::uint32_t rgb)
{
    return ThemeService::Lh(Channel(rgb, 16), Channel(rgb, 8), Channel(rgb, 0));
}

// Most themes derive caret, selection and line highlight from one accent colour.
Theme Accented(const char* name, std::uint32_t background, std::uint32_t text, std::uint32_t accent,
               float selectionAlpha)
{
    // The caret always gets alpha 0.7 and the line highlight 0.1, so accented themes differ only
    // in the selection alpha; background and text stay opaque.
    return Theme{.Name = QString::fromUtf8(name),
                 .Background = Rgb(background),
                 .Text = Rgb(text),
                 .Caret = Rgba(accent, 0.7f),
                 .Selection = Rgba(accent, selectionAlpha),
                 .LineHighlight = Highlight(accent)};
}

using Table = std::array<Theme, 31>;

// The initializer must list exactly 31 themes, since std::array would fill any missing trailing
// element with a Theme whose name is empty. Default, Midnight and VelmOrange are spelled out
// because their roles do not all come from one accent.
Table BuildThemes()
{
    return Table{{
        {QStringLiteral("Default"), Color::SystemTextBackground(), Color::SystemText(),
         DefaultCaretColor, Rgba(0x0070CC, 0.35f), Highlight(0x808080)},
        Accented("Ayu Dark", 0x0D1017, 0xBFBDB6, 0xE6B450, 0.3f),
        Accented("Ayu Light", 0xFAFAFA, 0x575F66, 0x55B4D4, 0.25f),
        Accented("Catppuccin Latte", 0xEFF1F5, 0x4C4F69, 0x1E66F5, 0.25f),
        Accented("Catppuccin Mocha", 0x1E1E2E, 0xCDD6F4, 0x89B4FA, 0.3f),
        Accented("Cobalt2", 0x193549, 0xFFFFFF, 0xFFC600, 0.3f),
        Accented("Dracula", 0x282A36, 0xF8F8F2, 0xFF79C6, 0.25f),
        Accented("Everforest Dark", 0x2D353B, 0xD3C6AA, 0xA7C080, 0.3f),
        Accented("Forest", 0x1E2A1E, 0xA8CC8C, 0x50C850, 0.3f),
        Accented("GitHub Light", 0xFFFFFF, 0x24292F, 0x0366D6, 0.2f),
        Accented("Gruvbox Dark", 0x282828, 0xEBDBB2, 0xD79921, 0.3f),
        Accented("Gruvbox Light", 0xFBF1C7, 0x3C3836, 0xD79921, 0.25f),
        Accented("Material Dark", 0x263238, 0xEEFFFF, 0x80CBC4, 0.25f),
        Accented("Material Light", 0xFAFAFA, 0x546E7A, 0x00ACC1, 0.2f),
        {QStringLiteral("Midnight"), Rgb(0x0D0D0D), Rgb(0xE0E0E0), Rgba(0xB4B4B4, 0.7f),
         Rgba(0x5078DC, 0.35f), Highlight(0xB4B4B4)},
        Accented("Monokai", 0x272822, 0xF8F8F2, 0xE6DB74, 0.25f),
        Accented("Night Owl", 0x011627, 0xD6DEEB, 0x528BFF, 0.35f),
        Accented("Nord", 0x2E3440, 0xECEFF4, 0x81A1C1, 0.35f),
        Accented("Ocean", 0x1A2332, 0xB8D4E8, 0x64C8F0, 0.3f),
        Accented("One Dark", 0x282C34, 0xABB2BF, 0x61AFEF, 0.3f),
        Accented("Palenight", 0x292D3E, 0xA6ACCD, 0x82AAFF, 0.3f),
        Accented("Paper", 0xF2ECD8, 0x4D3B2B, 0xA0522D, 0.2f),
        Accented("Rose Pine", 0x191724, 0xE0DEF4, 0xC4A7E7, 0.3f),
        Accented("Soft Era", 0xF9F5F1, 0x5C5142, 0xB8956A, 0.2f),
        Accented("Solarized Dark", 0x002B36, 0x839496, 0x2AA198, 0.3f),
        Accented("Solarized Light", 0xFDF6E3, 0x657B83, 0x2AA198, 0.25f),
        Accented("Sunset", 0x2D1B00, 0xFFD0A0, 0xFF8C28, 0.3f),
        Accented("Tokyo Night", 0x1A1B26, 0xA9B1D6, 0x7DCFFF, 0.25f),
        Accented("Tomorrow Night", 0x1D1F21, 0xC5C8C6, 0x81A2BE, 0.3f),
        {QStringLiteral("VelmOrange"), Rgb(0x252F3F), Rgb(0xF4914C), Rgba(0xBE1962, 0.7f),
         Rgba(0xBE1962, 0.35f), Highlight(0xF4914C)},
        Accented("Zenburn", 0x3F3F3F, 0xDCDCCC, 0xF0DFAF, 0.25f),
    }};
}

void SetRoleColor(QWidget& widget, QPalette::ColorRole role, const QColor& color)
{
    // The palette is copied, changed in the one role for every colour group and set back, so the
    // widget's other roles keep their colours.
    QPalette palette = widget.palette();
    palette.setColor(role, color);
    widget.setPalette(palette);
}

} // namespace

std::span<const Theme> ThemeService::Themes()
{
    // Built on the first call only; the static table outlives every span handed out, so the span
    // and the pointers from Find stay valid.
    static const Table themes = BuildThemes();
    return themes;
}

const Theme* ThemeService::Find(const QString& name)
{
    const auto themes = Themes();
    // The Name projection compares with QString equality, so the first exact match wins.
    const auto it = std::ranges::find(themes, name, &Theme::Name);
    return it == themes.end() ? nullptr : &*it;
}

const Theme& ThemeService::FindOrDefault(const QString& name)
{
    const Theme* theme = Find(name);
    // front is "Default", the table's first entry.
    return theme ? *theme : Themes().front();
}

Look ThemeService::Resolve(const Theme& theme, const ColorOverrides& overrides, float opacity)
{
    // Each role takes the override when one is present and the theme's colour otherwise; the
    // opacity passes through unchanged.
    return Look{.Background = overrides.Background.value_or(theme.Background),
                .Text = overrides.Text.value_or(theme.Text),
                .Caret = overrides.Caret.value_or(theme.Caret),
                .Selection = overrides.Selection.value_or(theme.Selection),
                .LineHighlight = overrides.LineHighlight.value_or(theme.LineHighlight),
                .Opacity = opacity};
}

Look ThemeService::SavedLook()
{
    return Resolve(FindOrDefault(Settings::ThemeName()), Settings::LoadColorOverrides(),
                   Settings::WindowOpacity());
}

void ThemeService::Apply(const Theme& theme, const ColorOverrides& overrides,
                         ThemedEditor& textView, QAbstractScrollArea& scrollView,
                         Platform::TitledWindow& window, float opacity)
{
    ApplyLook(Resolve(theme, overrides, opacity), textView, scrollView, window);
}

void ThemeService::ApplyLook(const Look& look, ThemedEditor& textView,
                             QAbstractScrollArea& scrollView, Platform::TitledWindow& window)
{
    textView.ShowLook(look);

    // Being a scroll area of its own, a plain-text view paints its viewport with the Base role.
    const QColor background = look.Background.ToQColor();
    // Only the Base role changes; the scroll view's other roles stay as they were.
    SetRoleColor(scrollView, QPalette::Base, background);
    Platform::ThinScroller::Apply(*scrollView.verticalScrollBar(), look.Text.ToQColor());

    window.SetBackgroundColor(background);
    // An opacity of 0.99 or more counts as opaque, so 0.995 gives an opaque window and 0.98 a
    // translucent one.
    window.SetOpaque(look.Opacity >= 0.99f);
    window.SetOpacity(look.Opacity);
}

void ThemeService::ApplyLineSpacing(QPlainTextEdit& textView, float spacing)
{
    // Spacing goes only through the ThemedEditor interface; a QPlainTextEdit that does not
    // implement it keeps its spacing.
    if (auto* editor = dynamic_cast<ThemedEditor*>(&textView)) {
        editor->ShowLineSpacing(spacing);
    }
    textView.viewport()->update();
}

Color ThemeService::C(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return Ca(red, green, blue, 1.0f);
}

Color ThemeService::Ca(std::uint8_t red, std::uint8_t green, std::uint8_t blue, float alpha)
{
    // Dividing each byte by 255 maps 0 to 0.0 and 255 to 1.0; 128 gives about 0.502.
    return Color::Rgba(float(red) / 255.0f, float(green) / 255.0f, float(blue) / 255.0f, alpha);
}

Color ThemeService::Lh(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return Ca(red, green, blue, 0.1f);
}

} // namespace Vellumory::Desktop::Sys
