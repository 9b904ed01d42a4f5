// The pages a race officer waits for after scoring: the series list of all four groups (list type 3,
// places, points and boat names, races 1-20) and the entry and start lists, each as GenerateList makes
// it for the results window, on the files of series_bench.cpp, and the series page once more with its
// series scored before, so that its writing is measured on its own.

#include "bench/benchracefile.h"
#include "core/programclock.h"
#include "scoring/zrg_racecalculation.h"
#include "view/listgenerator.h"
#include "view/resultlists.h"

#include <benchmark/benchmark.h>
#include <map>
#include <tuple>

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
        if (list.pageBytes.isEmpty()) {
            state.SkipWithError("no page");
            return;
        }
        benchmark::DoNotOptimize(list.pageBytes.constData());
    }
}

ViewOptions SeriesListOptions()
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
    return options;
}

void BM_SeriesListPage(benchmark::State& state)
{
    RunList(state, SeriesListOptions());
}

// The same page with its four series scored once before and handed to the writer as they came: what
// the page costs besides its series.
void BM_SeriesListPageWriting(benchmark::State& state)
{
    struct Scored {
        gErgType rows;
        gDataType header;
        QString errText;
    };
    // Kept across the runs of the benchmark, so that each series is scored once.
    static std::map<std::tuple<int, QString, QString, QString>, Scored> scored;
    const int entries = int(state.range(0));
    ResultListEngine engine = ResultListEngine::Default();
    engine.series = [entries](TData_RaceFile& rf, const QString& group, const QString& mode, const QString& races,
                              gErgType& rows, gDataType& header, QString& errText) {
        auto [known, made] = scored.try_emplace({entries, group, mode, races});
        if (made)
            SeriesCalculationDefault(rf, group, mode, races, known->second.rows, known->second.header,
                                     known->second.errText);
        rows = known->second.rows;
        header = known->second.header;
        errText = known->second.errText;
    };
    const ViewOptions options = SeriesListOptions();
    TData_RaceFile& rf = *File(entries).rf;
    for (auto _ : state) {
        const GeneratedList list = CreateResultList(options, rf, ListOutput::Html, engine, ProgramNow());
        if (list.pageBytes.isEmpty()) {
            state.SkipWithError("no page");
            return;
        }
        benchmark::DoNotOptimize(list.pageBytes.constData());
    }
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
BENCHMARK(BM_SeriesListPageWriting)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EntryListPage)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartListPage)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
