// The results window's "Aktualisieren" as the race officer presses it: the real window, offscreen, on
// the series list of all four groups of series_bench.cpp's files (races 1-20, the window's default
// options otherwise, "Zielzeit (Letzter)" among them), the settings saved first as the window does,
// the page handed to a browser stand-in that only takes its file name.
//
//   build/bench/series_bench --benchmark_filter=ResultsRefresh   (this file is part of series_bench)
//
// BM_ResultsRefresh presses it again and again on the same file (the state the window keeps between
// two presses is kept here too); BM_ResultsRefreshAfterEdit first sets one finishing time, as the race
// window does, then presses it.

#include "bench/benchracefile.h"
#include "bench/refreshwindow.h"
#include "core/memoryreuse.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

void BM_ResultsRefresh(benchmark::State& state)
{
    TData_RaceFile& rf = *File(int(state.range(0))).rf;
    RefreshWindow w(rf);
    if (!w.Refresh()) {
        state.SkipWithError("no page");
        return;
    }
    for (auto _ : state) {
        if (!w.Refresh()) {
            state.SkipWithError("no page");
            return;
        }
    }
}

void BM_ResultsRefreshAfterEdit(benchmark::State& state)
{
    TData_RaceFile& rf = *File(int(state.range(0))).rf;
    const QString entry = QStringLiteral("M 1");
    const QString key = QStringLiteral("Zielzeit");
    const QString original = rf.Getkey(entry, key, 1, 0);
    const QString other = original == QStringLiteral("11:05:00") ? QStringLiteral("11:05:10") : QStringLiteral("11:05:00");
    RefreshWindow w(rf);
    w.Refresh();
    bool edited = false;
    for (auto _ : state) {
        edited = !edited;
        rf.Setkey(entry, key, 1, 0, edited ? other : original);
        if (!w.Refresh()) {
            state.SkipWithError("no page");
            return;
        }
    }
    rf.Setkey(entry, key, 1, 0, original);
}

BENCHMARK(BM_ResultsRefresh)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResultsRefreshAfterEdit)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    KeepFreedMemoryForReuse();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
