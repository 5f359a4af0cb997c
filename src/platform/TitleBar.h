#pragma once

// The title bar that a TitledWindow draws itself: close, minimise and zoom buttons, a place for
// a menu bar, the window's title and a trailing accessory. Dragging it moves the window through
// the window manager and a double click zooms it, or restores it when zoomed. Opaque, it paints the
// standard bar; transparent, only its buttons and title over whatever lies beneath. Buttons, menu
// titles, title and accessory are drawn light or dark: all in one colour where one reads well over
// everything behind them, else each for what lies behind it; dimmed while the window is inactive.

#include "platform/TitleBarBackdrop.h"
#include "platform/TitleBarButton.h"

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <utility>
#include <vector>

class QHBoxLayout;
class QLabel;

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

    // What shows through the transparent bar: the window's background, unless the content
    // paints a gradient (left edge to right edge) beneath the bar.
    void SetWindowBackground(const QColor& color);
    void SetUnderlay(const std::optional<std::pair<QColor, QColor>>& gradient);

    // What lies behind the bar's buttons and texts now.
    TitleBarBackdrop Backdrop() const;

    // The foreground that reads best over the columns left to right of the bar alone.
    QColor ForegroundUnder(int left, int right) const;
    // The foreground the bar draws an element over those columns in: the bar's one colour, if
    // it has one, else what reads best there.
    QColor ForegroundOver(int left, int right) const;
    // The foreground of the trailing accessory slot, as its palette's window and button text
    // also carry it (dimmed in the inactive group).
    QColor AccessoryForeground() const;

    // Gives the palette the foreground for the window's active state and a dimmed one for its
    // inactive state, as window text and button text; and as placeholder text, the less
    // prominent text that secondary symbols use, the foreground at secondary strength.
    static void SetForeground(QPalette& palette, const QColor& foreground, float secondary = 1);

    // How strong less prominent text is drawn where that still reads well.
    static constexpr float SecondaryStrength = 0.55f;

    // The height the bar needs for the style and for what it holds.
    int PreferredHeight() const;

    // Shows the zoom button as "restore" while the window is zoomed.
    void SetZoomed(bool zoomed);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    TitleBarButton* AddButton(const QString& name, TitleBarButton::Glyph glyph);
    void Replace(QPointer<QWidget>& slot, QWidget* widget, int index);
    void Watch(QWidget* element);
    void ToggleZoom();
    // Recolours every element for what lies behind it now.
    void UpdateForeground();
    // The columns of the bar that an element draws in.
    std::pair<int, int> Span(const QWidget* element) const;
    // Where the menu bar draws its titles, in the bar's coordinates.
    std::vector<QRect> MenuTitles() const;

    QHBoxLayout* layout_;
    TitleBarButton* zoom_;
    QLabel* title_;
    QPointer<QWidget> menuBar_;
    QPointer<QWidget> accessory_;
    bool transparent_ = false;
    QColor windowBackground_;
    std::optional<std::pair<QColor, QColor>> underlay_;
    // The one colour of all elements, when one reads well behind each of them.
    std::optional<QColor> shared_;
    // Where on the screen the left button went down on the bar, until it moves the window or
    // comes up.
    std::optional<QPoint> pressedAt_;
};

} // namespace Vellumory::Platform
