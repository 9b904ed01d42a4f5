// Opening a large race file against scoring its series: 500 entries in 4 one-design groups, 20 races
// with statuses, ties, redress and 2 discards. The series of every group (and all groups as one class
// overall) should cost no more than reading the file.
//
//   build/bench/series_bench [--benchmark_filter=...]

#include "bench/benchsupport.h"
#include "core/inidocument.h"
#include "core/racefile.h"
#include "scoring/zrg_racecalculation.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace {

constexpr int kEntries = 500;
constexpr int kRaces = 20;
constexpr int kGroups = 4;

QByteArray GenerateRaceFile()
{
    Sequence random(20260101);
    const QChar element(0xFF);
    QString text;
    auto line = [&](const QString& key, const QString& value) { text += key + u'=' + value + QStringLiteral("\r\n"); };
    auto perRace = [&](const std::function<QString(int)>& value) {
        QString v;
        for (int race = 1; race <= kRaces; ++race)
            v += element + value(race);
        return v;
    };

    text += QStringLiteral("[STAMMDATEN]\r\n");
    line("regatta", "Benchmark Week");
    line("anzahl_wettfahrten", QString::number(kRaces));
    line("wettfahrtstart", perRace([](int) { return QStringLiteral("10:00:00"); }));
    line("NumDiscards", "2");
    text += QStringLiteral("[Counter]\r\n");
    line("Meldungen", QString::number(kEntries));
    line("Gruppen", QString::number(kGroups));
    text += QStringLiteral("[FormatConversions]\r\n");
    line("ClassAndParticipationAssignments", "DONE");
    line("CertificatesIMSORCunificationV2", "DONE");
    for (int g = 1; g <= kGroups; ++g) {
        text += QStringLiteral("[G %1]\r\n").arg(g);
        line("Name", QStringLiteral("Class %1").arg(g));
        line("Wertungsart", "Class");
        line("RelStartzeit", perRace([g](int) { return QStringLiteral("00:%1:00").arg(g * 5, 2, 10, QChar('0')); }));
    }
    for (int e = 1; e <= kEntries; ++e) {
        const int group = (e - 1) % kGroups + 1;
        text += QStringLiteral("[M %1]\r\n").arg(e);
        line("Nation", "AUT");
        line("Segelnr", QString::number(1000 + e));
        line("Bootsname", QStringLiteral("Yacht %1").arg(e));
        line("ClassesAssignedToYacht", QStringLiteral("G %1;").arg(group));
        QString finish, status, redress;
        for (int race = 1; race <= kRaces; ++race) {
            const std::uint32_t roll = random.next(1000);
            QString s, f, r;
            if (roll < 30) {
                s = "DNF";
            } else if (roll < 40) {
                s = "DNS";
            } else if (roll < 50) {
                s = "DSQ";
            } else if (roll < 56) {
                s = "RDG";
                r = roll % 2 ? "RDGa" : "RDGb";
            } else {
                // Ten-second steps over 40 minutes: about three yachts of a group share each time.
                const int elapsed = 3600 + int(random.next(240)) * 10;
                const int clock = 10 * 3600 + group * 300 + elapsed;
                f = QStringLiteral("%1:%2:%3")
                        .arg(clock / 3600, 2, 10, QChar('0'))
                        .arg(clock / 60 % 60, 2, 10, QChar('0'))
                        .arg(clock % 60, 2, 10, QChar('0'));
            }
            finish += element + f;
            status += element + s;
            redress += element + r;
        }
        line("Zielzeit", finish);
        line("Status", status);
        line("RDG-Type", redress);
    }
    QByteArray bytes(text.size(), '\0');
    for (qsizetype i = 0; i < text.size(); ++i)
        bytes[i] = char(text[i].unicode() & 0xFF); // all characters are Latin-1
    return bytes;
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
        if (!file.open(QIODevice::WriteOnly) || file.write(GenerateRaceFile()) < 0)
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
    const QByteArray bytes = GenerateRaceFile();
    for (auto _ : state) {
        IniDocument document;
        document.LoadFromBytes(bytes);
        benchmark::DoNotOptimize(document.Revision());
    }
}

void RunSeries(benchmark::State& state, const QString& group, const QString& mode)
{
    gErgType rows;
    gDataType header;
    QString errText;
    SeriesCalculation(*File().rf, group, mode, QStringLiteral("1-%1").arg(kRaces), false, rows, header, errText);
    if (!errText.isEmpty()) {
        state.SkipWithError(qPrintable(errText));
        return;
    }
    benchmark::DoNotOptimize(rows.data());
}

void BM_SeriesEveryGroup(benchmark::State& state)
{
    for (auto _ : state) {
        for (int g = 1; g <= kGroups; ++g)
            RunSeries(state, QStringLiteral("G %1").arg(g), QString());
    }
}

void BM_SeriesClassOverall(benchmark::State& state)
{
    for (auto _ : state)
        RunSeries(state, QString(), CalculationMode::ClassOverall);
}

BENCHMARK(BM_ParseRaceFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenRaceFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeriesEveryGroup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeriesClassOverall)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
