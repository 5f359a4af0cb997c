#pragma once

// One built-in colour theme of the note window: its name and the colours of the five roles.

#include "desktop/sys/Color.h"

#include <QString>

namespace Vellumory::Desktop::Sys {

struct Theme
{
    QString Name;
    Color Background;
    Color Text;
    Color Caret;
    Color Selection;
    Color LineHighlight;
};

} // namespace Vellumory::Desktop::Sys
