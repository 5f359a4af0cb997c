#pragma once

// The built-in colour themes: the table, lookup by name, and painting the note window with a
// theme (editor, its scroll view and the window) and with a line spacing.

#include "desktop/sys/Color.h"
#include "desktop/sys/Look.h"
#include "desktop/sys/Theme.h"
#include "desktop/sys/ThemedEditor.h"

#include <QString>
#include <cstdint>
#include <span>

class QAbstractScrollArea;
class QPlainTextEdit;

namespace Vellumory::Platform {
class TitledWindow;
}

namespace Vellumory::Desktop::Sys {

class ThemeService
{
public:
    // The 31 built-in themes in menu order; element 0, "Default", is the fallback.
    static std::span<const Theme> Themes();

    // The first theme whose name equals name exactly (case-sensitive, untrimmed), or null.
    static const Theme* Find(const QString& name);
    // The theme of that name, or "Default" when none has it (a saved name from an older or
    // hand-edited file).
    static const Theme& FindOrDefault(const QString& name);

    // The look of the theme with each given override replacing the theme's colour for its
    // role, at the opacity.
    static Look Resolve(const Theme& theme, const ColorOverrides& overrides, float opacity);
    // The look the settings hold: the saved theme (or "Default"), its saved overrides and the
    // saved opacity.
    static Look SavedLook();

    // Paints the editor, the scroll view and the window with the theme, each given override
    // replacing the theme's colour for its role. The window is opaque from an opacity of 0.99.
    static void Apply(const Theme& theme, const ColorOverrides& overrides, ThemedEditor& textView,
                      QAbstractScrollArea& scrollView, Platform::TitledWindow& window,
                      float opacity);

    // Paints a resolved look, the one place that does: the whole look on the editor; the
    // background on the scroll view and the window; the text colour as the tint of the scroll
    // view's thin scroll bar; the opacity on the window, opaque from 0.99.
    static void ApplyLook(const Look& look, ThemedEditor& textView, QAbstractScrollArea& scrollView,
                          Platform::TitledWindow& window);

    // Spaces every line of the editor, those typed later too, by the line-height multiple
    // spacing, and redraws the text view; only the editor's layout spaces lines. The spacing is a
    // look: the text, its undo history and its modified state stay as they are, and no text
    // change is told, so nothing is saved. A view other than the note editor is only redrawn.
    static void ApplyLineSpacing(QPlainTextEdit& textView, float spacing);

    // Colours from channel bytes, each channel byte / 255 in single precision: opaque, with the
    // given alpha, and with the line-highlight alpha 0.1.
    static Color C(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    static Color Ca(std::uint8_t red, std::uint8_t green, std::uint8_t blue, float alpha);
    static Color Lh(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
};

} // namespace Vellumory::Desktop::Sys
