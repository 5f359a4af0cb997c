#pragma once

#include <QRectF>
#include <QSizeF>
#include <optional>

namespace Vellumory::Desktop {

// The arithmetic of the note window's layout, kept apart from the widgets. Rectangles here are
// in points with the origin at the bottom left (Platform::Frame converts them).
class ShellLayout
{
public:
    static constexpr double kContentWidth = 700;
    static constexpr double kContentHeight = 500;
    static constexpr double kBannerHeight = 38;

    // The centred content rectangle of a new window on a screen of the given size, or on a
    // 1280 by 800 screen when there is none.
    static QRectF InitialContentRect(const std::optional<QSizeF>& screen);

    // Where the caret goes at launch in a text of textLength UTF-16 code units.
    static qint32 CaretRestorePosition(qint64 textLength, bool isFirstRun, qint32 saved);

    // The part of the window's content below the title-bar strip.
    static QRectF ContentAreaFrame(const QSizeF& contentBounds, float titleBarHeight);

    // A banner of the given height along the bottom of the content area, and the scroll view
    // above it.
    struct BannerFrames
    {
        QRectF banner;
        QRectF scrollView;
    };
    static BannerFrames BannerLayout(const QRectF& contentArea, double bannerHeight);
};

} // namespace Vellumory::Desktop
