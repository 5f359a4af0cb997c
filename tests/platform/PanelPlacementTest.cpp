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

TEST_P(PanelPlacementTest, OpensBesideTheWindowOrWhereItCoversLeast)
{
    const Placement& p = GetParam();
    const QPoint place = PanelPlacement::Beside(p.anchor, p.keep, kPanel, p.screen);
    EXPECT_EQ(place, p.expected);
    const QRect panel(place, kPanel);
    EXPECT_TRUE(p.screen.contains(panel));
    EXPECT_FALSE(panel.intersects(p.keep));
}

INSTANTIATE_TEST_SUITE_P(
    Screens, PanelPlacementTest,
    ::testing::Values(
        Placement{"room on the right", {0, 0, 1440, 900}, {550, 290, 340, 340}, {}, {898, 290}},
        Placement{"none on the right: on the left",
                  {0, 0, 1440, 900},
                  {900, 100, 340, 340},
                  {},
                  {363, 100}},
        // A window too wide for either side, with room below it.
        Placement{"below", {0, 0, 1440, 900}, {200, 20, 1000, 300}, {}, {200, 328}},
        // Neither beside nor below nor above: in the bottom right corner, over the window's
        // right edge only, the well on its left left alone.
        Placement{"centred on a small screen",
                  {0, 0, 1280, 800},
                  kCentredOn1280,
                  kBackgroundWell,
                  {751, 376}},
        // The well low on the right instead: the panel goes to the left.
        Placement{
            "wells on the right", {0, 0, 1280, 800}, kCentredOn1280, {760, 400, 44, 22}, {0, 376}},
        Placement{"a screen that does not start at zero",
                  {1280, 0, 1280, 800},
                  kCentredOn1280.translated(1280, 0),
                  kBackgroundWell.translated(1280, 0),
                  {2031, 376}}));

} // namespace
