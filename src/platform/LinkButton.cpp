/*
 * Builds a flat push button styled as a link, and draws the style's focus frame over the button's
 * usual painting whenever it has focus.
 */
#include "platform/LinkButton.h"

#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace Vellumory::Platform {

LinkButton::LinkButton(const QString& title, const QFont& font, QWidget* parent)
    : QPushButton(title, parent)
{
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    QFont underlined = font;
    underlined.setUnderline(true);
    setFont(underlined);
    QPalette link = palette();
    link.setColor(QPalette::ButtonText, link.color(QPalette::Link));
    setPalette(link);
}

void LinkButton::paintEvent(QPaintEvent* event)
{
    // The button draws first, so the focus frame lands on top of its text.
    QPushButton::paintEvent(event);
    if (!hasFocus())
        return;
    QStylePainter painter(this);
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    // Styles read this as the colour the frame sits on.
    focus.backgroundColor = palette().color(backgroundRole());
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
}

} // namespace Vellumory::Platform
