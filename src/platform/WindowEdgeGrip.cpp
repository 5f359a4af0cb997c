/*
 * Gives each grip the resize cursor that matches its edge or corner, and on a left-button press
 * hands the resize of its top-level window to the window system.
 */
#include "platform/WindowEdgeGrip.h"

#include <QMouseEvent>
#include <QWindow>

namespace Vellumory::Platform {

namespace {

Qt::CursorShape CursorFor(Qt::Edges edges)
{
    if (edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge)) {
        return Qt::SizeFDiagCursor;
    }
    if (edges == (Qt::TopEdge | Qt::RightEdge) || edges == (Qt::BottomEdge | Qt::LeftEdge)) {
        return Qt::SizeBDiagCursor;
    }
    // Other sets that contain LeftEdge or RightEdge get the horizontal cursor; the rest, such as
    // TopEdge alone, get the vertical one.
    return edges & (Qt::LeftEdge | Qt::RightEdge) ? Qt::SizeHorCursor : Qt::SizeVerCursor;
}

} // namespace

WindowEdgeGrip::WindowEdgeGrip(Qt::Edges edges, QWidget* parent) : QWidget(parent), edges_(edges)
{
    setCursor(CursorFor(edges));
}

void WindowEdgeGrip::mousePressEvent(QMouseEvent* event)
{
    QWindow* handle = window()->windowHandle();
    if (event->button() == Qt::LeftButton && handle) {
        handle->startSystemResize(edges_);
    }
}

} // namespace Vellumory::Platform
