/*
 * Checks the order in which the notification delegate hands back its completion, shows the window,
 * clears the saved reminder time and reports the change. Each test starts with a reminder time
 * saved and records every step together with whether that time was still saved when the step ran.
 * The completion always runs at once with the key still present, while the other steps wait until
 * queued events are processed.
 */
#include "desktop/NotificationDelegate.h"

#include "desktop/GlobalHotkeyService.h"
#include "desktop/ReminderFixture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

using namespace Vellumory;
using Desktop::GlobalHotkeyService;
using Desktop::NotificationDelegate;
using Desktop::Sys::NotificationService;

namespace {

class NotificationDelegateTest : public Testing::ReminderFixture
{
protected:
    void SetUp() override
    {
        ReminderFixture::SetUp();
        // Saving a reminder time lets each recorded step show, through its key suffix, whether the
        // delegate had removed it yet.
        Save(NotificationService::FormatReminderTime(At(10, 5, 0)));
    }

    // The steps of the delegate as they happen, in order.
    void Record(const QString& step) { steps << step + (Saved() ? "+key" : "-key"); }

    NotificationDelegate delegate;
    QStringList steps;
};

// Notes when the window is shown, and whether the reminder time was still saved then.
class ShowRecorder : public QObject
{
public:
    explicit ShowRecorder(std::function<void()> onShow) : onShow_(std::move(onShow)) {}
    // Returning false lets the Show event still reach the window, so the test can also check that
    // the window ended up visible.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            onShow_();
        return false;
    }

private:
    std::function<void()> onShow_;
};

} // namespace

TEST_F(NotificationDelegateTest, PresentingAnswersBannerWithSoundBeforeItsStepRuns)
{
    // Set after the fixture's reset, this callback stands for the refresh step; the fixture clears
    // it again on teardown.
    NotificationService::ReminderStateChanged = [this] { Record("refresh"); };
    delegate.WillPresentNotification(*center, {}, [this](unsigned options) {
        Record(QStringLiteral("completion %1").arg(options));
    });
    // Only the completion has run here, carrying the options value the test expects and with the
    // key still saved; the refresh runs once events are processed, after the key is gone.
    EXPECT_EQ(steps, QStringList{"completion 18+key"});
    QCoreApplication::processEvents();
    EXPECT_EQ(steps, (QStringList{"completion 18+key", "refresh-key"}));
}

TEST_F(NotificationDelegateTest, ClickShowsTheWindowThenClearsThenRefreshes)
{
    QWidget window;
    ShowRecorder recorder([this] { Record("shown"); });
    window.installEventFilter(&recorder);
    GlobalHotkeyService::SetWindow(&window);
    NotificationService::ReminderStateChanged = [this] { Record("refresh"); };

    // The response carries the reminder identifier; the window is shown before the key is removed,
    // and the refresh comes after.
    delegate.DidReceiveNotificationResponse(*center, {QStringLiteral("VellumoryReminder"), {}},
                                            [this] { Record("completion"); });
    EXPECT_EQ(steps, QStringList{"completion+key"});
    QCoreApplication::processEvents();
    EXPECT_EQ(steps, (QStringList{"completion+key", "shown+key", "refresh-key"}));
    EXPECT_TRUE(window.isVisible());
    GlobalHotkeyService::SetWindow(nullptr);
}

TEST_F(NotificationDelegateTest, WithoutARefreshCallbackTheStepsOnlyRemoveTheKey)
{
    // With no refresh callback set by the fixture, processing events still removes the saved key,
    // for presenting and for a click alike.
    delegate.WillPresentNotification(*center, {}, [](unsigned) {});
    QCoreApplication::processEvents();
    EXPECT_EQ(Saved(), std::nullopt);

    Save(NotificationService::FormatReminderTime(At(10, 5, 0)));
    delegate.DidReceiveNotificationResponse(*center, {}, [] {});
    QCoreApplication::processEvents();
    EXPECT_EQ(Saved(), std::nullopt);
}
