#pragma once

// The look of the note window resolved once, as a value: the colours of the five roles (a
// system colour stays a system colour) and the window's opacity. It is what the window shows,
// so a preview can keep the one it replaces and bring it back.

#include "desktop/sys/Color.h"

namespace Vellumory::Desktop::Sys {

struct Look
{
    Color Background;
    Color Text;
    Color Caret;
    Color Selection;
    Color LineHighlight;
    float Opacity = 1;

    friend bool operator==(const Look&, const Look&) = default;
};

} // namespace Vellumory::Desktop::Sys
