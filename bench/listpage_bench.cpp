// The pages a race officer waits for after scoring: the series list of all four groups (list type 3,
// places, points and boat names, races 1-20) and the entry and start lists, each as GenerateList makes
// it for the results window, on the files of series_bench.cpp.

#include "bench/benchracefile.h"
#include "view/listgenerator.h"

#include <benchmark/benchmark.h>

namespace {

QList<ViewGroupLine> EveryGroup()
{
    QList<ViewGroupLine> lines;
    for (int g = 1; g <= kBenchGroups; ++g)
        lines.append({QStringLiteral("G %1").arg(g), QStringLiteral("G %1;Class %1 (Class)").arg(g), true});
    return lines;
}

void RunList(benchmark::State& state, const ViewOptions& options)
{
    TData_RaceFile& rf = *File(int(state.range(0))).rf;
    for (auto _ : state) {
        const GeneratedList list = GenerateList(options, rf, ListOutput::Html);
        if (list.pageText.isEmpty()) {
            state.SkipWithError("no page");
            return;
        }
        benchmark::DoNotOptimize(list.pageText.constData());
    }
}

void BM_SeriesListPage(benchmark::State& state)
{
    ViewOptions options;
    options.listType = ListGesamtergebnis;
    options.entryMode = ModeNachWertungsgruppen;
    options.groupLines = EveryGroup();
    options.raceChoiceVisible = false;
    options.raceSet = QStringLiteral("1-%1").arg(kBenchRaces);
    options.platz = true;
    options.punkte = true;
    options.bootsname = true;
    RunList(state, options);
}

void BM_EntryListPage(benchmark::State& state)
{
    ViewOptions options;
    options.listType = ListMeldeliste;
    options.sortKey = QStringLiteral("Nat+Segelnr");
    options.bootsname = true;
    RunList(state, options);
}

void BM_StartListPage(benchmark::State& state)
{
    ViewOptions options;
    options.listType = ListMeldeliste;
    options.entryMode = ModeNachStartgruppen;
    options.groupLines = EveryGroup();
    options.sortKey = QStringLiteral("Nat+Segelnr");
    options.bootsname = true;
    RunList(state, options);
}

BENCHMARK(BM_SeriesListPage)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EntryListPage)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartListPage)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
