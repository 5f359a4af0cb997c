/*
 * Builds a frameless top-level window from a content widget covering it all, a title bar laid over
 * its top strip, and eight edge and corner grips raised above both. LayOut places all of them from
 * the window's size and state. It runs on construction, on resize, on state changes and whenever
 * the menu bar or accessory may change the bar's height. Title and zoom state reach the bar
 * through Qt's change events. The background colour goes both to paintEvent and to the bar, which
 * picks its foreground from it. The frame is saved to the defaults store after moves and resizes,
 * and restored when an autosave name is set.
 */
#include "platform/TitledWindow.h"

#include "platform/Defaults.h"
#include "platform/SavedFrame.h"
#include "platform/TitleBar.h"
#include "platform/WindowEdgeGrip.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <optional>

namespace Vellumory::Platform {

namespace {

// Edge grips are 4 pixels thick; corner grips are 8-pixel squares, which the edge grips stop short
// of.
constexpr int kEdgeThickness = 4;
constexpr int kCornerSize = 8;

QString FrameKey(const QString& name)
{
    // The name "Main" is stored under "WindowFrame.Main".
    return QStringLiteral("WindowFrame.") + name;
}

QList<QRect> AvailableScreenAreas()
{
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens()) {
        // Available geometry leaves out the desktop's panels, so a restored frame is not placed
        // under them.
        areas.append(screen->availableGeometry());
    }
    return areas;
}

} // namespace

// The order of grips must match the order of rectangles in LayOut: left, right, top, bottom, then
// the four corners.
TitledWindow::TitledWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), content_(new QWidget(this)),
      titleBar_(new TitleBar(this)),
      grips_{
          new WindowEdgeGrip(Qt::LeftEdge, this),
          new WindowEdgeGrip(Qt::RightEdge, this),
          new WindowEdgeGrip(Qt::TopEdge, this),
          new WindowEdgeGrip(Qt::BottomEdge, this),
          new WindowEdgeGrip(Qt::TopEdge | Qt::LeftEdge, this),
          new WindowEdgeGrip(Qt::TopEdge | Qt::RightEdge, this),
          new WindowEdgeGrip(Qt::BottomEdge | Qt::LeftEdge, this),
          new WindowEdgeGrip(Qt::BottomEdge | Qt::RightEdge, this),
      },
      background_(palette().color(QPalette::Window))
{
    // The bar needs the background before its first paint, to pick its foreground while
    // transparent.
    titleBar_->SetWindowBackground(background_);
    // Resizing never makes it smaller than the frames it restores, so that its title bar and
    // some text always stay usable.
    setMinimumSize(SavedFrame::MinimumSize);
    // Asked before the native window exists, so the window gets an alpha channel to be
    // non-opaque with.
    setAttribute(Qt::WA_TranslucentBackground);
    LayOut();
}

QWidget* TitledWindow::ContentView()
{
    LayOut();
    return content_;
}

void TitledWindow::SetMenuBar(QWidget* menuBar)
{
    titleBar_->SetMenuBar(menuBar);
    // A new menu bar can change the bar's preferred height, so the bar is resized to it.
    LayOut();
}

void TitledWindow::SetTrailingAccessory(QWidget* accessory)
{
    titleBar_->SetTrailingAccessory(accessory);
    LayOut();
}

int TitledWindow::TitleBarHeight() const
{
    return titleBar_->PreferredHeight();
}

bool TitledWindow::TitleBarAppearsTransparent() const
{
    return titleBar_->AppearsTransparent();
}

void TitledWindow::SetTitleBarAppearsTransparent(bool transparent)
{
    titleBar_->SetAppearsTransparent(transparent);
}

void TitledWindow::SetTitleBarUnderlay(const std::optional<std::pair<QColor, QColor>>& gradient)
{
    titleBar_->SetUnderlay(gradient);
}

QColor TitledWindow::TitleBarForegroundColor() const
{
    return titleBar_->AccessoryForeground();
}

