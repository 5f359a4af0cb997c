/*
 * Exercises TitleBarReminderController with its bell button attached to a TitledWindow, answering
 * its modal dialogs through DialogScript. From ReminderFixture the tests use the clock value now,
 * the At helper, Save, Saved and Pending. A bell click opens a modal dialog whose event loop
 * blocks the test, so DialogScript's timer, started before the click, acts inside that loop and
 * clicks buttons by object name. Confirmation popovers are found among the top-level widgets by
 * the object name "Popover" and read through their labels.
 */
#include "desktop/ui/TitleBarReminderController.h"

#include "desktop/ReminderFixture.h"
#include "desktop/ui/ReminderBellButton.h"
#include "platform/Application.h"
#include "platform/OneShotTimer.h"
#include "platform/TitleBar.h"
#include "platform/TitledWindow.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <deque>

using namespace Vellumory;
using Desktop::Sys::NotificationService;
using Desktop::UI::ReminderBellButton;
using Desktop::UI::TitleBarReminderController;
using Symbol = Desktop::UI::ReminderBellModel::Symbol;
using Tint = Desktop::UI::ReminderBellModel::Tint;

namespace {

// Collects the non-empty text of every QLabel under the widget; dialog and popover contents are
// compared this way.
QStringList Texts(const QWidget& widget)
{
    QStringList texts;
    for (const QLabel* label : widget.findChildren<QLabel*>())
        if (!label->text().isEmpty())
            texts << label->text();
    return texts;
}

// Plays the user's part in the dialogs that come up, one step per dialog, from inside each
// dialog's own event loop.
class DialogScript : public QObject
{
public:
    using Step = std::function<void(QDialog&)>;

    explicit DialogScript(std::deque<Step> steps) : steps_(std::move(steps))
    {
        // Polls every 5 ms; timer events still fire inside a dialog's nested event loop, which
        // lets a step run while exec blocks the test.
        connect(&poll_, &QTimer::timeout, this, &DialogScript::Poll);
        poll_.start(5);
    }

    // True once every step has run; a dialog that never appeared leaves its step behind.
    bool Done() const { return steps_.empty(); }

    static Step Click(const QString& button)
    {
        return [button](QDialog& dialog) {
            // Looks the button up by object name; the tests pass button titles such as "5 min".
            QPushButton* found = dialog.findChild<QPushButton*>(button);
            // ASSERT_TRUE inside the lambda only returns from the lambda, so a missing button
            // fails the test but leaves the dialog open.
            ASSERT_TRUE(found) << button.toStdString();
            found->click();
        };
    }

private:
    void Poll()
    {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // Ignores ticks with no visible modal dialog, the dialog already handled, or no steps
        // left, so each dialog gets one step even though the timer keeps firing.
        if (!dialog || !dialog->isVisible() || dialog == last_ || steps_.empty())
            return;
        // Held in a QPointer, so a deleted dialog reads as null and a later dialog at the same
        // address is not taken for it.
        last_ = dialog;
        // The step is removed before it runs, because a step that opens another dialog lets Poll
        // run again within it.
        const Step step = std::move(steps_.front());
        steps_.pop_front();
        step(*dialog);
    }

    std::deque<Step> steps_;
    QTimer poll_;
    QPointer<QDialog> last_;
};

class TitleBarReminderControllerTest : public Testing::ReminderFixture
{
protected:
    void SetUp() override
    {
        ReminderFixture::SetUp();
        // US English makes dates and times read like 3/14/2025 10:05 AM.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // This text becomes the notification body that ExpectReminder checks.
        controller.NoteTextProvider = [] { return QStringLiteral("Buy milk"); };
        controller.AttachToWindow(&window);
    }

    void TearDown() override
    {
        // Confirmation popovers are top-level widgets, so they are closed here to keep them out of
        // the next test's Confirmations().
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == "Popover")
                widget->close();
        // Restores the system locale changed in SetUp.
        QLocale::setDefault(QLocale::system());
        ReminderFixture::TearDown();
    }

    // Clicks the bell and answers the dialogs with steps.
    void ClickBell(std::deque<DialogScript::Step> steps)
    {
        // The script must exist before the click, because click() returns only after the dialogs
        // it opens are closed.
        DialogScript script(std::move(steps));
        controller.BellButton->click();
        EXPECT_TRUE(script.Done());
    }

