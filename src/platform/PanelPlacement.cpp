/*
 * Scores candidate top-left places for a panel: the anchor's four sides first, then every mix of
 * side and screen-edge coordinates. Each is clamped onto the screen and scored by the area it
 * covers of keep, then of controls, then of the anchor, compared in that order; the earliest of
 * equal scores wins, which keeps the sides' preference.
 */
#include "platform/PanelPlacement.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace Vellumory::Platform {

namespace {

// The gap between the panel and the window it stands beside.
constexpr int kGap = 8;

qint64 Area(const QRect& rect)
{
    // Empty rects, such as a failed intersection, count zero; 64-bit products keep large areas
    // from overflowing int.
    return rect.isEmpty() ? 0 : qint64(rect.width()) * rect.height();
}

qint64 Area(const QRegion& region)
{
    qint64 area = 0;
    for (const QRect& rect : region)
        area += Area(rect);
    return area;
}

} // namespace

QPoint PanelPlacement::Beside(const QRect& anchor, const QRect& keep, const QRegion& controls,
                              const QSize& size, const QRect& screen)
{
    // right() is left + width - 1: an anchor at x 100, 200 wide, puts the panel at 300 + 8 = 308.
    const int right = anchor.right() + 1 + kGap;
    const int left = anchor.left() - kGap - size.width();
    const int below = anchor.bottom() + 1 + kGap;
    const int above = anchor.top() - kGap - size.height();
    const int screenRight = screen.right() + 1 - size.width();
    const int screenBottom = screen.bottom() + 1 - size.height();

    // In order of preference: the four sides, then every mix of them and the screen's edges.
    std::vector<QPoint> places = {{right, anchor.top()},
                                  {left, anchor.top()},
                                  {anchor.left(), below},
                                  {anchor.left(), above}};
    for (const int x : {right, left, anchor.left(), screen.left(), screenRight})
        for (const int y : {anchor.top(), below, above, screen.top(), screenBottom})
            places.emplace_back(x, y);

    QPoint best;
    std::tuple<qint64, qint64, qint64> least(-1, -1, -1);
    for (const QPoint& place : places) {
        // A panel larger than the screen sits at its left or top edge.
        const QPoint onScreen(
            std::clamp(place.x(), screen.left(), std::max(screen.left(), screenRight)),
            std::clamp(place.y(), screen.top(), std::max(screen.top(), screenBottom)));
        const QRect panel(onScreen, size);
        const std::tuple<qint64, qint64, qint64> covered(
            Area(panel & keep), Area(controls.intersected(panel)), Area(panel & anchor));
        // The -1 start takes the first candidate; strict < keeps the earlier of ties.
        if (std::get<0>(least) < 0 || covered < least) {
            least = covered;
            best = onScreen;
        }
    }
    return best;
}

} // namespace Vellumory::Platform
