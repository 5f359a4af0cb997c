#pragma once

// The built-in title-bar styles: the table, lookup by name, and applying a style or a pair of
// custom colours to the gradient view and the window's title bar.

#include "desktop/sys/Color.h"
#include "desktop/sys/GradientStrip.h"
#include "desktop/sys/TitleBarGradientPreset.h"

#include <QString>
#include <optional>
#include <span>

namespace Vellumory::Platform {
class TitledWindow;
}

namespace Vellumory::Desktop::Sys {

class TitleBarGradientService
{
public:
    // The 32 presets in table order: "None", "Default", then the gradients by name.
    static std::span<const TitleBarGradientPreset> Presets();

    // The first preset whose name equals name exactly (case-sensitive, untrimmed), or null.
    static const TitleBarGradientPreset* Find(const QString& name);

    // "Default" gives the window its standard title bar and clears the gradient; any other
    // preset, or none, makes the title bar transparent over the preset's gradient (nothing for
    // "None" or no preset). Without a window only the gradient changes.
    static void Apply(const TitleBarGradientPreset* preset, GradientStrip& view,
                      Platform::TitledWindow* window);

    // A transparent title bar over the gradient from start to end, cleared when either is
    // missing. Without a window only the gradient changes.
    static void ApplyCustom(const std::optional<Color>& start, const std::optional<Color>& end,
                            GradientStrip& view, Platform::TitledWindow* window);

    // The style of that name: a preset as Apply gives it, or for "Custom" the custom colours
    // kept in the settings as ApplyCustom gives them. Any other name changes nothing.
    static void ApplyNamed(const QString& name, GradientStrip& view,
                           Platform::TitledWindow* window);
};

} // namespace Vellumory::Desktop::Sys
