#pragma once

// A top-level window without the window manager's decorations that draws its own title bar
// (close, minimise and zoom buttons, the title, a menu bar and a trailing accessory) over a
// content view covering the whole window. Moves and resizes from the title bar and the edges go
// through the window manager, never below the smallest frame it restores; the frame can be kept
// in the defaults store under a name.

#include <QColor>
#include <QString>
#include <QWidget>
#include <array>
#include <optional>
#include <utility>

namespace Vellumory::Platform {

class TitleBar;
class WindowEdgeGrip;

class TitledWindow : public QWidget
{
    Q_OBJECT
public:
    explicit TitledWindow(QWidget* parent = nullptr);

    // Covers the whole window, title-bar strip included; the title bar lies above it. Qt tells a
    // hidden window of a new size only when it is shown, so this first fits the view to the
    // window's current size.
    QWidget* ContentView();

    // The window takes ownership; setting another one deletes the previous.
    void SetMenuBar(QWidget* menuBar);
    void SetTrailingAccessory(QWidget* accessory);

    // The height of the title bar for the style and what it holds, in pixels.
    int TitleBarHeight() const;

    // Off: an opaque standard title bar. On: only buttons, menu bar and title over the content.
    bool TitleBarAppearsTransparent() const;
    void SetTitleBarAppearsTransparent(bool transparent);

    // What the content paints beneath the title bar: a gradient from the bar's left edge to its
    // right edge, or none where the window's background shows through. The bar's buttons, menu
    // titles, title and accessory are drawn light or dark to read over it.
    void SetTitleBarUnderlay(const std::optional<std::pair<QColor, QColor>>& gradient);

    // The colour the title bar chose for its trailing accessory, for what lies behind it; while
    // the window is inactive the accessory's palette carries it dimmed (window text and button
    // text of the inactive group), so an accessory that paints with its palette follows both.
    QColor TitleBarForegroundColor() const;

    QColor BackgroundColor() const { return background_; }
    void SetBackgroundColor(const QColor& color);

    // An opaque window shows its background at full strength; a window that is not opaque lets
    // the background colour's own alpha show what lies beneath (with a compositor).
    bool IsOpaque() const { return opaque_; }
    void SetOpaque(bool opaque);

    // The window's opacity as given, between 0 and 1; windowOpacity() keeps only 1/255 steps.
    double Opacity() const { return opacity_; }
    void SetOpacity(double opacity);

    // Restores the frame saved under name, if there is a usable one, and saves the frame under
    // it from now on whenever the window moves or resizes in its normal state.
    void SetFrameAutosaveName(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void LayOut();
    void SaveFrame() const;

    QWidget* content_;
    TitleBar* titleBar_;
    std::array<WindowEdgeGrip*, 8> grips_;
    QColor background_;
    bool opaque_ = true;
    double opacity_ = 1;
    QString autosaveName_;
};

} // namespace Vellumory::Platform
