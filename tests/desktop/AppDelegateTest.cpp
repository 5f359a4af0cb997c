#include "desktop/AppDelegate.h"

#include "core/storage/SaveNoteService.h"
#include "desktop/sys/Settings.h"
#include "desktop/sys/UpdateService.h"
#include "desktop/ui/BlockCaretTextView.h"
#include "desktop/ui/DocumentTextReader.h"
#include "desktop/ui/NewVersionBannerView.h"
#include "platform/Defaults.h"
#include "platform/Frame.h"
#include "platform/TitledWindow.h"

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using Vellumory::Core::Storage::SaveNoteService;
using Vellumory::Desktop::AppDelegate;
using Vellumory::Platform::Frame;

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
        return Frame::ToBottomLeft(QRectF(delegate.ScrollView->geometry()),
                                   delegate.Window->ContentView()->height());
    }

    AppDelegate delegate;
};

} // namespace

TEST_F(AppDelegateTest, FirstLaunchShowsTheWelcomeTextWithTheCaretAtItsEnd)
{
    EXPECT_TRUE(delegate.IsFirstRun);
    EXPECT_EQ(delegate.TextView->Text(), SaveNoteService::WelcomeText);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return delegate.TextView->SelectedRange().Location == 303; }));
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

namespace {

// A note of short lines that the debounced save takes in many pieces.
QString NoteOfManyPieces()
{
    QString note;
    for (int line = 0; note.size() < 8 * Vellumory::Desktop::UI::DocumentTextReader::PieceLength;
         ++line)
        note += QStringLiteral("line %1 of a note that takes many pieces to read\n").arg(line);
    return note;
}

} // namespace

