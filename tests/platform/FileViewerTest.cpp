#include "platform/FileViewer.h"

#include "PrivateSessionBus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QTest>
#include <gtest/gtest.h>

using Vellumory::Platform::FileViewer;

namespace {

// A file manager on the bus that only notes what it was asked to show.
class FakeFileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QStringList shown;
    QString startupId;

public Q_SLOTS:
    void ShowItems(const QStringList& uris, const QString& startup)
    {
        shown = uris;
        startupId = startup;
    }
};

// A session bus of the test's own, so no file manager of the machine is ever asked.
class FileViewerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(bus.Running()) << "dbus-daemon did not start"; }

    QDBusConnection Connect(const QString& name) { return bus.Connect(name); }

    Vellumory::Testing::PrivateSessionBus bus;
    QList<QUrl> opened;
};

} // namespace

TEST_F(FileViewerTest, AsksTheFileManagerToShowTheFileSelected)
{
    FakeFileManager manager;
    QDBusConnection managerBus = Connect(QStringLiteral("manager"));
    ASSERT_TRUE(managerBus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager,
                                          QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(managerBus.registerService(QStringLiteral("org.freedesktop.FileManager1")));

    FileViewer viewer(Connect(QStringLiteral("viewer")),
                      [this](const QUrl& url) { opened << url; });
    viewer.ActivateSelecting(QStringLiteral("/home/someone/.local/share/Vellumory/note.md"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !manager.shown.isEmpty(); }, 10000));
    EXPECT_EQ(manager.shown, QStringList{"file:///home/someone/.local/share/Vellumory/note.md"});
    EXPECT_EQ(manager.startupId, QString());
    QTest::qWait(50);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(FileViewerTest, OpensTheFolderWhenNoFileManagerAnswers)
{
    FileViewer viewer(Connect(QStringLiteral("viewer")),
                      [this](const QUrl& url) { opened << url; });
    viewer.ActivateSelecting(QStringLiteral("/home/someone/my notes/note.md"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !opened.isEmpty(); }, 10000));
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/home/someone/my notes"))});

    // Without any bus at all, the folder opens just the same.
    opened.clear();
    FileViewer unconnected(QDBusConnection(QStringLiteral("none")),
                           [this](const QUrl& url) { opened << url; });
    unconnected.ActivateSelecting(QStringLiteral("/tmp/note.md"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !opened.isEmpty(); }, 10000));
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp"))});
    // The finished call's watcher deletes itself on the next turn of the loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

#include "FileViewerTest.moc"
