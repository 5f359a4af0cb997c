// Memory as the system sees it after typing: the program is launched on a note, a burst of keys
// is typed at its end or its start, the quiet period passes and the debounced save writes the file;
// then the resident set (VmRSS) and its peak so far (VmHWM) are read from /proc/self/status, in
// MiB. The empty note runs first, in a fresh process, and is the figure the larger notes compare
// with; run one size per process (--benchmark_filter) for a peak of that size alone.

#include "LaunchedNote.h"
#include "desktop/ui/BlockCaretTextView.h"

#include <QFileInfo>
#include <QTextCursor>
#include <benchmark/benchmark.h>

namespace {

using Vellumory::Core::Storage::SaveNoteService;

constexpr qsizetype OneMegabyte = 1 << 20;
constexpr int KeysTyped = 100;

// The note's size in bytes is the first argument; the second is where the keys go: at the end
// of the note (0) or at its start (1), where every key narrows the first line, or at its start
// after the window was made narrower and wide again (2), which wraps the lines anew.
void RssAfterTyping(benchmark::State& state)
{
    std::unique_ptr<Vellumory::Desktop::AppDelegate> delegate;
    for (auto _ : state) {
        delegate = LaunchWithNote(state.range(0));
        auto* view = delegate->TextView;
        if (state.range(1) == 2) {
            QWidget* window = view->window();
            for (const int change : {-40, 40}) {
                window->resize(window->width() + change, window->height());
                QCoreApplication::processEvents();
                view->viewport()->repaint();
            }
        }
        view->moveCursor(state.range(1) == 0 ? QTextCursor::End : QTextCursor::Start);
        const qint64 saved = QFileInfo(SaveNoteService::FilePath()).size();
        for (int key = 0; key < KeysTyped; ++key) {
            PressKey(view, Qt::Key_A, QStringLiteral("a"));
            QCoreApplication::processEvents();
            view->viewport()->repaint();
        }
        AwaitSavedSize(saved + KeysTyped);
    }
    state.counters["VmRSS_MiB"] = StatusMebibytes("VmRSS");
    state.counters["VmHWM_MiB"] = StatusMebibytes("VmHWM");
    delegate->ApplicationShouldTerminate();
}

BENCHMARK(RssAfterTyping)
    ->Args({0, 0})
    ->Args({5 * OneMegabyte, 0})
    ->Args({5 * OneMegabyte, 1})
    ->Args({5 * OneMegabyte, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return RunInPrivateSession(argc, argv);
}