    void ExpectNoReminder()
    {
        EXPECT_EQ(Saved(), std::nullopt);
        EXPECT_TRUE(Pending().empty());
        EXPECT_EQ(controller.BellButton->CurrentSymbol(), Symbol::Bell);
        EXPECT_EQ(controller.BellButton->CurrentTint(), Tint::SecondaryLabel);
        EXPECT_EQ(controller.BellButton->toolTip(), "Set reminder");
    }

    void ExpectReminder(const QDateTime& when)
    {
        EXPECT_EQ(Saved(), NotificationService::FormatReminderTime(when));
        ASSERT_EQ(Pending().size(), 1u);
        EXPECT_EQ(Pending().front().Request.Content.Body, "Buy milk");
        // The request fires after as many seconds as lie between now and the reminder time.
        EXPECT_DOUBLE_EQ(Pending().front().Request.TimeInterval, now.secsTo(when));
        EXPECT_EQ(controller.BellButton->CurrentSymbol(), Symbol::BellFill);
        EXPECT_EQ(controller.BellButton->CurrentTint(), Tint::SystemYellow);
    }

    // The confirmation popovers on screen, by their text.
    static QStringList Confirmations()
    {
        QStringList shown;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == "Popover" && widget->isVisible())
                shown << Texts(*widget);
        return shown;
    }

    Platform::TitledWindow window;
    // Declared after window, so it is destroyed first, before the window it is attached to.
    TitleBarReminderController controller;
};

} // namespace

TEST_F(TitleBarReminderControllerTest, StartsWithTheEmptyBellAndTheToolTipDelay)
{
    ExpectNoReminder();
    EXPECT_EQ(window.findChild<ReminderBellButton*>(), controller.BellButton);
    // The tooltip delay is both written to the standard defaults and answered by the button's
    // style, 1500 ms each.
    EXPECT_EQ(Platform::Defaults::Standard().Integer("NSInitialToolTipDelay"), 1500);
    EXPECT_EQ(controller.BellButton->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr,
                                                        controller.BellButton),
              1500);
}

TEST_F(TitleBarReminderControllerTest, PresetSetsTheReminderAndConfirmsIt)
{
    ClickBell({[](QDialog& dialog) {
        EXPECT_TRUE(Texts(dialog).contains("Choose when you'd like to be reminded:"));
        EXPECT_TRUE(dialog.isModal());
        DialogScript::Click("5 min")(dialog);
    }});
    ExpectReminder(At(10, 5, 0));
    EXPECT_EQ(controller.BellButton->toolTip(),
              QString::fromUtf8("Reminder: 3/14/2025 10:05 AM — click to manage"));
    EXPECT_EQ(Confirmations(), QStringList{"Reminder set for\n10:05 AM"});
}

TEST_F(TitleBarReminderControllerTest, PresetForAnotherDayConfirmsOnThreeLines)
{
    // Just before midnight, "Tomorrow" lands on the next date, so the confirmation gains a date
    // line.
    now = At(23, 59, 30);
    ClickBell({DialogScript::Click("Tomorrow")});
    ExpectReminder(At(23, 59, 0, QDate(2025, 3, 15)));
    EXPECT_EQ(Confirmations(), QStringList{"Reminder set for\n3/15/2025\n11:59 PM"});
}

TEST_F(TitleBarReminderControllerTest, PickerConfirmedAtOnceSetsTheNextMinute)
{
    now = At(10, 0, 20);
    ClickBell({[this](QDialog& dialog) {
        const auto* picker = dialog.findChild<QDateTimeEdit*>();
        ASSERT_TRUE(picker);
        // The picker cannot go earlier than now and starts one minute later, here at 10:01:20.
        EXPECT_EQ(picker->minimumDateTime(), now);
        EXPECT_EQ(picker->dateTime(), now.addSecs(60));
        EXPECT_EQ(picker->displayFormat(), "M/d/yyyy h:mm AP");
        DialogScript::Click("Set Reminder")(dialog);
    }});
    // Set Reminder drops the seconds of 10:01:20, so the reminder is at 10:01:00.
    ExpectReminder(At(10, 1, 0));
}

