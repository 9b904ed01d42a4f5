// Opening a large race file against scoring its series and writing its result lists: 500 and 2000
// entries in 4 one-design groups, 20 races with statuses, ties, redress and 2 discards. The series of
// every group (and all groups as one class overall) should cost no more than reading the file, the
// list pages (listpage_bench.cpp) no more than three times that.
//
//   build/bench/series_bench [--benchmark_filter=...]
//
// Each benchmark runs at both sizes (the argument is the number of entries), so the growth from 500
// to 2000 entries is read off one run.

#include "bench/benchracefile.h"
#include "core/inidocument.h"
#include "scoring/zrg_racecalculation.h"

#include <QFile>
#include <array>
#include <benchmark/benchmark.h>
#include <cstring>
#include <memory>

namespace {

// The floor: reading the file and finding every line end, which any parse has to do.
void BM_ReadFileFloor(benchmark::State& state)
{
    BenchFile& file = File(int(state.range(0)));
    for (auto _ : state) {
        QFile in(file.path);
        if (!in.open(QIODevice::ReadOnly)) {
            state.SkipWithError("cannot read the file");
            return;
        }
        const QByteArray bytes = in.readAll();
        qsizetype lines = 0;
        const char* p = bytes.constData();
        const char* end = p + bytes.size();
        while ((p = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)))) != nullptr) {
            ++lines;
            ++p;
        }
        benchmark::DoNotOptimize(lines);
    }
}

// The program's own parse of the same file, the yardstick the series is measured against.
void BM_ParseRaceFile(benchmark::State& state)
{
    const QByteArray bytes = File(int(state.range(0))).bytes;
    for (auto _ : state) {
        IniDocument document;
        document.LoadFromBytes(bytes);
        benchmark::DoNotOptimize(document.Revision());
    }
}

void BM_OpenRaceFile(benchmark::State& state)
{
    BenchFile& file = File(int(state.range(0)));
    file.rf.reset();
    for (auto _ : state) {
        auto rf = std::make_unique<TData_RaceFile>(file.dir.path() + u'/', QStringList{file.path}, file.ui);
        benchmark::DoNotOptimize(rf->AnzWf());
    }
    file.Reopen();
}

// The records are kept from one calculation to the next, as the results window keeps its own.
struct SeriesRecords {
    gErgType rows;
    gDataType header;
};

void RunSeries(benchmark::State& state, SeriesRecords& records, const QString& group, const QString& mode)
{
    gErgType& rows = records.rows;
    QString errText;
    SeriesCalculation(*File(int(state.range(0))).rf, group, mode, QStringLiteral("1-%1").arg(kBenchRaces), false, rows,
                      records.header, errText);
    if (!errText.isEmpty()) {
        state.SkipWithError(qPrintable(errText));
        return;
    }
    benchmark::DoNotOptimize(rows.data());
}

void BM_SeriesEveryGroup(benchmark::State& state)
{
    std::array<SeriesRecords, kBenchGroups> records;
    for (auto _ : state) {
        for (int g = 1; g <= kBenchGroups; ++g)
            RunSeries(state, records[g - 1], QStringLiteral("G %1").arg(g), QString());
    }
}

// What a race officer waits for after typing a result: each round first changes one stored value (the
// finish time of the first entry in race 1, toggled between two valid times through Setkey), so nothing
// the series derived from the file's earlier state may be reused, then the four group series.
void BM_SeriesEveryGroupAfterEdit(benchmark::State& state)
{
    TData_RaceFile& rf = *File(int(state.range(0))).rf;
    const QString entry = QStringLiteral("M 1");
    const QString key = QStringLiteral("Zielzeit");
    const QString original = rf.Getkey(entry, key, 1, 0);
    const QString other = original == QStringLiteral("11:05:00") ? QStringLiteral("11:05:10") : QStringLiteral("11:05:00");
    std::array<SeriesRecords, kBenchGroups> records;
    bool edited = false;
    for (auto _ : state) {
        edited = !edited;
        rf.Setkey(entry, key, 1, 0, edited ? other : original);
        for (int g = 1; g <= kBenchGroups; ++g)
            RunSeries(state, records[g - 1], QStringLiteral("G %1").arg(g), QString());
    }
    rf.Setkey(entry, key, 1, 0, original);
}

void BM_SeriesClassOverall(benchmark::State& state)
{
    SeriesRecords records;
    for (auto _ : state)
        RunSeries(state, records, QString(), CalculationMode::ClassOverall);
}

BENCHMARK(BM_ReadFileFloor)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseRaceFile)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenRaceFile)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeriesEveryGroup)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeriesEveryGroupAfterEdit)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeriesClassOverall)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace

