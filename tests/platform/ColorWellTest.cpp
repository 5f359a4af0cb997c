// The shared colour panel and the colour wells it edits.

#include "platform/ColorWell.h"

#include "platform/ColorPanel.h"

#include <QColorDialog>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <vector>

using Vellumory::Platform::ColorPanel;
using Vellumory::Platform::ColorWell;

namespace {

// Two wells in a shown window; the shared panel is hidden and edits no well at the start.
class ColorWells : public ::testing::Test
{
protected:
    // The wells get their geometry and colours before the window is shown, so every test starts
    // with two exposed wells, one red and one blue.
    void SetUp() override
    {
        first->setGeometry(10, 10, 44, 22);
        second->setGeometry(10, 40, 44, 22);
        first->SetColor(Qt::red);
        second->SetColor(Qt::blue);
        window.resize(100, 80);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void TearDown() override
    {
        // The panel is one object shared by every test, so each test hides it and turns alpha back
        // on, leaving the next test the same starting state.
        ColorPanel::Shared().OrderOut();
        ColorPanel::Shared().SetShowsAlpha(true);
    }

    // The user picks color in the panel's own controls.
    static void UserPicks(const QColor& color)
    {
        // This only works while the panel's window is a QColorDialog. Setting its current colour
        // stands in for the user's pick.
        static_cast<QColorDialog*>(ColorPanel::Shared().Window())->setCurrentColor(color);
    }

    // The window is the wells' parent and deletes them with itself.
    QWidget window;
    ColorWell* first = new ColorWell(&window);
    ColorWell* second = new ColorWell(&window);
};

TEST_F(ColorWells, AClickMakesTheWellTheOneThePanelEditsBeforeItsActionRuns)
{
    bool activeInAction = false;
    // The slot reads IsActive while clicked is being delivered, so a true result proves that the
    // click activates the well before its action runs.
    QObject::connect(first, &ColorWell::clicked, [&] { activeInAction = first->IsActive(); });
    QTest::mouseClick(first, Qt::LeftButton);

    EXPECT_TRUE(activeInAction);
    EXPECT_TRUE(first->IsActive());
    EXPECT_EQ(ColorPanel::Shared().ActiveWell(), first);
    EXPECT_TRUE(ColorPanel::Shared().IsVisible());
    EXPECT_EQ(ColorPanel::Shared().Color(), QColor(Qt::red));

    // Another well takes over; the first lets go.
    QTest::mouseClick(second, Qt::LeftButton);
    EXPECT_FALSE(first->IsActive());
    EXPECT_TRUE(second->IsActive());
    EXPECT_EQ(ColorPanel::Shared().Color(), QColor(Qt::blue));
}

TEST_F(ColorWells, OnlyTheActiveWellTakesTheUsersPickAndObserversSeeItTaken)
{
    std::vector<QColor> seen;
    const auto token = ColorPanel::Shared().AddObserver(
        [&](const QColor& color) { seen.push_back(first->Color()), seen.push_back(color); });
    QTest::mouseClick(first, Qt::LeftButton);
    UserPicks(Qt::green);
    EXPECT_EQ(first->Color(), QColor(Qt::green));
    EXPECT_EQ(second->Color(), QColor(Qt::blue));
    EXPECT_EQ(seen, (std::vector<QColor>{Qt::green, Qt::green}));

    // With no well active the pick still reaches the observers, but no well changes.
    first->Deactivate();
    // After Deactivate the yellow pick adds two more entries to seen, so observers still hear it,
    // yet the well keeps green.
    EXPECT_FALSE(first->IsActive());
    UserPicks(Qt::yellow);
    EXPECT_EQ(first->Color(), QColor(Qt::green));
    EXPECT_EQ(seen.size(), 4u);

    ColorPanel::Shared().RemoveObserver(token);
    // A second removal of the same token is allowed and has no effect.
    ColorPanel::Shared().RemoveObserver(token);
    UserPicks(Qt::cyan);
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(ColorWells, WhatTheProgramSetsIsNoPickOfTheUsers)
{
    int picks = 0;
    const auto token = ColorPanel::Shared().AddObserver([&](const QColor&) { ++picks; });
    QTest::mouseClick(first, Qt::LeftButton);
    // The program's own SetColor on the panel leaves the count of picks at 0, so observers hear
    // only the user.
    ColorPanel::Shared().SetColor(Qt::gray);
    // Setting the active well's colour shows it in the panel.
    first->SetColor(Qt::magenta);
    EXPECT_EQ(ColorPanel::Shared().Color(), QColor(Qt::magenta));
    // Only the active well pushes its colour to the panel, so the panel keeps magenta.
    second->SetColor(Qt::white);
    EXPECT_EQ(ColorPanel::Shared().Color(), QColor(Qt::magenta));
    EXPECT_EQ(picks, 0);
    ColorPanel::Shared().RemoveObserver(token);
}

TEST_F(ColorWells, DisablingOrClosingThePanelEndsTheEditingAndADisabledWellIgnoresClicks)
{
    QTest::mouseClick(first, Qt::LeftButton);
    // Disabling the active well ends its editing at once, and the following click does not start
    // it again.
    first->setEnabled(false);
    EXPECT_FALSE(first->IsActive());
    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_FALSE(first->IsActive());

    QTest::mouseClick(second, Qt::LeftButton);
    // Closing the panel's window counts as ending the editing, just like Deactivate.
    ColorPanel::Shared().Window()->close();
    EXPECT_FALSE(second->IsActive());
    EXPECT_FALSE(ColorPanel::Shared().IsVisible());
}

TEST_F(ColorWells, ADestroyedActiveWellLeavesThePanelEditingNothing)
{
    auto* third = new ColorWell(&window);
    third->show();
    QTest::mouseClick(third, Qt::LeftButton);
    // Deleting the active well must clear the panel's pointer to it. The pick that follows then
    // reaches no well.
    delete third;
    EXPECT_EQ(ColorPanel::Shared().ActiveWell(), nullptr);
    UserPicks(Qt::darkRed);
}

TEST_F(ColorWells, AlphaChannelIsSwitchable)
{
    QTest::mouseClick(first, Qt::LeftButton);
    auto* dialog = static_cast<QColorDialog*>(ColorPanel::Shared().Window());
    ColorPanel::Shared().SetShowsAlpha(false);
    EXPECT_FALSE(ColorPanel::Shared().ShowsAlpha());
    EXPECT_FALSE(dialog->testOption(QColorDialog::ShowAlphaChannel));
    ColorPanel::Shared().SetShowsAlpha(true);
    EXPECT_TRUE(dialog->testOption(QColorDialog::ShowAlphaChannel));
}

TEST_F(ColorWells, TheSwatchShowsTheColourOverACheckerboardAndTheActiveWellARim)
{
    first->SetColor(QColor(255, 0, 0, 128));
    const QImage plain = first->grab().toImage();
    // Half-transparent red over the white and the grey squares of the checkerboard.
    const QColor overWhite = plain.pixelColor(6, 6);
    const QColor overGrey = plain.pixelColor(12, 6);
    // Red at alpha 128 blends as 0.502 × source + 0.498 × backdrop: green over white is 0.498 ×
    // 255 ≈ 127, and the 102 over grey means squares of about 204.
    EXPECT_GT(overWhite.red(), 200);
    EXPECT_NEAR(overWhite.green(), 127, 3);
    EXPECT_NEAR(overGrey.green(), 102, 3);

    QTest::mouseClick(first, Qt::LeftButton);
    const QImage active = first->grab().toImage();
    // When the well is active, a rim in the palette's highlight colour is drawn near its edge,
    // while the swatch's centre pixel stays as before.
    EXPECT_EQ(active.pixelColor(2, 11), first->palette().color(QPalette::Highlight));
    EXPECT_EQ(active.pixelColor(22, 11), plain.pixelColor(22, 11));

    first->setEnabled(false);
    const QImage disabled = first->grab().toImage();
    // The disabled well draws its centre differently from the enabled one.
    EXPECT_NE(disabled.pixelColor(22, 11), plain.pixelColor(22, 11));
}

} // namespace
