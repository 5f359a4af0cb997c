#include "platform/Defaults.h"

#include <QDir>
#include <QFile>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>

using Vellumory::Platform::Defaults;

namespace {

class DefaultsTest : public ::testing::Test
{
protected:
    void SetUp() override { store.Clear(); }

    // Makes the store read every value back from the text of its file, as at the next launch.
    void ReadBackFromFile()
    {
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

    Defaults& store = Defaults::Standard();
};

TEST_F(DefaultsTest, AbsentKeysReadAsNoneZeroAndFalse)
{
    store.SetString("Key", QString("x"));
    store.Remove("Key");
    for (const QString key : {"Key", "Never.Written"}) {
        EXPECT_EQ(store.String(key), std::nullopt);
        EXPECT_EQ(store.Float(key), 0.0f);
        EXPECT_EQ(store.Integer(key), 0);
        EXPECT_FALSE(store.Bool(key));
    }
}

TEST_F(DefaultsTest, FloatsReadBackBitForBitFromTheFile)
{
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
    store.SetFloat("NaN", std::numeric_limits<float>::quiet_NaN());
    ReadBackFromFile();
    for (size_t i = 0; i < std::size(values); ++i) {
        const float read = store.Float(QString("F%1").arg(i));
        EXPECT_EQ(read, values[i]) << i;
        EXPECT_EQ(std::signbit(read), std::signbit(values[i])) << i;
    }
    EXPECT_TRUE(std::isnan(store.Float("NaN")));
}

TEST_F(DefaultsTest, IntegersBoolsAndTextsReadBackFromTheFile)
{
    const qint64 integers[] = {0, -1, 4294967301LL, std::numeric_limits<qint64>::min(),
                               std::numeric_limits<qint64>::max()};
    for (size_t i = 0; i < std::size(integers); ++i) {
        store.SetInteger(QString("I%1").arg(i), integers[i]);
    }
    store.SetBool("True", true);
    store.SetBool("False", false);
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
    EXPECT_TRUE(text.contains("\nPositions.Caret=7\n")) << text.constData();
    EXPECT_TRUE(text.contains("\nUpdate.NoNotifications=true\n")) << text.constData();
}

TEST_F(DefaultsTest, TextsThatAreNoNumberReadAsZeroAndFalse)
{
    for (const QString text : {"", "abc", "1.5.2", "0x10", "1,5"}) {
        store.SetString("Value", text);
        EXPECT_EQ(store.Float("Value"), 0.0f) << qPrintable(text);
        EXPECT_EQ(store.Integer("Value"), 0) << qPrintable(text);
        EXPECT_FALSE(store.Bool("Value")) << qPrintable(text);
    }
    store.SetString("Value", QString("1.5"));
    EXPECT_EQ(store.Float("Value"), 1.5f);
    EXPECT_EQ(store.Integer("Value"), 0);
    store.SetString("Value", QString("2"));
    EXPECT_TRUE(store.Bool("Value"));
}

TEST_F(DefaultsTest, NoneTextAndEmptyKeyRemoveOnlyWhatTheyName)
{
    store.SetString("A", QString("a"));
    store.SetString("B", QString("b"));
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
    store.Synchronize();
    EXPECT_EQ(store.Integer("Theirs"), 2);
    EXPECT_EQ(store.String("Colour"), QString("0.5,0.8,1,0.6"));
    EXPECT_EQ(store.String("Mine"), std::nullopt);
}

TEST(DefaultsFilePath, FollowsXdgConfigHome)
{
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
