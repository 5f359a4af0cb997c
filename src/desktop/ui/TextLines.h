#pragma once

// Lines of the note as the line commands see them: separated by line feeds only, a carriage
// return being an ordinary character of its line.

#include "desktop/ui/TextRange.h"

#include <QStringView>

namespace Vellumory::Desktop::UI {

class TextLines
{
public:
    // The line holding position (taken as the text's end when beyond it), with the line feed
    // that ends it.
    static TextRange CurrentLineRange(QStringView text, qsizetype position);
};

} // namespace Vellumory::Desktop::UI
