#pragma once

// A scroll bar drawn as overlay scroll bars are: a thin rounded knob without arrows or a trough,
// tinted from a colour (the text colour of what it scrolls), so it sits quietly on any
// background.

#include <QColor>
#include <QString>

class QScrollBar;

namespace Vellumory::Platform {

class ThinScroller
{
public:
    // The style sheet that draws a vertical scroll bar so.
    static QString StyleSheet(const QColor& tint);

    static void Apply(QScrollBar& scrollBar, const QColor& tint);
};

} // namespace Vellumory::Platform
