#pragma once

// One built-in title-bar style: its name and the gradient's left and right colours, which
// "None" and "Default" do not have.

#include "desktop/sys/Color.h"

#include <QString>
#include <optional>

namespace Vellumory::Desktop::Sys {

struct TitleBarGradientPreset
{
    QString Name;
    std::optional<Color> Start;
    std::optional<Color> End;
};

} // namespace Vellumory::Desktop::Sys
