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
constexpr int kScreenMargin = 4;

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
    setFixedSize(content_->width(), content_->height() + kArrowHeight);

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
    const QPoint tip = view->mapToGlobal(QPoint(rect.center().x(), rect.bottom() + 1));
    QRect frame(QPoint(tip.x() - width() / 2, tip.y()), size());
    if (const QScreen* screen = view->screen()) {
        const QRect area =
            screen->availableGeometry().adjusted(kScreenMargin, 0, -kScreenMargin, 0);
        frame.moveLeft(std::clamp(frame.left(), area.left(),
                                  std::max(area.left(), area.right() - width() + 1)));
    }
    arrowX_ = std::clamp(tip.x() - frame.left(), kArrowHalfWidth + int(kCornerRadius),
                         width() - kArrowHalfWidth - int(kCornerRadius));
    setGeometry(frame);
    // Without a compositor a window cannot be see-through: its shape is cut out instead.
    setMask(QRegion(Outline().toFillPolygon().toPolygon()));
    show();
}

QPainterPath Popover::Outline() const
{
    QPainterPath body;
    body.addRoundedRect(QRectF(0, kArrowHeight, width(), height() - kArrowHeight), kCornerRadius,
                        kCornerRadius);
    QPainterPath arrow;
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
    painter.drawPath(Outline().translated(0.5, 0.5));
}

} // namespace Vellumory::Platform