// Keys typed while the debounced save takes the text in pieces: each lands in the copy under
// way, and the save after the last key holds exactly the text as it then stands. The quit that
// follows finds nothing left to write.
TEST_F(AppDelegateTest, TheSaveAfterTheLastKeyHoldsItsTextAlsoWhenKeysComeWhileItIsTaken)
{
    const QString note = NoteOfManyPieces();
    auto* view = delegate.TextView;
    view->setPlainText(note);
    view->moveCursor(QTextCursor::End);
    for (const char* key : {"a", "b", "c"}) {
        QTest::keyClicks(view, QString::fromLatin1(key));
        // Due with the save's timer, and so run just after it has read the first piece.
        QTimer::singleShot(SaveNoteService::DebounceDelay, Qt::PreciseTimer, view,
                           [view] { QTest::keyClicks(view, QStringLiteral("\u00a0")); });
        QTest::qWait(int(SaveNoteService::DebounceDelay.count()) + 20);
        // A loaded machine can end the wait before the timer's turn; the next key comes after.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return view->document()->lastBlock().text().endsWith(QChar(0x00A0)); }));
    }
    QTest::keyClicks(view, QStringLiteral("end"));
    EXPECT_FALSE(SaveNoteService::LatestChangeSaved());
    ASSERT_TRUE(QTest::qWaitFor(SaveNoteService::LatestChangeSaved, 20'000));
    const QString typed = note + QStringLiteral("a\u00a0b\u00a0c\u00a0end");
    EXPECT_EQ(view->Text(), typed);
    EXPECT_EQ(SaveNoteService::Load(), typed);

    struct stat saved;
    ASSERT_EQ(::stat(QFile::encodeName(SaveNoteService::FilePath()).constData(), &saved), 0);
    delegate.ApplicationShouldTerminate();
    struct stat afterQuit;
    ASSERT_EQ(::stat(QFile::encodeName(SaveNoteService::FilePath()).constData(), &afterQuit), 0);
    EXPECT_EQ(afterQuit.st_ino, saved.st_ino) << "the quit wrote the saved note again";
    EXPECT_EQ(afterQuit.st_mtim.tv_nsec, saved.st_mtim.tv_nsec);
}

// Keys that never leave the quiet period to pass, at the start, in the middle and at the end of
// a note that takes many pieces to copy: the note file is written while they keep coming, with a
// text the editor held after one of them, never pieces of the texts from before and after a key.
TEST_F(AppDelegateTest, KeysThatNeverPauseAreSavedWithATextTheEditorHeld)
{
    auto* view = delegate.TextView;
    view->setPlainText(NoteOfManyPieces());
    ASSERT_TRUE(QTest::qWaitFor(SaveNoteService::LatestChangeSaved, 20'000));
    QFile file(SaveNoteService::FilePath());
    const auto noteBytes = [&file] {
        file.close();
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = noteBytes();
    const std::function<void()> places[] = {
        [view] { view->moveCursor(QTextCursor::Start); },
        [view] {
            view->setTextCursor(QTextCursor(
                view->document()->findBlockByNumber(view->document()->blockCount() / 2)));
        },
        [view] { view->moveCursor(QTextCursor::End); },
    };
    const Qt::Key keys[] = {Qt::Key_A, Qt::Key_Return, Qt::Key_B, Qt::Key_Backspace};
    std::set<size_t> held;
    QByteArray saved = before;
    const auto start = std::chrono::steady_clock::now();
    for (int key = 0;
         saved == before && std::chrono::steady_clock::now() - start <
                                SaveNoteService::LongestWait + std::chrono::seconds(30);
         ++key) {
        places[key % std::size(places)]();
        QTest::keyClick(view, keys[key % std::size(keys)]);
        held.insert(qHash(view->Text()));
        // One turn of the event loop between two keys, in which a copy under way takes one
        // piece of the text, so that keys land between its pieces.
        QCoreApplication::processEvents();
        QThread::msleep(20);
        saved = noteBytes();
    }
    ASSERT_NE(saved, before) << "nothing was saved while the keys kept coming";
    ASSERT_TRUE(saved.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(held.contains(qHash(QString::fromUtf8(saved.mid(3)))))
        << "the saved text is none the editor held";
}

// With nothing typed since the last save, the quit writes nothing, also when another program
// has changed the note file since: its text stays. Only a note file that went away gets the text
// again.
TEST_F(AppDelegateTest, TheQuitLeavesAnotherProgramsChangeAndWritesAgainARemovedNote)
{
    const QByteArray path = QFile::encodeName(SaveNoteService::FilePath());
    const auto writeOther = [&](int flags) {
        const int fd = ::open(path.constData(), flags, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "\xEF\xBB\xBFtheirs", 9), 9);
        ::close(fd);
    };
    const struct
    {
        const char* name;
        std::function<void()> change;
        bool written;
    } cases[] = {
        {"deleted", [&] { ::unlink(path.constData()); }, true},
        {"written in place", [&] { writeOther(O_WRONLY | O_TRUNC); }, false},
        {"replaced",
         [&] {
             ::unlink(path.constData());
             writeOther(O_WRONLY | O_CREAT | O_EXCL);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString typed = QStringLiteral("typed before the note was ") + c.name;
        delegate.TextView->setPlainText(typed);
        ASSERT_TRUE(QTest::qWaitFor(SaveNoteService::LatestChangeSaved, 20'000));
        c.change();
        EXPECT_EQ(SaveNoteService::LatestChangeSaved(), !c.written);
        delegate.ApplicationShouldTerminate();
        EXPECT_EQ(SaveNoteService::Load(), c.written ? typed : QStringLiteral("theirs"));
        EXPECT_FALSE(QFile::exists(SaveNoteService::FilePath() + QStringLiteral(".conflict")));
    }
}

// Another program's change to the note file reaches the window while nothing waits to be
// saved, with the caret where it was and no save of its own; one made while an edit waits is
// kept aside by that edit's save.
TEST_F(AppDelegateTest, AnotherProgramsChangeIsShownOrKeptAside)
{
    const QString path = SaveNoteService::FilePath();
    const auto writeOther = [&](const QByteArray& text) {
        QFile other(path + QStringLiteral(".other"));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("\xEF\xBB\xBF" + text);
        other.close();
        ASSERT_EQ(::rename(QFile::encodeName(other.fileName()).constData(),
                           QFile::encodeName(path).constData()),
                  0);
    };
    auto* view = delegate.TextView;
    view->setPlainText(QStringLiteral("one two three"));
    ASSERT_TRUE(QTest::qWaitFor(SaveNoteService::LatestChangeSaved, 20'000));
    view->SetSelectedRange({8, 0});

    writeOther("one 2 three");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return view->Text() == QStringLiteral("one 2 three"); }, 20'000));
    EXPECT_EQ(view->SelectedRange().Location, 6) << "before \"three\", as it was";
    QTest::qWait(2 * int(SaveNoteService::DebounceDelay.count()));
    EXPECT_TRUE(SaveNoteService::LatestChangeSaved()) << "showing their text saved nothing";
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".conflict")));

    QTest::keyClicks(view, QStringLiteral("!"));
    writeOther("their newer words");
    ASSERT_TRUE(QTest::qWaitFor(SaveNoteService::LatestChangeSaved, 20'000));
    EXPECT_EQ(view->Text(), QStringLiteral("one 2 !three"));
    EXPECT_EQ(SaveNoteService::Load(), QStringLiteral("one 2 !three"));
    QFile kept(path + QStringLiteral(".conflict"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("\xEF\xBB\xBFtheir newer words"));
}

namespace {

// Counts the widths an editor's viewport takes while its document holds text: each new one lays
// the whole note out again.
class TextWidthChanges : public QObject
{
public:
    int Count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize) {
            const auto* resize = static_cast<QResizeEvent*>(event);
            const auto* view = qobject_cast<QPlainTextEdit*>(watched->parent());
            if (view && view->viewport() == watched && !view->document()->isEmpty() &&
                resize->oldSize().width() != resize->size().width())
                ++Count;
        }
        return false;
    }
};

} // namespace

// The note is laid out once, at the width it keeps: a note longer than the window keeps the
// scroll bar the width was measured with, and only a short one, cheap to lay out again, gives
// the scroll bar's place back to the text.
TEST(AppDelegateLaunchTest, LaysTheNoteOutOnceAtTheWidthItKeeps)
{
    struct Case
    {
        const char* Name;
        int Lines;
        bool Scrolls;
        int MostWidthChanges;
    };
    for (const Case& test : {Case{"short note", 3, false, 1}, Case{"long note", 2000, true, 0}}) {
        SCOPED_TRACE(test.Name);
        Vellumory::Platform::Defaults::Standard().Clear();
        ASSERT_FALSE(SaveNoteService::SaveImmediate(
            QStringLiteral("a line of the note\n").repeated(test.Lines)));
        TextWidthChanges changes;
        QCoreApplication::instance()->installEventFilter(&changes);
        AppDelegate delegate;
        delegate.DidFinishLaunching();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCoreApplication::instance()->removeEventFilter(&changes);
        EXPECT_LE(changes.Count, test.MostWidthChanges);
        EXPECT_EQ(delegate.ScrollView->verticalScrollBar()->isVisible(), test.Scrolls);
        const QTextDocument& document = *delegate.TextView->document();
        const QTextLine line = document.firstBlock().layout()->lineAt(0);
        ASSERT_TRUE(line.isValid());
        EXPECT_EQ(line.width() + 2 * document.documentMargin(),
                  delegate.TextView->viewport()->width());
    }
}

// A quit with nothing typed since the launch writes nothing: the note file stays the one that
// was there.
TEST(AppDelegateLaunchTest, AQuitWithNothingTypedWritesNothing)
{
    Vellumory::Platform::Defaults::Standard().Clear();
    ASSERT_FALSE(SaveNoteService::SaveImmediate(QStringLiteral("saved before the launch")));
    const QByteArray path = QFile::encodeName(SaveNoteService::FilePath());
    struct stat before;
    ASSERT_EQ(::stat(path.constData(), &before), 0);
    AppDelegate delegate;
    delegate.DidFinishLaunching();
    QCoreApplication::processEvents();
    delegate.ApplicationShouldTerminate();
    struct stat after;
    ASSERT_EQ(::stat(path.constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the quit wrote the note again";
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

// A note of one line far longer than the window comes back from a launch, a key typed at its
// end and the quit character for character, with the key.
TEST(AppDelegateLaunchTest, ALongLineComesBackWithTheKeyTyped)
{
    const QString alphabet =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    QString line;
    for (int i = 0; i < 300'000; ++i) {
        line += alphabet.at((i * 7 + i / 1000) % alphabet.size());
    }
    line += QStringLiteral("+/=");
    Vellumory::Platform::Defaults::Standard().Clear();
    ASSERT_FALSE(SaveNoteService::SaveImmediate(line));
    AppDelegate delegate;
    delegate.DidFinishLaunching();
    QCoreApplication::processEvents();
    delegate.TextView->moveCursor(QTextCursor::End);
    QTest::keyClicks(delegate.TextView, QStringLiteral("Q"));
    delegate.ApplicationShouldTerminate();
    const QString saved = SaveNoteService::Load();
    const QString typed = line + QStringLiteral("Q");
    EXPECT_EQ(saved.size(), typed.size());
    EXPECT_TRUE(saved == typed) << "the saved note differs from the typed one";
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

// However narrow and low the window, a banner keeps the bottom of the content area at the height
// it asked for, and the note keeps the whole space above it.
TEST_F(AppDelegateTest, ABannerFitsTheWindowAtEveryWidthAndTheNoteKeepsTheRest)
{
    using Vellumory::Desktop::UI::NewVersionBannerView;
    const QWidget* content = delegate.Window->ContentView();
    for (const int width : {320, 480, 560, 700}) {
        delegate.Window->resize(width, 200);
        QCoreApplication::processEvents();
        ASSERT_EQ(delegate.Window->size(), QSize(width, 200));
        delegate.Updater->NewVersionAvailable.Value()();
        NewVersionBannerView* banner = nullptr;
        // Placed, laid out, and given the height it asked for.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            banner = content->findChild<NewVersionBannerView*>();
            return banner && !banner->MessageLabel->geometry().isEmpty() &&
                   banner->height() == int(banner->LastHeight);
        })) << width;

        const QRect area =
            Frame::ToTopLeft(delegate.ContentAreaFrame(), content->height()).toRect();
        EXPECT_EQ(banner->geometry(), QRect(area.left(), area.bottom() + 1 - banner->height(),
                                            area.width(), banner->height()))
            << width;
        EXPECT_EQ(delegate.ScrollView->geometry(),
                  QRect(area.topLeft(), QSize(area.width(), area.height() - banner->height())))
            << width;
        EXPECT_GT(delegate.ScrollView->height(), 0) << width;
        for (const QWidget* child : banner->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            EXPECT_TRUE(banner->rect().contains(child->geometry()))
                << width << ": " << child->metaObject()->className();

        QTest::mouseClick(banner->Buttons[1], Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !content->findChild<NewVersionBannerView*>(); }));
    }
}

TEST_F(AppDelegateTest, EditorDrawsItsPointSizesInPixelsFiveFromTheTopLeft)
{
    // The default 18-point font is 18 pixels high.
    EXPECT_EQ(QFontInfo(delegate.TextView->font()).pixelSize(), 18);
    QTextCursor start(delegate.TextView->document());
    start.setPosition(0);
    const QRect caret = delegate.TextView->cursorRect(start);
    EXPECT_EQ(caret.left(), 5);
    EXPECT_EQ(caret.top(), 5);
}

TEST_F(AppDelegateTest, DefaultThemeFollowsTheDesktopPalette)
{
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEE));
    dark.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
    dark.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
    auto* title = delegate.Window->findChild<QLabel*>(QStringLiteral("TitleLabel"));

    // Widgets take a new application palette on the next turn of the event loop.
    QApplication::setPalette(dark);
    QCoreApplication::processEvents();
    EXPECT_EQ(delegate.TextView->palette().color(QPalette::Base), QColor(0x20, 0x20, 0x20));
    EXPECT_EQ(delegate.TextView->palette().color(QPalette::Text), QColor(0xEE, 0xEE, 0xEE));
    EXPECT_EQ(delegate.Window->BackgroundColor(), QColor(0x20, 0x20, 0x20));
    // The standard title bar's face turned dark, and its title light.
    EXPECT_EQ(title->palette().color(QPalette::Active, QPalette::WindowText), QColor(Qt::white));

    QApplication::setPalette(light);
    QCoreApplication::processEvents();
    EXPECT_EQ(delegate.TextView->palette().color(QPalette::Base), light.color(QPalette::Base));

    // A theme of fixed colours stays as it is.
    Vellumory::Desktop::Sys::Settings::SetThemeName(QStringLiteral("Nord"));
    const QColor nord(0x2E, 0x34, 0x40);
    delegate.Window->SetBackgroundColor(nord);
    QApplication::setPalette(dark);
    QCoreApplication::processEvents();
    EXPECT_EQ(delegate.Window->BackgroundColor(), nord);
    QApplication::setPalette(light);
    QCoreApplication::processEvents();
}

TEST_F(AppDelegateTest, EveryNewVersionEventPlacesABannerFromTheMainThread)
{
    using Vellumory::Desktop::UI::NewVersionBannerView;
    const std::function<void()> raise = delegate.Updater->NewVersionAvailable.Value();
    std::thread([&] {
        raise();
        raise();
    }).join();
    const auto banners = [&] {
        return delegate.Window->ContentView()->findChildren<NewVersionBannerView*>();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return banners().size() == 2; }));
    const QRectF area = delegate.ContentAreaFrame();
    EXPECT_EQ(ScrollFrame(), QRectF(0, 38, area.width(), area.height() - 38));
    EXPECT_EQ(banners().back()->geometry(), banners().front()->geometry());

    // "Remind me later" on the top banner stores the postponement and takes that banner away.
    QTest::mouseClick(banners().back()->Buttons[2], Qt::LeftButton);
    EXPECT_TRUE(Vellumory::Desktop::Sys::Settings::NextTimeToCheckUpdates());
    EXPECT_EQ(ScrollFrame(), area);
    ASSERT_TRUE(QTest::qWaitFor([&] { return banners().size() == 1; }));
    EXPECT_TRUE(banners().front()->isVisible());
}
