#pragma once

// The title bar that a TitledWindow draws itself: close, minimise and zoom buttons, a place for
// a menu bar, the window's title and a trailing accessory. Dragging it moves the window through
// the window manager and a double click zooms it. Opaque, it paints the standard bar; transparent,
// only its buttons and title over whatever lies beneath.

#include <QPointer>
#include <QStyle>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QToolButton;

namespace Vellumory::Platform {

class TitleBar : public QWidget
{
    Q_OBJECT
public:
    explicit TitleBar(QWidget* parent);

    void SetTitle(const QString& title);
    // Each takes ownership of the widget and replaces (and deletes) the one set before.
    void SetMenuBar(QWidget* menuBar);
    void SetTrailingAccessory(QWidget* accessory);

    bool AppearsTransparent() const { return transparent_; }
    void SetAppearsTransparent(bool transparent);

    // The height the bar needs for the style and for what it holds.
    int PreferredHeight() const;

    // Shows the zoom button as "restore" while the window is zoomed.
    void SetZoomed(bool zoomed);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QToolButton* AddButton(const QString& name, QStyle::StandardPixmap icon);
    void Replace(QPointer<QWidget>& slot, QWidget* widget, int index);
    void ToggleZoom();

    QHBoxLayout* layout_;
    QToolButton* zoom_;
    QLabel* title_;
    QPointer<QWidget> menuBar_;
    QPointer<QWidget> accessory_;
    bool transparent_ = false;
};

} // namespace Vellumory::Platform
