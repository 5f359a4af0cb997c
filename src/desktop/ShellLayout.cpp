/*
 * Pure arithmetic on the sizes passed in, with no widget touched.
 */
#include "desktop/ShellLayout.h"

namespace Vellumory::Desktop {

QRectF ShellLayout::InitialContentRect(const std::optional<QSizeF>& screen)
{
    // Example: a 1280 by 800 screen gives the 700 by 500 rectangle an origin of (290, 150).
    const QSizeF size = screen.value_or(QSizeF(1280, 800));
    return QRectF((size.width() - kContentWidth) / 2, (size.height() - kContentHeight) / 2,
                  kContentWidth, kContentHeight);
}

qint32 ShellLayout::CaretRestorePosition(qint64 textLength, bool isFirstRun, qint32 saved)
{
    // A first run puts the caret at the end; otherwise the saved position is clamped to
    // 0..textLength, so saved 120 in a 100-unit text gives 100.
    if (isFirstRun)
        return static_cast<qint32>(textLength);
    if (saved < 0)
        return 0;
    return saved <= textLength ? saved : static_cast<qint32>(textLength);
}

QRectF ShellLayout::ContentAreaFrame(const QSizeF& contentBounds, float titleBarHeight)
{
    // With the origin at the bottom left, taking the title bar's height off the height removes the
    // strip at the top.
    return QRectF(0, 0, contentBounds.width(), contentBounds.height() - double(titleBarHeight));
}

ShellLayout::BannerFrames ShellLayout::BannerLayout(const QRectF& contentArea, double bannerHeight)
{
    // The banner spans y 0 to bannerHeight, the bottom; with a 462-high area and 38, the scroll
    // view starts at 38 and is 424 high.
    return {QRectF(0, 0, contentArea.width(), bannerHeight),
            QRectF(0, bannerHeight, contentArea.width(), contentArea.height() - bannerHeight)};
}

} // namespace Vellumory::Desktop
