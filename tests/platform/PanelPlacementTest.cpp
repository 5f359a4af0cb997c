#include "platform/PanelPlacement.h"

#include <gtest/gtest.h>
#include <ostream>

using Vellumory::Platform::PanelPlacement;

namespace {

struct Placement
{
    const char* name;
    QRect screen;
    QRect anchor;
    QRect keep;
    QRegion controls;
    QPoint expected;
};

void PrintTo(const Placement& placement, std::ostream* out)
{
    *out << placement.name;
}

class PanelPlacementTest : public ::testing::TestWithParam<Placement>
{};

// The colour panel as the window manager frames it.
constexpr QSize kPanel(529, 424);
// The Customize Theme window centred on a 1280 × 800 screen, frame included, and its
// background well.
constexpr QRect kCentredOn1280(470, 222, 340, 338);
constexpr QRect kBackgroundWell(486, 264, 44, 22);

// A frame (x, y, width, height from the bottom left) in the content of that window, 318 high
// below its title bar of 20, on the screen.
QRect InCentredWindow(int x, int y, int width, int height)
{
    return {470 + x, 222 + 20 + 318 - y - height, width, height};
}

// What the Customize Theme window shows of its controls: the wells, the labels' and the check
// box's titles, the sliders with their values, and the reset button.
QRegion CustomizeThemeControls()
{
    QRegion controls;
    for (const int y : {264, 228, 192, 156, 120}) {
        controls += InCentredWindow(16, y, 44, 22);
        controls += InCentredWindow(68, y + 3, 80, 17);
    }
    controls += InCentredWindow(68, 121, 150, 18);
    for (const int y : {85, 49}) {
        controls += InCentredWindow(16, y + 2, 80, 17);
        controls += InCentredWindow(140, y, 120, 20);
        controls += InCentredWindow(266, y + 2, 46, 17);
    }
    controls += InCentredWindow(140, 16, 160, 20);
    return controls;
}

TEST_P(PanelPlacementTest, OpensBesideTheWindowOrWhereItCoversLeast)
{
    const Placement& p = GetParam();
    const QPoint place = PanelPlacement::Beside(p.anchor, p.keep, p.controls, kPanel, p.screen);
    EXPECT_EQ(place, p.expected);
    const QRect panel(place, kPanel);
    EXPECT_TRUE(p.screen.contains(panel));
    EXPECT_FALSE(panel.intersects(p.keep));
    EXPECT_FALSE(p.controls.intersects(panel));
}

INSTANTIATE_TEST_SUITE_P(
    Screens, PanelPlacementTest,
    ::testing::Values(
        Placement{"room on the right", {0, 0, 1440, 900}, {550, 290, 340, 340}, {}, {}, {898, 290}},
        Placement{"none on the right: on the left",
                  {0, 0, 1440, 900},
                  {900, 100, 340, 340},
                  {},
                  {},
                  {363, 100}},
        // A window too wide for either side, with room below it.
        Placement{"below", {0, 0, 1440, 900}, {200, 20, 1000, 300}, {}, {}, {200, 328}},
        // Neither beside nor below nor above: in the bottom right corner, over the window's
        // right edge only, the well on its left left alone.
        Placement{"centred on a small screen",
                  {0, 0, 1280, 800},
                  kCentredOn1280,
                  kBackgroundWell,
                  {},
                  {751, 376}},
        // There it would hide the value labels and the reset button: in the top right corner,
        // over the window's empty right margin.
        Placement{"centred on a small screen with its controls",
                  {0, 0, 1280, 800},
                  kCentredOn1280,
                  kBackgroundWell,
                  CustomizeThemeControls(),
                  {751, 0}},
        // The well low on the right instead: the panel goes to the left.
        Placement{"wells on the right",
                  {0, 0, 1280, 800},
                  kCentredOn1280,
                  {760, 400, 44, 22},
                  {},
                  {0, 376}},
        Placement{"a screen that does not start at zero",
                  {1280, 0, 1280, 800},
                  kCentredOn1280.translated(1280, 0),
                  kBackgroundWell.translated(1280, 0),
                  CustomizeThemeControls().translated(1280, 0),
                  {2031, 0}}));

} // namespace
