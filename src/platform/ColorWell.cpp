/*
 * Draws a well as a style push-button bevel with a swatch over a checkerboard, and ties it to the
 * shared ColorPanel. A click makes this well the panel's active well and brings the panel forward.
 * The panel then hands back picked colours through TakeColor. Whether the well is active is never
 * stored here: IsActive asks the panel each time. Destruction and disabling both release the
 * panel's hold on the well.
 */
#include "platform/ColorWell.h"

#include "platform/ColorPanel.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace Vellumory::Platform {

namespace {

// Side in pixels of one checker square.
constexpr int kCheckerSize = 5;

void FillCheckerboard(QPainter& painter, const QRect& rect)
{
    painter.fillRect(rect, QColor(255, 255, 255));
    for (int y = rect.top(); y <= rect.bottom(); y += kCheckerSize) {
        for (int x = rect.left(); x <= rect.right(); x += kCheckerSize) {
            // Grey goes where the column and row indices have odd sum, so squares alternate;
            // squares on the edges are clipped to the rectangle.
            if (((x - rect.left()) / kCheckerSize + (y - rect.top()) / kCheckerSize) % 2)
                painter.fillRect(QRect(x, y, kCheckerSize, kCheckerSize).intersected(rect),
                                 QColor(204, 204, 204));
        }
    }
}

} // namespace

ColorWell::ColorWell(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::TabFocus);
    // Connected before anyone else, so the well is active when its clicked() reaches others.
    connect(this, &QAbstractButton::clicked, this, [this] {
        ColorPanel& panel = ColorPanel::Shared();
        // Releases any previously active well and loads this well's colour into the panel without
        // telling observers.
        panel.Activate(*this);
        panel.OrderFront();
        // Repaints the well as sunken with its highlighted rim.
        update();
    });
}

ColorWell::~ColorWell()
{
    // Clears the panel's active well only if it is this one.
    ColorPanel::Shared().Deactivate(*this);
}

void ColorWell::SetColor(const QColor& color)
{
    color_ = color;
    // The colour is pushed to the panel only while this well is active, so the panel always shows
    // the colour of the active well.
    if (IsActive())
        ColorPanel::Shared().SetColor(color);
    update();
}

void ColorWell::TakeColor(const QColor& color)
{
    // The panel is not called back here, since it is the source of the colour.
    color_ = color;
    update();
}

bool ColorWell::IsActive() const
{
    return ColorPanel::Shared().ActiveWell() == this;
}

void ColorWell::Deactivate()
{
    ColorPanel::Shared().Deactivate(*this);
    update();
}

QSize ColorWell::sizeHint() const
{
    return {44, 22};
}

void ColorWell::changeEvent(QEvent* event)
{
    // A disabled well stops taking colours from the panel.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        Deactivate();
    QAbstractButton::changeEvent(event);
}

void ColorWell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The bezel is a push button of the style, pressed in while the panel edits the well.
    QStyleOptionButton option;
    option.initFrom(this);
    if (IsActive() || isDown())
        option.state |= QStyle::State_Sunken;
    else
        option.state |= QStyle::State_Raised;
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);

    const bool active = IsActive();
    const QRect swatch = rect().adjusted(4, 4, -4, -4);
    if (active) {
        // A rim in the selection colour marks the well being edited.
        painter.fillRect(rect().adjusted(1, 1, -1, -1), palette().color(QPalette::Highlight));
    }
    if (!isEnabled())
        painter.setOpacity(0.35);
    FillCheckerboard(painter, swatch);
    // The colour's alpha blends over the checkerboard, which shows through a translucent colour.
    painter.fillRect(swatch, color_);
    painter.setOpacity(1);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Mid));
    // Shrunk by one because a one-pixel pen's rectangle reaches one pixel past the right and
    // bottom edges.
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
}

} // namespace Vellumory::Platform
