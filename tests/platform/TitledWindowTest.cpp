/*
 * Exercises TitledWindow as a widget: its content and title-bar layout, the window buttons, the
 * edge grips, title-bar transparency and text colours, opacity, and saving and restoring its frame
 * through Defaults. The fixture clears the standard defaults before each test, so a frame saved by
 * one test is never restored in another. Buttons and the title label are found by object name.
 * Several checks read pixels from grab(), so they test what is painted, not just properties.
 */
#include "platform/TitledWindow.h"

#include "platform/Defaults.h"
#include "platform/SavedFrame.h"
#include "platform/WindowEdgeGrip.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using Vellumory::Platform::Defaults;
using Vellumory::Platform::TitledWindow;
using Vellumory::Platform::WindowEdgeGrip;

namespace {

class TitledWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without clearing, a frame or other setting saved by an earlier test would still be in
        // Defaults.
        Defaults::Standard().Clear();
        window.resize(700, 500);
    }

    QToolButton* Button(const char* name)
    {
        // Gives nullptr when no child has that name, and the tests call through the result
        // directly.
        return window.findChild<QToolButton*>(QString::fromLatin1(name));
    }

    // A pixel of the title-bar strip away from the buttons and the title's text.
    QColor TitleBarPixel() { return window.grab().toImage().pixelColor(window.width() - 20, 2); }

    TitledWindow window;
};

TEST_F(TitledWindowTest, ContentCoversTheWholeWindowUnderTheTitleBar)
{
    window.resize(640, 420);
    // The content view starts at the window's top, under the title bar, and spans the full 640 by
    // 420.
    EXPECT_EQ(window.ContentView()->geometry(), QRect(0, 0, 640, 420));
    EXPECT_GT(window.TitleBarHeight(), 0);

    // A taller menu bar makes the bar taller; the accessory goes to the trailing end.
    auto* menuBar = new QLabel(QStringLiteral("File Edit"));
    // The menu bar is ten pixels taller than the bar, so the bar has to grow to fit it.
    menuBar->setFixedHeight(window.TitleBarHeight() + 10);
    window.SetMenuBar(menuBar);
    auto* accessory = new QLabel(QStringLiteral("bell"));
    window.SetTrailingAccessory(accessory);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_GE(window.TitleBarHeight(), menuBar->height());
    const QRect accessoryFrame(accessory->mapTo(&window, QPoint()), accessory->size());
    const QRect menuBarFrame(menuBar->mapTo(&window, QPoint()), menuBar->size());
    // The accessory lies in the right half and the menu bar in the left half, and both lie within
    // the bar.
    EXPECT_GT(accessoryFrame.left(), window.width() / 2);
    EXPECT_LE(accessoryFrame.right(), window.width());
    EXPECT_LT(menuBarFrame.left(), window.width() / 2);
    EXPECT_LE(menuBarFrame.bottom(), window.TitleBarHeight());
    // After the bar grows, the content still covers the whole window.
    EXPECT_EQ(window.ContentView()->geometry(), window.rect());

    // Replacing a slot deletes the widget it held.
    QPointer<QLabel> old = accessory;
    window.SetTrailingAccessory(new QLabel(QStringLiteral("other")));
    // The replaced accessory has been deleted, so its QPointer is null.
    EXPECT_TRUE(old.isNull());
}

TEST_F(TitledWindowTest, TitleFollowsTheWindowTitle)
{
    window.setWindowTitle(QStringLiteral("Vellumory"));
    auto* title = window.findChild<QLabel*>(QStringLiteral("TitleLabel"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Vellumory"));
}

TEST_F(TitledWindowTest, ButtonsMinimiseZoomAndClose)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // The zoom button toggles between maximised and normal.
    Button("ZoomButton")->click();
    EXPECT_TRUE(window.isMaximized());
    Button("ZoomButton")->click();
    EXPECT_FALSE(window.isMaximized());

    Button("MinimizeButton")->click();
    EXPECT_TRUE(window.isMinimized());
    window.showNormal();

    Button("CloseButton")->click();
    // Close hides the window; the fixture object itself lives on.
    EXPECT_FALSE(window.isVisible());
}

TEST_F(TitledWindowTest, EveryEdgeAndCornerResizesUnlessZoomed)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Subtracting 1 gives the last column and row inside the window, for example 699 for a width
    // of 700.
    const int w = window.width() - 1;
    const int h = window.height() - 1;
    const struct
    {
        QPoint point;
        Qt::Edges edges;
    } cases[] = {
        {{0, h / 2}, Qt::LeftEdge},
        {{w, h / 2}, Qt::RightEdge},
        {{w / 2, 0}, Qt::TopEdge},
        {{w / 2, h}, Qt::BottomEdge},
        {{0, 0}, Qt::TopEdge | Qt::LeftEdge},
        {{w, 0}, Qt::TopEdge | Qt::RightEdge},
        {{0, h}, Qt::BottomEdge | Qt::LeftEdge},
        {{w, h}, Qt::BottomEdge | Qt::RightEdge},
    };
    for (const auto& c : cases) {
        // childAt returns the topmost child at the point, which must be a grip with exactly the
        // expected edges.
        auto* grip = qobject_cast<WindowEdgeGrip*>(window.childAt(c.point));
        ASSERT_NE(grip, nullptr) << c.point.x() << "," << c.point.y();
        EXPECT_EQ(grip->Edges(), c.edges);
    }

    // Once the window is maximised, no point on the rim may hit a grip.
    window.showMaximized();
    for (const auto& c : cases) {
        EXPECT_EQ(qobject_cast<WindowEdgeGrip*>(window.childAt(c.point)), nullptr);
    }
}

