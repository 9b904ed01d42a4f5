#pragma once
// The steps of the series ranking on one yacht's race slots: redress averages, discards and the
// counting total, and the tie-break keys with the engine's quicksort. They serve both the series
// records (gErgWfErg slots) and the flat table of a series (its ranked slots): a slot type needs the
// fields wPunkte, gestrichen and RDGMode. Internal to the series calculation.

#include "scoring/calculationarithmetic.h"
#include "scoring/enginequicksort.h"
#include "scoring/resultrecords.h"

#include <QString>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace SeriesRanking {

// A counting score slot that is still free: what a missing score counts as in the best-to-worst
// comparison, worse than any real score.
constexpr qint64 kNoScore = 2000000000;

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

// A discard rule that discards anything, with the races it may discard: worked out once for all
// yachts. A rule whose count is 0 or less does nothing and is left out.
struct DiscardRule {
    int count = 0;
    bool anyRace = true;          // not restricted to some races
    std::vector<char> mayDiscard; // per series race, for a restricted rule
};

inline std::vector<DiscardRule> DiscardRulesOf(const gDataType& header, int raceCount)
{
    std::vector<DiscardRule> rules;
    for (int rule = 0; rule < DiscardRules; ++rule) {
        if (header.streicherDetail_anz[rule] <= 0)
            continue;
        DiscardRule& discard = rules.emplace_back();
        discard.count = header.streicherDetail_anz[rule];
        discard.anyRace = header.streicherDetail_wfanz[rule] <= 0;
        if (discard.anyRace)
            continue;
        discard.mayDiscard.resize(std::size_t(raceCount));
        for (int j = 0; j < raceCount; ++j)
            discard.mayDiscard[std::size_t(j)] = header.streicherDetail_wf[rule].contains(header.wettfahrtnummern[j]);
    }
    return rules;
}

// One rule: its number of the worst counting races it may discard (`mayDiscard(race)`), the earlier
// of equal scores first; with nothing left to discard it does nothing more. The worst are found in
// one pass over the races, kept worst first (as many passes taking the worst each would find them).
template <typename Slot, typename MayDiscard>
void DiscardWorst(Slot* slots, int count, int raceCount, int sign, const MayDiscard& mayDiscard)
{
    constexpr int kKeptAtOnce = 8;
    const float factor = float(sign);
    for (int left = count; left > 0;) {
        const int wanted = std::min(left, kKeptAtOnce);
        int worst[kKeptAtOnce];
        float worstValue[kKeptAtOnce];
        int kept = 0;
        const auto keep = [&](int at, int race, float value) {
            for (; at > 0 && value > worstValue[at - 1]; --at) {
                worst[at] = worst[at - 1];
                worstValue[at] = worstValue[at - 1];
            }
            worst[at] = race;
            worstValue[at] = value;
        };
        // Every race the rule may discard is kept until `wanted` are; after that only one worse than
        // the best kept, so on equal values the earlier race stays worse.
        int j = 0;
        for (; j < raceCount && kept < wanted; ++j) {
            if (slots[j].gestrichen == _NeinDarf && mayDiscard(j))
                keep(kept++, j, slots[j].wPunkte * factor);
        }
        for (; j < raceCount; ++j) {
            if (slots[j].gestrichen != _NeinDarf || !mayDiscard(j))
                continue;
            const float value = slots[j].wPunkte * factor;
            if (value > worstValue[wanted - 1])
                keep(wanted - 1, j, value);
        }
        for (int k = 0; k < kept; ++k)
            slots[worst[k]].gestrichen = _ja;
        if (kept < wanted)
            break; // nothing left this rule may discard
        left -= wanted;
    }
}

// The order in which DiscardWorst takes a rule's races, as one number per race, so that the worst of
// them are found without a jump that depends on the scores (the processor cannot foresee those, and in
// a series of some thousand yachts most of them were mispredicted): the race's score times the sign
// above its race number counted down, so that of equal scores the earlier race has the larger key. A
// race the rule may not discard has key 0, below every other. Scores are finite: every sum of them was
// checked for single precision.
inline std::uint64_t DiscardKey(float points, float factor, bool candidate, int race)
{
    // + 0 makes -0 (no points under a sign of -1) the same key as 0, as the comparison of scores has it.
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(points * factor + 0.0f);
    // The bits of a float in the order of its value: the negative ones reversed, all below the positive.
    const std::uint32_t ordered = bits ^ (std::uint32_t(std::int32_t(bits) >> 31) | 0x80000000u);
    const std::uint64_t key = (std::uint64_t(ordered) << 32) | std::uint32_t(~std::uint32_t(race));
    return key & (std::uint64_t(0) - std::uint64_t(candidate));
}

inline int RaceOfDiscardKey(std::uint64_t key)
{
    return int(~std::uint32_t(key));
}

// The two largest keys so far, `key` taken in without a jump.
inline void KeepTwoLargest(std::uint64_t& largest, std::uint64_t& second, std::uint64_t key)
{
    second = std::max(second, std::min(largest, key));
    largest = std::max(largest, key);
}