TEST_F(TitleBarReminderControllerTest, PickerConfirmedOnceItsMinuteBeganWarnsAndSetsNothing)
{
    now = At(10, 0, 20);
    ClickBell({[this](QDialog& dialog) {
                   // Moving the clock into 10:01 before confirming means the picked minute has
                   // already begun, which brings up the warning dialog answered by the second
                   // step.
                   now = At(10, 1, 5);
                   DialogScript::Click("Set Reminder")(dialog);
               },
               [](QDialog& dialog) {
                   EXPECT_EQ(Texts(dialog), QStringList{"Please select a future time."});
                   DialogScript::Click("OK")(dialog);
               }});
    ExpectNoReminder();
    EXPECT_TRUE(Confirmations().isEmpty());
}

TEST_F(TitleBarReminderControllerTest, CancelSetsNothing)
{
    ClickBell({DialogScript::Click("Cancel")});
    ExpectNoReminder();
}

TEST_F(TitleBarReminderControllerTest, ManageDialogClearsChangesOrCloses)
{
    const struct
    {
        // Buttons to click: first in the manage dialog and, for entries with two, then in the set
        // dialog that follows.
        std::vector<QString> clicks;
        std::optional<QDateTime> result;
    } cases[] = {
        {{"Clear reminder"}, std::nullopt},
        {{"Change...", "Cancel"}, std::nullopt},
        {{"Change...", "20 min"}, At(10, 20, 0)},
        {{"Close"}, At(10, 5, 0)},
    };
    for (const auto& c : cases) {
        // Names the case in failure messages by its first and last click.
        SCOPED_TRACE(c.clicks.front().toStdString() + " " + c.clicks.back().toStdString());
        // Each case first sets a five-minute reminder, so the next bell click opens the manage
        // dialog.
        ClickBell({DialogScript::Click("5 min")});
        ExpectReminder(At(10, 5, 0));

        std::deque<DialogScript::Step> steps{[&c](QDialog& dialog) {
            EXPECT_TRUE(Texts(dialog).contains("Reminding at 3/14/2025 10:05 AM"));
            DialogScript::Click(c.clicks.front())(dialog);
        }};
        if (c.clicks.size() > 1)
            steps.push_back([this, &c](QDialog& dialog) {
                // "Change..." has cleared the old reminder before the set dialog opens.
                EXPECT_EQ(controller.BellButton->CurrentSymbol(), Symbol::Bell);
                EXPECT_TRUE(Pending().empty());
                DialogScript::Click(c.clicks.back())(dialog);
            });
        ClickBell(std::move(steps));
        if (c.result)
            ExpectReminder(*c.result);
        else
            ExpectNoReminder();
        // Removes what the case left behind, so the next iteration starts with no reminder and an
        // empty bell.
        NotificationService::CancelReminder();
        NotificationService::ClearSavedReminder();
        controller.RefreshState();
    }
}

TEST_F(TitleBarReminderControllerTest, BellEmptiesAtTheReminderTime)
{
    // A reminder 200 ms ahead; moving the clock a second on puts it in the past, and the
    // controller must empty the bell by itself within the wait.
    Save(NotificationService::FormatReminderTime(now.addMSecs(200)));
    controller.RefreshState();
    EXPECT_EQ(controller.BellButton->CurrentSymbol(), Symbol::BellFill);
    now = now.addSecs(1);
    // qWaitFor keeps the event loop running for up to 5000 ms, so the controller's timer can fire.
    EXPECT_TRUE(QTest::qWaitFor(
        [this] { return controller.BellButton->CurrentSymbol() == Symbol::Bell; }, 5000));
    EXPECT_EQ(Saved(), std::nullopt);
}

TEST_F(TitleBarReminderControllerTest, ActivationAndTheDelegateRefreshTheBell)
{
    Save(NotificationService::FormatReminderTime(At(10, 5, 0)));
    // The controller must have installed NotificationService's state-changed callback; calling it
    // directly makes the bell reread the saved reminder.
    ASSERT_TRUE(NotificationService::ReminderStateChanged);
    NotificationService::ReminderStateChanged();
    EXPECT_EQ(controller.BellButton->CurrentSymbol(), Symbol::BellFill);

    now = At(10, 6, 0);
    // Activation with the clock past the reminder empties the bell and removes the saved time.
    Q_EMIT Platform::Application::Instance().DidBecomeActive();
    EXPECT_EQ(controller.BellButton->CurrentSymbol(), Symbol::Bell);
    EXPECT_EQ(Saved(), std::nullopt);
}

