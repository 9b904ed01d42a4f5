// Opening a large race file against scoring its series: 500 entries in 4 one-design groups, 20 races
// with statuses, ties, redress and 2 discards. The series of every group (and all groups as one class
// overall) should cost no more than reading the file.
//
//   build/bench/series_bench [--benchmark_filter=...]

#include "bench/benchsupport.h"
#include "core/inidocument.h"
#include "core/racefile.h"
#include "scoring/zrg_racecalculation.h"
#include "tests/support/generatedracefile.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace {

constexpr int kEntries = 500;
constexpr int kRaces = 20;
constexpr int kGroups = 4;

QByteArray BenchRaceFile()
{
    return GenerateRaceFile({kEntries, kRaces, kGroups});
}

struct BenchFile {
    QTemporaryDir dir;
    QString path;
    SilentUi ui;
    std::unique_ptr<TData_RaceFile> rf;

    BenchFile()
    {
        path = dir.path() + QStringLiteral("/bench.zrg");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(BenchRaceFile()) < 0)
            std::abort();
        file.close();
        rf = std::make_unique<TData_RaceFile>(dir.path() + u'/', QStringList{path}, ui);
    }
};

BenchFile& File()
{
    static BenchFile file;
    return file;
}

void BM_OpenRaceFile(benchmark::State& state)
{
    BenchFile& file = File();
    file.rf.reset();
    for (auto _ : state) {
        auto rf = std::make_unique<TData_RaceFile>(file.dir.path() + u'/', QStringList{file.path}, file.ui);
        benchmark::DoNotOptimize(rf->i_AnzWf);
    }
    file.rf = std::make_unique<TData_RaceFile>(file.dir.path() + u'/', QStringList{file.path}, file.ui);
}

// The program's own parse of the same file, the yardstick the series is measured against.
void BM_ParseRaceFile(benchmark::State& state)
{
    const QByteArray bytes = BenchRaceFile();
    for (auto _ : state) {
        IniDocument document;
        document.LoadFromBytes(bytes);
        benchmark::DoNotOptimize(document.Revision());
    }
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
    SeriesCalculation(*File().rf, group, mode, QStringLiteral("1-%1").arg(kRaces), false, rows, records.header, errText);
    if (!errText.isEmpty()) {
        state.SkipWithError(qPrintable(errText));
        return;
    }
    benchmark::DoNotOptimize(rows.data());
}

void BM_SeriesEveryGroup(benchmark::State& state)
{
    std::array<SeriesRecords, kGroups> records;
    for (auto _ : state) {
        for (int g = 1; g <= kGroups; ++g)
            RunSeries(state, records[g - 1], QStringLiteral("G %1").arg(g), QString());
    }
}

void BM_SeriesClassOverall(benchmark::State& state)
{
    SeriesRecords records;
    for (auto _ : state)
        RunSeries(state, records, QString(), CalculationMode::ClassOverall);
}

BENCHMARK(BM_ParseRaceFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenRaceFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeriesEveryGroup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeriesClassOverall)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
