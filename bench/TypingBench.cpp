// Typing and quitting as the user feels them, through the real wiring: the launch sequence builds
// the window and loads a saved note of the given size, so every key goes through the editor and
// the text-change hook that feeds the note store's debounced save. A keystroke is the key, the
// events it posts and the repaint; the CPU figure counts every thread of the process. The typing
// benchmarks also give the median and the slowest key in milliseconds (median_ms, max_ms). A
// window resize is one step of dragging the window's edge, the text wrapped anew. Quitting
// is the quit handler with the caret at the end of a 5 MB note: the save at once when the text
// is not saved yet, then the caret and scroll offset stored in the settings. Typing in bursts
// with short pauses runs the event loop in real time between keys, so the debounced save works
// as it does for a user. Notes and settings go to temporary folders.

#include "LaunchedNote.h"
#include "desktop/ui/BlockCaretTextView.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextBlock>
#include <QTextCursor>
#include <QThread>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace {

using Vellumory::Core::Storage::SaveNoteService;

constexpr qsizetype OneKilobyte = 1 << 10;
constexpr qsizetype OneMegabyte = 1 << 20;

// Where the keys go, given as a benchmark argument: the start of the note (0), the start of its
// middle line (1) or its end (2).
void PlaceCaret(Vellumory::Desktop::UI::BlockCaretTextView& view, int64_t place)
{
    QTextCursor cursor(view.document());
    if (place == 1) {
        cursor = QTextCursor(view.document()->findBlockByNumber(view.document()->blockCount() / 2));
    } else if (place == 2) {
        cursor.movePosition(QTextCursor::End);
    }
    view.setTextCursor(cursor);
    QCoreApplication::processEvents();
}

// The median and the slowest of the keys' times in milliseconds, as counters.
void ReportKeyTimes(benchmark::State& state, std::vector<double> milliseconds)
{
    std::sort(milliseconds.begin(), milliseconds.end());
    state.counters["median_ms"] = milliseconds[milliseconds.size() / 2];
    state.counters["max_ms"] = milliseconds.back();
}

// Types a key, runs the work it posts and repaints; gives the time that took in milliseconds.
double TimedKey(Vellumory::Desktop::UI::BlockCaretTextView& view)
{
    QElapsedTimer clock;
    clock.start();
    PressKey(&view, Qt::Key_A, QStringLiteral("a"));
    QCoreApplication::processEvents();
    view.viewport()->repaint();
    return double(clock.nsecsElapsed()) / 1e6;
}

// The note's size in bytes is the first argument; the second is where the keys go (PlaceCaret).
// Keys come faster than the debounce, as in a burst of typing.
void Keystroke(benchmark::State& state)
{
    const auto delegate = LaunchWithNote(state.range(0));
    auto* view = delegate->TextView;
    PlaceCaret(*view, state.range(1));
    std::vector<double> latencies;
    for (auto _ : state) {
        latencies.push_back(TimedKey(*view));
    }
    ReportKeyTimes(state, std::move(latencies));
    delegate->ApplicationShouldTerminate();
}

BENCHMARK(Keystroke)
    ->ArgsProduct({{2 * OneKilobyte, 100 * OneKilobyte, OneMegabyte, 5 * OneMegabyte,
                    20 * OneMegabyte},
                   {0, 1, 2}})
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// A key that lands the moment the quiet period after the previous key ends, when the debounced
// save takes the note's text: the time from then until the key is in the text and drawn. Each
// round types a key, lets the quiet period pass without running the event loop, so the save's
// timer is due, then runs the loop once (the timer's work) and types the next key. The CPU figure
// counts the save's work on every thread. The note's size in bytes is the first argument, where
// the keys go (PlaceCaret) the second.
void KeyWhenSaveFires(benchmark::State& state)
{
    const auto delegate = LaunchWithNote(state.range(0));
    auto* view = delegate->TextView;
    PlaceCaret(*view, state.range(1));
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
    ReportKeyTimes(state, std::move(latencies));
    delegate->ApplicationShouldTerminate();
}

