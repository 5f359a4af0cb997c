#include "desktop/ui/NewVersionBannerView.h"

#include "desktop/sys/Settings.h"
#include "desktop/sys/UpdatePostponement.h"
#include "platform/ContrastChoice.h"
#include "platform/Defaults.h"
#include "platform/Frame.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <algorithm>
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
    const double textHeight = view.MeasureTextHeight(392);
    EXPECT_LE(textHeight, 18);
    EXPECT_EQ(view.MessageLabel->geometry(),
              Placed(QRectF(12, (38 - textHeight) / 2, 392, textHeight)));
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(view.LastHeight, 38);
}

TEST_F(NewVersionBannerViewTest, AWrappingMessageReportsItsHeightOnce)
{
    // 60 points left for the message.
    NewVersionBannerView& view = Show(488 + 8 + 12 + 60);
    const double textHeight = view.MeasureTextHeight(60);
    ASSERT_GT(textHeight + 20, 38);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], float(std::ceil(textHeight + 20)));

    // The shell gives the banner that height; the layout that follows reports nothing.
    view.resize(view.width(), int(reported[0]));
    QCoreApplication::processEvents();
    EXPECT_EQ(reported.size(), 1u);
    EXPECT_EQ(view.MessageLabel->geometry(), Placed(QRectF(12, 10, 60, textHeight)));
    EXPECT_EQ(view.Buttons[0]->geometry(),
              Placed(QRectF(view.width() - 162, (reported[0] - 22) / 2, 150, 22)));
}

TEST_F(NewVersionBannerViewTest, AChangeUnderHalfAPointIsNotReported)
{
    NewVersionBannerView& view = Show(900);
    view.LastHeight = 38.4f;
    view.Layout();
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(view.LastHeight, 38.4f);
    view.LastHeight = 38.5f;
    view.Layout();
    EXPECT_EQ(reported, std::vector<float>{38});
}

TEST_F(NewVersionBannerViewTest, NoRoomForTheMessageLeavesEverythingWhereItWas)
{
    // The leftmost button starts 20 and 12 points from the left edge: no width for the text.
    for (const double width : {508.0, 500.0}) {
        NewVersionBannerView& view = Show(width);
        EXPECT_TRUE(view.MessageLabel->geometry().isEmpty()) << "width " << width;
        EXPECT_EQ(view.Buttons[2]->geometry(), Placed(QRectF(width - 488, 0, 130, 22)));
        EXPECT_TRUE(reported.empty());
    }
}

TEST_F(NewVersionBannerViewTest, WideningMovesTheButtonsWithTheRightEdge)
{
    NewVersionBannerView& view = Show(900);
    view.resize(1100, 38);
    QCoreApplication::processEvents();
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
        const QColor face = std::ranges::max_element(counts, {}, [](const auto& entry) {
                                return entry.second;
                            })->first;
        double title = 1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = image.width() / 4; x < image.width() * 3 / 4; ++x)
                title = std::max(title, ContrastChoice::Ratio(image.pixelColor(x, y), face));
        EXPECT_GE(title, ContrastChoice::Readable) << button->text().toStdString();
        EXPECT_GE(ContrastChoice::Ratio(button->palette().color(QPalette::ButtonText), face),
                  ContrastChoice::Readable)
            << button->text().toStdString();
    }
}
