// The ORCint variable-course work of a large series: 500 yachts, 20 races of 7 legs each (with
// current in every other race). Per race the scratch boat's line and curve, then per yacht its
// constructed-course line from the polar, its performance curve, implied wind and corrected time,
// and the winner's-wind pass. Compare with series_bench, the one-design series of the same size.
//
//   build/bench/orcint_bench [--benchmark_filter=...]
//
// BM_ORCintSeriesCurveWork starts from certificates already read; BM_ORCintSeriesFromRaceFile reads
// every certificate from the race file for every race, as ConstructedCourseHandicap does.

#include "bench/benchsupport.h"
#include "core/racefile.h"
#include "scoring/constructedcourse.h"
#include "scoring/orcintcurve.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kYachts = 500;
constexpr int kRaces = 20;
constexpr int kLegs = 7;

// A plausible certificate: boat speeds at the eight angles growing with the wind, scaled per yacht.
ORCintVariableCertificate MakeCertificate(double scale, double beatAngleOffset)
{
    static const double angleSpeed[CertificatePolarAngles] = {5.5, 5.9, 6.2, 6.3, 6.2, 6.0, 5.6, 5.0};
    static const double windFactor[HandicapColumns] = {1.0, 1.18, 1.3, 1.38, 1.44, 1.48, 1.55};
    ORCintVariableCertificate certificate{};
    for (int k = 0; k < HandicapColumns; ++k) {
        ORCintVariableColumn& column = certificate[std::size_t(k)];
        const double f = windFactor[k] * scale;
        for (int j = 0; j < CertificatePolarAngles; ++j)
            column.allowances[std::size_t(j)] = float(3600.0 / (angleSpeed[j] * f));
        column.beatAllowance = float(3600.0 / (4.0 * f));
        column.beatAngle = float(44.0 - 0.5 * k + beatAngleOffset);
        column.runAllowance = float(3600.0 / (4.6 * f));
        column.gybeAngle = float(145.0 + 3.0 * k);
    }
    return certificate;
}

struct Race {
    QList<IMSvblspeztype> legs;
    float length = 0;
};

struct Fleet {
    std::vector<ORCintVariableCertificate> certificates; // the scratch boat is the first
    std::vector<Race> races;
    std::vector<std::vector<std::int32_t>> elapsed; // [race][yacht]

    Fleet()
    {
        Sequence random(20260110);
        for (int y = 0; y < kYachts; ++y)
            certificates.push_back(MakeCertificate(0.85 + 0.3 * random.next(), random.next() * 4 - 2));
        static const float legCourses[kLegs] = {0, 120, 240, 0, 180, 60, 300};
        for (int r = 0; r < kRaces; ++r) {
            Race race;
            const float wind = float(random.next() * 360);
            for (int j = 0; j < kLegs; ++j) {
                IMSvblspeztype leg;
                leg.schenkellaenge = float(1 + random.next() * 3);
                leg.kursdir = std::fmod(wind + legCourses[j] + float(random.next() * 10), 360.0f);
                leg.winddir = wind;
                if (r % 2) {
                    leg.stromdir = float(random.next() * 360);
                    leg.stromges = float(random.next() * 1.5);
                }
                race.length += leg.schenkellaenge;
                race.legs.append(leg);
            }
            // Elapsed times around the yacht's allowance at a wind column of the race, give or take 4 %.
            const int column = int(random.next() * HandicapColumns);
            std::vector<std::int32_t> times;
            for (int y = 0; y < kYachts; ++y) {
                const IMSHandicapLineType line =
                    VariableCourseHandicap(certificates[std::size_t(y)], kLegs, 0, race.legs, QString());
                times.push_back(std::int32_t(race.length * line[std::size_t(column)] * (0.96 + 0.08 * random.next())));
            }
            races.push_back(race);
            elapsed.push_back(times);
        }
    }
};

const Fleet& TheFleet()
{
    static const Fleet fleet;
    return fleet;
}