BENCHMARK(KeyWhenSaveFires)
    ->ArgsProduct({{5 * OneMegabyte, 20 * OneMegabyte}, {0, 1, 2}})
    ->MeasureProcessCPUTime()
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(12);

// Makes the peak resident memory (VmHWM) start again from the resident memory now.
void ResetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Counts the note files the saves put in place: each save replaces the file with a new one.
class SavedNoteCounter
{
public:
    void Look()
    {
        struct stat status
        {};
        if (::stat(path_.constData(), &status) != 0)
            return;
        if (status.st_ino != inode_ || status.st_mtim.tv_nsec != changed_) {
            inode_ = status.st_ino;
            changed_ = status.st_mtim.tv_nsec;
            ++replaced_;
        }
    }

    // The files seen since the first look, which is the note as it was.
    int Replaced() const { return replaced_ - 1; }

private:
    const QByteArray path_ = QFile::encodeName(SaveNoteService::FilePath());
    ino_t inode_ = 0;
    long changed_ = 0;
    int replaced_ = 0;
};

// Typing as a person does: bursts of 10 keys 40 ms apart, each followed by a pause, 200 keys in
// all, at the start of the note. The note's size in bytes is the first argument, the pause in
// milliseconds the second: it outlasts the save's quiet period, but not always the copy of a
// large note that follows it.
// Reports the processor time per key of every thread over the whole typing, pauses included
// (cpu_ms_per_key), the slowest key (max_ms), how many times a save replaced the note file while
// the keys came (saves), and by how much the resident memory grew at its peak over what it was
// before the first key, in MiB (peak_growth_mb).
void BurstTyping(benchmark::State& state)
{
    constexpr int Keys = 200;
    constexpr int KeysPerBurst = 10;
    constexpr int BetweenKeys = 40;
    const int pause = int(state.range(1));
    const auto delegate = LaunchWithNote(state.range(0));
    auto* view = delegate->TextView;
    PlaceCaret(*view, 0);
    RunIdleFor(pause);
    for (auto _ : state) {
        const qint64 savedBefore = QFileInfo(SaveNoteService::FilePath()).size();
        ResetPeakMemory();
        const double residentBefore = StatusMebibytes("VmRSS");
        SavedNoteCounter saves;
        saves.Look();
        std::vector<double> latencies;
        const double cpuBefore = ProcessCpuSeconds();
        for (int key = 1; key <= Keys; ++key) {
            latencies.push_back(TimedKey(*view));
            RunIdleFor(key % KeysPerBurst == 0 ? pause : BetweenKeys);
            saves.Look();
        }
        const double cpu = ProcessCpuSeconds() - cpuBefore;
        state.counters["cpu_ms_per_key"] = cpu * 1000 / Keys;
        state.counters["saves"] = saves.Replaced();
        state.counters["peak_growth_mb"] = StatusMebibytes("VmHWM") - residentBefore;
        ReportKeyTimes(state, std::move(latencies));
        // The keys are saved before the next round, so that it starts as this one did.
        AwaitSavedSize(savedBefore + Keys);
    }
    delegate->ApplicationShouldTerminate();
}

BENCHMARK(BurstTyping)
    ->ArgsProduct({{2 * OneKilobyte, 5 * OneMegabyte, 20 * OneMegabyte}, {700, 550}})
    ->UseRealTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// One step of dragging the window's edge: each round makes the window 10 pixels narrower or
// wider again, lets the event loop run and repaints, with the caret at the start of the note. The
// note's size in bytes is the argument.
void WindowResize(benchmark::State& state)
{
    const auto delegate = LaunchWithNote(state.range(0));
    auto* view = delegate->TextView;
    PlaceCaret(*view, 0);
    QWidget* window = view->window();
    int change = -10;
    for (auto _ : state) {
        window->resize(window->width() + change, window->height());
        QCoreApplication::processEvents();
        view->viewport()->repaint();
        change = -change;
    }
    delegate->ApplicationShouldTerminate();
}

BENCHMARK(WindowResize)
    ->Arg(5 * OneMegabyte)
    ->Arg(20 * OneMegabyte)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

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
