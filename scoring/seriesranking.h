#pragma once
// The steps of the series ranking on one yacht's race slots: the checked sums, redress averages and the
// counting total; the discards are in seriesdiscards.h, the tie-breaks in seriestiebreaks.h. They serve
// both the series records (gErgWfErg slots) and the flat table of a series (its ranked slots): a slot
// type needs the fields wPunkte, gestrichen and RDGMode. Internal to the series calculation.

#include "scoring/calculationarithmetic.h"
#include "scoring/resultrecords.h"
#include "scoring/seriesdiscards.h"

#include <QString>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace SeriesRanking {

// The failure of SeriesSingle, out of line: inline, the compiler would make the failure's text ready
// on every call before the check.
template <typename MakeWhat>
[[gnu::noinline, gnu::cold]] float SeriesSingleFailed(double value, MakeWhat what)
{
    return CheckedSingle(value, what());
}

// Whether CheckedSingle takes `value` as it is.
inline bool FitsSingle(double value)
{
    return std::fabs(value) <= double(std::numeric_limits<float>::max()); // false for no number and infinity
}

// CheckedSingle for the sums made once per yacht and race: the failure text names the yacht, so it
// is made only for the value that fails.
template <typename MakeWhat>
float SeriesSingle(double value, MakeWhat what)
{
    if (FitsSingle(value)) [[likely]]
        return float(value);
    return SeriesSingleFailed(value, what);
}

inline float PointsAfterRace(float seriesPoints, float racePoints)
{
    return SeriesSingle(double(seriesPoints) + double(racePoints), [] { return QStringLiteral("series points"); });
}

// The redress average of points whose keys are `units` (points x 10000, PointsKey) over `count` races,
// to one decimal with exact halves up, worked out in whole numbers: an average of values that are not
// exact in binary (8 and 5.7 make 6.85) is a half exactly when it is one in the keys.
inline double RedressAverageOfUnits(std::int64_t units, std::int64_t count)
{
    // tenths = floor(units / (count x 1000) + 1/2), with the floor of a negative quotient below it.
    const std::int64_t divisor = 2 * count * 1000;
    const std::int64_t dividend = 2 * units + count * 1000;
    std::int64_t tenths = dividend / divisor;
    if (dividend % divisor != 0 && dividend < 0)
        --tenths;
    return double(tenths) / 10.0;
}

// Redress a) and b): the yacht's average of the series' races (a) or of the races before (b), races
// with such redress themselves left out, to one decimal with exact halves up. The total follows in
// CountingTotal.
template <typename Slot>
void ApplyRedressAverages(Slot* slots, int raceCount, const QString& ID)
{
    // Beyond this a point's key would not fit 32 bits; such points are averaged in double.
    constexpr double kLargestKeyedPoints = 200000.0;
    for (int k = 0; k < raceCount; ++k) {
        Slot& slot = slots[k];
        if (slot.RDGMode != _RDGa && slot.RDGMode != _RDGb)
            continue;
        const int end = slot.RDGMode == _RDGa ? raceCount : k;
        double sum = 0;
        std::int64_t units = 0;
        bool keyed = true;
        int count = 0;
        for (int j = 0; j < end; ++j) {
            const Slot& other = slots[j];
            if (other.RDGMode == _RDGa || other.RDGMode == _RDGb)
                continue;
            sum += double(other.wPunkte);
            if (keyed && std::fabs(double(other.wPunkte)) < kLargestKeyedPoints)
                units += PointsKey(other.wPunkte);
            else
                keyed = false;
            ++count;
        }
        if (count == 0)
            continue;
        if (keyed) {
            slot.wPunkte = float(RedressAverageOfUnits(units, count));
            continue;
        }
        // Double precision on purpose: in single precision 3.25 and 6.75 would not be exact halves.
        const double tenths = sum / count * 10.0;
        if (std::fabs(tenths) < 2e9) { // rounds into 32 bits, and a tenth of that fits single precision
            slot.wPunkte = float(RoundHalvesUp(tenths, QString()) / 10.0);
            continue;
        }
        // The failure names the yacht: its text is made only here.
        const QString what = QStringLiteral("redress average of %1").arg(ID);
        const double average = RoundHalvesUp(tenths, what) / 10.0;
        slot.wPunkte = CheckedSingle(average, what);
    }
}

// The series total from the counting races, added up in double precision. A running single-precision
// sum depends on the order of the races: beyond a few hundred points it is off by more than the
// 0.0001 that PointsKey tells apart, so two yachts with the same scores in another order would not tie
// and the tie-breaks would never be asked.
template <typename Slot>
float CountingTotal(const Slot* slots, int raceCount, const QString& ID)
{
    // A discarded race adds 0 rather than being jumped over: which races are discarded depends on the
    // scores. Its points are masked to the bits of 0 (a product with 0 the compiler would make a jump
    // again). Adding 0 leaves the sum as it is: the sum starts at 0 and is never -0.
    double total = 0;
    for (int j = 0; j < raceCount; ++j) {
        const std::uint64_t counts = std::uint64_t(0) - std::uint64_t(slots[j].gestrichen != _ja);
        total += std::bit_cast<double>(std::bit_cast<std::uint64_t>(double(slots[j].wPunkte)) & counts);
    }
    return SeriesSingle(total, [&] { return QStringLiteral("series points of %1").arg(ID); });
}

// CountingTotal for slots of which no race but `discarded` is discarded: the races between them added
// as they come, without the mask. Leaving a discarded race out is adding 0 to a sum that is never -0,
// so the total is the same to the bit.
template <typename Slot>
float CountingTotalWithout(const Slot* slots, int raceCount, DiscardedRaces discarded, const QString& ID)
{
    const int first = discarded.first < 0 ? raceCount : discarded.first;
    const int second = discarded.second < 0 ? raceCount : discarded.second;
    const int before = std::min(first, second);
    const int after = std::max(first, second);
    double total = 0;
    for (int j = 0; j < before; ++j)
        total += double(slots[j].wPunkte);
    for (int j = before + 1; j < after; ++j)
        total += double(slots[j].wPunkte);
    for (int j = after + 1; j < raceCount; ++j)
        total += double(slots[j].wPunkte);
    return SeriesSingle(total, [&] { return QStringLiteral("series points of %1").arg(ID); });
}

} // namespace SeriesRanking
