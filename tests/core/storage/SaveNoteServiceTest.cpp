#include "core/storage/SaveNoteService.h"

#include "core/storage/NoteCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <ostream>
#include <set>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

using Vellumory::Core::Storage::NoteCodec;
using Vellumory::Core::Storage::SaveNoteService;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// Waits for background saves on a loaded machine; only ever the "eventually" side of a check.
constexpr auto Patience = 30s;

std::filesystem::path NotePath()
{
    return SaveNoteService::FilePath().toStdString();
}

std::filesystem::path FolderPath()
{
    return NotePath().parent_path();
}

std::filesystem::path Beside(const char* name)
{
    return FolderPath() / name;
}

// The bytes of a regular file, or none (a pipe is not opened: that would wait for a writer).
std::optional<QByteArray> ReadFile(const std::filesystem::path& path)
{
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
    return NoteCodec::Encode(text);
}

void WriteFile(const std::filesystem::path& path, const QByteArray& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    QFile file(QString::fromStdString(path.string()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

bool Eventually(const std::function<bool()>& condition)
{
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
    return ReadNote() == Saved(text);
}

// Reads the note file over and over on a thread of its own and keeps every distinct content in
// the order seen, and every file (inode) that stood at the note's path.
class NoteWatcher
{
public:
    NoteWatcher()
        : thread_([this](std::stop_token stop) {
              while (!stop.stop_requested()) {
                  Look();
                  std::this_thread::sleep_for(1ms);
              }
          })
    {}

    std::vector<std::optional<QByteArray>> Contents()
    {
        std::lock_guard lock(mutex_);
        return contents_;
    }

    std::size_t Files()
    {
        std::lock_guard lock(mutex_);
        return inodes_.size();
    }

private:
    void Look()
    {
        struct stat status;
        const bool present = ::stat(NotePath().c_str(), &status) == 0;
        const std::optional<QByteArray> content = ReadNote();
        std::lock_guard lock(mutex_);
        if (present)
            inodes_.insert(status.st_ino);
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
    void TearDown() override { Reset(); }

    static void Reset()
    {
        std::error_code ignored;
        std::filesystem::permissions(FolderPath(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::permissions(NotePath(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        // Cancels a pending background save and waits for one that is writing.
        SaveNoteService::SaveImmediate({});
        std::filesystem::remove_all(FolderPath(), ignored);
    }
};

TEST_F(SaveNoteServiceTest, NoteLivesInTheDataFolder)
{
    EXPECT_EQ(SaveNoteService::FilePath(),
              qEnvironmentVariable("XDG_DATA_HOME") + u"/Vellumory/note.md"_s);
}

TEST_F(SaveNoteServiceTest, WithoutANoteLoadGivesTheWelcomeTextAndWritesNothing)
{
    const QString& welcome = SaveNoteService::WelcomeText;
    EXPECT_EQ(welcome.toUcs4().size(), 306);
    EXPECT_EQ(welcome.size(), 309);
    EXPECT_EQ(welcome.toUtf8().size(), 317);
    EXPECT_TRUE(welcome.startsWith(u"Welcome to Vellumory \U0001F44B\n\nPress Command + "_s));
    EXPECT_TRUE(welcome.endsWith(u"\u2014 your note saves automatically.\n"_s));
    EXPECT_EQ(welcome.count(u'\n'), 9);

    EXPECT_FALSE(SaveNoteService::NoteFileExists());
    EXPECT_EQ(SaveNoteService::Load(), welcome);
    EXPECT_FALSE(std::filesystem::exists(FolderPath()));
}

TEST_F(SaveNoteServiceTest, LoadDecodesTheNoteFile)
{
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
        EXPECT_EQ(SaveNoteService::Load(), c.Text) << c.Name;
    }
}

TEST_F(SaveNoteServiceTest, SaveImmediateWritesTheMarkAndTheTextAsTheyAre)
{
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
    };
    for (const auto& c : cases) {
        SaveNoteService::SaveImmediate(c.Text);
        EXPECT_EQ(ReadNote(), c.Bytes);
        EXPECT_FALSE(std::filesystem::exists(Beside("note.md.tmp")));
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
        std::filesystem::create_directories(FolderPath());
        switch (GetParam()) {
        case Unreadable::Pipe:
            ASSERT_EQ(::mkfifo(NotePath().c_str(), 0600), 0);
            break;
        case Unreadable::Socket: {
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
            if (::geteuid() == 0)
                GTEST_SKIP() << "root reads files without read permission";
            WriteFile(NotePath(), "\xEF\xBB\xBF"
                                  "intact");
            std::filesystem::permissions(NotePath(), std::filesystem::perms::none);
            break;
        }
    }

    // What was at the note's path now stands at path.
    void ExpectKeptAt(const std::filesystem::path& path)
    {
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
    if (GetParam() == Unreadable::Folder) {
        EXPECT_FALSE(SaveNoteService::NoteFileExists());
        EXPECT_EQ(SaveNoteService::Load(), SaveNoteService::WelcomeText);
    } else {
        EXPECT_TRUE(SaveNoteService::NoteFileExists());
        EXPECT_EQ(SaveNoteService::Load(), QString());
    }

    SaveNoteService::SaveImmediate(u"new"_s);
    EXPECT_TRUE(NoteHolds(u"new"_s));
    ExpectKeptAt(Beside("note.md.unreadable"));

    SaveNoteService::SaveImmediate(u"newer"_s);
    EXPECT_TRUE(NoteHolds(u"newer"_s));
    EXPECT_FALSE(std::filesystem::exists(Beside("note.md.unreadable-2")));
}

TEST_P(SaveNoteServiceUnreadableTest, AnEarlierKeptFileIsNotReplaced)
{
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

INSTANTIATE_TEST_SUITE_P(Kinds, SaveNoteServiceUnreadableTest,
                         ::testing::Values(Unreadable::Pipe, Unreadable::Socket, Unreadable::Folder,
                                           Unreadable::NoReadPermission),
                         ::testing::PrintToStringParamName());

TEST_F(SaveNoteServiceTest, AQuickSecondEditReplacesTheFirstWhichIsNeverWritten)
{
    SaveNoteService::SaveImmediate(u"old"_s);
    NoteWatcher watcher;

    SaveNoteService::SaveDebounced(u"A"_s);
    std::this_thread::sleep_for(100ms);
    const auto secondCall = Clock::now();
    SaveNoteService::SaveDebounced(u"B"_s);
    const bool unchanged = NoteHolds(u"old"_s);
    // Nothing may be written before the delay has passed since the second call.
    if (Clock::now() - secondCall < SaveNoteService::DebounceDelay - 100ms) {
        EXPECT_TRUE(unchanged);
    }

    ASSERT_TRUE(Eventually([] { return NoteHolds(u"B"_s); }));
    std::this_thread::sleep_for(SaveNoteService::DebounceDelay * 2);
    EXPECT_TRUE(NoteHolds(u"B"_s));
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
    auto lastCall = Clock::now();
    const auto checkNothingWritten = [&] {
        const bool unchanged = NoteHolds(u"old"_s);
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
    std::filesystem::remove_all(FolderPath());
    SaveNoteService::SaveDebounced(u"two"_s);
    EXPECT_TRUE(Eventually([] { return NoteHolds(u"two"_s); }));

    std::filesystem::remove_all(FolderPath());
    SaveNoteService::SaveImmediate(u"three"_s);
    EXPECT_TRUE(NoteHolds(u"three"_s));
}

// Ways a save can be refused; the first two refuse root as well.
enum class Refusal
{
    TemporaryNameIsAFolder,
    NoteFolderIsAFile,
    ReadOnlyFolder,
};

void PrintTo(Refusal kind, std::ostream* out)
{
    const char* names[] = {"TemporaryNameIsAFolder", "NoteFolderIsAFile", "ReadOnlyFolder"};
    *out << names[int(kind)];
}

class SaveNoteServiceRefusedTest : public SaveNoteServiceTest,
                                   public ::testing::WithParamInterface<Refusal>
{};

TEST_P(SaveNoteServiceRefusedTest, ARefusedSaveChangesNothingAndTheNextSaveTriesAgain)
{
    SaveNoteService::SaveImmediate(u"before"_s);
    switch (GetParam()) {
    case Refusal::TemporaryNameIsAFolder:
        std::filesystem::create_directory(Beside("note.md.tmp"));
        break;
    case Refusal::NoteFolderIsAFile:
        std::filesystem::remove_all(FolderPath());
        WriteFile(FolderPath(), "not a folder");
        break;
    case Refusal::ReadOnlyFolder:
        if (::geteuid() == 0)
            GTEST_SKIP() << "root writes into read-only folders";
        std::filesystem::permissions(FolderPath(), std::filesystem::perms::owner_read |
                                                       std::filesystem::perms::owner_exec);
        break;
    }
    const std::optional<QByteArray> before = ReadNote();

    SaveNoteService::SaveImmediate(u"refused"_s);
    EXPECT_EQ(ReadNote(), before);
    SaveNoteService::SaveDebounced(u"refused as well"_s);
    std::this_thread::sleep_for(SaveNoteService::DebounceDelay * 2);
    EXPECT_EQ(ReadNote(), before);

    switch (GetParam()) {
    case Refusal::TemporaryNameIsAFolder:
        std::filesystem::remove(Beside("note.md.tmp"));
        break;
    case Refusal::NoteFolderIsAFile:
        std::filesystem::remove(FolderPath());
        break;
    case Refusal::ReadOnlyFolder:
        std::filesystem::permissions(FolderPath(), std::filesystem::perms::owner_all);
        break;
    }
    SaveNoteService::SaveDebounced(u"after"_s);
    EXPECT_TRUE(Eventually([] { return NoteHolds(u"after"_s); }));
}

INSTANTIATE_TEST_SUITE_P(Kinds, SaveNoteServiceRefusedTest,
                         ::testing::Values(Refusal::TemporaryNameIsAFolder,
                                           Refusal::NoteFolderIsAFile, Refusal::ReadOnlyFolder),
                         ::testing::PrintToStringParamName());

// A text large enough that writing it takes a while, so that a background save can be caught
// writing its temporary file.
QString LargeText(QChar fill)
{
    return QString(16 * 1024 * 1024, fill);
}

// Waits until a background save has opened the temporary file.
bool BackgroundSaveIsWriting()
{
    return Eventually([] { return std::filesystem::exists(Beside("note.md.tmp")); });
}

TEST_F(SaveNoteServiceTest, SaveImmediateWinsOverAPendingSave)
{
    SaveNoteService::SaveImmediate(u"old"_s);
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
        std::error_code ignored;
        std::filesystem::remove(Beside("note.md.tmp"), ignored);
        SaveNoteService::SaveDebounced(LargeText(u'x'));
        ASSERT_TRUE(BackgroundSaveIsWriting());
        std::this_thread::sleep_for(lateBy);
        SaveNoteService::SaveImmediate(u"at quit %1"_s.arg(lateBy.count()));
        EXPECT_TRUE(NoteHolds(u"at quit %1"_s.arg(lateBy.count())));
    }
    std::this_thread::sleep_for(SaveNoteService::DebounceDelay * 2);
    EXPECT_TRUE(NoteHolds(u"at quit 15"_s));
}

// A text that tells whether it was read whole: "<id>:<length>:" then length copies of one
// letter, then "#".
QString CheckableText(int id, int length)
{
    return u"%1:%2:"_s.arg(id).arg(length) + QString(length, QChar(u'a' + id % 26)) + u'#';
}

bool IsWhole(const QByteArray& bytes)
{
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return false;
    const QString text = NoteCodec::Decode(bytes);
    const QStringList parts = text.split(u':');
    if (parts.size() != 3)
        return false;
    bool idOk = false;
    bool lengthOk = false;
    const int id = parts[0].toInt(&idOk);
    const int length = parts[1].toInt(&lengthOk);
    return idOk && lengthOk && text == CheckableText(id, length);
}

TEST_F(SaveNoteServiceTest, AReaderOnlyEverSeesAWholeNote)
{
    SaveNoteService::SaveImmediate(CheckableText(0, 10));
    std::atomic<int> reads = 0;
    std::atomic<int> broken = 0;
    std::jthread reader([&](std::stop_token stop) {
        while (!stop.stop_requested()) {
            const std::optional<QByteArray> bytes = ReadNote();
            if (!bytes || !IsWhole(*bytes))
                ++broken;
            ++reads;
        }
    });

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
    const QString last = CheckableText(id, 100);
    SaveNoteService::SaveImmediate(last);
    std::this_thread::sleep_for(SaveNoteService::DebounceDelay * 2);
    reader.request_stop();
    reader.join();

    EXPECT_TRUE(NoteHolds(last));
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(broken.load(), 0);
}

// Death tests fork; suites named ...DeathTest run before every other suite, while no background
// save has been started in this process.
using SaveNoteServiceDeathTest = SaveNoteServiceTest;

TEST_F(SaveNoteServiceDeathTest, APendingSaveEndsQuietlyWithTheProcess)
{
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
    EXPECT_EXIT(
        {
            SaveNoteService::SaveDebounced(large);
            std::exit(BackgroundSaveIsWriting() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    const std::optional<QByteArray> note = ReadNote();
    EXPECT_TRUE(!note || note == Saved(large));
}

} // namespace