// The races a rule of one or two discards discarded, -1 for none.
struct DiscardedRaces {
    int first = -1;
    int second = -1;
};

// The worst race and, for a rule of two, the second worst discarded (-1: none).
template <typename Slot>
DiscardedRaces DiscardRaces(Slot* slots, int count, int worst, int second)
{
    DiscardedRaces discarded;
    if (worst >= 0) {
        discarded.first = worst;
        slots[worst].gestrichen = _ja;
    }
    if (count >= 2 && second >= 0) {
        discarded.second = second;
        slots[second].gestrichen = _ja;
    }
    return discarded;
}

// The races of the two largest discard keys discarded (only the largest for a rule of one).
template <typename Slot>
DiscardedRaces DiscardByKeys(Slot* slots, int count, std::uint64_t largest, std::uint64_t second)
{
    return DiscardRaces(slots, count, largest != 0 ? RaceOfDiscardKey(largest) : -1,
                        second != 0 ? RaceOfDiscardKey(second) : -1);
}

// DiscardWorst for a rule of one or two discards (most series have such a rule), by the races' keys.
template <typename Slot, typename MayDiscard>
DiscardedRaces DiscardOneOrTwoWorst(Slot* slots, int count, int raceCount, int sign, const MayDiscard& mayDiscard)
{
    const float factor = float(sign);
    const auto keyOf = [&](int j) {
        const bool candidate = (slots[j].gestrichen == _NeinDarf) & mayDiscard(j);
        return DiscardKey(slots[j].wPunkte, factor, candidate, j);
    };
    // The even and the odd races kept apart, then together: two chains of comparisons that do not wait
    // for each other. Keys of candidates differ by their race, so the two largest of the four kept are
    // the two largest of all.
    std::uint64_t largest = 0;
    std::uint64_t second = 0;
    std::uint64_t largestOdd = 0;
    std::uint64_t secondOdd = 0;
    int j = 0;
    for (; j + 1 < raceCount; j += 2) {
        KeepTwoLargest(largest, second, keyOf(j));
        KeepTwoLargest(largestOdd, secondOdd, keyOf(j + 1));
    }
    if (j < raceCount)
        KeepTwoLargest(largest, second, keyOf(j));
    KeepTwoLargest(largest, second, largestOdd);
    KeepTwoLargest(largest, second, secondOdd);
    return DiscardByKeys(slots, count, largest, second);
}

// The value of a slot for WorstTwoRacesOfRows: its points where the race may be discarded, else no
// number, which is worse than nothing.
inline float DiscardValue(float points, bool candidate)
{
    // The bits of a quiet no-number laid over the points' rather than a jump on the kind of race.
    const std::uint32_t noNumber = 0x7FC00000u & (std::uint32_t(candidate) - 1u);
    return std::bit_cast<float>(std::bit_cast<std::uint32_t>(points) | noNumber);
}

// The races of each row that DiscardOneOrTwoWorst would discard under a rule from any race, for many
// rows at once: `values` holds the rows' DiscardValue race by race (values[race * rowCount + row]),
// and each row gets its worst race (the score times the sign largest, the earliest of equal scores)
// and its second worst, -1 for none. A race replaces one kept only when strictly worse, so of equal
// scores the earlier stays worse, as the races' keys have it; no number is worse than nothing, and
// 0 and -0 are equal. The choices are made with masks rather than jumps, so that the compiler takes
// four rows at a time.
inline void WorstTwoRacesOfRows(const float* __restrict values, int rowCount, int raceCount, int sign,
                                float* __restrict worst, float* __restrict second,
                                std::int32_t* __restrict worstRace, std::int32_t* __restrict secondRace)
{
    const float factor = float(sign);
    for (int r = 0; r < rowCount; ++r) {
        worst[r] = -std::numeric_limits<float>::infinity();
        second[r] = -std::numeric_limits<float>::infinity();
        worstRace[r] = -1;
        secondRace[r] = -1;
    }
    const auto bitsOf = [](float value) { return std::bit_cast<std::int32_t>(value); };
    for (int j = 0; j < raceCount; ++j) {
        const float* column = values + std::size_t(j) * std::size_t(rowCount);
        for (int r = 0; r < rowCount; ++r) {
            const float value = column[r] * factor;
            const std::int32_t aboveWorst = -std::int32_t(value > worst[r]);
            const std::int32_t aboveSecond = -std::int32_t(value > second[r]) & ~aboveWorst;
            const std::int32_t keepsSecond = ~(aboveWorst | aboveSecond);
            second[r] = std::bit_cast<float>((bitsOf(worst[r]) & aboveWorst) | (bitsOf(value) & aboveSecond)
                                             | (bitsOf(second[r]) & keepsSecond));
            secondRace[r] = (worstRace[r] & aboveWorst) | (j & aboveSecond) | (secondRace[r] & keepsSecond);
            worst[r] = std::bit_cast<float>((bitsOf(value) & aboveWorst) | (bitsOf(worst[r]) & ~aboveWorst));
            worstRace[r] = (j & aboveWorst) | (worstRace[r] & ~aboveWorst);
        }
    }
}