TEST_F(TitledWindowTest, TransparentTitleBarShowsWhatLiesBeneath)
{
    window.SetBackgroundColor(QColor(200, 0, 0));

    EXPECT_FALSE(window.TitleBarAppearsTransparent());
    // The opaque bar is painted in the palette's Window colour, not in the red background. Point
    // (350, 300) lies below the bar.
    EXPECT_EQ(TitleBarPixel(), window.palette().color(QPalette::Window));
    EXPECT_EQ(window.grab().toImage().pixelColor(350, 300), QColor(200, 0, 0));

    window.SetTitleBarAppearsTransparent(true);
    EXPECT_TRUE(window.TitleBarAppearsTransparent());
    // Once transparent, the bar shows the red background through it.
    EXPECT_EQ(TitleBarPixel(), QColor(200, 0, 0));
}

TEST_F(TitledWindowTest, TitleBarTextsAreLightOrDarkForWhatLiesBehindThem)
{
    auto* accessory = new QWidget;
    accessory->setFixedSize(24, 24);
    window.SetTrailingAccessory(accessory);
    window.setWindowTitle(QStringLiteral("Vellumory"));
    window.SetTitleBarAppearsTransparent(true);
    auto* title = window.findChild<QLabel*>(QStringLiteral("TitleLabel"));
    // Collects the title's text colour, the close button's text colour, the accessory's text
    // colour and the colour the window reports, in that order.
    const auto foregrounds = [&] {
        return std::vector<QColor>{
            title->palette().color(QPalette::Active, QPalette::WindowText),
            Button("CloseButton")->palette().color(QPalette::ButtonText),
            accessory->palette().color(QPalette::Active, QPalette::WindowText),
            window.TitleBarForegroundColor()};
    };
    const std::vector<QColor> white(4, QColor(Qt::white));
    const std::vector<QColor> black(4, QColor(Qt::black));

    // A near-black background turns all four colours white, and a near-white one turns them black.
    window.SetBackgroundColor(QColor(0x0D, 0x0D, 0x0D));
    EXPECT_EQ(foregrounds(), white);
    window.SetBackgroundColor(QColor(0xFA, 0xFA, 0xFA));
    EXPECT_EQ(foregrounds(), black);
    // A gradient beneath the bar counts, not the window's background.
    window.SetTitleBarUnderlay(std::pair(QColor(0x1E, 0x0A, 0x50), QColor(0x58, 0x1C, 0x87)));
    EXPECT_EQ(foregrounds(), white);
    // Removing the underlay returns the choice to the background, which is light.
    window.SetTitleBarUnderlay(std::nullopt);
    EXPECT_EQ(foregrounds(), black);

    // The opaque bar shows its own face.
    QPalette dark = window.palette();
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    window.setPalette(dark);
    // The opaque bar judges by the palette's Window colour, which here is dark.
    window.SetTitleBarAppearsTransparent(false);
    EXPECT_EQ(foregrounds(), white);
}

