/*
 * Tests the widget that announces a new version. It checks where the widget places its message and
 * three buttons at various widths, when it reports a new height, what each button stores in the
 * settings, and how it is painted. Show builds a banner 38 high, collects each height the banner
 * reports through HeightChanged, counts Dismissed calls, and processes events so the first layout
 * has run. A test then resizes the banner to the reported height, as the shell would, and checks
 * its children. SetUp clears the stored defaults, so settings written by one test never reach the
 * next.
 */
#include "desktop/ui/NewVersionBannerView.h"

#include "desktop/sys/Settings.h"
#include "desktop/sys/UpdatePostponement.h"
#include "platform/ContrastChoice.h"
#include "platform/Defaults.h"
#include "platform/Frame.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <memory>

using Vellumory::Desktop::Sys::Settings;
using Vellumory::Desktop::Sys::UpdatePostponement;
using Vellumory::Desktop::UI::NewVersionBannerView;
using Vellumory::Platform::ContrastChoice;

namespace {

class NewVersionBannerViewTest : public ::testing::Test
{
protected:
    void SetUp() override { Vellumory::Platform::Defaults::Standard().Clear(); }

    // A banner of that width, shown and laid out, that counts what it reports.
    NewVersionBannerView& Show(double width)
    {
        banner = std::make_unique<NewVersionBannerView>(QRectF(0, 0, width, 38));
        banner->HeightChanged = [this](float height) { reported.push_back(height); };
        banner->Dismissed = [this] { ++dismissed; };
        banner->show();
        QCoreApplication::processEvents();
        return *banner;
    }

    // Where a child with that frame (bottom-left origin) lies in the banner, in whole pixels.
    QRect Placed(const QRectF& frame) const
    {
        // Frames use a bottom-left origin, so the banner's current height is needed to turn them
        // into top-left widget geometry.
        return Vellumory::Platform::Frame::ToTopLeft(frame, banner->height()).toRect();
    }

    std::unique_ptr<NewVersionBannerView> banner;
    std::vector<float> reported;
    int dismissed = 0;
};

} // namespace

TEST_F(NewVersionBannerViewTest, OneLineKeepsTheMinimumHeightAndReportsNothing)
{
    NewVersionBannerView& view = Show(900);
    EXPECT_EQ(view.MessageLabel->text(),
              QStringLiteral("A new version of Vellumory is available."));
    ASSERT_EQ(view.Buttons.size(), 3u);
    const char* titles[] = {"Visit download page", "Never check for updates", "Remind me later"};
    const QRectF frames[] = {{738, 8, 150, 22}, {550, 8, 180, 22}, {412, 8, 130, 22}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(view.Buttons[i]->text(), QString::fromLatin1(titles[i]));
        EXPECT_EQ(view.Buttons[i]->geometry(), Placed(frames[i])) << titles[i];
    }
    // With a text height of 16, for example, the label would sit at y = (38 - 16) / 2 = 11,
    // centered in the banner.
    const double textHeight = view.MeasureTextHeight(392);
    EXPECT_LE(textHeight, 18);
    EXPECT_EQ(view.MessageLabel->geometry(),
              Placed(QRectF(12, (38 - textHeight) / 2, 392, textHeight)));
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(view.LastHeight, 38);
}

TEST_F(NewVersionBannerViewTest, AWrappingMessageReportsItsHeightOnce)
{
    // Beside the buttons, room for about two thirds of the message on a line.
    const QFontMetricsF metrics(NewVersionBannerView(QRectF(0, 0, 900, 38)).MessageLabel->font());
    const double textWidth = std::ceil(
        metrics.horizontalAdvance(QStringLiteral("A new version of Vellumory is available.")) * 2 /
        3);
    // At a width of 900 the buttons span 412 to 888. They take 488 points with the 12-point right
    // margin, and with the 8-point gap and 12-point left margin this leaves exactly textWidth for
    // the label.
    NewVersionBannerView& view = Show(488 + 8 + 12 + textWidth);
    const double textHeight = view.MeasureTextHeight(textWidth);
    ASSERT_GT(textHeight + 20, 38);
    ASSERT_EQ(reported.size(), 1u);
    // The asked-for height is the text height plus 10 above and below, rounded up. A text height
    // of 31.5, for instance, reports 52.
    EXPECT_EQ(reported[0], float(std::ceil(textHeight + 20)));

    // The shell gives the banner that height; the layout that follows reports nothing.
    view.resize(view.width(), int(reported[0]));
    QCoreApplication::processEvents();
    // After the resize the laid-out height equals LastHeight, so nothing new is reported.
    EXPECT_EQ(reported.size(), 1u);
    EXPECT_EQ(view.MessageLabel->geometry(), Placed(QRectF(12, 10, textWidth, textHeight)));
    // Button 0 sits 12 from the right edge and is centered in the new height.
    EXPECT_EQ(view.Buttons[0]->geometry(),
              Placed(QRectF(view.width() - 162, (reported[0] - 22) / 2, 150, 22)));
}

TEST_F(NewVersionBannerViewTest, AChangeUnderHalfAPointIsNotReported)
{
    NewVersionBannerView& view = Show(900);
    view.LastHeight = 38.4f;
    // The layout gives 38. It differs from 38.4 by 0.4, so nothing is reported and LastHeight
    // stays as it is. From 38.5 the difference reaches half a point, so 38 is reported.
    view.Layout();
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(view.LastHeight, 38.4f);
    view.LastHeight = 38.5f;
    view.Layout();
    EXPECT_EQ(reported, std::vector<float>{38});
}

