#pragma once
// The discards of a series on one yacht's race slots: the rules that discard (a count of the worst
// races, from any race or from the races a rule names), worked out once for all yachts, and the races
// each rule discards, for one yacht or for many rows at once. The slot type needs the fields wPunkte
// and gestrichen. Internal to the series calculation.

#include "scoring/resultrecords.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace SeriesRanking {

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

// The discard rule, written once: a rule discards, one after the other, the worst counting race it may
// discard (`mayDiscard(race)`): the one whose score times the sign is largest, the earlier of equal
// scores (0 and -0 are equal), until it has discarded `count` or none is left. The two faster ways
// below (DiscardOneOrTwoWorst for one yacht, WorstTwoRacesOfRows for many rows at once) must choose the
// races this one chooses; tests/scoring/seriesdiscards_test.cpp holds them to it by a table.
template <typename Slot, typename MayDiscard>
void DiscardWorst(Slot* slots, int count, int raceCount, int sign, const MayDiscard& mayDiscard)
{
    const float factor = float(sign);
    for (int discarded = 0; discarded < count; ++discarded) {
        int worst = -1;
        for (int j = 0; j < raceCount; ++j) {
            if (slots[j].gestrichen != _NeinDarf || !mayDiscard(j))
                continue;
            // Only a strictly worse race replaces the one found: of equal scores the earlier stays.
            if (worst < 0 || slots[j].wPunkte * factor > slots[worst].wPunkte * factor)
                worst = j;
        }
        if (worst < 0)
            return; // nothing left this rule may discard
        slots[worst].gestrichen = _ja;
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

// DiscardWorst for a rule of one or two discards (most series have such a rule), by the races' keys,
// in one pass over the races.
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

// The races of each row that DiscardWorst would discard under a rule of one or two from any race, for many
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

// One rule's discards: for one or two (most series) the faster DiscardOneOrTwoWorst, else the rule itself.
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

} // namespace SeriesRanking
