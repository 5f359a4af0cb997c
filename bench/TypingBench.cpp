// Typing and quitting as the user feels them, through the real wiring: the launch sequence builds
// the window and loads a saved note of the given size, so every key goes through the editor and
// the text-change hook that feeds the note store's debounced save. A keystroke is the key, the
// events it posts and the repaint; the CPU figure counts every thread of the process. Quitting
// is the quit handler with the caret at the end of a 5 MB note: the save at once, then the caret
// and scroll offset stored in the settings. Notes and settings go to temporary folders.

#include "LaunchedNote.h"
#include "desktop/ui/BlockCaretTextView.h"

#include <QTextBlock>
#include <QTextCursor>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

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

// Each round types a key, lets the event loop run, then quits.
void Quit(benchmark::State& state)
{
    const auto delegate = LaunchWithNote(state.range(0));
    auto* view = delegate->TextView;
    view->moveCursor(QTextCursor::End);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        PressKey(view, Qt::Key_A, QStringLiteral("a"));
        QCoreApplication::processEvents();
        state.ResumeTiming();
        delegate->ApplicationShouldTerminate();
    }
}

BENCHMARK(Quit)
    ->Arg(5 * OneMegabyte)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    return RunInPrivateSession(argc, argv);
}
