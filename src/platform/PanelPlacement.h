#pragma once

// Where a panel opens that works on a window, such as the colour panel for the window of the
// well it edits: beside that window where the screen has room, else where it covers none of the
// window's controls, or failing that the fewest, and never over the part of it that must stay in
// sight.

#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>

namespace Vellumory::Platform {

class PanelPlacement
{
public:
    // The top left of a panel of that size for a window with the frame anchor, on the screen:
    // beside the window on the right, else on the left, top edges level, where either has room;
    // else below or above it; else, of the places on the screen beside, above, below and in its
    // corners, the one that leaves keep (a part of the window, such as the edited well)
    // uncovered, as far as any does, then covers least of controls (what the window shows of its
    // controls), then least of the window.
    static QPoint Beside(const QRect& anchor, const QRect& keep, const QRegion& controls,
                         const QSize& size, const QRect& screen);
};

} // namespace Vellumory::Platform
