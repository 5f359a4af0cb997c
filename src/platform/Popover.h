#pragma once

// A small transient panel anchored at a widget: it shows a content view below a rectangle of
// that widget, with an arrow pointing up at it, and closes itself on a mouse click anywhere else
// in the application or when the application stops being active. It never takes the keyboard
// focus, so typing goes on where it was. Closing deletes it. Main thread only.

#include <QPainterPath>
#include <QRect>
#include <QWidget>

namespace Vellumory::Platform {

class Popover : public QWidget
{
    Q_OBJECT
public:
    // The content view keeps its size; the popover takes ownership.
    explicit Popover(QWidget* contentView);
    ~Popover() override;

    // Shows the popover below rect, given in view's coordinates, its arrow at rect's centre.
    void ShowRelativeToRect(const QRect& rect, QWidget* view);

    // Where a popover of that size goes whose arrow tip is at tip: centred under it, then moved
    // sideways as far as it takes to stay within the window and on the screen, a few pixels
    // from their edges; where both cannot be, the screen wins.
    static QRect FrameFor(const QPoint& tip, const QSize& size, const QRect& window,
                          const QRect& screen);

    // The height of the arrow above the content.
    static constexpr int kArrowHeight = 8;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPainterPath Outline() const;

    QWidget* content_;
    int arrowX_ = 0;
    quint64 monitor_ = 0;
};

} // namespace Vellumory::Platform
