#include "desktop/AppDelegate.h"

#include "core/storage/SaveNoteService.h"
#include "desktop/sys/Settings.h"
#include "desktop/ui/BlockCaretTextView.h"
#include "platform/Defaults.h"
#include "platform/TitledWindow.h"

#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

using Vellumory::Core::Storage::SaveNoteService;
using Vellumory::Desktop::AppDelegate;

namespace {

class AppDelegateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Vellumory::Platform::Defaults::Standard().Clear();
        QFile::remove(SaveNoteService::FilePath());
        delegate.DidFinishLaunching();
        QCoreApplication::processEvents();
    }

    // The scroll view's frame in the content view, bottom-left origin.
    QRectF ScrollFrame() const
    {
        const QRect g = delegate.ScrollView->geometry();
        const int height = delegate.Window->ContentView()->height();
        return QRectF(g.x(), height - g.y() - g.height(), g.width(), g.height());
    }

    AppDelegate delegate;
};

} // namespace

TEST_F(AppDelegateTest, FirstLaunchShowsTheWelcomeTextWithTheCaretAtItsEnd)
{
    EXPECT_TRUE(delegate.IsFirstRun);
    EXPECT_EQ(delegate.TextView->Text(), SaveNoteService::WelcomeText);
    QTRY_COMPARE(delegate.TextView->SelectedRange().Location, 309);
    EXPECT_EQ(delegate.Window->windowTitle(), QStringLiteral("Vellumory"));
    EXPECT_EQ(delegate.ScrollView->geometry().top(), int(delegate.TitleBarHeight));
}

TEST_F(AppDelegateTest, QuitStoresTheCaretAndSavesTheNote)
{
    delegate.TextView->setPlainText(QStringLiteral("a\U0001F600b"));
    delegate.TextView->SetSelectedRange({3, 1});
    delegate.ApplicationShouldTerminate();
    EXPECT_EQ(Vellumory::Desktop::Sys::Settings::CaretPosition(), 3);
    EXPECT_EQ(SaveNoteService::Load(), QStringLiteral("a\U0001F600b"));
}

TEST_F(AppDelegateTest, BannersTakeTheBottomOfTheContentAreaUntilDismissed)
{
    const QRectF area = delegate.ContentAreaFrame();
    auto* first = new QWidget;
    const auto firstCallbacks = delegate.PlaceNewVersionBanner(first);
    EXPECT_EQ(first->geometry(), QRect(0, int(area.height()) + int(delegate.TitleBarHeight) - 38,
                                       int(area.width()), 38));
    EXPECT_EQ(ScrollFrame(), QRectF(0, 38, area.width(), area.height() - 38));

    firstCallbacks.HeightChanged(52);
    EXPECT_EQ(first->height(), 52);
    EXPECT_EQ(ScrollFrame(), QRectF(0, 52, area.width(), area.height() - 52));

    // A second banner lies on the first; dismissing it gives the scroll view the whole area
    // while the first still covers the bottom.
    auto* second = new QWidget;
    const auto secondCallbacks = delegate.PlaceNewVersionBanner(second);
    EXPECT_EQ(ScrollFrame(), QRectF(0, 38, area.width(), area.height() - 38));
    secondCallbacks.Dismissed();
    EXPECT_EQ(ScrollFrame(), area);
    EXPECT_TRUE(first->isVisible());

    // Resizing keeps the remaining banner's height at the bottom.
    delegate.Window->resize(delegate.Window->width() + 100, delegate.Window->height() + 40);
    QCoreApplication::processEvents();
    EXPECT_EQ(first->height(), 52);
    EXPECT_EQ(first->width(), delegate.Window->ContentView()->width());
    EXPECT_EQ(first->geometry().bottom(), delegate.Window->ContentView()->height() - 1);
    firstCallbacks.Dismissed();
    EXPECT_EQ(ScrollFrame(), delegate.ContentAreaFrame());
}
