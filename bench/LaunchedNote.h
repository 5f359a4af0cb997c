#pragma once

// The program launched on a saved note and keys typed into it, in a session of its own, as the
// launch, typing and memory benchmarks drive it, and the process's time and memory they read.

#include "BenchNotes.h"
#include "core/storage/SaveNoteService.h"
#include "desktop/AppDelegate.h"
#include "platform/Defaults.h"
#include "platform/LargeAllocations.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <sys/resource.h>

// Saves a note of the given size and launches on it, as the program does at start.
inline std::unique_ptr<Vellumory::Desktop::AppDelegate> LaunchWithNote(qsizetype bytes)
{
    Vellumory::Platform::Defaults::Standard().Clear();
    Vellumory::Core::Storage::SaveNoteService::SaveImmediate(NoteOfSize(bytes));
    auto delegate = std::make_unique<Vellumory::Desktop::AppDelegate>();
    delegate->DidFinishLaunching();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return delegate;
}

inline void PressKey(QWidget* target, Qt::Key key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
    QCoreApplication::sendEvent(target, &release);
}

// Runs the event loop while the condition holds, for at most ten seconds.
template <typename Condition> void RunEventsWhile(Condition condition)
{
    QElapsedTimer waited;
    waited.start();
    while (condition() && waited.elapsed() < 10'000) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
}

// Runs the event loop until the note file has the given size, the debounced save written, and
// a moment more, in which the save lets go of its copies of the note.
inline void AwaitSavedSize(qint64 bytes)
{
    RunEventsWhile([bytes] {
        return QFileInfo(Vellumory::Core::Storage::SaveNoteService::FilePath()).size() != bytes;
    });
    QElapsedTimer settling;
    settling.start();
    RunEventsWhile([&settling] { return settling.elapsed() < 200; });
}

// Runs the event loop, which sleeps while nothing is due, for the given time.
inline void RunIdleFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Processor time of the whole process so far, every thread, user and system, in seconds.
inline double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return double(t.tv_sec) + double(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A "Vm...:  1234 kB" line of /proc/self/status, in MiB; 0 when there is none.
inline double StatusMebibytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field + ':', 0) == 0)
            return std::stod(line.substr(field.size() + 1)) / 1024.0;
    }
    return 0;
}

// Runs the benchmarks named on the command line with the program's allocator settings, the note
// and settings in temporary folders, and the launch's update check sent to a closed loopback port,
// never the product website.
inline int RunInPrivateSession(int argc, char** argv)
{
    Vellumory::Platform::LargeAllocations::ReturnToSystemWhenFreed();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QTemporaryDir home;
    setenv("XDG_CONFIG_HOME", qPrintable(home.filePath("config")), 1);
    setenv("XDG_DATA_HOME", qPrintable(home.filePath("data")), 1);
    setenv("VELLUMORY_TEST_UPDATE_SERVER", "https://127.0.0.1:1", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
