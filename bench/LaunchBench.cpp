// Start-up as the user sees it: the real launch sequence builds the window, loads the saved note,
// applies the look and shows the window; the posted caret and scroll restores run, and the time
// ends when the editor has drawn its text at the restored place. The note was last closed with
// the caret at its start, or at its end after Ctrl+End, and quit through the real quit path so
// the stored caret and scroll offset are the program's own. A key typed into a long line in the
// launched program, and a quit with nothing typed, are timed too.

#include "LaunchedNote.h"
#include "desktop/ui/BlockCaretTextView.h"
#include "platform/MainThread.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTextCursor>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using Vellumory::Core::Storage::SaveNoteService;
using Vellumory::Desktop::AppDelegate;

constexpr qsizetype OneMegabyte = 1 << 20;

// Runs the launch until the editor has drawn its text with the caret and the scroll offset
// restored.
std::unique_ptr<AppDelegate> LaunchUntilDrawn()
{
    auto delegate = std::make_unique<AppDelegate>();
    delegate->DidFinishLaunching();
    // The restores are posted, and the caret restore posts the keep-caret-visible step: a step
    // posted now that posts another runs after all of them.
    bool restored = false;
    Vellumory::Platform::PostToMainThread(
        [&restored] { Vellumory::Platform::PostToMainThread([&restored] { restored = true; }); });
    while (!restored) {
        QCoreApplication::processEvents();
    }
    delegate->TextView->viewport()->repaint();
    return delegate;
}

// Saves the note and quits with the caret at its start or its end.
void PrepareNote(const QString& note, bool caretAtEnd)
{
    Vellumory::Platform::Defaults::Standard().Clear();
    SaveNoteService::SaveImmediate(note);
    const auto delegate = LaunchUntilDrawn();
    if (caretAtEnd) {
        delegate->TextView->moveCursor(QTextCursor::End);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    delegate->ApplicationShouldTerminate();
}

void RunLaunches(benchmark::State& state)
{
    for (auto _ : state) {
        auto delegate = LaunchUntilDrawn();
        state.PauseTiming();
        delegate.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

// The note's size in bytes is the first argument; the second is 1 for the caret at the end.
void LaunchToDrawnText(benchmark::State& state)
{
    PrepareNote(NoteOfSize(state.range(0)), state.range(1) != 0);
    RunLaunches(state);
}

// The note is one line without spaces, as long as the argument says.
void LaunchWithLongLine(benchmark::State& state)
{
    PrepareNote(UnbrokenLine(state.range(0)), false);
    RunLaunches(state);
}

// A key typed at the end of a note of one line without spaces, as long as the argument says,
// in the launched program: the key, the events it posts and the repaint.
void KeyInLongLine(benchmark::State& state)
{
    PrepareNote(UnbrokenLine(state.range(0)), false);
    const auto delegate = LaunchUntilDrawn();
    auto* view = delegate->TextView;
    view->moveCursor(QTextCursor::End);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        PressKey(view, Qt::Key_A, QStringLiteral("a"));
        QCoreApplication::processEvents();
        view->viewport()->repaint();
    }
    delegate->ApplicationShouldTerminate();
}

// The quit of the launched program with nothing typed, through the real quit path, on a note of
// the size in bytes the argument says.
void QuitWithNothingTyped(benchmark::State& state)
{
    PrepareNote(NoteOfSize(state.range(0)), false);
    for (auto _ : state) {
        state.PauseTiming();
        auto delegate = LaunchUntilDrawn();
        state.ResumeTiming();
        delegate->ApplicationShouldTerminate();
        state.PauseTiming();
        delegate.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

// The first launch of the process on an empty note, with the update check on and pointed at a
// loopback port that only listens: the libraries and plugins the window and the check load
// are part of the time, so run it alone (--benchmark_filter=FirstLaunch), one process per
// figure. The time the check's first connection arrives after the text was drawn is counted.
void FirstLaunchWithUpdateCheck(benchmark::State& state)
{
    Vellumory::Platform::Defaults::Standard().Clear();
    SaveNoteService::SaveImmediate(QString());
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    setenv("VELLUMORY_TEST_UPDATE_SERVER",
           qPrintable(QStringLiteral("https://127.0.0.1:%1").arg(server.serverPort())), 1);
    std::unique_ptr<AppDelegate> delegate;
    for (auto _ : state) {
        delegate = LaunchUntilDrawn();
    }
    QElapsedTimer drawn;
    drawn.start();
    RunEventsWhile([&server] { return !server.hasPendingConnections(); });
    state.counters["request_after_drawn_ms"] = double(drawn.elapsed());
}

BENCHMARK(FirstLaunchWithUpdateCheck)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

BENCHMARK(LaunchToDrawnText)
    ->Args({0, 0})
    ->Args({5 * OneMegabyte, 0})
    ->Args({5 * OneMegabyte, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

BENCHMARK(QuitWithNothingTyped)
    ->Arg(5 * OneMegabyte)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

BENCHMARK(KeyInLongLine)
    ->Arg(OneMegabyte)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

BENCHMARK(LaunchWithLongLine)
    ->Arg(100'000)
    ->Arg(OneMegabyte)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return RunInPrivateSession(argc, argv);
}
