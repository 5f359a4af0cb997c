#pragma once

// One built-in colour theme of the note window: its name and the colours of the five roles; and
// the user's overrides of those colours.

#include "desktop/sys/Color.h"

#include <QString>
#include <optional>

namespace Vellumory::Desktop::Sys {

// The caret colour of the "Default" theme, which the editor also has before any theme.
inline constexpr Color DefaultCaretColor = Color::Rgba(0.5f, 0.8f, 1.0f, 0.6f);

struct Theme
{
    QString Name;
    Color Background;
    Color Text;
    Color Caret;
    Color Selection;
    Color LineHighlight;
};

// The user's own colours for the five roles; a role without one keeps the theme's colour.
struct ColorOverrides
{
    std::optional<Color> Background;
    std::optional<Color> Text;
    std::optional<Color> Caret;
    std::optional<Color> Selection;
    std::optional<Color> LineHighlight;
};

} // namespace Vellumory::Desktop::Sys
