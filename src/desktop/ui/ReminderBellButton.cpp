#include "desktop/ui/ReminderBellButton.h"

#include <QPainter>

namespace Vellumory::Desktop::UI {

namespace {

// The side of the square the bell is drawn in, about the size of a symbol in a title bar.
constexpr double kGlyphSize = 16;

} // namespace

const QColor ReminderBellButton::SystemYellow = QColor(255, 204, 0);

ReminderBellButton::ReminderBellButton(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
}

void ReminderBellButton::SetLook(Symbol symbol, Tint tint)
{
    symbol_ = symbol;
    tint_ = tint;
    update();
}

QColor ReminderBellButton::TintColor() const
{
    return tint_ == Tint::SystemYellow ? SystemYellow : SecondaryLabelColor(palette());
}

QColor ReminderBellButton::SecondaryLabelColor(const QPalette& palette)
{
    return palette.color(QPalette::PlaceholderText);
}

QPainterPath ReminderBellButton::BellShape(double size, bool filled)
{
    const auto at = [size](double x, double y) { return QPointF(x * size, y * size); };
    QPainterPath path;
    // The dome, the flared rim and back up the other side.
    path.moveTo(at(0.5, 0.12));
    path.cubicTo(at(0.30, 0.12), at(0.21, 0.28), at(0.21, 0.46));
    path.lineTo(at(0.21, 0.62));
    path.quadTo(at(0.21, 0.70), at(0.10, 0.78));
    path.lineTo(at(0.90, 0.78));
    path.quadTo(at(0.79, 0.70), at(0.79, 0.62));
    path.lineTo(at(0.79, 0.46));
    path.cubicTo(at(0.79, 0.28), at(0.70, 0.12), at(0.5, 0.12));
    path.closeSubpath();
    // The knob on top.
    path.addEllipse(QRectF(at(0.44, 0.03), at(0.56, 0.15)));
    // The clapper below the rim: a half disc when filled, its arc when outlined.
    const QRectF clapper(at(0.38, 0.74), at(0.62, 0.96));
    path.moveTo(clapper.left(), clapper.center().y());
    path.arcTo(clapper, 180, 180);
    if (filled)
        path.closeSubpath();
    return path;
}

void ReminderBellButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown())
        painter.setOpacity(0.6);
    // The button reaches above its container, which cuts it off: the bell sits in the middle of
    // the part that shows.
    QRectF shown = rect();
    if (const QWidget* container = parentWidget())
        shown &= QRectF(mapFromParent(QPoint(0, 0)), container->size());
    painter.translate(shown.center() - QPointF(kGlyphSize, kGlyphSize) / 2);
    const QColor color = TintColor();
    if (symbol_ == Symbol::BellFill) {
        const QPainterPath shape = BellShape(kGlyphSize, true);
        painter.fillPath(shape, color);
        // A dark amber edge keeps the yellow bell apart from light and yellow backgrounds.
        painter.setPen(QPen(color.darker(220), 1));
        painter.drawPath(shape);
    } else {
        painter.setPen(QPen(color, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(BellShape(kGlyphSize, false));
    }
}

} // namespace Vellumory::Desktop::UI
