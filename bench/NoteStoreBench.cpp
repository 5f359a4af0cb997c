// Cost of the note store on a large note: encoding it for the file, decoding the file's bytes,
// and the save at quit (write, flush to disk, rename, flush the folder), which blocks the main
// thread once. The note goes to a temporary data folder, never the user's.

#include "core/storage/NoteCodec.h"
#include "core/storage/SaveNoteService.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

using Vellumory::Core::Storage::NoteCodec;
using Vellumory::Core::Storage::SaveNoteService;

QString NoteOfSize(qsizetype characters)
{
    QString text;
    text.reserve(characters + 100);
    for (int line = 0; text.size() < characters; ++line) {
        text += QStringLiteral("Line %1: a note with an em dash \u2014 and a bell \U0001F514.\n")
                    .arg(line, 6, 10, QLatin1Char('0'));
    }
    return text;
}

void Encode(benchmark::State& state)
{
    const QString note = NoteOfSize(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(NoteCodec::Encode(note));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(Encode)->Arg(10'000)->Arg(1'000'000);

void Decode(benchmark::State& state)
{
    const QByteArray bytes = NoteCodec::Encode(NoteOfSize(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(NoteCodec::Decode(bytes));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(Decode)->Arg(10'000)->Arg(1'000'000);

void SaveImmediate(benchmark::State& state)
{
    const QString note = NoteOfSize(state.range(0));
    for (auto _ : state)
        SaveNoteService::SaveImmediate(note);
}
BENCHMARK(SaveImmediate)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    const QTemporaryDir data;
    setenv("XDG_DATA_HOME", qPrintable(data.path()), 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
