/*
 * Checks ModalAlert and OneShotTimer. RunModal blocks until the alert closes. It answers 1000 for
 * the first button added and counts up in the order of adding, or it answers StopResponse after
 * StopModal. The buttons sit right to left in that order, with the first as default, and an alert
 * given no buttons shows OK alone. A OneShotTimer fires once, on a later turn, even when its
 * handle is not kept. It does not fire after Invalidate or while an alert runs.
 */
#include "platform/ModalAlert.h"

#include "platform/OneShotTimer.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using Vellumory::Platform::ModalAlert;
using Vellumory::Platform::OneShotTimer;

namespace {

// Runs action on the alert once it is up, from inside its event loop.
void WhenShown(std::function<void(QDialog&)> action)
{
    // RunModal does not return until the alert closes, so the action comes from a timer that polls
    // every 5 ms inside its loop.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, action = std::move(action)] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        // Stopped on the first hit so the action runs only once.
        poll->stop();
        poll->deleteLater();
        action(*dialog);
    });
    poll->start(5);
}

int RunThreeButtonAlert(std::function<void(QDialog&)> action)
{
    ModalAlert alert;
    alert.SetInformativeText(QStringLiteral("Reminding at noon"));
    alert.AddButtonWithTitle(QStringLiteral("Change..."));
    alert.AddButtonWithTitle(QStringLiteral("Clear reminder"));
    alert.AddButtonWithTitle(QStringLiteral("Close"));
    // Set before RunModal, which blocks until the action ends the alert.
    WhenShown(std::move(action));
    return alert.RunModal();
}

} // namespace

TEST(ModalAlertTest, AnswersWhichButtonEndedIt)
{
    const auto click = [](const char* title) {
        return [title](QDialog& dialog) {
            // Found by object name, which matches the button's title.
            dialog.findChild<QPushButton*>(QString::fromLatin1(title))->click();
        };
    };
    // Change... answers 1000, Clear reminder 1001 and Close 1002; Return takes the default, the
    // first, and Escape the last.
    const struct
    {
        const char* what;
        std::function<void(QDialog&)> action;
        int response;
    } cases[] = {
        {"first", click("Change..."), 1000},
        {"second", click("Clear reminder"), 1001},
        {"third", click("Close"), 1002},
        {"Return", [](QDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Return); }, 1000},
        {"Escape", [](QDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); }, 1002},
        {"StopModal", [](QDialog&) { ModalAlert::StopModal(); }, ModalAlert::StopResponse},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RunThreeButtonAlert(c.action), c.response) << c.what;
    EXPECT_FALSE(ModalAlert::IsRunning());
}

TEST(ModalAlertTest, ShowsItsTextsAndPutsTheFirstButtonRightmost)
{
    RunThreeButtonAlert([](QDialog& dialog) {
        EXPECT_TRUE(dialog.isModal());
        EXPECT_TRUE(ModalAlert::IsRunning());
        QStringList texts;
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            if (!label->text().isEmpty())
                texts << label->text();
        EXPECT_EQ(texts, QStringList{"Reminding at noon"});
        const auto x = [&](const char* title) {
            return dialog.findChild<QPushButton*>(QString::fromLatin1(title))->x();
        };
        // Added in the order Change..., Clear reminder, Close, and shown right to left: Close
        // leftmost, Change... rightmost.
        EXPECT_LT(x("Close"), x("Clear reminder"));
        EXPECT_LT(x("Clear reminder"), x("Change..."));
        EXPECT_TRUE(dialog.findChild<QPushButton*>("Change...")->isDefault());
        dialog.reject();
    });

    ModalAlert warning;
    warning.SetMessageText(QStringLiteral("Please select a future time."));
    warning.SetAlertStyle(ModalAlert::Warning);
    WhenShown([](QDialog& dialog) {
        QStringList buttons;
        for (const QPushButton* button : dialog.findChildren<QPushButton*>())
            buttons << button->text();
        EXPECT_EQ(buttons, QStringList{"OK"});
        const auto labels = dialog.findChildren<QLabel*>();
        EXPECT_TRUE(std::ranges::any_of(labels, [](const QLabel* label) {
            return label->text() == "Please select a future time." && label->font().bold();
        }));
        dialog.findChild<QPushButton*>("OK")->click();
    });
    // The lone OK counts as the first button, so the answer is 1000.
    EXPECT_EQ(warning.RunModal(), 1000);
}

TEST(OneShotTimerTest, FiresOnceOnALaterTurnAndLivesWithoutItsMaker)
{
    int fired = 0;
    OneShotTimer::Schedule(0, [&] { ++fired; });
    // Not even a zero delay runs inline.
    EXPECT_EQ(fired, 0);
    std::weak_ptr<OneShotTimer> later = OneShotTimer::Schedule(0.05, [&] { fired += 10; });
    // 11 means each of the two fired; the 100 ms more shows that neither fires again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return fired == 11; }, 2000));
    QTest::qWait(100);
    EXPECT_EQ(fired, 11);
    // Nothing else holds the timer once it has fired, so the weak pointer expires.
    EXPECT_TRUE(later.expired());

    const auto invalidated = OneShotTimer::Schedule(0, [&] { fired = -1; });
    invalidated->Invalidate();
    EXPECT_FALSE(invalidated->IsValid());
    QTest::qWait(50);
    EXPECT_EQ(fired, 11);
}

TEST(OneShotTimerTest, WaitsForTheRunningAlertToEnd)
{
    bool fired = false;
    bool firedDuringAlert = false;
    OneShotTimer::Schedule(0.01, [&] { fired = true; });
    RunThreeButtonAlert([&](QDialog& dialog) {
        // qWait keeps processing events inside the alert's loop, yet the timer scheduled above
        // still does not fire.
        QTest::qWait(200);
        firedDuringAlert = fired;
        dialog.reject();
    });
    EXPECT_FALSE(firedDuringAlert);
    EXPECT_FALSE(fired) << "it fires on a later turn, not inside RunModal";
    EXPECT_TRUE(QTest::qWaitFor([&] { return fired; }, 2000));
}
