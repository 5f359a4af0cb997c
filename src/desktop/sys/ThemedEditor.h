#pragma once

// The note editor as the theme service sees it: a view that shows a resolved look and spaces its
// lines, however it draws them.

#include "desktop/sys/Look.h"

namespace Vellumory::Desktop::Sys {

class ThemedEditor
{
public:
    virtual ~ThemedEditor() = default;

    // Paints the look's background, text, caret, selection and line-highlight colours, and
    // remembers the look as the one shown.
    virtual void ShowLook(const Look& look) = 0;
    // Spaces every line, those typed later too, by the line-height multiple spacing.
    virtual void ShowLineSpacing(float spacing) = 0;
};

} // namespace Vellumory::Desktop::Sys
