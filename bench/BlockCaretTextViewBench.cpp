// Cost of the editor's painting on a large note: one full repaint with the whole text selected,
// one keystroke (the key, the posted caret-visible step and the repaint), and one change of the
// line spacing with the repaint that follows. The editor runs with the natural line height and
// with a spacing of 1.2; a stock QPlainTextEdit runs the same steps for comparison. A note of one
// long line without spaces is opened (text set, spacing applied, shown and drawn) and typed in,
// and the processor time its blinking caret takes while the view sits idle is counted.

#include "LaunchedNote.h"
#include "desktop/sys/ThemeService.h"
#include "desktop/ui/BlockCaretTextView.h"

#include <QFile>
#include <QFontDatabase>
#include <QTextBlock>
#include <QTextCursor>
#include <benchmark/benchmark.h>
#include <memory>
#include <optional>
#include <type_traits>
#include <unistd.h>

namespace {

using Vellumory::Desktop::Sys::ThemeService;
using Vellumory::Desktop::UI::BlockCaretTextView;

// One key typed, its posted work run and the view repainted.
void TypeAndRepaint(QPlainTextEdit& view)
{
    PressKey(&view, Qt::Key_A, QStringLiteral("a"));
    QCoreApplication::processEvents();
    view.viewport()->repaint();
}

// A view holding text in the editor's usual size, with the line spacing applied (none for
// std::nullopt), shown, focused and drawn.
template <typename View>
std::unique_ptr<View> ShownView(const QString& text, std::optional<float> spacing)
{
    auto view = std::make_unique<View>();
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(13);
    view->setFont(font);
    view->resize(700, 500);
    view->setPlainText(text);
    if (spacing) {
        ThemeService::ApplyLineSpacing(*view, *spacing);
    }
    view->show();
    view->setFocus();
    view->viewport()->repaint();
    QCoreApplication::processEvents();
    return view;
}

// The note's size in bytes is the first argument, the line spacing in percent the second.
template <typename View> std::unique_ptr<View> ShownView(const benchmark::State& state)
{
    return ShownView<View>(NoteOfSize(state.range(0)), static_cast<float>(state.range(1)) / 100.0f);
}

template <typename View> void FullRepaintAllSelected(benchmark::State& state)
{
    const auto view = ShownView<View>(state);
    view->selectAll();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        view->viewport()->repaint();
    }
}

template <typename View> void KeystrokeWithRepaint(benchmark::State& state)
{
    const auto view = ShownView<View>(state);
    QTextCursor cursor(view->document()->findBlockByNumber(view->document()->blockCount() / 2));
    view->setTextCursor(cursor);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        TypeAndRepaint(*view);
    }
}

template <typename View> void ChangeLineSpacing(benchmark::State& state)
{
    const auto view = ShownView<View>(state);
    bool spaced = false;
    for (auto _ : state) {
        spaced = !spaced;
        ThemeService::ApplyLineSpacing(*view, spaced ? 1.2f : 1.0f);
        QCoreApplication::processEvents();
        view->viewport()->repaint();
    }
}

template <typename View> std::unique_ptr<View> OpenedLongLine(qsizetype length)
{
    // The program applies the saved spacing at every start; a plain QPlainTextEdit has none.
    return ShownView<View>(UnbrokenLine(length), std::is_same_v<View, BlockCaretTextView>
                                                     ? std::optional<float>(1.0f)
                                                     : std::nullopt);
}

// The line's length in characters is the argument.
template <typename View> void OpenLongLine(benchmark::State& state)
{
    for (auto _ : state) {
        auto view = OpenedLongLine<View>(state.range(0));
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
}

template <typename View> void KeystrokeInLongLine(benchmark::State& state)
{
    const auto view = OpenedLongLine<View>(state.range(0));
    view->moveCursor(QTextCursor::End);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        TypeAndRepaint(*view);
    }
}

// The process's resident memory in megabytes.
double ResidentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1 << 20) : 0;
}

// Counts the paint events a widget receives.
class PaintCounter final : public QObject
{
public:
    int Paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++Paints;
        }
        return QObject::eventFilter(watched, event);
    }
};

// The share of one core the process takes while the view sits idle with the caret blinking at
// the end of the line, how many paints the view receives a second meanwhile, and the process's
// resident memory then.
template <typename View> void CaretBlinkInLongLine(benchmark::State& state)
{
    const auto view = OpenedLongLine<View>(state.range(0));
    view->activateWindow();
    view->moveCursor(QTextCursor::End);
    PaintCounter counter;
    view->viewport()->installEventFilter(&counter);
    RunIdleFor(500);
    constexpr int Idle = 3000;
    for (auto _ : state) {
        counter.Paints = 0;
        const double before = ProcessCpuSeconds();
        RunIdleFor(Idle);
        const double cpu = ProcessCpuSeconds() - before;
        state.counters["core_percent"] = 100 * cpu * 1000 / Idle;
        state.counters["paints_per_s"] = counter.Paints * 1000.0 / Idle;
        state.counters["rss_mb"] = ResidentMegabytes();
    }
}

constexpr qsizetype OneMegabyte = 1 << 20;
constexpr qsizetype LongLine = 100'000;

BENCHMARK(FullRepaintAllSelected<BlockCaretTextView>)
    ->Args({OneMegabyte, 100})
    ->Args({5 * OneMegabyte, 100})
    ->Args({5 * OneMegabyte, 120})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(FullRepaintAllSelected<QPlainTextEdit>)
    ->Args({OneMegabyte, 100})
    ->Args({5 * OneMegabyte, 100})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(KeystrokeWithRepaint<BlockCaretTextView>)
    ->Args({OneMegabyte, 100})
    ->Args({5 * OneMegabyte, 100})
    ->Args({5 * OneMegabyte, 120})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(KeystrokeWithRepaint<QPlainTextEdit>)
    ->Args({OneMegabyte, 100})
    ->Args({5 * OneMegabyte, 100})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(ChangeLineSpacing<BlockCaretTextView>)
    ->Args({5 * OneMegabyte, 100})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ChangeLineSpacing<QPlainTextEdit>)
    ->Args({5 * OneMegabyte, 100})
    ->Unit(benchmark::kMillisecond);

BENCHMARK(OpenLongLine<BlockCaretTextView>)
    ->Arg(LongLine)
    ->Arg(OneMegabyte)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(OpenLongLine<QPlainTextEdit>)
    ->Arg(LongLine)
    ->Arg(OneMegabyte)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(KeystrokeInLongLine<BlockCaretTextView>)
    ->Arg(LongLine)
    ->Arg(OneMegabyte)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(KeystrokeInLongLine<QPlainTextEdit>)
    ->Arg(LongLine)
    ->Arg(OneMegabyte)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(CaretBlinkInLongLine<BlockCaretTextView>)
    ->Arg(OneMegabyte)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(CaretBlinkInLongLine<QPlainTextEdit>)
    ->Arg(OneMegabyte)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return RunInPrivateSession(argc, argv);
}
