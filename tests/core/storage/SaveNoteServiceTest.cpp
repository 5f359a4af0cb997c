/*
 * Checks SaveNoteService against the real note file in the data folder: loading and decoding,
 * immediate and debounced saves, and how a save treats whatever else stands at or near the note's
 * path. Small helpers derive every path from FilePath, read and write files beside the note, poll
 * for up to Patience, and compare the file with NoteCodec's encoding of a text. NoteWatcher
 * samples the file on its own thread to show what a reader could see between saves. Every test is
 * wrapped in Reset, which settles the store and removes the folder. Parameterised suites cover
 * unreadable notes, refused saves, entries at the temporary name and links, and SavingDriver kills
 * a child process in the middle of a save.
 */
#include "core/storage/SaveNoteService.h"

#include "core/storage/CheckableText.h"
#include "core/storage/NoteCodec.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <spawn.h>
#include <string>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using Vellumory::Core::Storage::NoteCodec;
using Vellumory::Core::Storage::PathError;
using Vellumory::Core::Storage::PiecewiseReading;
using Vellumory::Core::Storage::SaveNoteService;
using Vellumory::Testing::CheckableText;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// Waits for background saves on a loaded machine; only ever the "eventually" side of a check.
constexpr auto Patience = 30s;

std::filesystem::path NotePath()
{
    // The store alone decides where the note lives, and every helper below derives its paths from
    // this one, so the suite follows the data folder wherever the environment puts it.
    return SaveNoteService::FilePath().toStdString();
}

std::filesystem::path FolderPath()
{
    return NotePath().parent_path();
}

std::filesystem::path Beside(const char* name)
{
    // Names a sibling of the note, such as note.md.tmp or note.md.unreadable, which are the names
    // the tests expect the store's own files to have.
    return FolderPath() / name;
}