void TitledWindow::SetBackgroundColor(const QColor& color)
{
    // Kept for paintEvent and passed to the bar, so its foreground follows the new colour.
    background_ = color;
    titleBar_->SetWindowBackground(color);
    update();
}

void TitledWindow::SetOpaque(bool opaque)
{
    opaque_ = opaque;
    update();
}

void TitledWindow::SetOpacity(double opacity)
{
    // An opacity that is no number would leave the window's visibility to chance; show it fully.
    opacity_ = std::isnan(opacity) ? 1.0 : std::clamp(opacity, 0.0, 1.0);
    setWindowOpacity(opacity_);
}

void TitledWindow::SetFrameAutosaveName(const QString& name)
{
    autosaveName_ = name;
    // An empty name turns autosaving off, as SaveFrame checks for it.
    if (name.isEmpty()) {
        return;
    }
    // A frame saved on a screen that is gone, or edited by hand, must still give a window
    // that lies on a screen and can be used.
    const std::optional<QString> saved = Defaults::Standard().String(FrameKey(name));
    const std::optional<QRect> frame =
        saved ? SavedFrame::Restore(*saved, AvailableScreenAreas()) : std::nullopt;
    // Without a usable saved frame, the window keeps its current geometry.
    if (frame) {
        setGeometry(*frame);
        LayOut();
    }
}

void TitledWindow::SaveFrame() const
{
    const Qt::WindowStates special =
        Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
    // Minimised, zoomed and full-screen geometry is not the normal frame, and a hidden window's
    // geometry may not yet be its real one, so neither is saved.
    if (autosaveName_.isEmpty() || !isVisible() || (windowState() & special)) {
        return;
    }
    Defaults::Standard().SetString(FrameKey(autosaveName_), SavedFrame::Format(geometry()));
}

void TitledWindow::LayOut()
{
    const int w = width();
    const int h = height();
    content_->setGeometry(rect());
    // The bar spans the full width at the top, over the content's own top strip.
    titleBar_->setGeometry(0, 0, w, TitleBarHeight());

    const int t = kEdgeThickness;
    const int c = kCornerSize;
    // For a 400 by 300 window, the left grip is (0, 8, 4, 284) and the top-right corner is (392,
    // 0, 8, 8).
    const std::array<QRect, 8> frames{
        QRect(0, c, t, h - 2 * c), QRect(w - t, c, t, h - 2 * c),
        QRect(c, 0, w - 2 * c, t), QRect(c, h - t, w - 2 * c, t),
        QRect(0, 0, c, c),         QRect(w - c, 0, c, c),
        QRect(0, h - c, c, c),     QRect(w - c, h - c, c, c),
    };
    // A zoomed or full-screen window is not resized from its edges.
    const bool resizable = !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
    for (std::size_t i = 0; i < grips_.size(); ++i) {
        grips_[i]->setGeometry(frames[i]);
        grips_[i]->setVisible(resizable);
        // Raised so that presses near the edges reach the grips rather than the content or the
        // bar.
        grips_[i]->raise();
    }
}

void TitledWindow::paintEvent(QPaintEvent*)
{
    QColor color = background_;
    if (opaque_) {
        color.setAlpha(255);
    }
    QPainter painter(this);
    // Source mode replaces each pixel, alpha included, instead of blending over the old buffer. A
    // non-opaque background colour therefore really lets what is beneath show.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), color);
}

void TitledWindow::resizeEvent(QResizeEvent*)
{
    LayOut();
    // The layout must follow the new size before the frame is saved.
    SaveFrame();
}

void TitledWindow::moveEvent(QMoveEvent*)
{
    SaveFrame();
}

void TitledWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowTitleChange) {
        titleBar_->SetTitle(windowTitle());
    } else if (event->type() == QEvent::WindowStateChange) {
        // A zoomed window shows the restore glyph, and LayOut hides the grips.
        titleBar_->SetZoomed(isMaximized());
        LayOut();
    }
    QWidget::changeEvent(event);
}

} // namespace Vellumory::Platform