// From the narrowest window up, the message and the three buttons show whole inside the banner,
// each clear of the others, once the shell has given the banner the height it asked for.
TEST_F(NewVersionBannerViewTest, AtEveryWidthOfTheWindowItsChildrenAreWholeAndApart)
{
    for (const int width : {320, 480, 560, 700, 900}) {
        NewVersionBannerView& view = Show(width);
        // The resize plays the shell's part of giving the banner the height it last asked for.
        view.resize(width, int(view.LastHeight));
        QCoreApplication::processEvents();
        ASSERT_EQ(view.height(), int(view.LastHeight)) << width;

        std::vector<QWidget*> children(view.Buttons.begin(), view.Buttons.end());
        children.push_back(view.MessageLabel);
        for (std::size_t i = 0; i < children.size(); ++i) {
            const QRect placed = children[i]->geometry();
            EXPECT_TRUE(view.rect().contains(placed)) << width << ": child " << i;
            for (std::size_t j = i + 1; j < children.size(); ++j)
                EXPECT_FALSE(placed.intersects(children[j]->geometry()))
                    << width << ": children " << i << " and " << j;
        }
        // The message wrapped to its label's width, no word wider than the label.
        const QLabel& label = *view.MessageLabel;
        // The word-wrapped bounding box inside the label's width must fit in the label, so no word
        // is clipped and no line falls off the bottom.
        const QRect needed = label.fontMetrics().boundingRect(QRect(0, 0, label.width(), 1000),
                                                              Qt::TextWordWrap, label.text());
        EXPECT_LE(needed.width(), label.width()) << width;
        EXPECT_LE(needed.height(), label.height()) << width;
        for (QPushButton* button : view.Buttons)
            EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), button->width())
                << width << ": " << button->text().toStdString();
    }
}

TEST_F(NewVersionBannerViewTest, WideningMovesTheButtonsWithTheRightEdge)
{
    NewVersionBannerView& view = Show(900);
    view.resize(1100, 38);
    QCoreApplication::processEvents();
    // Widening by 200 moves each button by 200 and leaves their spacing unchanged. The label's
    // width grows from 392 to 592.
    EXPECT_EQ(view.Buttons[0]->geometry(), Placed(QRectF(938, 8, 150, 22)));
    EXPECT_EQ(view.Buttons[2]->geometry(), Placed(QRectF(612, 8, 130, 22)));
    EXPECT_EQ(view.MessageLabel->width(), 592);
    EXPECT_TRUE(reported.empty());
}

TEST_F(NewVersionBannerViewTest, NeverCheckForUpdatesSwitchesTheNoticesOffAndDismisses)
{
    NewVersionBannerView& view = Show(900);
    QTest::mouseClick(view.Buttons[1], Qt::LeftButton);
    EXPECT_TRUE(Settings::NoUpdateReminders());
    EXPECT_FALSE(Settings::NextTimeToCheckUpdates());
    EXPECT_EQ(dismissed, 1);
}

TEST_F(NewVersionBannerViewTest, RemindMeLaterPostponesByADayAndDismisses)
{
    NewVersionBannerView& view = Show(900);
    const QDateTime before = QDateTime::currentDateTime();
    QTest::mouseClick(view.Buttons[2], Qt::LeftButton);
    const QDateTime after = QDateTime::currentDateTime();
    const std::optional<QString> text = Settings::NextTimeToCheckUpdates();
    ASSERT_TRUE(text);
    const std::optional<QDateTime> next = UpdatePostponement::Parse(*text, QLocale());
    ASSERT_TRUE(next) << qPrintable(*text);
    // The stored text holds whole seconds.
    EXPECT_GE(*next, before.addSecs(qint64{24} * 3600 - 1));
    EXPECT_LE(*next, after.addSecs(qint64{24} * 3600));
    EXPECT_FALSE(Settings::NoUpdateReminders());
    EXPECT_EQ(dismissed, 1);
}

TEST_F(NewVersionBannerViewTest, IsAYellowStrip)
{
    NewVersionBannerView& view = Show(900);
    EXPECT_EQ(view.grab().toImage().pixelColor(4, 4), QColor(255, 204, 0));
}

TEST_F(NewVersionBannerViewTest, EveryButtonTitleReadsAtLeastFourAndAHalfToOneOnItsFace)
{
    NewVersionBannerView& view = Show(900);
    for (QPushButton* button : view.Buttons) {
        // The face is the colour that most of the button's middle row shows; the title is
        // drawn in the one that differs most from it.
        const QImage image = button->grab().toImage();
        std::map<QRgb, int> counts;
        const int row = image.height() / 2;
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, row)];
        // The most frequent colour in the middle row is taken as the button's face.
        const QColor face = std::ranges::max_element(counts, {}, [](const auto& entry) {
                                return entry.second;
                            })->first;
        double title = 1;
        // Only the middle half of each row is searched, where the centered title lies. The
        // greatest contrast found there against the face stands for the title colour.
        for (int y = 0; y < image.height(); ++y)
            for (int x = image.width() / 4; x < image.width() * 3 / 4; ++x)
                title = std::max(title, ContrastChoice::Ratio(image.pixelColor(x, y), face));
        EXPECT_GE(title, ContrastChoice::Readable) << button->text().toStdString();
        // The palette's text colour must also read against the face, not just the pixels that were
        // drawn.
        EXPECT_GE(ContrastChoice::Ratio(button->palette().color(QPalette::ButtonText), face),
                  ContrastChoice::Readable)
            << button->text().toStdString();
    }
}