// The bytes of a regular file, or none (a pipe is not opened: that would wait for a writer).
std::optional<QByteArray> ReadFile(const std::filesystem::path& path)
{
    // QFileInfo::isFile follows links, so a link to a regular file is read through, while a
    // missing path, a folder, a socket or a link to a pipe gives none.
    QFile file(QString::fromStdString(path.string()));
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

std::optional<QByteArray> ReadNote()
{
    return ReadFile(NotePath());
}

std::optional<QByteArray> Saved(const QString& text)
{
    // Builds the bytes the store is expected to write for text, so tests compare against the codec
    // instead of spelling out an encoding.
    return NoteCodec::Encode(text);
}

void WriteFile(const std::filesystem::path& path, const QByteArray& bytes)
{
    // Parents are created first, so a case can plant a file in a folder that Reset removed. The
    // ASSERTs end only this helper, not the test that called it.
    std::filesystem::create_directories(path.parent_path());
    QFile file(QString::fromStdString(path.string()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

bool Eventually(const std::function<bool()>& condition)
{
    // Polls every 2 ms. The deadline is looked at only after a failed check, so false means the
    // condition was still false after Patience (30 s) had passed.
    const auto deadline = Clock::now() + Patience;
    while (!condition()) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

bool NoteHolds(const QString& text)
{
    // True only when a file stands at the note's path and its bytes equal the encoding of text.
    return ReadNote() == Saved(text);
}

// The paths of what stands in folder.
std::set<std::filesystem::path> Entries(const std::filesystem::path& folder)
{
    // A set, so comparisons do not depend on the order in which the directory lists its entries.
    std::set<std::filesystem::path> entries;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        entries.insert(entry.path());
    return entries;
}

// Reads the note file over and over on a thread of its own and keeps every distinct content in
// the order seen, and every file (inode) that stood at the note's path.
class NoteWatcher
{
public:
    // The thread starts here. Because thread_ is the last member declared, it is destroyed first:
    // its stop is requested and it is joined before the mutex and the containers it uses go away.
    NoteWatcher()
        : thread_([this](const std::stop_token& stop) {
              while (!stop.stop_requested()) {
                  Look();
                  // Sampling once a millisecond can miss a content that stood only briefly, so the
                  // lists hold what was seen, not everything that ever stood.
                  std::this_thread::sleep_for(1ms);
              }
          })
    {}

    std::vector<std::optional<QByteArray>> Contents()
    {
        // Returns a copy under the lock, because the thread keeps appending to the list.
        std::lock_guard lock(mutex_);
        return contents_;
    }

    std::size_t Files()
    {
        // A rename of a new file into place adds an inode, and a rewrite in place adds none. With
        // old and B written as two files, the count is 2.
        std::lock_guard lock(mutex_);
        return inodes_.size();
    }

private:
    void Look()
    {
        struct stat status;
        // The stat and the read are two separate looks, so a rename between them can pair one
        // file's inode with the other file's content. The inode set and the content list are kept
        // apart and never paired.
        const bool present = ::stat(NotePath().c_str(), &status) == 0;
        const std::optional<QByteArray> content = ReadNote();
        std::lock_guard lock(mutex_);
        if (present)
            inodes_.insert(status.st_ino);
        // Only a change from the last content seen is recorded, so samples old, old, B, B become
        // {old, B}. A missing or unreadable file is recorded as an empty optional.
        if (contents_.empty() || contents_.back() != content)
            contents_.push_back(content);
    }

    std::mutex mutex_;
    std::vector<std::optional<QByteArray>> contents_;
    std::set<ino_t> inodes_;
    std::jthread thread_;
};

// Every test starts with no background save running and no note folder.
class SaveNoteServiceTest : public ::testing::Test
{
protected:
    void SetUp() override { Reset(); }
    // Resetting after the test as well keeps a background save from writing into the next test's
    // folder.
    void TearDown() override { Reset(); }

    static void Reset()
    {
        std::error_code ignored;
        // Owner rights are given back first, because a test may leave the folder read-only or the
        // note without rights, and removing them could then fail. Errors are ignored, since either
        // path may not exist.
        std::filesystem::permissions(FolderPath(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::permissions(NotePath(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        // Cancels a pending background save and waits for one that is writing.
        SaveNoteService::SaveImmediate({});
        // remove_all takes an error code, so a folder that is already gone does not throw.
        std::filesystem::remove_all(FolderPath(), ignored);
    }
};

TEST_F(SaveNoteServiceTest, NoteLivesInTheDataFolder)
{
    // The expected path is built from XDG_DATA_HOME as it stands in the test's environment, so the
    // whole suite works only under that folder.
    EXPECT_EQ(SaveNoteService::FilePath(),
              qEnvironmentVariable("XDG_DATA_HOME") + u"/Vellumory/note.md"_s);
}

TEST_F(SaveNoteServiceTest, WithoutANoteLoadGivesTheWelcomeTextAndWritesNothing)
{
    const QString& welcome = SaveNoteService::WelcomeText;
    // These count the same text in three units: 300 code points, 303 UTF-16 units and 311 UTF-8
    // bytes. Each character beyond the basic plane takes two UTF-16 units, so 303 − 300 means
    // three such characters, the waving hand among them.
    EXPECT_EQ(welcome.toUcs4().size(), 300);
    EXPECT_EQ(welcome.size(), 303);
    EXPECT_EQ(welcome.toUtf8().size(), 311);
    EXPECT_TRUE(welcome.startsWith(u"Welcome to Vellumory \U0001F44B\n\nPress Ctrl + Alt + N "_s));
    EXPECT_TRUE(welcome.endsWith(u"\u2014 your note saves automatically.\n"_s));
    EXPECT_EQ(welcome.count(u'\n'), 9);

    // Load must not create the folder: only a save writes, so starting and never editing leaves
    // the disk as it was.
    EXPECT_FALSE(SaveNoteService::NoteFileExists());
    EXPECT_EQ(SaveNoteService::Load(), welcome);
    EXPECT_FALSE(std::filesystem::exists(FolderPath()));
}

TEST_F(SaveNoteServiceTest, LoadDecodesTheNoteFile)
{
    // Cases share one file without a Reset between them, which works because QFile opened
    // WriteOnly truncates. The UTF-16 case passes its length because its bytes contain zeros that
    // would end a C string early.
    const struct
    {
        const char* Name;
        QByteArray Bytes;
        QString Text;
    } cases[] = {
        {"mark only", QByteArray("\xEF\xBB\xBF"), {}},
        {"no mark", QByteArray("abc"), u"abc"_s},
        {"UTF-16 LE", QByteArray("\xFF\xFE\x61\x00\x14\x20", 6), u"a\u2014"_s},
        {"invalid UTF-8", QByteArray("\xC3\x28"), u"\uFFFD("_s},
    };
    for (const auto& c : cases) {
        WriteFile(NotePath(), c.Bytes);
        EXPECT_TRUE(SaveNoteService::NoteFileExists()) << c.Name;
        // The mark alone decodes to an empty text, and the invalid sequence decodes with a
        // replacement character instead of failing the load.
        EXPECT_EQ(SaveNoteService::Load(), c.Text) << c.Name;
    }
}

TEST_F(SaveNoteServiceTest, SaveImmediateWritesTheMarkAndTheTextAsTheyAre)
{
    // A megabyte in one line, as a pasted blob makes, with characters beyond the basic plane.
    QString longLine;
    // Each step adds one UTF-16 unit, or two when i is a multiple of 1000. The loop stops at 1 <<
    // 20 = 1,048,576 units or one more, when an emoji lands on the last step.
    for (int i = 0; longLine.size() < (1 << 20); ++i)
        longLine += i % 1000 == 0 ? u"\U0001F600"_s : QString(QChar(u'a' + char16_t(i % 26)));
    const struct
    {
        QString Text;
        QByteArray Bytes;
    } cases[] = {
        {{}, QByteArray("\xEF\xBB\xBF")},
        {u"abc"_s, QByteArray("\xEF\xBB\xBF"
                              "abc")},
        {u"one\r\ntwo\r\n"_s, QByteArray("\xEF\xBB\xBF"
                                         "one\r\ntwo\r\n")},
        {longLine, QByteArray("\xEF\xBB\xBF") + longLine.toUtf8()},
    };
    // Cases run in order on the same note, so each save must replace the previous one. The check
    // for note.md.tmp shows that no file at that fixed name is left once SaveImmediate returns.
    for (const auto& c : cases) {
        SaveNoteService::SaveImmediate(c.Text);
        EXPECT_EQ(ReadNote(), c.Bytes);
        EXPECT_FALSE(std::filesystem::exists(Beside("note.md.tmp")));
        // Load after the save gives the text back exactly, CR LF included, so what is written
        // round-trips through the codec.
        EXPECT_EQ(SaveNoteService::Load(), c.Text);
    }
}

// Something stands at the note's path that cannot be read as a note. Works as root too: a pipe
// or a socket cannot be read by anybody, whereas root reads a file without read permission.
enum class Unreadable
{
    Pipe,
    Socket,
    Folder,
    NoReadPermission,
};

// PrintToStringParamName uses this to name test instances. The array is indexed by the
// enumerator's value, so its order must follow the enum's.
void PrintTo(Unreadable kind, std::ostream* out)
{
    const char* names[] = {"Pipe", "Socket", "Folder", "NoReadPermission"};
    *out << names[int(kind)];
}

class SaveNoteServiceUnreadableTest : public SaveNoteServiceTest,
                                      public ::testing::WithParamInterface<Unreadable>
{
protected:
    void MakeUnreadableNote()
    {
        // The folder is created for every kind, because mkfifo and bind need an existing parent.
        std::filesystem::create_directories(FolderPath());
        switch (GetParam()) {
        case Unreadable::Pipe:
            ASSERT_EQ(::mkfifo(NotePath().c_str(), 0600), 0);
            break;
        case Unreadable::Socket: {
            // Binding a Unix socket leaves a socket entry at the path that stays after the
            // descriptor is closed. The length check keeps strcpy inside sun_path, whose size is
            // fixed.
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            ASSERT_GE(fd, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            ASSERT_LT(NotePath().string().size(), sizeof(address.sun_path));
            std::strcpy(address.sun_path, NotePath().c_str());
            ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
            ::close(fd);
            break;
        }
        case Unreadable::Folder:
            WriteFile(NotePath() / "inside", "kept");
            break;
        case Unreadable::NoReadPermission:
            // GTEST_SKIP here returns only from this helper. The tests check IsSkipped afterwards
            // to end themselves.
            if (::geteuid() == 0)
                GTEST_SKIP() << "root reads files without read permission";
            WriteFile(NotePath(), "\xEF\xBB\xBF"
                                  "intact");
            // With no permission bits at all, opening the file for reading fails for every user
            // but root.
            std::filesystem::permissions(NotePath(), std::filesystem::perms::none);
            break;
        }
    }

    // What was at the note's path now stands at path.
    void ExpectKeptAt(const std::filesystem::path& path)
    {
        // symlink_status reports a link standing at path as a link, not as what it leads to.
        const auto kind = std::filesystem::symlink_status(path).type();
        switch (GetParam()) {
        case Unreadable::Pipe:
            EXPECT_EQ(kind, std::filesystem::file_type::fifo);
            break;
        case Unreadable::Socket:
            EXPECT_EQ(kind, std::filesystem::file_type::socket);
            break;
        case Unreadable::Folder:
            EXPECT_EQ(ReadFile(path / "inside"), "kept");
            break;
        case Unreadable::NoReadPermission:
            // Read permission is given back to the kept file so its bytes can be compared. Finding
            // them intact shows the store kept the file rather than writing over it.
            std::filesystem::permissions(path, std::filesystem::perms::owner_read);
            EXPECT_EQ(ReadFile(path), "\xEF\xBB\xBF"
                                      "intact");
            break;
        }
    }
};

TEST_P(SaveNoteServiceUnreadableTest, LoadFallsBackAndTheFirstSaveKeepsTheOldFileAside)
{
    MakeUnreadableNote();
    if (IsSkipped())
        return;
    // A folder at the path counts as no note, and Load gives the welcome text. A pipe, a socket or
    // a file without read permission counts as a note that exists, and Load gives an empty text.
    if (GetParam() == Unreadable::Folder) {
        EXPECT_FALSE(SaveNoteService::NoteFileExists());
        EXPECT_EQ(SaveNoteService::Load(), SaveNoteService::WelcomeText);
    } else {
        EXPECT_TRUE(SaveNoteService::NoteFileExists());
        EXPECT_EQ(SaveNoteService::Load(), QString());
    }

    // The first save puts the old entry at note.md.unreadable. The second finds the store's own
    // readable note and keeps nothing more, so no note.md.unreadable-2 appears.
    SaveNoteService::SaveImmediate(u"new"_s);
    EXPECT_TRUE(NoteHolds(u"new"_s));
    ExpectKeptAt(Beside("note.md.unreadable"));

    SaveNoteService::SaveImmediate(u"newer"_s);
    EXPECT_TRUE(NoteHolds(u"newer"_s));
    EXPECT_FALSE(std::filesystem::exists(Beside("note.md.unreadable-2")));
}

TEST_P(SaveNoteServiceUnreadableTest, AnEarlierKeptFileIsNotReplaced)
{
    // An earlier kept file already holds the plain name, so the new one must go to the -2 name,
    // and the earlier file must stay byte for byte.
    WriteFile(Beside("note.md.unreadable"), "earlier");
    MakeUnreadableNote();
    if (IsSkipped())
        return;
    SaveNoteService::Load();

    SaveNoteService::SaveDebounced(u"new"_s);
    EXPECT_TRUE(Eventually([] { return NoteHolds(u"new"_s); }));
    EXPECT_EQ(ReadFile(Beside("note.md.unreadable")), "earlier");
    ExpectKeptAt(Beside("note.md.unreadable-2"));
}

// Each kind becomes its own test instance, named by PrintTo.
INSTANTIATE_TEST_SUITE_P(Kinds, SaveNoteServiceUnreadableTest,
                         ::testing::Values(Unreadable::Pipe, Unreadable::Socket, Unreadable::Folder,
                                           Unreadable::NoReadPermission),
                         ::testing::PrintToStringParamName());

TEST_F(SaveNoteServiceTest, AQuickSecondEditReplacesTheFirstWhichIsNeverWritten)
{
    SaveNoteService::SaveImmediate(u"old"_s);
    NoteWatcher watcher;

    SaveNoteService::SaveDebounced(u"A"_s);
    // A waits 100 ms before B replaces it.
    std::this_thread::sleep_for(100ms);
    const auto secondCall = Clock::now();
    SaveNoteService::SaveDebounced(u"B"_s);
    // The note is read before the elapsed time is measured. An unchanged note is therefore only
    // required when the read surely came within DebounceDelay − 100 ms of the second call, and a
    // stalled thread does not fail the test.
    const bool unchanged = NoteHolds(u"old"_s);
    // Nothing may be written before the delay has passed since the second call.
    if (Clock::now() - secondCall < SaveNoteService::DebounceDelay - 100ms) {
        EXPECT_TRUE(unchanged);
    }

    ASSERT_TRUE(Eventually([] { return NoteHolds(u"B"_s); }));
    // Waiting twice the delay after B appears gives a late save of A time to show up, which would
    // change the note again.
    std::this_thread::sleep_for(SaveNoteService::DebounceDelay * 2);
    EXPECT_TRUE(NoteHolds(u"B"_s));
    // Exactly old and then B may have been seen. With two inodes, one is old's file and one is
    // B's; a third would mean A, or B a second time, was renamed into place.
    const std::vector<std::optional<QByteArray>> seen{Saved(u"old"_s), Saved(u"B"_s)};
    EXPECT_EQ(watcher.Contents(), seen);
    EXPECT_EQ(watcher.Files(), 2u) << "B is written once";
}

TEST_F(SaveNoteServiceTest, ABurstOfEditsWritesNothingUntilTheDelayAfterTheLast)
{
    SaveNoteService::SaveImmediate(u"old"_s);
    NoteWatcher watcher;

    // On a loaded machine a pause between calls can outgrow the delay, and then a save of the
    // burst is rightly written; the checks below hold only while every pause stayed short.
    bool pausesStayedShort = true;
    // Eight calls 250 ms apart make about two seconds of edits, during which the note must keep
    // old as long as pausesStayedShort holds.
    auto lastCall = Clock::now();
    const auto checkNothingWritten = [&] {
        // The note is read before the time check, so a read that is judged as early really
        // happened early.
        const bool unchanged = NoteHolds(u"old"_s);
        // Once any pause reaches DebounceDelay − 50 ms the flag stays false for the rest of the
        // burst, and both the per-call checks and the watcher check are skipped.
        if (Clock::now() - lastCall >= SaveNoteService::DebounceDelay - 50ms)
            pausesStayedShort = false;
        if (pausesStayedShort) {
            EXPECT_TRUE(unchanged);
        }
    };
    QString text;
    for (int call = 0; call < 8; ++call) {
        text = u"edit %1"_s.arg(call);
        lastCall = Clock::now();
        SaveNoteService::SaveDebounced(text);
        std::this_thread::sleep_for(250ms);
        checkNothingWritten();
    }

    ASSERT_TRUE(Eventually([&] { return NoteHolds(text); }));
    std::this_thread::sleep_for(SaveNoteService::DebounceDelay * 2);
    EXPECT_TRUE(NoteHolds(text));
    if (pausesStayedShort) {
        const std::vector<std::optional<QByteArray>> seen{Saved(u"old"_s), Saved(text)};
        EXPECT_EQ(watcher.Contents(), seen);
    }
}

TEST_F(SaveNoteServiceTest, ARemovedFolderIsCreatedAgainByTheNextSave)
{
    SaveNoteService::SaveImmediate(u"one"_s);
    // The store cannot count on a folder it made earlier: the background path and the immediate
    // path must each create it again.
    std::filesystem::remove_all(FolderPath());
    SaveNoteService::SaveDebounced(u"two"_s);
    EXPECT_TRUE(Eventually([] { return NoteHolds(u"two"_s); }));

    std::filesystem::remove_all(FolderPath());
    SaveNoteService::SaveImmediate(u"three"_s);
    EXPECT_TRUE(NoteHolds(u"three"_s));
}

// Ways a save can be refused; the first refuses root as well.
enum class Refusal
{
    NoteFolderIsAFile,
    ReadOnlyFolder,
};

void PrintTo(Refusal kind, std::ostream* out)
{
    const char* names[] = {"NoteFolderIsAFile", "ReadOnlyFolder"};
    *out << names[int(kind)];
}

class SaveNoteServiceRefusedTest : public SaveNoteServiceTest,
                                   public ::testing::WithParamInterface<Refusal>
{};

TEST_P(SaveNoteServiceRefusedTest, ARefusedSaveChangesNothingAndTheNextSaveTriesAgain)
{
    SaveNoteService::SaveImmediate(u"before"_s);
    switch (GetParam()) {
    case Refusal::NoteFolderIsAFile:
        std::filesystem::remove_all(FolderPath());
        // A regular file where the folder belongs makes every save fail with not-a-directory.
        WriteFile(FolderPath(), "not a folder");
        break;
    case Refusal::ReadOnlyFolder:
        if (::geteuid() == 0)
            GTEST_SKIP() << "root writes into read-only folders";
        // The folder keeps read and search rights, so the note can still be read, but nothing can
        // be created or renamed in it.
        std::filesystem::permissions(FolderPath(), std::filesystem::perms::owner_read |
                                                       std::filesystem::perms::owner_exec);
        break;
    }
    // Read after the refusal is in place. With the folder replaced by a file there is no note, so
    // before is empty; with a read-only folder it holds the encoding of before.
    const std::optional<QByteArray> before = ReadNote();

    SaveNoteService::SaveImmediate(u"refused"_s);
    EXPECT_EQ(ReadNote(), before);
    SaveNoteService::SaveDebounced(u"refused as well"_s);
    // Twice the delay lets the debounced save run and fail. The note must be exactly as it was,
    // with nothing half written.
    std::this_thread::sleep_for(SaveNoteService::DebounceDelay * 2);
    EXPECT_EQ(ReadNote(), before);

    switch (GetParam()) {
    case Refusal::NoteFolderIsAFile:
        std::filesystem::remove(FolderPath());
        break;
    case Refusal::ReadOnlyFolder:
        std::filesystem::permissions(FolderPath(), std::filesystem::perms::owner_all);
        break;
    }
    // With the refusal undone, a new debounced save must go through, so a failed attempt leaves
    // nothing that blocks later saves.
    SaveNoteService::SaveDebounced(u"after"_s);
    EXPECT_TRUE(Eventually([] { return NoteHolds(u"after"_s); }));
}

INSTANTIATE_TEST_SUITE_P(Kinds, SaveNoteServiceRefusedTest,
                         ::testing::Values(Refusal::NoteFolderIsAFile, Refusal::ReadOnlyFolder),
                         ::testing::PrintToStringParamName());

// A text large enough that writing it takes a while, so that a background save can be caught
// writing its temporary file.
QString LargeText(QChar fill)
{
    // 16 × 1024 × 1024 = 16,777,216 characters of one kind, so the write lasts long enough to be
    // met while it is in progress.
    return QString(qsizetype{16} * 1024 * 1024, fill);
}

// Waits until a background save has opened its temporary file; returns its path.
std::optional<std::filesystem::path> BackgroundSaveIsWriting()
{
    // The temporary file is recognised only by the prefix note.md.tmp-. If several stand, the last
    // one listed is returned, and the result is empty once Patience passes without any.
    std::optional<std::filesystem::path> temporary;
    Eventually([&] {
        // A folder that does not exist yet gives an error code instead of an exception and counts
        // as no match, so the poll goes on.
        std::error_code missing;
        for (const auto& entry : std::filesystem::directory_iterator(FolderPath(), missing)) {
            if (entry.path().filename().string().starts_with("note.md.tmp-"))
                temporary = entry.path();
        }
        return temporary.has_value();
    });
    return temporary;
}

TEST_F(SaveNoteServiceTest, SaveImmediateWinsOverAPendingSave)
{
    SaveNoteService::SaveImmediate(u"old"_s);
    // The pending save must be cancelled, not just overtaken. After twice the delay it still has
    // not written pending over at quit.
    SaveNoteService::SaveDebounced(u"pending"_s);
    SaveNoteService::SaveImmediate(u"at quit"_s);
    EXPECT_TRUE(NoteHolds(u"at quit"_s));
    std::this_thread::sleep_for(SaveNoteService::DebounceDelay * 2);
    EXPECT_TRUE(NoteHolds(u"at quit"_s));
}

TEST_F(SaveNoteServiceTest, SaveImmediateWinsOverASaveThatIsWriting)
{
    // Each round calls SaveImmediate a little later into the background save, to meet it while
    // writing, flushing or renaming.
    for (const auto lateBy : {0ms, 3ms, 15ms}) {
        SaveNoteService::SaveDebounced(LargeText(u'x'));
        // ASSERT ends the test when no temporary file shows up within Patience.
        ASSERT_TRUE(BackgroundSaveIsWriting());
        std::this_thread::sleep_for(lateBy);
        // The immediate save must be on disk when it returns, whatever stage the background save
        // had reached.
        SaveNoteService::SaveImmediate(u"at quit %1"_s.arg(lateBy.count()));
        EXPECT_TRUE(NoteHolds(u"at quit %1"_s.arg(lateBy.count())));
    }
    std::this_thread::sleep_for(SaveNoteService::DebounceDelay * 2);
    // The last round's text is "at quit 15", because lateBy.count() is 15 for 15 ms. It must
    // outlast any background save still in flight.
    EXPECT_TRUE(NoteHolds(u"at quit 15"_s));
}

bool IsWhole(const QByteArray& bytes)
{
    // Used on every read by the reader thread below.
    return Vellumory::Testing::WholeTextId(bytes).has_value();
}

TEST_F(SaveNoteServiceTest, AReaderOnlyEverSeesAWholeNote)
{
    // The note starts out holding a whole text, so the reader can check its very first read.
    SaveNoteService::SaveImmediate(CheckableText(0, 10));
    std::atomic<int> reads = 0;
    std::atomic<int> broken = 0;
    std::jthread reader([&](const std::stop_token& stop) {
        while (!stop.stop_requested()) {
            const std::optional<QByteArray> bytes = ReadNote();
            // A missing file counts as broken too: replacing the note must never leave a moment
            // with nothing at its path.
            if (!bytes || !IsWhole(*bytes))
                ++broken;
            ++reads;
        }
    });

    // Ids only grow, one per text. Each round starts a large debounced save, waits the delay plus
    // 0, 4, 8, 12 or 16 ms to meet it at a different stage, then makes 30 immediate saves and
    // restarts a debounced one at saves 0, 4, …, 28.
    int id = 1;
    for (int round = 0; round < 5; ++round) {
        SaveNoteService::SaveDebounced(CheckableText(id++, 512 * 1024));
        std::this_thread::sleep_for(SaveNoteService::DebounceDelay + round * 4ms);
        for (int save = 0; save < 30; ++save) {
            SaveNoteService::SaveImmediate(CheckableText(id++, 1000 * save));
            if (save % 4 == 0)
                SaveNoteService::SaveDebounced(CheckableText(id++, 64 * 1024));
        }
    }
    // After five rounds of 1 + 30 + 8 texts, id is 1 + 5 × 39 = 196, an id no earlier save used.
    const QString last = CheckableText(id, 100);
    SaveNoteService::SaveImmediate(last);
    std::this_thread::sleep_for(SaveNoteService::DebounceDelay * 2);
    reader.request_stop();
    reader.join();

    EXPECT_TRUE(NoteHolds(last));
    // A positive count shows the reader actually ran, so zero broken reads means something.
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(broken.load(), 0);
}

// Death tests fork; suites named ...DeathTest run before every other suite, while no background
// save has been started in this process.
using SaveNoteServiceDeathTest = SaveNoteServiceTest;

TEST_F(SaveNoteServiceDeathTest, APendingSaveEndsQuietlyWithTheProcess)
{
    // The child leaves with a save still pending. It must exit with code 0 rather than hang or
    // crash, and the parent must then find no note written by it.
    EXPECT_EXIT(
        {
            SaveNoteService::SaveDebounced(u"pending"_s);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_FALSE(std::filesystem::exists(NotePath()));
}

TEST_F(SaveNoteServiceDeathTest, ASaveThatIsWritingEndsQuietlyWithTheProcess)
{
    const QString large = LargeText(u'y');
    // The child exits with 1 if no temporary file appears within Patience, and with 0 while the
    // save is writing. Afterwards the note is either absent or the whole large text, never a part
    // of it.
    EXPECT_EXIT(
        {
            SaveNoteService::SaveDebounced(large);
            std::exit(BackgroundSaveIsWriting() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    const std::optional<QByteArray> note = ReadNote();
    EXPECT_TRUE(!note || note == Saved(large));
}

mode_t Mode(const std::filesystem::path& path)
{
    // lstat reports a link's own mode, not its target's. A failed lstat leaves the zeroed struct,
    // so the result is 0. Only the permission, set-id and sticky bits are kept.
    struct stat status = {};
    ::lstat(path.c_str(), &status);
    return status.st_mode & 07777;
}

TEST_F(SaveNoteServiceTest, TheNoteAndItsFolderAreTheUsersAlone)
{
    // With umask 022, new files would get 0644 and folders 0755, so the store must set 0700 and
    // 0600 itself rather than rely on the umask.
    const mode_t previous = ::umask(022);
    SaveNoteService::SaveImmediate(u"private"_s);
    EXPECT_EQ(Mode(FolderPath()), 0700u);
    EXPECT_EQ(Mode(NotePath()), 0600u);

    SaveNoteService::SaveDebounced(LargeText(u'p'));
    const std::optional<std::filesystem::path> writing = BackgroundSaveIsWriting();
    ASSERT_TRUE(writing);
    const mode_t temporary = Mode(*writing);
    // A mode of 0 is also accepted, because it gives no one else access either. The mode is
    // printed in octal on failure.
    EXPECT_TRUE(temporary == 0600u || temporary == 0u) << std::oct << temporary;
    ::umask(previous);
}

TEST_F(SaveNoteServiceTest, ANoteFolderLeftOpenToOthersIsNarrowedButOneALinkLeadsToIsNot)
{
    std::filesystem::create_directories(FolderPath());
    std::filesystem::permissions(FolderPath(), std::filesystem::perms(0755));
    // In both cases here the folder, or the link, already stands, and EnsureDirectory gives false.
    // A real folder open to others is narrowed to 0700.
    EXPECT_FALSE(SaveNoteService::EnsureDirectory());
    EXPECT_EQ(Mode(FolderPath()), 0700u);

    const std::filesystem::path shared = FolderPath().parent_path() / "shared";
    // The guard removes the shared folder however the test ends, because Reset clears only the
    // note's own folder.
    const auto removeShared = qScopeGuard([&] { std::filesystem::remove_all(shared); });
    std::filesystem::create_directories(shared);
    std::filesystem::permissions(shared, std::filesystem::perms(0755));
    std::filesystem::remove_all(FolderPath());
    // With the folder's path a link to a shared folder, the shared folder's 0755 must stay:
    // narrowing through the link would change a folder elsewhere.
    std::filesystem::create_directory_symlink(shared, FolderPath());
    EXPECT_FALSE(SaveNoteService::EnsureDirectory());
    EXPECT_EQ(Mode(shared), 0755u);
}

// What may stand at the name note.md.tmp when a save begins; none of it is the store's.
enum class AtTemporaryName
{
    Pipe,
    EmptyFolder,
    FolderWithAFile,
    LinkToAnotherFile,
    LeftoverFile,
};

// Same naming scheme as above; the array order follows the enum.
void PrintTo(AtTemporaryName kind, std::ostream* out)
{
    const char* names[] = {"Pipe", "EmptyFolder", "FolderWithAFile", "LinkToAnotherFile",
                           "LeftoverFile"};
    *out << names[int(kind)];
}

class SaveNoteServiceTemporaryNameTest : public SaveNoteServiceTest,
                                         public ::testing::WithParamInterface<AtTemporaryName>
{
protected:
    // Lies outside the note's folder, so Reset's remove_all does not reach it, and TearDown
    // removes it before the base reset.
    static std::filesystem::path Other() { return FolderPath().parent_path() / "other.txt"; }

    void TearDown() override
    {
        std::filesystem::remove(Other());
        SaveNoteServiceTest::TearDown();
    }

    // Each kind is something a save must not open, follow, empty or remove at the fixed name
    // note.md.tmp.
    static void Place()
    {
        const std::filesystem::path temporary = Beside("note.md.tmp");
        switch (GetParam()) {
        case AtTemporaryName::Pipe:
            ASSERT_EQ(::mkfifo(temporary.c_str(), 0600), 0);
            break;
        case AtTemporaryName::EmptyFolder:
            std::filesystem::create_directory(temporary);
            break;
        case AtTemporaryName::FolderWithAFile:
            WriteFile(temporary / "inside", "a file of the user's");
            break;
        case AtTemporaryName::LinkToAnotherFile:
            std::filesystem::create_symlink(Other(), temporary);
            break;
        case AtTemporaryName::LeftoverFile:
            WriteFile(temporary, "half a save");
            break;
        }
    }
};

TEST_P(SaveNoteServiceTemporaryNameTest, EverySaveMakesAFreshFileAndTouchesNothingElse)
{
    SaveNoteService::SaveImmediate(u"before"_s);
    WriteFile(Other(), "another file of the user's");
    Place();
    // The type is taken before the save so it can be compared afterwards: the same kind of entry
    // must still stand there.
    const auto placed = std::filesystem::symlink_status(Beside("note.md.tmp")).type();
    // The save runs on another thread. Opening the pipe for writing would block until a reader
    // appears, and opening a non-blocking reader then lets the save go on instead of hanging the
    // test.
    auto saved =
        std::async(std::launch::async, [] { return SaveNoteService::SaveImmediate(u"quit"_s); });
    if (saved.wait_for(10s) != std::future_status::ready) {
        ADD_FAILURE() << "the save waits for a reader of the pipe";
        const int reader = ::open(Beside("note.md.tmp").c_str(), O_RDONLY | O_NONBLOCK);
        saved.wait();
        ::close(reader);
    }
    // The PathError tests false when the save succeeded.
    EXPECT_FALSE(saved.get());
    EXPECT_TRUE(NoteHolds(u"quit"_s));

    SaveNoteService::SaveDebounced(u"typed"_s);
    EXPECT_TRUE(Eventually([] { return NoteHolds(u"typed"_s); }));
    EXPECT_EQ(ReadFile(Other()), "another file of the user's");
    EXPECT_EQ(std::filesystem::symlink_status(Beside("note.md.tmp")).type(), placed)
        << "what stands at note.md.tmp is left alone";
    if (GetParam() == AtTemporaryName::FolderWithAFile) {
        EXPECT_EQ(ReadFile(Beside("note.md.tmp") / "inside"), "a file of the user's");
    }
    if (GetParam() == AtTemporaryName::LeftoverFile) {
        EXPECT_EQ(ReadFile(Beside("note.md.tmp")), "half a save");
    }
    // Only the note and the planted entry may remain: a temporary file left by either save would
    // be a third entry.
    const std::set<std::filesystem::path> left{NotePath(), Beside("note.md.tmp")};
    EXPECT_EQ(Entries(FolderPath()), left) << "no temporary file of the store's stays";
}

INSTANTIATE_TEST_SUITE_P(Kinds, SaveNoteServiceTemporaryNameTest,
                         ::testing::Values(AtTemporaryName::Pipe, AtTemporaryName::EmptyFolder,
                                           AtTemporaryName::FolderWithAFile,
                                           AtTemporaryName::LinkToAnotherFile,
                                           AtTemporaryName::LeftoverFile),
                         ::testing::PrintToStringParamName());

TEST_F(SaveNoteServiceTest, ANoteThatIsALinkStaysOneAndItsTargetIsReplaced)
{
    const std::filesystem::path elsewhere = FolderPath().parent_path() / "elsewhere";
    const std::filesystem::path target = elsewhere / "real.md";
    // Runs with an absolute link and then a relative one. "../elsewhere/real.md" is resolved from
    // the note's folder, giving the parent of that folder / elsewhere / real.md, which is target.
    for (const bool relative : {false, true}) {
        Reset();
        WriteFile(target, *Saved(u"old"_s));
        std::filesystem::create_directories(FolderPath());
        std::filesystem::create_symlink(relative ? "../elsewhere/real.md" : target, NotePath());
        EXPECT_EQ(SaveNoteService::Load(), u"old"_s);

        SaveNoteService::SaveImmediate(u"new"_s);
        // The link must stay a link while the target gets the new bytes. Renaming a new file over
        // the link would turn the note into a plain file and leave the target old.
        EXPECT_TRUE(std::filesystem::is_symlink(NotePath()));
        EXPECT_EQ(ReadFile(target), Saved(u"new"_s));

        SaveNoteService::SaveDebounced(u"newer"_s);
        EXPECT_TRUE(Eventually([&] { return ReadFile(target) == Saved(u"newer"_s); }));
        EXPECT_TRUE(std::filesystem::is_symlink(NotePath()));
        EXPECT_EQ(std::filesystem::directory_iterator(elsewhere)->path(), target)
            << "no temporary file stays beside the target";
        EXPECT_FALSE(std::filesystem::exists(Beside("note.md.tmp")));
        // elsewhere lies outside the note's folder, so each round removes it itself.
        std::filesystem::remove_all(elsewhere);
    }
}

// What a link at the note's path may lead to.
enum class LinkedTo
{
    RegularFile,
    Folder,
    Pipe,
    DevZero,
    FileWithoutPermission,
};

void PrintTo(LinkedTo kind, std::ostream* out)
{
    // Same naming scheme; the array order follows the enum.
    const char* names[] = {"RegularFile", "Folder", "Pipe", "DevZero", "FileWithoutPermission"};
    *out << names[int(kind)];
}

class SaveNoteServiceLinkTest : public SaveNoteServiceTest,
                                public ::testing::WithParamInterface<LinkedTo>
{
protected:
    static std::filesystem::path Elsewhere() { return FolderPath().parent_path() / "elsewhere"; }

    static std::filesystem::path Target()
    {
        // DevZero leads to the system's /dev/zero, which is not inside Elsewhere, so Plant creates
        // nothing for it and the folder listing is not checked for it.
        return GetParam() == LinkedTo::DevZero ? "/dev/zero" : Elsewhere() / "target";
    }

    // A file of the user's that only shares the start of its name with the target.
    static std::filesystem::path Unrelated() { return Elsewhere() / "target.tmp"; }

    void TearDown() override
    {
        // Owner rights are added back with errors ignored, because the target may be missing or
        // may not be a file.
        std::error_code ignored;
        std::filesystem::permissions(Elsewhere() / "target", std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(Elsewhere());
        SaveNoteServiceTest::TearDown();
    }

    static void Plant()
    {
        // Planted in every case, so a save that treated names starting with the target's as its
        // own would be caught touching it.
        WriteFile(Unrelated(), "another file of the user's");
        switch (GetParam()) {
        case LinkedTo::RegularFile:
            WriteFile(Target(), *Saved(u"old"_s));
            // 0644, not 0600, so the mode check later shows that a save through the link keeps the
            // target's own mode.
            std::filesystem::permissions(Target(), std::filesystem::perms(0644));
            break;
        case LinkedTo::Folder:
            WriteFile(Target() / "inside", "kept");
            break;
        case LinkedTo::Pipe:
            ASSERT_EQ(::mkfifo(Target().c_str(), 0644), 0);
            break;
        case LinkedTo::DevZero:
            break;
        case LinkedTo::FileWithoutPermission:
            if (::geteuid() == 0)
                GTEST_SKIP() << "root reads files without read permission";
            WriteFile(Target(), "\xEF\xBB\xBF"
                                "intact");
            std::filesystem::permissions(Target(), std::filesystem::perms::none);
            break;
        }
        std::filesystem::create_directories(FolderPath());
        // Target() is absolute, so the link leads to it from wherever it is read.
        std::filesystem::create_symlink(Target(), NotePath());
    }
};

TEST_P(SaveNoteServiceLinkTest, ASaveNeverHarmsWhatTheLinkLeadsTo)
{
    Plant();
    if (IsSkipped())
        return;
    struct stat before = {};
    // lstat of the target itself records its type, mode, inode and device number before any save.
    ASSERT_EQ(::lstat(Target().c_str(), &before), 0);
    const bool regular = GetParam() == LinkedTo::RegularFile;
    const QString loaded = SaveNoteService::Load();
    if (regular) {
        EXPECT_EQ(loaded, u"old"_s);
    }

    // One immediate and one debounced save, so both paths are tried against the same link.
    SaveNoteService::SaveImmediate(u"new"_s);
    SaveNoteService::SaveDebounced(u"newer"_s);
    ASSERT_TRUE(Eventually([] { return NoteHolds(u"newer"_s); }));

    struct stat after = {};
    ASSERT_EQ(::lstat(Target().c_str(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode) << std::oct << after.st_mode;
    EXPECT_EQ(ReadFile(Unrelated()), "another file of the user's");
    // Nothing may be kept aside next to the target: whatever is kept goes beside the note.
    EXPECT_FALSE(std::filesystem::exists(Target().string() + ".unreadable"));
    if (GetParam() != LinkedTo::DevZero) {
        EXPECT_EQ(Entries(Elsewhere()), (std::set{Target(), Unrelated()}));
    }
    // Only a link to a regular file is written through: the link stays, and the target holds the
    // new text.
    if (regular) {
        EXPECT_TRUE(std::filesystem::is_symlink(NotePath()));
        EXPECT_EQ(ReadFile(Target()), Saved(u"newer"_s));
        return;
    }
    // For every other kind the target is untouched, with the same inode and device. The note's
    // path becomes a regular file, and the link itself is kept at note.md.unreadable, still
    // leading to the target.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_rdev, before.st_rdev);
    EXPECT_EQ(std::filesystem::symlink_status(NotePath()).type(),
              std::filesystem::file_type::regular);
    EXPECT_EQ(std::filesystem::read_symlink(Beside("note.md.unreadable")), Target())
        << "the link is kept aside";
    if (GetParam() == LinkedTo::Folder) {
        EXPECT_EQ(ReadFile(Target() / "inside"), "kept");
    }
    if (GetParam() == LinkedTo::FileWithoutPermission) {
        std::filesystem::permissions(Target(), std::filesystem::perms::owner_read);
        EXPECT_EQ(ReadFile(Target()), "\xEF\xBB\xBF"
                                      "intact");
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, SaveNoteServiceLinkTest,
                         ::testing::Values(LinkedTo::RegularFile, LinkedTo::Folder, LinkedTo::Pipe,
                                           LinkedTo::DevZero, LinkedTo::FileWithoutPermission),
                         ::testing::PrintToStringParamName());

TEST_F(SaveNoteServiceTest, BytesThatAreNotTextAreKeptAsideBeforeTheFirstSave)
{
    const struct
    {
        const char* Name;
        QByteArray Bytes;
        QString Text;
        bool KeptAside;
    } cases[] = {
        {"Latin-1", QByteArray("caf\xE9"), u"caf\uFFFD"_s, true},
        {"unpaired UTF-16 surrogate", QByteArray("\xFF\xFE\x00\xD8\x61\x00", 6), u"\uFFFDa"_s,
         true},
        {"UTF-32 beyond U+10FFFF", QByteArray("\xFF\xFE\x00\x00\x00\x00\x11\x00", 8), u"\uFFFD"_s,
         true},
        {"valid UTF-8", QByteArray("caf\xC3\xA9"), u"caf\u00E9"_s, false},
        {"valid UTF-16", QByteArray("\xFF\xFE\x61\x00", 4), u"a"_s, false},
    };
    // Reset for each case, so a file kept by one case cannot be mistaken for the next one's.
    for (const auto& c : cases) {
        Reset();
        WriteFile(NotePath(), c.Bytes);
        EXPECT_EQ(SaveNoteService::Load(), c.Text) << c.Name;
        // The saved text differs from the loaded one, so the save must write. Only bytes that did
        // not decode cleanly must be kept aside unchanged.
        SaveNoteService::SaveImmediate(c.Text + u"!"_s);
        EXPECT_TRUE(NoteHolds(c.Text + u"!"_s)) << c.Name;
        if (c.KeptAside) {
            EXPECT_EQ(ReadFile(Beside("note.md.unreadable")), c.Bytes) << c.Name;
        } else {
            EXPECT_FALSE(std::filesystem::exists(Beside("note.md.unreadable"))) << c.Name;
        }
    }
}

// Another program's ways of changing the note file: writing a new file and renaming it over
// the note, as most editors and sync tools do, or writing the file itself.
void ReplaceNote(const QByteArray& bytes)
{
    // The file is written under a name beside the note, so the rename stays within one file system
    // and replaces the note in one step.
    WriteFile(Beside("written elsewhere"), bytes);
    std::filesystem::rename(Beside("written elsewhere"), NotePath());
}

void WriteNoteInPlace(const QByteArray& bytes)
{
    // Without O_CREAT the note must already exist. Its inode stays the same, so only the new
    // content shows the store that it changed.
    const int fd = ::open(NotePath().c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
    ::close(fd);
}

TEST_F(SaveNoteServiceTest, AnotherProgramsChangeIsKeptAsideByTheNextSave)
{
    const struct
    {
        const char* Name;
        // Whether the store wrote the note before the change, or found none.
        bool NoteBefore;
        std::function<void(const QByteArray&)> Change;
        const char* KeptAs;
    } cases[] = {
        {"replaced", true, ReplaceNote, "note.md.conflict"},
        {"written in place", true, WriteNoteInPlace, "note.md.conflict"},
        {"made where there was none", false, ReplaceNote, "note.md.conflict"},
        {"replaced, with an earlier one kept", true,
         [](const QByteArray& bytes) {
             WriteFile(Beside("note.md.conflict"), "earlier");
             ReplaceNote(bytes);
         },
         "note.md.conflict-2"},
    };
    // Every case is run with both kinds of save, since each must notice the change.
    const std::function<void(const QString&)> saves[] = {
        [](const QString& text) { SaveNoteService::SaveDebounced(text); },
        [](const QString& text) { SaveNoteService::SaveImmediate(text); },
    };
    for (const auto& c : cases) {
        for (const auto& save : saves) {
            SCOPED_TRACE(c.Name);
            Reset();
            // Load is called first, so the store has seen the note, or found none, before the
            // other program's change.
            SaveNoteService::Load();
            if (c.NoteBefore)
                SaveNoteService::SaveImmediate(u"ours"_s);
            const QByteArray theirs = *Saved(u"theirs, which is longer"_s);
            c.Change(theirs);

            save(u"ours, edited"_s);
            EXPECT_TRUE(Eventually([] { return NoteHolds(u"ours, edited"_s); }));
            // Ours must be on disk and theirs kept whole under the expected name: -2 when an
            // earlier conflict file stood, the plain name otherwise.
            EXPECT_EQ(ReadFile(Beside(c.KeptAs)), theirs);

            // Their file is kept once: what the store wrote is its own.
            save(u"ours, edited again"_s);
            EXPECT_TRUE(Eventually([] { return NoteHolds(u"ours, edited again"_s); }));
            // A -3 file would mean their file was kept a second time.
            EXPECT_FALSE(std::filesystem::exists(Beside("note.md.conflict-3")));
            EXPECT_EQ(ReadFile(Beside(c.KeptAs)), theirs);
        }
    }
}

// While no change of the text waits to be saved, another program's text is taken instead of
// being kept aside; a change that waits is saved, and their file kept aside.
TEST_F(SaveNoteServiceTest, AChangedNoteIsReadAgainWhileNoChangeWaits)
{
    WriteFile(NotePath(), *Saved(u"first"_s));
    EXPECT_EQ(SaveNoteService::Load(), u"first"_s);
    // Right after Load there is no outside change to take, and nothing waits to be saved.
    EXPECT_EQ(SaveNoteService::ReloadChangedNote(), std::nullopt);
    EXPECT_TRUE(SaveNoteService::LatestChangeSaved());

    ReplaceNote(*Saved(u"second, replaced"_s));
    EXPECT_TRUE(SaveNoteService::LatestChangeSaved()) << "their newer text stays at quit";
    // The new text is given once. A second call without a further change gives nothing.
    EXPECT_EQ(SaveNoteService::ReloadChangedNote(), u"second, replaced"_s);
    EXPECT_EQ(SaveNoteService::ReloadChangedNote(), std::nullopt);
    WriteNoteInPlace(*Saved(u"third, written in place"_s));
    // A write in place, which keeps the inode, is noticed just like a replacement.
    EXPECT_EQ(SaveNoteService::ReloadChangedNote(), u"third, written in place"_s);

    SaveNoteService::SaveDebounced(u"typed"_s);
    WriteNoteInPlace(*Saved(u"fourth, while typed text waits"_s));
    // Typed text waits, so their in-place write is not taken. The debounced save then writes typed
    // and keeps their bytes at note.md.conflict.
    EXPECT_EQ(SaveNoteService::ReloadChangedNote(), std::nullopt);
    EXPECT_FALSE(SaveNoteService::LatestChangeSaved());
    EXPECT_TRUE(Eventually([] { return SaveNoteService::LatestChangeSaved(); }));
    EXPECT_TRUE(NoteHolds(u"typed"_s));
    EXPECT_EQ(ReadFile(Beside("note.md.conflict")), Saved(u"fourth, while typed text waits"_s));
    EXPECT_EQ(SaveNoteService::ReloadChangedNote(), std::nullopt) << "the store's own save";

    std::filesystem::remove(NotePath());
    // A removed note is not a change to reload, but it means the latest text is no longer on disk.
    EXPECT_EQ(SaveNoteService::ReloadChangedNote(), std::nullopt);
    EXPECT_FALSE(SaveNoteService::LatestChangeSaved()) << "the quit writes a removed note again";

    // The welcome text gives way to a note that turns up.
    Reset();
    EXPECT_EQ(SaveNoteService::Load(), SaveNoteService::WelcomeText);
    // The welcome text has not been saved, so LatestChangeSaved is false until a note is written.
    EXPECT_FALSE(SaveNoteService::LatestChangeSaved());
    EXPECT_EQ(SaveNoteService::ReloadChangedNote(), std::nullopt);
    ReplaceNote(*Saved(u"synced from elsewhere"_s));
    EXPECT_EQ(SaveNoteService::ReloadChangedNote(), u"synced from elsewhere"_s);
}

TEST_F(SaveNoteServiceTest, AFailedBackgroundSaveIsTriedAgainByItself)
{
    std::filesystem::remove_all(FolderPath());
    // A file where the folder belongs makes the debounced save fail.
    WriteFile(FolderPath(), "not a folder");
    SaveNoteService::SaveDebounced(u"typed while saving failed"_s);
    std::this_thread::sleep_for(SaveNoteService::DebounceDelay * 2);
    // The folder path is freed with no new call, so the note can only appear if the failed save is
    // tried again by itself.
    std::filesystem::remove(FolderPath());
    EXPECT_TRUE(Eventually([] { return NoteHolds(u"typed while saving failed"_s); }));
}

TEST_F(SaveNoteServiceTest, AnObserverIsToldHowEachBackgroundSaveWent)
{
    // The observer may be called from another thread while the test thread reads, so told is
    // guarded by lock and read through copies.
    std::mutex lock;
    std::vector<PathError> told;
    const auto outcomes = [&] {
        std::lock_guard hold(lock);
        return told;
    };
    SaveNoteService::ObserveBackgroundSaves([&](const PathError& failure) {
        std::lock_guard hold(lock);
        told.push_back(failure);
    });
    // The guard clears the observer however the test ends, because the callback captures locals
    // that die with the test.
    const auto unobserve = qScopeGuard([] { SaveNoteService::ObserveBackgroundSaves({}); });

    // A file where the note's folder belongs refuses every save, and is named.
    WriteFile(FolderPath(), "not a folder");
    SaveNoteService::SaveDebounced(u"refused"_s);
    // At least two reports show that the failed save was tried again without a new call.
    ASSERT_TRUE(Eventually([&] { return outcomes().size() >= 2; })) << "a try and a retry";
    std::filesystem::remove(FolderPath());
    ASSERT_TRUE(Eventually([&] { return NoteHolds(u"refused"_s); }));
    // A report that tests false means success, and the last report must become one after the
    // folder is freed.
    ASSERT_TRUE(Eventually([&] { return !outcomes().back(); }));
    const std::vector<PathError> seen = outcomes();
    // Every report before that last success must give not-a-directory and name the folder in its
    // file-system encoding.
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end() - 1, [](const PathError& failure) {
        return failure.Code == std::errc::not_a_directory &&
               failure.Path == QFile::encodeName(QString::fromStdString(FolderPath().string()));
    }));

    SaveNoteService::SaveImmediate(u"at quit"_s);
    SaveNoteService::SaveDebounced(u"replaced before its time"_s);
    SaveNoteService::SaveDebounced(u"last"_s);
    ASSERT_TRUE(Eventually([] { return NoteHolds(u"last"_s); }));
    std::this_thread::sleep_for(SaveNoteService::DebounceDelay);
    // The immediate save is not reported, and the first debounced save is replaced before it runs,
    // so only last adds a report: seen.size() + 1.
    EXPECT_EQ(outcomes().size(), seen.size() + 1) << "only the last background save is told";
}

TEST_F(SaveNoteServiceTest, AFullDiskKeepsTheNoteAndTheSaveGoesThroughOnceThereIsRoom)
{
    std::filesystem::create_directories(FolderPath());
    // A 256 KiB tmpfs over the folder gives a disk that can be filled quickly. Mounting needs
    // privileges, so the test is skipped without them.
    if (::mount("tmpfs", FolderPath().c_str(), "tmpfs", 0, "size=256k,mode=0700") != 0)
        GTEST_SKIP() << "mounting a file system is not allowed here";
    // A detaching unmount succeeds even while a file inside is still open, and the guard runs on
    // every way out of the test.
    const auto unmount = qScopeGuard([] { ::umount2(FolderPath().c_str(), MNT_DETACH); });
    SaveNoteService::SaveImmediate(u"before"_s);
    const int filler = ::open(Beside("filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(filler, 0);
    const QByteArray block(4096, 'f');
    // Writing 4 KiB blocks until a write fails fills the file system, so the next save cannot
    // write its data.
    while (::write(filler, block.constData(), size_t(block.size())) > 0) {
    }
    ::close(filler);

    const QString text = CheckableText(1, 64 * 1024);
    const PathError failure = SaveNoteService::SaveImmediate(text);
    EXPECT_EQ(failure.Code, std::errc::no_space_on_device);
    // The failure names the temporary file, whose name is the note's path followed by .tmp-, not
    // the note itself.
    EXPECT_TRUE(failure.Path.startsWith(QFile::encodeName(SaveNoteService::FilePath()) + ".tmp-"))
        << failure.Path.constData();
    EXPECT_TRUE(NoteHolds(u"before"_s));
    const std::set<std::filesystem::path> left{NotePath(), Beside("filler")};
    // The failed save leaves neither a temporary file nor a changed note.
    EXPECT_EQ(Entries(FolderPath()), left) << "no temporary file stays";

    SaveNoteService::SaveDebounced(text);
    std::this_thread::sleep_for(SaveNoteService::DebounceDelay * 2);
    EXPECT_TRUE(NoteHolds(u"before"_s));
    EXPECT_EQ(Entries(FolderPath()), left);

    std::filesystem::remove(Beside("filler"));
    // Freeing space is enough: the failed debounced save is retried by itself and writes text.
    EXPECT_TRUE(Eventually([&] { return NoteHolds(text); }));
}

TEST_F(SaveNoteServiceTest, ATextSourceIsAskedOnceWhenTheQuietPeriodEnds)
{
    SaveNoteService::SaveImmediate(u"old"_s);
    QObject owner;
    QString document;
    int asked = 0;
    const auto source = [&] {
        ++asked;
        // The inner lambda copies document when the source is asked, so the text saved is the one
        // current at that moment.
        return PiecewiseReading::PieceReader(
            [document]() -> std::optional<QString> { return document; });
    };
    // On a loaded machine a pause can outgrow the quiet period, and then a save in the middle
    // of the burst is right; the count below holds while every pause stayed short.
    bool pausesStayedShort = true;
    QElapsedTimer sinceLastCall;
    for (int change = 0; change < 10; ++change) {
        // Ten changes 50 ms apart. A gap of more than 400 ms anywhere lets a middle save happen
        // and drops the count check.
        if (sinceLastCall.isValid() && sinceLastCall.elapsed() > 400)
            pausesStayedShort = false;
        document = u"change %1"_s.arg(change);
        SaveNoteService::SaveDebounced(&owner, source);
        sinceLastCall.start();
        QTest::qWait(50);
    }
    // Changed after the last call: the text the source gives when the quiet period ends counts.
    document = u"the text as the pause ends"_s;
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked > 0; }, 30'000));
    // The source is asked no sooner than DebounceDelay after the last call, less 20 ms of slack.
    EXPECT_GE(sinceLastCall.elapsed(), SaveNoteService::DebounceDelay.count() - 20);
    EXPECT_TRUE(Eventually([&] { return NoteHolds(document); }));
    QTest::qWait(2 * SaveNoteService::DebounceDelay.count());
    if (pausesStayedShort) {
        EXPECT_EQ(asked, 1);
    }

    // A save still waiting goes away with the source's owner.
    auto gone = std::make_unique<QObject>();
    SaveNoteService::SaveDebounced(gone.get(), [] {
        return PiecewiseReading::PieceReader(
            []() -> std::optional<QString> { return u"never saved"_s; });
    });
    gone.reset();
    QTest::qWait(2 * SaveNoteService::DebounceDelay.count());
    // Deleting the owner before the delay ended dropped the save, so the note still holds the
    // earlier document.
    EXPECT_TRUE(NoteHolds(document));
}

// A change while the text is being read is left to that reading, whose reader follows it: the
// reading is neither dropped nor started again, and its text is saved once. Only then does the
// store tell that the note file holds the latest change, and a change after the reading reads
// the text anew.
TEST_F(SaveNoteServiceTest, AChangeWhileTheTextIsReadIsLeftToThatReadingAndALaterOneReadsAgain)
{
    SaveNoteService::SaveImmediate(u"old"_s);
    NoteWatcher watcher;
    QObject owner;
    QString document(200, u'a');
    int readers = 0;
    int piecesRead = 0;
    // One character a piece, so that the reading spans many turns of the event loop; complete,
    // it gives the document as it then stands, as a reader that follows the changes does.
    const auto readText = [&] {
        ++readers;
        return PiecewiseReading::PieceReader(
            [&, read = qsizetype{0}]() mutable -> std::optional<QString> {
                ++piecesRead;
                if (++read < document.size())
                    return std::nullopt;
                return document;
            });
    };
    SaveNoteService::SaveDebounced(&owner, readText);
    EXPECT_FALSE(SaveNoteService::LatestChangeSaved());
    // The event loop is turned by hand until ten pieces have been read, so the change below lands
    // in the middle of the reading.
    while (piecesRead < 10)
        QCoreApplication::processEvents();

    document = QString(100, u'b');
    SaveNoteService::SaveDebounced(&owner, readText);
    ASSERT_TRUE(QTest::qWaitFor([] { return SaveNoteService::LatestChangeSaved(); }, 30'000));
    EXPECT_TRUE(NoteHolds(document));
    // The quiet period after the change ends with nothing left to read.
    QTest::qWait(2 * SaveNoteService::DebounceDelay.count());
    // One reader and at most 200 pieces: the change did not start a second reading. Here about 100
    // pieces are read, because the reading ended at the new size.
    EXPECT_EQ(readers, 1);
    EXPECT_LE(piecesRead, 200);
    const std::vector<std::optional<QByteArray>> seen{Saved(u"old"_s), Saved(document)};
    // The watcher saw only old and then the shortened document, never the 200-character one.
    EXPECT_EQ(watcher.Contents(), seen);

    document = u"c"_s;
    // A change after the saved reading asks for a new reader. With document "c" of size 1, ++read
    // < 1 is false at once, so the first piece gives the text.
    SaveNoteService::SaveDebounced(&owner, readText);
    EXPECT_FALSE(SaveNoteService::LatestChangeSaved());
    ASSERT_TRUE(QTest::qWaitFor([] { return SaveNoteService::LatestChangeSaved(); }, 30'000));
    EXPECT_TRUE(NoteHolds(document));
    EXPECT_EQ(readers, 2);
}

// Changes that never leave the quiet period to pass are still saved: once the oldest of them
// has waited LongestWait, the text is taken while they keep coming, and not before.
TEST_F(SaveNoteServiceTest, ChangesThatNeverPauseAreSavedOnceTheOldestHasWaitedTheLongest)
{
    SaveNoteService::SaveImmediate(u"old"_s);
    QObject owner;
    QString document;
    const auto readText = [&] {
        return PiecewiseReading::PieceReader(
            [document]() -> std::optional<QString> { return document; });
    };
    // On a loaded machine a pause can outgrow the quiet period, and then an earlier save is
    // right; the time checked below holds while every pause stayed short.
    bool pausesStayedShort = true;
    const auto start = Clock::now();
    auto lastChange = start;
    std::vector<QString> texts;
    std::optional<QByteArray> saved;
    // Changes come 100 ms apart until a save shows up or LongestWait plus Patience has passed.
    for (int change = 0; !saved && Clock::now() - start < SaveNoteService::LongestWait + Patience;
         ++change) {
        if (Clock::now() - lastChange >= SaveNoteService::DebounceDelay - 100ms)
            pausesStayedShort = false;
        document = u"change %1"_s.arg(change);
        texts.push_back(document);
        lastChange = Clock::now();
        SaveNoteService::SaveDebounced(&owner, readText);
        QTest::qWait(100);
        // Any content other than old counts as the save, and it is captured for the checks below.
        if (!NoteHolds(u"old"_s))
            saved = ReadNote();
    }
    ASSERT_TRUE(saved) << "nothing was saved while the changes kept coming";
    if (pausesStayedShort) {
        // The save must not come before LongestWait, counted from the first change.
        EXPECT_GE(Clock::now() - start, SaveNoteService::LongestWait);
    }
    // The saved bytes must be one of the texts that were actually given.
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const QString& text) {
        return Saved(text) == saved;
    })) << saved->toStdString();
}

TEST_F(SaveNoteServiceTest, DebouncedSavesShareOneThread)
{
    const auto threads = [] {
        // Each entry in this folder is one thread of the process, as Linux lists them.
        const auto tasks = std::filesystem::directory_iterator("/proc/self/task");
        return std::distance(begin(tasks), end(tasks));
    };
    SaveNoteService::SaveDebounced(u"first"_s);
    // Counted after the first call, so a worker thread that call starts is already included.
    const auto before = threads();
    for (int edit = 0; edit < 50; ++edit)
        SaveNoteService::SaveDebounced(u"edit %1"_s.arg(edit));
    // Fifty more calls may add fewer than five threads, so they do not start one thread each.
    EXPECT_LT(threads(), before + 5);
    EXPECT_TRUE(Eventually([] { return NoteHolds(u"edit 49"_s); }));
}

// A driver's child process saves texts of growing ids in a loop and reports each id once its
// save has returned; it is killed at a random moment while saving, and the note must then hold
// one whole text no older than the last one reported.
class SavingDriver
{
public:
    SavingDriver()
    {
        int input[2];
        int output[2];
        // Both pipes are close-on-exec. The ends duplicated onto standard input and output lose
        // that flag, so the driver inherits only those two.
        EXPECT_EQ(::pipe2(input, O_CLOEXEC), 0);
        EXPECT_EQ(::pipe2(output, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        // The driver program is the one at NOTE_SAVE_DRIVER, given no arguments and this process's
        // environment.
        char* const arguments[] = {const_cast<char*>(NOTE_SAVE_DRIVER), nullptr};
        EXPECT_EQ(::posix_spawn(&pid_, NOTE_SAVE_DRIVER, &actions, nullptr, arguments, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(input[0]);
        ::close(output[1]);
        // Lines are written to the driver through commands_ and read back through reports_. The
        // parent closes its copies of the child's ends first, so the reports reach end of file
        // when the driver exits.
        commands_ = ::fdopen(input[1], "w");
        reports_ = ::fdopen(output[0], "r");
    }

    ~SavingDriver()
    {
        // Closing commands_ first lets the driver see end of input and exit. Otherwise waitpid
        // could wait forever.
        std::fclose(commands_);
        ::waitpid(pid_, nullptr, 0);
        std::fclose(reports_);
    }

    // Starts a child that saves the ids after firstId; returns its process id once it has saved,
    // or 0 when it ended first.
    pid_t Start(int firstId)
    {
        std::fprintf(commands_, "%d\n", firstId);
        std::fflush(commands_);
        pid_t child = 0;
        bool saved = false;
        // Reports may come in any order: "child <pid>", numeric ids, or "ended". Start returns
        // once it has both a process id and one saved id.
        while (!(child && saved)) {
            const std::optional<QByteArray> line = Read();
            // End of file or "ended" means the child stopped before it saved, and the test's
            // ASSERT on a positive pid fails.
            if (!line || *line == "ended")
                return 0;
            if (line->startsWith("child "))
                child = line->mid(6).toInt();
            else
                saved = Note(*line);
        }
        return child;
    }

    // Reads the reports of the child that was just killed, until the driver says it has ended.
    void WaitForEnd()
    {
        // Records the ids the killed child reported before it died, so LastReported includes all
        // of them.
        for (std::optional<QByteArray> line = Read(); line && *line != "ended"; line = Read())
            Note(*line);
    }

    int LastReported() const { return lastReported_; }

private:
    std::optional<QByteArray> Read()
    {
        char line[64];
        // Reads one report of at most 63 characters. trimmed drops the newline.
        if (!std::fgets(line, sizeof line, reports_))
            return std::nullopt;
        return QByteArray(line).trimmed();
    }

    bool Note(const QByteArray& line)
    {
        bool ok = false;
        const int id = line.toInt(&ok);
        // The maximum is kept, so a late report of a smaller id cannot lower it.
        if (ok)
            lastReported_ = std::max(lastReported_, id);
        return ok;
    }

    pid_t pid_ = 0;
    std::FILE* commands_ = nullptr;
    std::FILE* reports_ = nullptr;
    int lastReported_ = 0;
};

TEST_F(SaveNoteServiceTest, KillingASavingProcessNeverTearsOrRollsBackTheNote)
{
    constexpr int Kills = 200;
    // A fixed seed makes the kill delays the same on every run.
    std::mt19937 random(18);
    std::uniform_int_distribution<int> delayMicroseconds(0, 20'000);
    int torn = 0;
    int rolledBack = 0;
    SavingDriver driver;
    for (int kill = 0; kill < Kills; ++kill) {
        // Child k saves ids after k × 1,000,000, above any id of an earlier child as long as each
        // child saves fewer than a million.
        const pid_t child = driver.Start(kill * 1'000'000);
        ASSERT_GT(child, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        ::kill(child, SIGKILL);
        driver.WaitForEnd();

        const std::optional<QByteArray> note = ReadNote();
        // A missing note becomes id 0. It is not counted as torn, but since LastReported is
        // already above 0 after Start, it counts as rolled back.
        const std::optional<int> id = note ? Vellumory::Testing::WholeTextId(*note) : 0;
        if (!id)
            ++torn;
        else if (*id < driver.LastReported())
            ++rolledBack;
    }
    // At least one save must have been reported, so zero torn and zero rolled back means
    // something.
    EXPECT_GT(driver.LastReported(), 0);
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(rolledBack, 0);
}

} // namespace
