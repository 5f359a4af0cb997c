/*
 * Runs LockFilePath::Clear on each kind of thing Plant can put at a lock path and checks what is
 * left there afterwards. Clear answers nullopt when it leaves the path alone, and otherwise a
 * text, which the failing checks print. The plain tests cover a second hard link to a user's file,
 * an empty path and an ordinary file.
 */
#include "platform/LockFilePath.h"

#include "platform/PlantedFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using Vellumory::Platform::LockFilePath;
using namespace Vellumory::Testing;

namespace {

class LockFilePathTest : public ::testing::TestWithParam<Planted>
{
protected:
    // lstat does not follow links, so a link counts as there even when what it points to is
    // missing.
    static bool Exists(const QString& path)
    {
        struct stat status;
        return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
    }

    QTemporaryDir folder;
    // folder is declared first, so it already exists when path is built from it.
    QString path = folder.filePath("instance.lock");
};

TEST_P(LockFilePathTest, WhatIsPlantedMakesWayAndWhatLinksPointToIsKept)
{
    Plant(GetParam(), path);
    struct stat planted = {};
    struct stat target = {};
    const QByteArray name = QFile::encodeName(path);
    // Only a link whose target can be reached sets isLink; target keeps that target's state for
    // the comparison after Clear.
    const bool isLink = ::lstat(name.constData(), &planted) == 0 && S_ISLNK(planted.st_mode) &&
                        ::stat(name.constData(), &target) == 0;

    const std::optional<QString> done = LockFilePath::Clear(path);

    struct stat after = {};
    if (GetParam() == Planted::Garbage) {
        // A file of the user's that the user can read and write is a lock file; its text does
        // not matter.
        EXPECT_EQ(done, std::nullopt);
        EXPECT_TRUE(Exists(path));
        return;
    }
    // The test stops here on nullopt, so *done is never read empty below.
    ASSERT_NE(done, std::nullopt);
    EXPECT_FALSE(Exists(path)) << qPrintable(*done);
    if (GetParam() == Planted::Folder) {
        // A planted folder is moved aside, contents included, to the lock name plus ".moved-1".
        EXPECT_TRUE(QFile::exists(path + ".moved-1/inside")) << qPrintable(*done);
        return;
    }
    if (isLink) {
        // The link alone went: what it pointed to is the same thing as before.
        const QString pointedTo = GetParam() == Planted::LinkToDevice
                                      ? QStringLiteral("/dev/zero")
                                      : path + QStringLiteral(".target");
        ASSERT_EQ(::stat(QFile::encodeName(pointedTo).constData(), &after), 0);
        // The same inode and mode show the target was neither replaced nor changed.
        EXPECT_EQ(after.st_ino, target.st_ino);
        EXPECT_EQ(after.st_mode, target.st_mode);
    }
}

INSTANTIATE_TEST_SUITE_P(Planted, LockFilePathTest, ::testing::ValuesIn(kEveryPlanted),
                         [](const auto& info) { return std::string(Name(info.param)); });

TEST(LockFilePath, AFileWithAnotherNameIsNotUsedButKept)
{
    QTemporaryDir folder;
    const QString other = folder.filePath("document.txt");
    const QString path = folder.filePath("instance.lock");
    QFile file(other);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("the user's words");
    file.close();
    // path becomes a second name for the user's file; Clear removes only that name, and the text
    // survives under the other.
    ASSERT_EQ(::link(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);

    EXPECT_NE(LockFilePath::Clear(path), std::nullopt);

    EXPECT_FALSE(QFile::exists(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "the user's words");
}

TEST(LockFilePath, NothingThereAndAUsableFileAreLeftAlone)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("instance.lock");
    EXPECT_EQ(LockFilePath::Clear(path), std::nullopt);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("/run/user/1000/vellumory\n");
    file.close();
    EXPECT_EQ(LockFilePath::Clear(path), std::nullopt);
    EXPECT_TRUE(QFile::exists(path));
}

} // namespace
