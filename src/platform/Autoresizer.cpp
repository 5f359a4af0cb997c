/*
 * Keeps one frame and one stretch mask per child of a container and places the children from them.
 * The constructor records the container's size and watches its events. SetFrame and SetMask fill a
 * child's entry. On each resize of the container, every entry's frame is stretched by its mask
 * against the size last seen, and then all children are placed. Frames stay as QRectF with the
 * origin at the bottom left, so fractions carry over between resizes and only Place rounds them to
 * pixels.
 */
#include "platform/Autoresizer.h"

#include "platform/Frame.h"

#include <QEvent>
#include <QResizeEvent>

namespace Vellumory::Platform {

Autoresizer::Autoresizer(QWidget* container)
    : QObject(container), container_(container), size_(container->size())
{
    // The filter sees each Resize of the container; size_ is the size in which every stored frame
    // is meant.
    container->installEventFilter(this);
}

void Autoresizer::SetFrame(QWidget* child, const QRectF& frame)
{
    Entry& entry = entries_[child];
    entry.widget = child;
    entry.frame = frame;
    // The new frame is meant in the current size, so that size becomes the baseline for the next
    // resize.
    size_ = container_->size();
    Place(entry);
}

void Autoresizer::SetMask(QWidget* child, unsigned mask)
{
    Entry& entry = entries_[child];
    // A child that is not yet known takes its present geometry as its frame, flipped to a
    // bottom-left origin; SetMask does not move it.
    if (!entry.widget) {
        entry.widget = child;
        const QRect g = child->geometry();
        entry.frame = Frame::ToBottomLeft(QRectF(g), container_->height());
    }
    entry.mask = mask;
}

QRectF Autoresizer::Frame(QWidget* child) const
{
    const auto it = entries_.constFind(child);
    // An unknown child yields an empty rectangle.
    return it == entries_.constEnd() ? QRectF() : it->frame;
}

void Autoresizer::Remove(QWidget* child)
{
    entries_.remove(child);
}

void Autoresizer::Resize(double& origin, double& length, double oldParent, double newParent,
                         bool minFlexible, bool sizable, bool maxFlexible)
{
    const double delta = newParent - oldParent;
    const int parts = int(minFlexible) + int(sizable) + int(maxFlexible);
    if (parts == 0 || delta == 0)
        return;
    // Example: the parent grows by 30 and all three parts are flexible, so the share is 10; the
    // origin gains 10, the length gains 10 and the far margin takes the last 10 implicitly. A
    // shrink gives a negative share.
    const double share = delta / parts;
    if (minFlexible)
        origin += share;
    if (sizable)
        length += share;
}

bool Autoresizer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == container_ && event->type() == QEvent::Resize) {
        const QSizeF newSize = static_cast<QResizeEvent*>(event)->size();
        for (Entry& entry : entries_) {
            // A deleted child leaves its entry behind with a null widget, which is skipped.
            if (!entry.widget)
                continue;
            double x = entry.frame.x(), w = entry.frame.width();
            double y = entry.frame.y(), h = entry.frame.height();
            Resize(x, w, size_.width(), newSize.width(), entry.mask & MinXMargin,
                   entry.mask & WidthSizable, entry.mask & MaxXMargin);
            Resize(y, h, size_.height(), newSize.height(), entry.mask & MinYMargin,
                   entry.mask & HeightSizable, entry.mask & MaxYMargin);
            entry.frame = QRectF(x, y, w, h);
        }
        // Place flips frames using size_.height(), so the new size must be stored before any child
        // is placed.
        size_ = newSize;
        for (const Entry& entry : std::as_const(entries_))
            Place(entry);
    }
    // The event is not swallowed, so the container still handles its own resize.
    return QObject::eventFilter(watched, event);
}

void Autoresizer::Place(const Entry& entry) const
{
    if (!entry.widget)
        return;
    const QRectF& f = entry.frame;
    // Flips the frame to Qt's top-left origin using the container height; toRect rounds here only.
    entry.widget->setGeometry(Frame::ToTopLeft(f, size_.height()).toRect());
}

} // namespace Vellumory::Platform