TEST(ReminderBellButtonTest, DrawsTheOutlineInTheTextColourAndTheFilledBellInYellow)
{
    // Counts the pixels of image for which match is true.
    const auto count = [](const QImage& image, const std::function<bool(QColor)>& match) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += match(image.pixelColor(x, y)) ? 1 : 0;
        return n;
    };
    const auto isYellow = [](QColor c) {
        // Rough yellow: strong red and green, little blue.
        return c.red() > 200 && c.green() > 150 && c.blue() < 80;
    };
    ReminderBellButton bell;
    bell.resize(32, 28);
    // On a dark title bar, whose text is light, the outline is light too.
    QPalette dark;
    dark.setColor(QPalette::Button, Qt::black);
    // A black button palette with a white foreground at the secondary strength, as on a dark title
    // bar.
    Platform::TitleBar::SetForeground(dark, Qt::white, Platform::TitleBar::SecondaryStrength);
    bell.setPalette(dark);
    bell.setAutoFillBackground(true);
    const QPoint middle(16, 14);

    bell.SetLook(Symbol::Bell, Tint::SecondaryLabel);
    const QImage outline = bell.grab().toImage();
    EXPECT_GT(count(outline, [](QColor c) { return c.lightness() > 90; }), 40);
    EXPECT_EQ(count(outline, isYellow), 0);
    // The outline leaves the bell's middle unpainted, so the black background shows there.
    EXPECT_EQ(outline.pixelColor(middle), QColor(Qt::black));

    bell.SetLook(Symbol::BellFill, Tint::SystemYellow);
    const QImage filled = bell.grab().toImage();
    EXPECT_GT(count(filled, isYellow), 50);
    // The filled bell covers its middle with ReminderBellButton::SystemYellow.
    EXPECT_EQ(filled.pixelColor(middle), ReminderBellButton::SystemYellow);
}

TEST_F(TitleBarReminderControllerTest, DialogButtonsStandApartAndThePopoverStaysInTheWindow)
{
    // Shown at a known frame, so the popover's position can be checked against it.
    window.setGeometry(100, 100, 700, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The row of buttons under a dialog's texts: apart from each other, each title with room
    // to spare on both sides.
    const auto expectApart = [](QDialog& dialog) {
        std::vector<QPushButton*> row;
        // Only direct children count, so buttons nested inside other widgets of the dialog stay
        // out of the row.
        for (QPushButton* button :
             dialog.findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly))
            row.push_back(button);
        std::ranges::sort(row, {}, [](const QPushButton* button) { return button->x(); });
        for (std::size_t i = 0; i < row.size(); ++i) {
            const QString title = row[i]->text();
            // Each button is at least 16 wider than its title's advance, leaving room on both
            // sides.
            EXPECT_GE(row[i]->width(), row[i]->fontMetrics().horizontalAdvance(title) + 16)
                << title.toStdString();
            if (i > 0) {
                // geometry().right() is the last pixel column, so a difference of 4 means at least
                // 3 blank columns between neighbours.
                EXPECT_GE(row[i]->x() - row[i - 1]->geometry().right(), 4) << title.toStdString();
            }
        }
        return row.size();
    };
    ClickBell({[&](QDialog& dialog) {
        EXPECT_EQ(expectApart(dialog), 2u);
        DialogScript::Click("5 min")(dialog);
    }});
    QWidget* popover = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == "Popover" && widget->isVisible())
            popover = widget;
    ASSERT_NE(popover, nullptr);
    // A one-pixel strip on the window's top row, spanning the popover's columns, must lie inside
    // the window, so the popover sticks out on neither side.
    EXPECT_TRUE(window.geometry().contains(QRect(popover->x(), window.y(), popover->width(), 1)))
        << popover->x() << " " << popover->width();

    ClickBell({[&](QDialog& dialog) {
        // The manage dialog's row holds three buttons, against two in the set dialog.
        EXPECT_EQ(expectApart(dialog), 3u);
        DialogScript::Click("Close")(dialog);
    }});
}
