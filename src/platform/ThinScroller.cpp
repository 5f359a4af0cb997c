/*
 * Builds a style sheet for a vertical scroll bar. The knob is the tint at 30 percent of its own
 * alpha, or 50 percent on hover or press. The arrow buttons are zero high, and the pages have no
 * background. Apply sets that sheet on one scroll bar.
 */
#include "platform/ThinScroller.h"

#include <QScrollBar>

namespace Vellumory::Platform {

namespace {

QString Rgba(QColor color, float alpha)
{
    color = color.toRgb();
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(alpha * color.alphaF(), 'f', 2));
}

} // namespace

QString ThinScroller::StyleSheet(const QColor& tint)
{
    // The two-string arg fills %1 and %2 in one pass.
    return QStringLiteral(
               "QScrollBar:vertical { background: transparent; border: none; width: 10px;"
               " margin: 0; }"
               "QScrollBar::handle:vertical { background: %1; border-radius: 3px;"
               " min-height: 32px; margin: 2px 2px 2px 2px; }"
               "QScrollBar::handle:vertical:hover, QScrollBar::handle:vertical:pressed {"
               " background: %2; }"
               "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0;"
               " border: none; background: none; }"
               "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical {"
               " background: none; }")
        .arg(Rgba(tint, 0.3f), Rgba(tint, 0.5f));
}

void ThinScroller::Apply(QScrollBar& scrollBar, const QColor& tint)
{
    scrollBar.setStyleSheet(StyleSheet(tint));
}

} // namespace Vellumory::Platform
