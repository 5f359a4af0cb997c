/*
 * Tests the Defaults key–value store kept in a text file: typed reads of missing or non-numeric
 * values, exact round trips of floats, integers, bools and texts through the file, and owner-only
 * permissions on folders and file. They also cover what happens when the path is no regular file,
 * when something odd sits at the lock path or the lock is held, and how the path follows
 * XDG_CONFIG_HOME. Most tests use the one shared Standard store, which SetUp empties first. Others
 * build their own store on a temporary path.
 */
#include "platform/Defaults.h"

#include "platform/PlantedFile.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <sys/stat.h>

using Vellumory::Platform::Defaults;

namespace {

class DefaultsTest : public ::testing::Test
{
protected:
    void SetUp() override { store.Clear(); }

    // Makes the store read every value back from the text of its file, as at the next launch.
    void ReadBackFromFile()
    {
        // The first sync saves the values, and Clear then drops them from memory. Writing the
        // saved text back before the final sync means every value read afterwards comes from
        // parsing the file, not from a cached value.
        store.Synchronize();
        QFile file(Defaults::FilePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        file.close();
        store.Clear();
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        store.Synchronize();
    }

    QByteArray FileText() const
    {
        QFile file(Defaults::FilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The store is shared by the whole process, so values from one test would carry over into the
    // next without the Clear in SetUp.
    Defaults& store = Defaults::Standard();
};

TEST_F(DefaultsTest, AbsentKeysReadAsNoneZeroAndFalse)
{
    store.SetString("Key", QString("x"));
    store.Remove("Key");
    // A key that was written and then removed must read the same as one never written: no text, 0,
    // 0 and false.
    for (const QString key : {"Key", "Never.Written"}) {
        EXPECT_EQ(store.String(key), std::nullopt);
        EXPECT_EQ(store.Float(key), 0.0f);
        EXPECT_EQ(store.Integer(key), 0);
        EXPECT_FALSE(store.Bool(key));
    }
}

TEST_F(DefaultsTest, FloatsReadBackBitForBitFromTheFile)
{
    // The list covers both zeros, a denormal, the float limits and both infinities. Any loss of
    // digits in the written text would show as a changed value.
    const float values[] = {0.0f,
                            -0.0f,
                            0.1f,
                            76.0f / 255.0f,
                            0.85f,
                            1e9f,
                            123456789.0f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::max(),
                            -std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    for (size_t i = 0; i < std::size(values); ++i) {
        store.SetFloat(QString("F%1").arg(i), values[i]);
    }
    // NaN is checked apart from the others because it never compares equal to itself.
    store.SetFloat("NaN", std::numeric_limits<float>::quiet_NaN());
    ReadBackFromFile();
    for (size_t i = 0; i < std::size(values); ++i) {
        const float read = store.Float(QString("F%1").arg(i));
        EXPECT_EQ(read, values[i]) << i;
        // The sign bit is checked separately because -0.0f == 0.0f would pass even if the minus
        // sign were lost.
        EXPECT_EQ(std::signbit(read), std::signbit(values[i])) << i;
    }
    EXPECT_TRUE(std::isnan(store.Float("NaN")));
}

TEST_F(DefaultsTest, IntegersBoolsAndTextsReadBackFromTheFile)
{
    // 4294967301 is 2^32 + 5, so it needs more than 32 bits. The qint64 limits test the widest
    // values.
    const qint64 integers[] = {0, -1, 4294967301LL, std::numeric_limits<qint64>::min(),
                               std::numeric_limits<qint64>::max()};
    for (size_t i = 0; i < std::size(integers); ++i) {
        store.SetInteger(QString("I%1").arg(i), integers[i]);
    }
    store.SetBool("True", true);
    store.SetBool("False", false);
    // Some of these texts look like QSettings syntax, such as a comma list or an @Variant value,
    // and others hold spaces, quotes, backslashes, a line break or non-ASCII letters. Each must
    // come back as the same text.
    const QString texts[] = {
        "",           "0.5,0.8,1,0.6", "45:2304:N",   "@Variant(0)",
        "  padded  ", "a;b=c\"d\\e",   "line\nbreak", QString::fromUtf8("Grüße ⌥⌘")};
    for (size_t i = 0; i < std::size(texts); ++i) {
        store.SetString(QString("S%1").arg(i), texts[i]);
    }
    ReadBackFromFile();
    for (size_t i = 0; i < std::size(integers); ++i) {
        EXPECT_EQ(store.Integer(QString("I%1").arg(i)), integers[i]) << i;
    }
    EXPECT_TRUE(store.Bool("True"));
    EXPECT_FALSE(store.Bool("False"));
    // A value stored as a bool can still be read as text.
    EXPECT_TRUE(store.String("False").has_value());
    for (size_t i = 0; i < std::size(texts); ++i) {
        EXPECT_EQ(store.String(QString("S%1").arg(i)), texts[i]) << i;
    }
}

TEST_F(DefaultsTest, KeysAreWrittenAsGiven)
{
    store.SetInteger("Positions.Caret", 7);
    store.SetBool("Update.NoNotifications", true);
    store.Synchronize();
    const QByteArray text = FileText();
    // The surrounding line breaks show that each key sits on a line of its own. The dots inside a
    // key are written literally and are not turned into groups.
    EXPECT_TRUE(text.contains("\nPositions.Caret=7\n")) << text.constData();
    EXPECT_TRUE(text.contains("\nUpdate.NoNotifications=true\n")) << text.constData();
}

TEST_F(DefaultsTest, TextsThatAreNoNumberReadAsZeroAndFalse)
{
    // Hex and a comma decimal count as non-numbers, so each of these reads as 0, 0 and false.
    for (const QString text : {"", "abc", "1.5.2", "0x10", "1,5"}) {
        store.SetString("Value", text);
        EXPECT_EQ(store.Float("Value"), 0.0f) << qPrintable(text);
        EXPECT_EQ(store.Integer("Value"), 0) << qPrintable(text);
        EXPECT_FALSE(store.Bool("Value")) << qPrintable(text);
    }
    store.SetString("Value", QString("1.5"));
    EXPECT_EQ(store.Float("Value"), 1.5f);
    // Integer does not truncate a decimal text: "1.5" reads as 0 here, even though Float reads
    // 1.5.
    EXPECT_EQ(store.Integer("Value"), 0);
    store.SetString("Value", QString("2"));
    // The text "2" reads as true.
    EXPECT_TRUE(store.Bool("Value"));
}

TEST_F(DefaultsTest, NoneTextAndEmptyKeyRemoveOnlyWhatTheyName)
{
    store.SetString("A", QString("a"));
    store.SetString("B", QString("b"));
    // A missing text removes key A. The empty key is never stored, so removing it or setting it
    // leaves B alone.
    store.SetString("A", std::nullopt);
    store.Remove("");
    store.SetString("", QString("ignored"));
    store.Synchronize();
    EXPECT_EQ(store.String("A"), std::nullopt);
    EXPECT_EQ(store.String("B"), QString("b"));
    EXPECT_EQ(store.String(""), std::nullopt);
}

TEST_F(DefaultsTest, SynchronizeWritesTheFileAndTakesInChangesFromOthers)
{
    store.SetString("Mine", QString("1"));
    store.Synchronize();
    ASSERT_TRUE(QFile::exists(Defaults::FilePath()));

    QFile file(Defaults::FilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[General]\nTheirs=2\nColour=0.5,0.8,1,0.6\n");
    file.close();
    // The sync takes the file as it now stands: keys from outside come in, and "Mine", which the
    // rewritten file lacks, is gone.
    store.Synchronize();
    EXPECT_EQ(store.Integer("Theirs"), 2);
    EXPECT_EQ(store.String("Colour"), QString("0.5,0.8,1,0.6"));
    EXPECT_EQ(store.String("Mine"), std::nullopt);
}

mode_t ModeOf(const QString& path)
{
    struct stat status
    {};
    // lstat reports on a link itself rather than what it points to. On failure the result is 0, so
    // every type and permission check then fails.
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode : 0;
}

TEST(DefaultsFile, FoldersAndFileAreTheOwnersAlone)
{
    QTemporaryDir root;
    const QString path = root.filePath("config/Vellumory/Vellumory.conf");
    {
        Defaults store(path);
        store.SetString("Key", QString("value"));
        store.Synchronize();
    }
    // Masking with 07777 drops the file-type bits and keeps the permission bits alone.
    EXPECT_EQ(ModeOf(root.filePath("config")) & 07777, 0700u);
    EXPECT_EQ(ModeOf(root.filePath("config/Vellumory")) & 07777, 0700u);
    EXPECT_EQ(ModeOf(path) & 07777, 0600u);

    // Left open to others by an earlier version: narrowed, and still so after the next write.
    ::chmod(QFile::encodeName(root.filePath("config/Vellumory")).constData(), 0755);
    ::chmod(QFile::encodeName(path).constData(), 0644);
    // A new store on the widened folder and file still reads them and narrows both modes again
    // after the next write.
    Defaults store(path);
    EXPECT_EQ(store.String("Key"), QString("value"));
    store.SetString("Key", QString("other"));
    store.Synchronize();
    EXPECT_EQ(ModeOf(root.filePath("config/Vellumory")) & 07777, 0700u);
    EXPECT_EQ(ModeOf(path) & 07777, 0600u);
}

TEST(DefaultsFile, PathThatIsNoRegularFileIsNeitherReadNorWritten)
{
    const struct
    {
        const char* name;
        std::function<void(const QByteArray&)> make;
        mode_t type;
    } cases[] = {
        {"pipe", [](const QByteArray& path) { ASSERT_EQ(::mkfifo(path.constData(), 0600), 0); },
         S_IFIFO},
        {"folder", [](const QByteArray& path) { ASSERT_EQ(::mkdir(path.constData(), 0700), 0); },
         S_IFDIR},
    };
    // Each case has its own temporary folder, so the pipe and the folder never meet at the same
    // path.
    for (const auto& c : cases) {
        QTemporaryDir root;
        const QString path = root.filePath("Vellumory.conf");
        c.make(QFile::encodeName(path));
        // The store's warning goes to standard error. Capturing it lets the test check that it
        // names the offending path.
        testing::internal::CaptureStderr();
        Defaults store(path);
        store.SetString("Key", QString("value"));
        store.Synchronize();
        const std::string warning = testing::internal::GetCapturedStderr();
        EXPECT_NE(warning.find(path.toStdString()), std::string::npos) << c.name;
        // The store works in memory for the rest of the run.
        EXPECT_EQ(store.String("Key"), QString("value")) << c.name;
        // The object at the path keeps its type: the store neither replaces nor removes it.
        EXPECT_EQ(ModeOf(path) & S_IFMT, c.type) << c.name;
    }
}

// Whatever sits where QSettings keeps the file's lock, a sync neither waits on it nor loses the
// change, and nothing a link points to is touched.
class DefaultsLockTest : public ::testing::TestWithParam<Vellumory::Testing::Planted>
{};

// The file's own text: another QSettings in this process would also see changes not yet written.
QByteArray FileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_P(DefaultsLockTest, SyncWritesTheFileAtOnce)
{
    QTemporaryDir root;
    const QString path = root.filePath("Vellumory.conf");
    // The parameter decides what is planted at the lock path. Warnings from the sync are captured
    // only to keep the test output quiet.
    Vellumory::Testing::Plant(GetParam(), path + ".lock");
    testing::internal::CaptureStderr();
    {
        // The store lives only in this block, so it is destroyed before the file's text is read.
        Defaults store(path);
        store.SetString("Key", QString("value"));
        store.Synchronize();
    }
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(FileText(path).contains("Key=value"));
    if (GetParam() == Vellumory::Testing::Planted::LinkToFolder) {
        // The folder behind the link still holds its content, and the pipe behind the other link
        // is still a pipe.
        EXPECT_TRUE(QFile::exists(path + ".lock.target/inside"));
    }
    if (GetParam() == Vellumory::Testing::Planted::LinkToPipe) {
        EXPECT_EQ(ModeOf(path + ".lock.target") & S_IFMT, mode_t(S_IFIFO));
    }
}

// Each planted kind becomes its own test case, named by Vellumory::Testing::Name.
INSTANTIATE_TEST_SUITE_P(Planted, DefaultsLockTest,
                         ::testing::ValuesIn(Vellumory::Testing::kEveryPlanted),
                         [](const auto& info) {
                             return std::string(Vellumory::Testing::Name(info.param));
                         });

TEST(DefaultsFile, ALockHeldElsewhereDefersTheWriteAndSaysSo)
{
    QTemporaryDir root;
    const QString path = root.filePath("Vellumory.conf");
    Defaults store(path);
    QLockFile held(path + ".lock");
    // tryLock(0) fails at once instead of waiting, so the test stops if the lock cannot be taken.
    ASSERT_TRUE(held.tryLock(0));

    testing::internal::CaptureStderr();
    store.SetString("Key", QString("value"));
    store.Synchronize();
    const std::string said = testing::internal::GetCapturedStderr();
    // The sync neither blocks nor writes while the lock is held, and the warning names the lock
    // file.
    EXPECT_NE(said.find((path + ".lock").toStdString()), std::string::npos);
    EXPECT_FALSE(FileText(path).contains("Key"));

    held.unlock();
    // The change held in memory is written by the first sync after the lock is released.
    store.Synchronize();
    EXPECT_TRUE(FileText(path).contains("Key=value"));
}

TEST(DefaultsFilePath, FollowsXdgConfigHome)
{
    // The variable is saved and put back at the end, so later tests see it as before.
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    const QString fallback = QDir::homePath() + "/.config/Vellumory/Vellumory.conf";
    const struct
    {
        const char* value;
        QString path;
    } cases[] = {{"/some/where", "/some/where/Vellumory/Vellumory.conf"},
                 {"", fallback},
                 {"relative/dir", fallback}};
    for (const auto& c : cases) {
        qputenv("XDG_CONFIG_HOME", c.value);
        EXPECT_EQ(Defaults::FilePath(), c.path) << c.value;
    }
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(Defaults::FilePath(), fallback);
    qputenv("XDG_CONFIG_HOME", saved);
}

} // namespace
