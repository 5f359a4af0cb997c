/*
 * Shows a content view in a frameless tool-tip window shaped as a rounded body under an upward
 * arrow, placed by FrameFor and cut to Outline by a mask. A mouse-down monitor and the
 * application's state change close it; WA_DeleteOnClose then deletes it, and the destructor
 * removes the monitor it registered.
 */
#include "platform/Popover.h"

#include "platform/EventMonitor.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <algorithm>

namespace Vellumory::Platform {

namespace {

constexpr int kArrowHalfWidth = 9;
constexpr double kCornerRadius = 6;
// How far the popover keeps from the edges of its window and of the screen.
constexpr int kEdgeMargin = 4;

} // namespace

Popover::Popover(QWidget* contentView)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint), content_(contentView)
{
    setObjectName(QStringLiteral("Popover"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    content_->setParent(this);
    content_->move(0, kArrowHeight);
    // The content sits below an arrow strip kArrowHeight tall, which the height adds.
    setFixedSize(content_->width(), content_->height() + kArrowHeight);

    // A left or right press in any window but this one closes it.
    monitor_ = EventMonitor::Add(EventMonitor::LeftMouseDown | EventMonitor::RightMouseDown,
                                 [this](QEvent&, QWidget* window) {
                                     if (window != this)
                                         close();
                                     return true;
                                 });
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state != Qt::ApplicationActive)
                    close();
            });
}

Popover::~Popover()
{
    EventMonitor::Remove(monitor_);
}

void Popover::ShowRelativeToRect(const QRect& rect, QWidget* view)
{
    // The tip is rect's bottom centre, one pixel below its last row, in global coordinates.
    const QPoint tip = view->mapToGlobal(QPoint(rect.center().x(), rect.bottom() + 1));
    const QScreen* screen = view->screen();
    // With no screen, an empty rect turns off the screen clamp in FrameFor.
    const QRect frame = FrameFor(tip, size(), view->window()->geometry(),
                                 screen ? screen->availableGeometry() : QRect());
    // Keeps the arrow clear of the rounded corners: 200 wide, it stays between 15 and 185.
    arrowX_ = std::clamp(tip.x() - frame.left(), kArrowHalfWidth + int(kCornerRadius),
                         width() - kArrowHalfWidth - int(kCornerRadius));
    setGeometry(frame);
    // Without a compositor a window cannot be see-through: its shape is cut out instead.
    setMask(QRegion(Outline().toFillPolygon().toPolygon()));
    show();
}

QRect Popover::FrameFor(const QPoint& tip, const QSize& size, const QRect& window,
                        const QRect& screen)
{
    const auto within = [&size](int left, const QRect& area) {
        if (area.isEmpty())
            return left;
        const QRect inner = area.adjusted(kEdgeMargin, 0, -kEdgeMargin, 0);
        // The bound never falls below the left edge, so a popover wider than the area keeps to its
        // left margin.
        return std::clamp(left, inner.left(),
                          std::max(inner.left(), inner.right() + 1 - size.width()));
    };
    // Tip x 500, width 200 gives 400; a window whose right is 549 moves it to 545 + 1 - 200 = 346.
    const int left = within(within(tip.x() - size.width() / 2, window), screen);
    return QRect(QPoint(left, tip.y()), size);
}

QPainterPath Popover::Outline() const
{
    QPainterPath body;
    body.addRoundedRect(QRectF(0, kArrowHeight, width(), height() - kArrowHeight), kCornerRadius,
                        kCornerRadius);
    QPainterPath arrow;
    // The base overlaps the body's top by a pixel, so the union joins them into one outline.
    arrow.moveTo(arrowX_ - kArrowHalfWidth, kArrowHeight + 1);
    arrow.lineTo(arrowX_, 0);
    arrow.lineTo(arrowX_ + kArrowHalfWidth, kArrowHeight + 1);
    arrow.closeSubpath();
    return body.united(arrow);
}

void Popover::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(Outline(), palette().window());
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    // The half-pixel offset centres the 1-pixel pen on pixel rows.
    painter.drawPath(Outline().translated(0.5, 0.5));
}

} // namespace Vellumory::Platform
