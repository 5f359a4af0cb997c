// Typing and quitting as the user feels them, through the real wiring: the launch sequence builds
// the window and loads a saved note of the given size, so every key goes through the editor and
// the text-change hook that feeds the note store's debounced save. A keystroke is the key, the
// events it posts and the repaint; the CPU figure counts every thread of the process. Quitting
// is the quit handler with the caret at the end of a 5 MB note: the save at once when the text
// is not saved yet, then the caret and scroll offset stored in the settings. Notes and settings
// go to temporary folders.

#include "LaunchedNote.h"
#include "desktop/ui/BlockCaretTextView.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextBlock>
#include <QTextCursor>
#include <QThread>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

using Vellumory::Core::Storage::SaveNoteService;

constexpr qsizetype OneKilobyte = 1 << 10;
constexpr qsizetype OneMegabyte = 1 << 20;

// The note's size in bytes is the first argument; the second is where the keys go, at the
// start of the note (0) or in its middle (1). Keys come faster than the debounce, as in a burst
// of typing.
void Keystroke(benchmark::State& state)
{
    const auto delegate = LaunchWithNote(state.range(0));
    auto* view = delegate->TextView;
    const int line = state.range(1) == 0 ? 0 : view->document()->blockCount() / 2;
    view->setTextCursor(QTextCursor(view->document()->findBlockByNumber(line)));
    QCoreApplication::processEvents();
    for (auto _ : state) {
        PressKey(view, Qt::Key_A, QStringLiteral("a"));
        QCoreApplication::processEvents();
        view->viewport()->repaint();
    }
    delegate->ApplicationShouldTerminate();
}

BENCHMARK(Keystroke)
    ->ArgsProduct({{2 * OneKilobyte, 100 * OneKilobyte, OneMegabyte, 5 * OneMegabyte,
                    20 * OneMegabyte},
                   {0, 1}})
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// A key that lands the moment the quiet period after the previous key ends, when the debounced
// save takes the note's text: the time from then until the key is in the text and drawn. Each
// round types a key, lets the quiet period pass without running the event loop, so the save's
// timer is due, then runs the loop once (the timer's work) and types the next key. The CPU figure
// counts the save's work on every thread. The note's size in bytes is the argument.
void KeyWhenSaveFires(benchmark::State& state)
{
    const auto delegate = LaunchWithNote(state.range(0));
    auto* view = delegate->TextView;
    const int middle = view->document()->blockCount() / 2;
    view->setTextCursor(QTextCursor(view->document()->findBlockByNumber(middle)));
    QCoreApplication::processEvents();
    std::vector<double> latencies;
    for (auto _ : state) {
        PressKey(view, Qt::Key_A, QStringLiteral("a"));
        QCoreApplication::processEvents();
        view->viewport()->repaint();
        QThread::msleep(SaveNoteService::DebounceDelay.count() + 20);
        QElapsedTimer clock;
        clock.start();
        const int length = view->document()->characterCount();
        QCoreApplication::processEvents();
        PressKey(view, Qt::Key_B, QStringLiteral("b"));
        while (view->document()->characterCount() == length) {
            QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
        view->viewport()->repaint();
        latencies.push_back(double(clock.nsecsElapsed()) / 1e6);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
    std::sort(latencies.begin(), latencies.end());
    state.counters["median_ms"] = latencies[latencies.size() / 2];
    state.counters["max_ms"] = latencies.back();
    delegate->ApplicationShouldTerminate();
}

BENCHMARK(KeyWhenSaveFires)
    ->Arg(5 * OneMegabyte)
    ->Arg(20 * OneMegabyte)
    ->MeasureProcessCPUTime()
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(12);

// Each round types a key, lets the event loop run, then quits: at once, with the text unsaved
// (second argument 0), or once the debounced save has written it (1).
void Quit(benchmark::State& state)
{
    const auto delegate = LaunchWithNote(state.range(0));
    auto* view = delegate->TextView;
    view->moveCursor(QTextCursor::End);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        const qint64 saved = QFileInfo(SaveNoteService::FilePath()).size();
        PressKey(view, Qt::Key_A, QStringLiteral("a"));
        QCoreApplication::processEvents();
        if (state.range(1) != 0) {
            AwaitSavedSize(saved + 1);
        }
        state.ResumeTiming();
        delegate->ApplicationShouldTerminate();
    }
}

BENCHMARK(Quit)
    ->Args({5 * OneMegabyte, 0})
    ->Args({5 * OneMegabyte, 1})
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    return RunInPrivateSession(argc, argv);
}