// One race from the yachts' lines: the scratch curve, the first pass and the winner's-wind pass.
std::int64_t ScoreRace(const Fleet& fleet, int r, const IMSHandicapLineType& scratchLine,
                       const std::vector<IMSHandicapLineType>& lines)
{
    const Race& race = fleet.races[std::size_t(r)];
    CheckORCintHandicapLine(scratchLine, QStringLiteral("scratch"));
    const PerformanceCurveType scratchCurve = PerformanceCurveSpline(scratchLine);
    QList<ORCintRaceYacht> yachts(kYachts);
    for (int y = 0; y < kYachts; ++y) {
        ORCintRaceYacht& yacht = yachts[y];
        yacht.line = lines[std::size_t(y)];
        CheckORCintHandicapLine(yacht.line, yacht.yacht);
        yacht.elapsed = fleet.elapsed[std::size_t(r)][std::size_t(y)];
        yacht.courseLength = race.length;
    }
    float maxWind = 0, maxRate = 0;
    ORCintRaceCorrectedTimes(yachts, scratchCurve, ORCintMethod::PerformanceCurve, 0, true, maxWind, maxRate);
    std::int64_t sum = 0;
    for (const ORCintRaceYacht& yacht : yachts)
        sum += yacht.berZeit;
    return sum;
}

void BM_ORCintSeriesCurveWork(benchmark::State& state)
{
    const Fleet& fleet = TheFleet();
    std::vector<IMSHandicapLineType> lines(kYachts);
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (int r = 0; r < kRaces; ++r) {
            const QList<IMSvblspeztype>& legs = fleet.races[std::size_t(r)].legs;
            for (int y = 0; y < kYachts; ++y)
                lines[std::size_t(y)] = VariableCourseHandicap(fleet.certificates[std::size_t(y)], kLegs, 0, legs, QString());
            sum += ScoreRace(fleet, r, lines[0], lines);
        }
        benchmark::DoNotOptimize(sum);
    }
}

// The fleet's certificates as entry keys of a race file.
struct FleetFile {
    QTemporaryDir dir;
    SilentUi ui;
    std::unique_ptr<TData_RaceFile> rf;

    FleetFile()
    {
        rf = std::make_unique<TData_RaceFile>(dir.path() + u'/', QStringList(), ui);
        static const char* const polarKeys[CertificatePolarAngles] = {
            "Imsbrief_HandicapVariable52",  "Imsbrief_HandicapVariable60",  "Imsbrief_HandicapVariable75",
            "Imsbrief_HandicapVariable90",  "Imsbrief_HandicapVariable110", "Imsbrief_HandicapVariable120",
            "Imsbrief_HandicapVariable135", "Imsbrief_HandicapVariable150"};
        const Fleet& fleet = TheFleet();
        for (int y = 0; y < kYachts; ++y) {
            const QString id = QStringLiteral("M %1").arg(y + 1);
            rf->Setkey(id, "Nation", 0, 0, "GER");
            rf->Setkey(id, "Segelnr", 0, 0, QString::number(1000 + y));
            rf->Setkey(id, "Imsbrief_Version", 0, 0, "IMS1.1");
            for (int k = 1; k <= HandicapColumns; ++k) {
                const ORCintVariableColumn& c = fleet.certificates[std::size_t(y)][std::size_t(k - 1)];
                const auto set = [&](const char* key, float value) {
                    rf->Setkey(id, key, 0, k, QString::number(value, 'f', 1));
                };
                for (int j = 0; j < CertificatePolarAngles; ++j)
                    set(polarKeys[j], c.allowances[std::size_t(j)]);
                set("Imsbrief_HandicapVariableBeat", c.beatAllowance);
                set("Imsbrief_AngleVariableUp", c.beatAngle);
                set("Imsbrief_HandicapVariableRun", c.runAllowance);
                set("Imsbrief_AngleVariableDown", c.gybeAngle);
            }
        }
    }
};

void BM_ORCintSeriesFromRaceFile(benchmark::State& state)
{
    static FleetFile file;
    const Fleet& fleet = TheFleet();
    std::vector<IMSHandicapLineType> lines(kYachts);
    // The IDs as the entry list hands them to the evaluation, made before the clock runs.
    std::vector<QString> IDs;
    for (int y = 0; y < kYachts; ++y)
        IDs.push_back(QStringLiteral("M %1").arg(y + 1));
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (int r = 0; r < kRaces; ++r) {
            const QList<IMSvblspeztype>& legs = fleet.races[std::size_t(r)].legs;
            for (int y = 0; y < kYachts; ++y)
                ConstructedCourseHandicap(*file.rf, IDs[std::size_t(y)], ORCintCourse::VariableCourse, kLegs,
                                          lines[std::size_t(y)], 0, legs);
            sum += ScoreRace(fleet, r, lines[0], lines);
        }
        benchmark::DoNotOptimize(sum);
    }
}

BENCHMARK(BM_ORCintSeriesCurveWork)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ORCintSeriesFromRaceFile)->Unit(benchmark::kMillisecond);

} // namespace

