#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QWidget>

namespace Vellumory::Platform {

// Lays out the children of one container from a frame per child, in points with the origin at
// the container's bottom left, and a mask per child saying which margins and sizes stretch when
// the container resizes. Qt's layouts distribute space by size
// hints instead, so this small rule is kept here.
class Autoresizer : public QObject
{
    Q_OBJECT
public:
    enum Mask : unsigned
    {
        NotSizable = 0,
        MinXMargin = 1,
        WidthSizable = 2,
        MaxXMargin = 4,
        MinYMargin = 8,
        HeightSizable = 16,
        MaxYMargin = 32,
    };

    explicit Autoresizer(QWidget* container);

    // Places child at frame (bottom-left origin, in the container's current size).
    void SetFrame(QWidget* child, const QRectF& frame);
    void SetMask(QWidget* child, unsigned mask);
    QRectF Frame(QWidget* child) const;
    // Stops laying out child.
    void Remove(QWidget* child);

    // Distributes a change of one axis of the container over a child's flexible parts.
    static void Resize(double& origin, double& length, double oldParent, double newParent,
                       bool minFlexible, bool sizable, bool maxFlexible);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry
    {
        QPointer<QWidget> widget;
        QRectF frame;
        unsigned mask = NotSizable;
    };
    void Place(const Entry& entry) const;

    QWidget* container_;
    QSizeF size_;
    QHash<QWidget*, Entry> entries_;
};

} // namespace Vellumory::Platform
