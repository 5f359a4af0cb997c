/*
 * Checks TitleBarGradientView by grabbing the area it covers on a grey parent. A new view draws
 * nothing, Apply with two colours draws a horizontal gradient that stretches with the view's
 * width, and a missing colour clears it. CurrentColors reports the colours in use, and both are
 * empty when nothing is drawn.
 */
#include "desktop/ui/TitleBarGradientView.h"

#include <QImage>
#include <gtest/gtest.h>

using Vellumory::Desktop::UI::TitleBarGradientView;

namespace {

// The view lies on a parent painted grey, so a cleared gradient shows the grey through.
class TitleBarGradientViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QPalette palette = parent.palette();
        palette.setColor(QPalette::Window, QColor(128, 128, 128));
        parent.setPalette(palette);
        // Auto-fill paints the grey Window colour, so any pixel the view leaves unpainted reads as
        // 128, 128, 128.
        parent.setAutoFillBackground(true);
        parent.resize(400, 100);
        view->setGeometry(0, 0, 200, 28);
    }

    // Grabs the parent rather than the view, so the grey shows wherever the view draws nothing.
    QImage Pixels() { return parent.grab(view->geometry()).toImage(); }

    // A tolerance of 3 per channel allows for rounding in the gradient's interpolation.
    static void ExpectNear(const QColor& actual, const QColor& expected)
    {
        EXPECT_NEAR(actual.red(), expected.red(), 3) << actual.name().toStdString();
        EXPECT_NEAR(actual.green(), expected.green(), 3) << actual.name().toStdString();
        EXPECT_NEAR(actual.blue(), expected.blue(), 3) << actual.name().toStdString();
    }

    QWidget parent;
    // Owned by parent, which deletes it.
    TitleBarGradientView* view = new TitleBarGradientView(&parent);
};

TEST_F(TitleBarGradientViewTest, NewViewPaintsNothing)
{
    EXPECT_EQ(view->CurrentColors(),
              std::make_pair(std::optional<QColor>(), std::optional<QColor>()));
    EXPECT_EQ(Pixels().pixelColor(100, 14), QColor(128, 128, 128));
}

TEST_F(TitleBarGradientViewTest, GradientRunsFromLeftEdgeToRightEdgeAndFollowsTheSize)
{
    const QColor start(0x8B, 0x5C, 0xF6);
    const QColor end(0x43, 0x38, 0xCA);
    view->Apply(start, end);

    for (const int width : {200, 350}) {
        view->resize(width, 28);
        const QImage pixels = Pixels();
        ASSERT_EQ(pixels.width(), width);
        for (const int y : {0, 14, 27}) {
            // Top, middle and bottom rows all start and end with the same colours, so the gradient
            // runs horizontally only.
            ExpectNear(pixels.pixelColor(0, y), start);
            ExpectNear(pixels.pixelColor(width - 1, y), end);
        }
        // The midpoint, x = 100 for width 200, must be near the per-channel average, such as (139
        // + 67) / 2 = 103 for red.
        ExpectNear(pixels.pixelColor(width / 2, 14),
                   QColor((start.red() + end.red()) / 2, (start.green() + end.green()) / 2,
                          (start.blue() + end.blue()) / 2));
    }
}

TEST_F(TitleBarGradientViewTest, AMissingColourClearsTheGradient)
{
    for (const auto& [start, end] :
         {std::pair<std::optional<QColor>, std::optional<QColor>>{QColor(Qt::red), std::nullopt},
          {std::nullopt, QColor(Qt::red)},
          {std::nullopt, std::nullopt}}) {
        // Each case starts from a drawn gradient, so the checks show that the second Apply cleared
        // it.
        view->Apply(QColor(Qt::green), QColor(Qt::blue));
        view->Apply(start, end);
        EXPECT_FALSE(view->CurrentColors().first.has_value());
        EXPECT_FALSE(view->CurrentColors().second.has_value());
        EXPECT_EQ(Pixels().pixelColor(10, 14), QColor(128, 128, 128));
    }
}

} // namespace
