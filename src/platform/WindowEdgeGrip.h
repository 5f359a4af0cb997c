#pragma once

// An invisible strip along one edge or corner of a frameless window: it shows the resize cursor
// of that edge, and pressing it hands the resize to the window manager.

#include <QWidget>

namespace Vellumory::Platform {

class WindowEdgeGrip : public QWidget
{
    Q_OBJECT
public:
    WindowEdgeGrip(Qt::Edges edges, QWidget* parent);

    Qt::Edges Edges() const { return edges_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    Qt::Edges edges_;
};

} // namespace Vellumory::Platform
