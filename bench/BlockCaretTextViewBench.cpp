// Cost of the editor's painting on a large note: one full repaint with the whole text selected,
// one keystroke (the key, the posted caret-visible step and the repaint), and one change of the
// line spacing with the repaint that follows. The editor runs with the natural line height and
// with a spacing of 1.2; a stock QPlainTextEdit runs the same steps for comparison.

#include "desktop/sys/ThemeService.h"
#include "desktop/ui/BlockCaretTextView.h"

#include <QApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

namespace {

using Vellumory::Desktop::Sys::ThemeService;
using Vellumory::Desktop::UI::BlockCaretTextView;

QString NoteOfSize(qsizetype bytes)
{
    QString text;
    text.reserve(bytes + 100);
    for (int line = 0; text.size() < bytes; ++line) {
        text += QStringLiteral("Line %1: the quick brown fox jumps over the lazy dog, again and "
                               "again, until the note is full.\n")
                    .arg(line, 6, 10, QLatin1Char('0'));
    }
    return text;
}

// The note's size in bytes is the first argument, the line spacing in percent the second.
template <typename View> std::unique_ptr<View> ShownView(const benchmark::State& state)
{
    const qsizetype bytes = state.range(0);
    auto view = std::make_unique<View>();
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(13);
    view->setFont(font);
    view->resize(700, 500);
    view->setPlainText(NoteOfSize(bytes));
    ThemeService::ApplyLineSpacing(*view, static_cast<float>(state.range(1)) / 100.0f);
    view->show();
    view->setFocus();
    QCoreApplication::processEvents();
    return view;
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
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(view.get(), &press);
        QCoreApplication::sendEvent(view.get(), &release);
        QCoreApplication::processEvents();
        view->viewport()->repaint();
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

constexpr qsizetype OneMegabyte = 1 << 20;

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

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
