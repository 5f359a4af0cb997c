/*
 * Drives a save-failure indicator that marks a window's title while saves fail and writes to a
 * temporary log. One test steps through a table of outcomes and checks the title and the count of
 * log lines after each. The other makes real background saves fail by putting a plain file where
 * the note's folder belongs, then removes that file and waits for a save to succeed.
 */
#include "desktop/SaveFailureIndicator.h"

#include "core/storage/SaveNoteService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QWidget>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>

using Vellumory::Core::Storage::PathError;
using Vellumory::Core::Storage::SaveNoteService;
using Vellumory::Desktop::SaveFailureIndicator;
using namespace Qt::StringLiterals;

namespace {

const QString Marked = u"Vellumory \u2014 Not Saved"_s;

// The lines written to a log so far.
QStringList Lines(std::FILE* log)
{
    std::rewind(log);
    QFile file;
    // DontCloseHandle leaves the stream open, because log_ owns it and closes it with fclose.
    EXPECT_TRUE(file.open(log, QIODevice::ReadOnly, QFileDevice::DontCloseHandle));
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

class SaveFailureIndicatorTest : public ::testing::Test
{
protected:
    SaveFailureIndicatorTest()
    {
        window_->setWindowTitle(u"Vellumory"_s);
        // The members above are initialised first in declaration order, so the log and the window
        // exist before the indicator uses them.
        indicator_ = new SaveFailureIndicator(*window_, log_.get());
    }

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> log_{std::tmpfile(), &std::fclose};
    std::unique_ptr<QWidget> window_ = std::make_unique<QWidget>();
    SaveFailureIndicator* indicator_ = nullptr;
};

TEST_F(SaveFailureIndicatorTest, TheTitleIsMarkedWhileSavesFailAndEachRunIsLoggedOnce)
{
    const PathError full{std::make_error_code(std::errc::no_space_on_device),
                         "/notes/note.md.tmp-1"};
    const PathError refused{std::make_error_code(std::errc::permission_denied), "/notes"};
    const struct
    {
        PathError Outcome;
        QString Title;
        qsizetype Lines;
    } steps[] = {
        {{}, u"Vellumory"_s, 0}, {full, Marked, 1},       {full, Marked, 1}, {refused, Marked, 1},
        {{}, u"Vellumory"_s, 1}, {{}, u"Vellumory"_s, 1}, {full, Marked, 2},
    };
    // The table shows that only the first failure after a success is logged. The second full and
    // the refused failures leave the count at 1, two successes only restore the title, and the
    // last failure makes a second line.
    for (const auto& step : steps) {
        indicator_->Record(step.Outcome);
        EXPECT_EQ(window_->windowTitle(), step.Title) << step.Outcome.Code.message();
        EXPECT_EQ(Lines(log_.get()).size(), step.Lines) << step.Outcome.Code.message();
    }
    const QStringList lines = Lines(log_.get());
    // The last line belongs to the final failure, so it names that failure's path and error
    // message.
    EXPECT_TRUE(lines.last().contains(u"/notes/note.md.tmp-1"_s)) << qPrintable(lines.last());
    EXPECT_TRUE(lines.last().contains(QString::fromStdString(full.Code.message())));
}

TEST_F(SaveFailureIndicatorTest, ARefusedBackgroundSaveMarksTheTitleUntilOneGoesThrough)
{
    // A file where the note's folder belongs refuses every save.
    const QString blocker = QFileInfo(SaveNoteService::FilePath()).path();
    QDir(blocker).removeRecursively();
    // Only the parent is created, so a regular file can take the folder's place and every save
    // into it fails.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(blocker).path()));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    SaveNoteService::SaveDebounced(u"refused"_s);
    // The save runs in the background, so the title is polled for up to 30 seconds; once the file
    // is removed, a later save has to succeed before the plain title returns.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window_->windowTitle() == Marked; }, 30'000));
    ASSERT_TRUE(file.remove());
    EXPECT_TRUE(QTest::qWaitFor([&] { return window_->windowTitle() == u"Vellumory"_s; }, 30'000));
    // A single run of failures gives a single log line, however often the save was tried.
    EXPECT_EQ(Lines(log_.get()).size(), 1);

    // Gone with its window, the indicator is told nothing more.
    window_.reset();
    // This save happens after the window is destroyed, and the folder is then removed so later
    // runs start without it.
    SaveNoteService::SaveImmediate({});
    QDir(QFileInfo(SaveNoteService::FilePath()).path()).removeRecursively();
}

} // namespace
