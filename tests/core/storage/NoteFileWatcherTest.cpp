/*
 * Checks that a NoteFileWatcher made for a note whose folder and parent folder do not exist yet
 * calls its callback for each later change. These changes are creation, writes in place,
 * replacement by rename, removal of the folder and creating it again. Each change waits for a new
 * call and then for twice the settle delay, so the changes are counted one by one.
 */
#include "core/storage/NoteFileWatcher.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>

using Vellumory::Core::Storage::NoteFileWatcher;
using namespace Qt::StringLiterals;

namespace {

void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // An ASSERT ends only this helper, not the test. The file is closed when it goes out of scope,
    // so the bytes are on disk before the wait begins.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Every way the note file can change under a watcher made while its folder, and the folder above,
// were missing: each is told.
TEST(NoteFileWatcher, TellsOfEveryChangeAlsoOnceTheFolderCameOrWentAndCameBack)
{
    QTemporaryDir root;
    const QString folder = root.filePath(u"data/Vellumory"_s);
    const QString note = folder + u"/note.md"_s;
    int touched = 0;
    QObject owner;
    // The watcher is owned by owner and deleted with it. At this point only the temporary root
    // exists, not data or Vellumory below it.
    new NoteFileWatcher(
        note, [&touched] { ++touched; }, &owner);

    const struct
    {
        const char* Name;
        std::function<void()> Change;
    } changes[] = {
        {"the folder made with the note",
         [&] {
             ASSERT_TRUE(QDir().mkpath(folder));
             Write(note, "first");
         }},
        {"written in place", [&] { Write(note, "second"); }},
        {"replaced",
         [&] {
             Write(note + u".new"_s, "third");
             // The rename puts a different file at the note's path in one step. The following
             // write in place checks that the watcher follows this new file.
             ASSERT_EQ(std::rename(qPrintable(note + u".new"_s), qPrintable(note)), 0);
         }},
        {"written in place after it was replaced", [&] { Write(note, "fourth"); }},
        {"the folder removed", [&] { ASSERT_TRUE(QDir(folder).removeRecursively()); }},
        {"the folder made again with the note",
         [&] {
             ASSERT_TRUE(QDir().mkpath(folder));
             Write(note, "fifth");
         }},
        {"written in place in the folder made again", [&] { Write(note, "sixth"); }},
    };
    // The changes depend on each other's results, so their order matters. For example, the folder
    // is removed only after it was made, and written into only after it was made again.
    for (const auto& change : changes) {
        // Only calls made after this change count toward it.
        const int before = touched;
        change.Change();
        // The wait allows up to 10,000 ms for the call, and a failure names the change.
        EXPECT_TRUE(QTest::qWaitFor([&] { return touched > before; }, 10'000)) << change.Name;
        // Quiet again before the next change, which would otherwise be told with this one.
        QTest::qWait(2 * int(NoteFileWatcher::SettleDelay.count()));
    }
}

} // namespace