// One rule's discards, chosen by DiscardWorst or, for one or two, by DiscardOneOrTwoWorst.
template <typename Slot, typename MayDiscard>
void DiscardByRule(Slot* slots, int count, int raceCount, int sign, const MayDiscard& mayDiscard)
{
    if (count <= 2)
        DiscardOneOrTwoWorst(slots, count, raceCount, sign, mayDiscard);
    else
        DiscardWorst(slots, count, raceCount, sign, mayDiscard);
}

// Each rule in turn (DiscardRulesOf) discards what it may.
template <typename Slot>
void ApplyDiscards(Slot* slots, const std::vector<DiscardRule>& rules, int raceCount, int sign)
{
    for (const DiscardRule& rule : rules) {
        if (rule.anyRace)
            DiscardByRule(slots, rule.count, raceCount, sign, [](int) { return true; });
        else
            DiscardByRule(slots, rule.count, raceCount, sign,
                          [&rule](int race) { return rule.mayDiscard[std::size_t(race)] != 0; });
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

// What the tie-breaks compare, worked out once per row and kept for all rows in one table: every key
// already multiplied by the sign, so smaller is better throughout. A row's part of the table holds its
// total, then its counting scores (free slots as kNoScore), then its scores race by race. The counting
// scores are put in order from best to worst only when a tie of totals first asks for them: few rows tie.
// A caller that compares the totals itself (TotalKey) may fill a row only once a tie asks for it.
class TieBreakTable {
public:
    TieBreakTable(int rowCount, int raceCount)
        : raceCount(std::max(raceCount, 0)),
          stride(1 + 2 * std::size_t(this->raceCount)),
          keys(std::make_unique_for_overwrite<qint64[]>(stride * std::size_t(rowCount))), // all filled by FillKeys
          countingScores(std::size_t(rowCount)),
          countingInOrder(std::size_t(rowCount), 0),
          filled(std::size_t(rowCount), 0)
    {
    }

    // The first key of a row, that of its total.
    static qint64 TotalKey(float total, int sign) { return qint64(PointsKey(total)) * sign; }
    bool Filled(int index) const { return filled[std::size_t(index)] != 0; }

    // The keys of row `index` from its total and its first raceCount slots.
    template <typename Slot>
    void FillKeys(int index, float total, const Slot* slots, int sign)
    {
        qint64* rowKeys = RowKeys(index);
        rowKeys[0] = TotalKey(total, sign);
        qint64* counting = rowKeys + 1;
        qint64* byRace = rowKeys + 1 + raceCount;
        int count = 0;
        for (int j = 0; j < raceCount; ++j) {
            byRace[j] = qint64(PointsKey(slots[j].wPunkte)) * sign;
            if (slots[j].gestrichen != _ja)
                counting[count++] = byRace[j];
        }
        std::fill(counting + count, counting + raceCount, kNoScore);
        countingScores[std::size_t(index)] = count;
        countingInOrder[std::size_t(index)] = 0;
        filled[std::size_t(index)] = 1;
    }

    // The tie-breaks between the rows at `a` and `b`: the counting scores are compared only between
    // rows of different IDs.
    int Compare(int a, int b, bool sameID)
    {
        if (a == b)
            return 0;
        const qint64* keysA = RowKeys(a);
        const qint64* keysB = RowKeys(b);
        if (keysA[0] != keysB[0])
            return keysA[0] < keysB[0] ? -1 : 1;
        if (raceCount <= 0)
            return 0;
        if (!sameID) {
            const qint64* countingA = CountingBestFirst(a);
            const qint64* countingB = CountingBestFirst(b);
            for (int j = 0; j < raceCount; ++j) {
                if (countingA[j] != countingB[j])
                    return countingA[j] < countingB[j] ? -1 : 1;
            }
        }
        for (int j = 2 * raceCount; j > raceCount; --j) {
            if (keysA[j] != keysB[j])
                return keysA[j] < keysB[j] ? -1 : 1;
        }
        return 0;
    }

private:
    qint64* RowKeys(int row) { return &keys[stride * std::size_t(row)]; }

    const qint64* CountingBestFirst(int row)
    {
        qint64* counting = RowKeys(row) + 1;
        if (!countingInOrder[std::size_t(row)]) {
            std::sort(counting, counting + countingScores[std::size_t(row)]);
            countingInOrder[std::size_t(row)] = 1;
        }
        return counting;
    }

    int raceCount;
    std::size_t stride;
    std::unique_ptr<qint64[]> keys;
    std::vector<int> countingScores;  // per row
    std::vector<char> countingInOrder; // per row
    std::vector<char> filled;          // per row
};

// The order of `count` rows after sorting rows first..last of them: the index of the row that goes to
// each position.
template <typename Before>
std::vector<int> SortedOrder(int count, const Before& before, int first, int last)
{
    std::vector<int> order(std::size_t(std::max(count, 0)));
    for (int i = 0; i < int(order.size()); ++i)
        order[std::size_t(i)] = i;
    if (first >= 0 && last < count && first < last)
        EngineQuickSort(order.data(), static_cast<int*>(nullptr), first, last, before); // the keys are the rows
    return order;
}

} // namespace SeriesRanking
