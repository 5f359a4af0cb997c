/*
 * Paints a tool button with a fixed 22-pixel square size hint and a 9-pixel glyph chosen by the
 * enum, all in the palette's ButtonText colour. Hover and press add a round wash of that same
 * colour. SetGlyph repaints at once, so the zoom button can switch between its zoom and restore
 * shapes.
 */
#include "platform/TitleBarButton.h"

#include <QPainter>
#include <QPainterPath>

namespace Vellumory::Platform {

namespace {

constexpr int kSize = 22;
constexpr qreal kGlyph = 9;

} // namespace

TitleBarButton::TitleBarButton(Glyph glyph, QWidget* parent) : QToolButton(parent), glyph_(glyph)
{
    setAutoRaise(true);
    // Clicking a window control does not take keyboard focus from the content.
    setFocusPolicy(Qt::NoFocus);
    // Needed so that entering and leaving the button repaints it, and the hover wash below follows
    // the mouse.
    setAttribute(Qt::WA_Hover);
}

void TitleBarButton::SetGlyph(Glyph glyph)
{
    glyph_ = glyph;
    update();
}

QSize TitleBarButton::sizeHint() const
{
    return QSize(kSize, kSize);
}

void TitleBarButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = palette().color(QPalette::ButtonText);

    const QRectF face = QRectF(rect()).adjusted(1, 1, -1, -1);
    // The wash is the glyph colour at 16% alpha while hovered and 28% while pressed, filled as a
    // circle inset one pixel.
    if (isDown() || underMouse()) {
        QColor wash = ink;
        wash.setAlphaF(isDown() ? 0.28f : 0.16f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(wash);
        painter.drawEllipse(face);
    }

    QPen pen(ink, 1.4);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The glyph square is centred on the face whatever size the layout gives the button.
    const QRectF g(face.center().x() - kGlyph / 2, face.center().y() - kGlyph / 2, kGlyph, kGlyph);
    switch (glyph_) {
    case Glyph::Close:
        painter.drawLine(g.topLeft(), g.bottomRight());
        painter.drawLine(g.topRight(), g.bottomLeft());
        break;
    case Glyph::Minimize:
        painter.drawLine(QPointF(g.left(), g.center().y()), QPointF(g.right(), g.center().y()));
        break;
    case Glyph::Zoom:
        painter.drawRect(g);
        break;
    case Glyph::Restore: {
        // The front square is shifted 2.5 down and in from the right, and the back window is drawn
        // as an open outline. It shows only above and to the right of the front, so the two never
        // cross.
        const QRectF front = g.adjusted(0, 2.5, -2.5, 0);
        painter.drawRect(front);
        QPainterPath back;
        back.moveTo(front.left() + 2.5, front.top());
        back.lineTo(front.left() + 2.5, g.top());
        back.lineTo(g.right(), g.top());
        back.lineTo(g.right(), front.bottom() - 2.5);
        back.lineTo(front.right(), front.bottom() - 2.5);
        painter.drawPath(back);
        break;
    }
    }
}

} // namespace Vellumory::Platform