TEST_F(TitledWindowTest, InactiveWindowDimsItsTitleBar)
{
    window.setWindowTitle(QStringLiteral("Vellumory"));
    window.SetTitleBarAppearsTransparent(true);
    window.SetBackgroundColor(QColor(0x0D, 0x0D, 0x0D));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const auto titlePixels = [&] {
        // The brightest pixel of the title's text.
        const QImage image = window.grab(QRect(0, 0, window.width(), 28)).toImage();
        int brightest = 0;
        // Scans 120 columns around the centre and keeps the highest grey level found.
        for (int y = 0; y < image.height(); ++y)
            for (int x = image.width() / 2 - 60; x < image.width() / 2 + 60; ++x)
                brightest = std::max(brightest, qGray(image.pixel(x, y)));
        return brightest;
    };
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const int active = titlePixels();
    // A second window takes the activation, which leaves the titled window inactive.
    auto other = std::make_unique<QWidget>();
    other->show();
    other->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(other.get()));
    const int inactive = titlePixels();
    // Active text must be near white. Inactive text must be at least 60 levels dimmer but stay
    // above 90.
    EXPECT_GT(active, 230);
    EXPECT_LT(inactive, active - 60);
    EXPECT_GT(inactive, 90);
}

TEST_F(TitledWindowTest, OpaqueWindowPaintsItsBackgroundAtFullStrength)
{
    window.SetBackgroundColor(QColor(0, 0, 200, 100));
    EXPECT_TRUE(window.IsOpaque());
    // An opaque window paints the background at full alpha, whatever alpha its colour has.
    EXPECT_EQ(window.grab().toImage().pixelColor(350, 300).alpha(), 255);

    window.SetOpaque(false);
    // A window that is not opaque keeps the colour's alpha of 100.
    EXPECT_EQ(window.grab().toImage().pixelColor(350, 300).alpha(), 100);
}

TEST_F(TitledWindowTest, OpacityKeepsTheValueGiven)
{
    for (const double opacity : {1.0, 0.99, 0.98, 0.2, 0.0}) {
        window.SetOpacity(opacity);
        // Opacity returns exactly what was set, while windowOpacity may land on a step of 1/255.
        EXPECT_EQ(window.Opacity(), opacity);
        EXPECT_NEAR(window.windowOpacity(), opacity, 1.0 / 255);
    }
    // Out-of-range values are clamped: 1.5 to 1 and -1 to 0. NaN gives 1.
    window.SetOpacity(1.5);
    EXPECT_EQ(window.Opacity(), 1.0);
    window.SetOpacity(-1);
    EXPECT_EQ(window.Opacity(), 0.0);
    window.SetOpacity(std::nan(""));
    EXPECT_EQ(window.Opacity(), 1.0);
}

TEST_F(TitledWindowTest, FrameIsSavedUnderItsNameAndRestored)
{
    const QString key = QStringLiteral("WindowFrame.MainWindow");
    // The frame is stored under "WindowFrame." followed by the autosave name.
    window.SetFrameAutosaveName(QStringLiteral("MainWindow"));
    EXPECT_FALSE(Defaults::Standard().String(key).has_value());

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.setGeometry(40, 30, 520, 380);
    // setGeometry saves at once, as "x y width height".
    EXPECT_EQ(Defaults::Standard().String(key), QStringLiteral("40 30 520 380"));

    // A zoomed window keeps the last normal frame saved.
    window.showMaximized();
    // Maximising does not overwrite the saved normal frame.
    EXPECT_EQ(Defaults::Standard().String(key), QStringLiteral("40 30 520 380"));

    TitledWindow next;
    next.SetFrameAutosaveName(QStringLiteral("MainWindow"));
    // Giving another window the same name is enough to apply the saved frame.
    EXPECT_EQ(next.geometry(), QRect(40, 30, 520, 380));
}

TEST_F(TitledWindowTest, NeverSmallerThanTheSmallestRestoredFrame)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.resize(32, 23);
    // A size below the minimum is raised to SavedFrame::MinimumSize.
    EXPECT_EQ(window.size(), Vellumory::Platform::SavedFrame::MinimumSize);
    window.resize(300, 600);
    // Only the width is raised, to 320; the height of 600 is kept.
    EXPECT_EQ(window.size(), QSize(320, 600));
}

TEST_F(TitledWindowTest, UnusableSavedFrameIsIgnored)
{
    const QRect initial(10, 20, 360, 240);
    // Covers an empty string, non-numbers, too few and too many fields, zero and negative widths,
    // commas, a fraction and a frame off the screen.
    for (const char* text : {"", "garbage", "1 2 3", "1 2 3 4 5", "1 2 0 10", "1 2 -5 10",
                             "1,2,360,240", "1 2 3.5 4", "50000 50000 360 240"}) {
        Defaults::Standard().SetString(QStringLiteral("WindowFrame.Bad"),
                                       QString::fromLatin1(text));
        TitledWindow other;
        // The geometry is set before naming, so a rejected frame leaves the geometry exactly as it
        // was.
        other.setGeometry(initial);
        other.SetFrameAutosaveName(QStringLiteral("Bad"));
        EXPECT_EQ(other.geometry(), initial) << text;
    }
}

} // namespace
