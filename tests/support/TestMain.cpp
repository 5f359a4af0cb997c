#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>

// Test programs run offscreen unless told otherwise, also when CTest runs them to list their
// tests at build time. Each program gets private XDG folders so no test touches the user's
// settings or note, and the update check asks a closed port on the loopback interface instead of
// the product website.
int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QTemporaryDir home;
    setenv("XDG_CONFIG_HOME", qPrintable(home.filePath("config")), 1);
    setenv("XDG_DATA_HOME", qPrintable(home.filePath("data")), 1);
    setenv("VELLUMORY_TEST_UPDATE_SERVER", "https://127.0.0.1:1", 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
