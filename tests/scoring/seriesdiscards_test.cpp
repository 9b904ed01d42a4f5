// The discard rule (DiscardWorst) by a table of series, and the two faster ways of choosing one or two
// discards held to it: DiscardOneOrTwoWorst for one yacht, WorstTwoRacesOfRows for many rows at once.

#include "scoring/seriesdiscards.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// A cut-down race result with just the score and the mark. The discard functions are called with
// pointers to it, so a further field they come to read has to be added here too.
struct DiscardSlot {
    float wPunkte = 0;
    gestrichenType gestrichen = _NeinDarf;
};

// One yacht's races, each a score and a mark: '+' may be discarded, '-' may not be ("streichbare
// Wettfahrt" off), 'x' discarded already by an earlier rule, 'r' countable but outside the races the
// rule names.
struct DiscardCase {
    // Also becomes the gtest case name once everything but letters and digits is dropped, so names
    // must still differ after that.
    const char* name;
    std::vector<float> scores;
    // Needs one character per score, because SlotsOf reads it at the score's index.
    const char* marks;
    // 1 makes the highest score the worst, -1 the lowest.
    int sign;
    // Above two, only DiscardWorst is checked.
    int count;
    std::vector<int> discarded; // the races discarded, worst first
};

// Where scores tie, the expected races pin down the order: {4, 2, 4, 4} with two discards gives
// races 0 and 2, leaving the equal score in race 3 counted. In {7, 5, 6} with marks "r++" race 0
// is out of reach, so 6 in race 2 goes first and then 5 in race 1.
const DiscardCase kDiscardCases[] = {
    {"the worst of a low-point series", {1, 5, 3, 2}, "++++", 1, 1, {1}},
    {"the two worst", {1, 5, 3, 2}, "++++", 1, 2, {1, 2}},
    {"of equal scores the earlier first", {4, 2, 4, 4}, "++++", 1, 2, {0, 2}},
    {"a high-point series discards its lowest", {50, 20, 70}, "+++", -1, 1, {1}},
    {"a high-point series, two of equal scores", {50, 20, 70, 20}, "++++", -1, 2, {1, 3}},
    {"zero and minus zero are equal", {3, -0.0f, 0.0f}, "+++", -1, 1, {1}},
    {"minus zero before zero the same", {3, 0.0f, -0.0f}, "+++", -1, 2, {1, 2}},
    {"a race that may not be discarded is passed over", {9, 1, 2}, "-++", 1, 1, {2}},
    {"a race discarded already is passed over", {7, 5, 6}, "x++", 1, 1, {2}},
    {"a race the rule does not name is passed over", {7, 5, 6}, "r++", 1, 2, {2, 1}},
    {"fewer races to discard than the rule's count", {3, 1}, "+-", 1, 2, {0}},
    {"nothing to discard", {3, 1}, "--", 1, 2, {}},
    {"no races", {}, "", 1, 1, {}},
    {"three", {5, 1, 5, 3, 5}, "+++++", 1, 3, {0, 2, 4}},
    {"four, the last the best left", {5, 1, 5, 3, 5}, "+++++", 1, 4, {0, 2, 4, 3}},
    {"more than eight of equal scores", {2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, "++++++++++", 1, 9,
     {0, 1, 2, 3, 4, 5, 6, 7, 8}},
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of DiscardCase.
void PrintTo(const DiscardCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<DiscardSlot> SlotsOf(const DiscardCase& c)
{
    std::vector<DiscardSlot> slots;
    // An 'r' race gets the same mark as a '+' race; only the predicate passed to the discard
    // functions keeps it out.
    for (std::size_t j = 0; j < c.scores.size(); ++j)
        slots.push_back({c.scores[j], c.marks[j] == '-' ? _NeinDarfNicht : c.marks[j] == 'x' ? _ja : _NeinDarf});
    return slots;
}

// The races discarded by a rule, as slots marked _ja that were not marked so before.
std::vector<int> NewlyDiscarded(const DiscardCase& c, const std::vector<DiscardSlot>& slots)
{
    std::vector<int> races;
    for (std::size_t j = 0; j < slots.size(); ++j)
        if (slots[j].gestrichen == _ja && c.marks[j] != 'x')
            races.push_back(int(j));
    return races;
}

// NewlyDiscarded lists races in ascending order while the table has the worst first, so {2, 1}
// must become {1, 2} before the two compare. The copy leaves the table untouched.
std::vector<int> Sorted(std::vector<int> races)
{
    std::sort(races.begin(), races.end());
    return races;
}

class DiscardRuleTest : public ::testing::TestWithParam<DiscardCase> {};

TEST_P(DiscardRuleTest, TheRuleAndBothFasterWaysDiscardTheSameRaces)
{
    const DiscardCase& c = GetParam();
    const int raceCount = int(c.scores.size());
    // Covers 'r' alone, since '-' and 'x' already reach the functions through the slot's mark.
    const auto mayDiscard = [&c](int race) { return c.marks[race] != 'r'; };

    std::vector<DiscardSlot> byRule = SlotsOf(c);
    SeriesRanking::DiscardWorst(byRule.data(), c.count, raceCount, c.sign, mayDiscard);
    EXPECT_EQ(NewlyDiscarded(c, byRule), Sorted(c.discarded));
    if (c.count > 2)
        return;

    // A discard that finds no race is expected as -1: scores {3, 1} marked "+-" with a count of
    // two give first 0 and second -1.
    const int first = c.discarded.size() > 0 ? c.discarded[0] : -1;
    const int second = c.discarded.size() > 1 ? c.discarded[1] : -1;
    // Slots are built anew because DiscardWorst has already marked its races in byRule.
    std::vector<DiscardSlot> byKeys = SlotsOf(c);
    const SeriesRanking::DiscardedRaces keyed =
        SeriesRanking::DiscardOneOrTwoWorst(byKeys.data(), c.count, raceCount, c.sign, mayDiscard);
    EXPECT_EQ(keyed.first, first);
    EXPECT_EQ(keyed.second, second);
    EXPECT_EQ(NewlyDiscarded(c, byKeys), Sorted(c.discarded));

    std::vector<float> values;
    const std::vector<DiscardSlot> slots = SlotsOf(c);
    // WorstTwoRacesOfRows takes neither marks nor a predicate, so both conditions must be folded
    // into each value beforehand.
    for (int j = 0; j < raceCount; ++j)
        values.push_back(SeriesRanking::DiscardValue(slots[std::size_t(j)].wPunkte,
                                                     slots[std::size_t(j)].gestrichen == _NeinDarf && mayDiscard(j)));
    float worst[2];
    std::int32_t races[2];
    // With a single row, each of the four result arrays is one element long, which is why the
    // second ones start at offset 1.
    SeriesRanking::WorstTwoRacesOfRows(values.data(), 1, raceCount, c.sign, worst, worst + 1, races, races + 1);
    EXPECT_EQ(races[0], first);
    // WorstTwoRacesOfRows is not told the count, so under a rule of one it may still report a
    // second race, as race 2 for {1, 5, 3, 2}, where the table expects none.
    if (c.count == 2) {
        EXPECT_EQ(races[1], second);
    }
}

INSTANTIATE_TEST_SUITE_P(Series, DiscardRuleTest, ::testing::ValuesIn(kDiscardCases),
                         [](const ::testing::TestParamInfo<DiscardCase>& info) {
                             // "a race that ..." as "ARaceThat...".
                             std::string name;
                             bool wordStart = true;
                             for (const char* c = info.param.name; *c != 0; ++c) {
                                 // std::isalnum is undefined for negative values, which a plain
                                 // char may hold.
                                 const auto letter = static_cast<unsigned char>(*c);
                                 if (std::isalnum(letter))
                                     name += wordStart ? char(std::toupper(letter)) : char(letter);
                                 // Any dropped character starts a new word, so "low-point" becomes
                                 // "LowPoint".
                                 wordStart = !std::isalnum(letter);
                             }
                             return name;
                         });

// Rows of scores drawn from a few values (so that they tie, 0 and -0 among them), some races not to be
// discarded or not named by the rule: both faster ways choose, for each row, the races the rule discards,
// for either sign and a rule of one or two; WorstTwoRacesOfRows for all rows at once.
TEST(DiscardRule, BothFasterWaysChooseWhatTheRuleChoosesOnDrawnSeries)
{
    constexpr int kRows = 37;
    constexpr int kRaces = 7;
    const float scores[] = {0.0f, -0.0f, 1.0f, 2.5f, 2.5f, -3.0f, 7.0f};
    // The fixed seed repeats the same series on every run. It is not reset between the sign and
    // count combinations, so each of these gets its own draws.
    std::uint32_t draw = 12345;
    const auto next = [&](std::uint32_t below) {
        draw = draw * 1664525u + 1013904223u;
        // The unsigned arithmetic wraps at 32 bits; the shift drops the lowest bits, which repeat
        // after short periods in such a generator.
        return (draw >> 8) % below;
    };
    for (const int sign : {1, -1}) {
        for (const int count : {1, 2}) {
            std::vector<DiscardSlot> slots(kRows * kRaces);
            std::vector<char> named(kRows * kRaces);
            std::vector<float> values(kRows * kRaces);
            for (int r = 0; r < kRows; ++r) {
                // Some rows without a race that may be discarded, or with one only.
                const int candidates = r % 5 == 0 ? 0 : r % 5 == 1 ? 1 : kRaces;
                for (int j = 0; j < kRaces; ++j) {
                    DiscardSlot& slot = slots[std::size_t(r * kRaces + j)];
                    slot.wPunkte = scores[next(7)];
                    // A full row makes about three races in four discardable; a row with one
                    // candidate always has it in race 3.
                    const bool candidate = candidates == kRaces ? next(4) != 0 : j == 3 && candidates == 1;
                    slot.gestrichen = candidate ? _NeinDarf : _NeinDarfNicht;
                    named[std::size_t(r * kRaces + j)] = next(5) != 0;
                    // Values lie race by race, slots row by row: race 3 of row 2 is value 3 * 37 +
                    // 2 = 113 but slot 2 * 7 + 3 = 17. The named flag is left out, so these
                    // results are compared only with the rule that admits any race.
                    values[std::size_t(j * kRows + r)] = SeriesRanking::DiscardValue(slot.wPunkte, candidate);
                }
            }
            // The first kRows elements take each row's worst, the next kRows its second worst.
            std::vector<float> worst(2 * kRows);
            std::vector<std::int32_t> races(2 * kRows);
            SeriesRanking::WorstTwoRacesOfRows(values.data(), kRows, kRaces, sign, worst.data(), worst.data() + kRows,
                                               races.data(), races.data() + kRows);
            for (int r = 0; r < kRows; ++r) {
                // Each way needs an unmarked copy of the row, as it writes its discards into the
                // slots.
                const auto row = [&] {
                    return std::vector<DiscardSlot>(slots.begin() + r * kRaces, slots.begin() + (r + 1) * kRaces);
                };
                const auto marks = [](const std::vector<DiscardSlot>& done) {
                    std::vector<gestrichenType> marked;
                    for (const DiscardSlot& slot : done)
                        marked.push_back(slot.gestrichen);
                    return marked;
                };
                const auto anyRace = [](int) { return true; };
                const auto namedRace = [&](int race) { return named[std::size_t(r * kRaces + race)] != 0; };
                const std::string where =
                    "sign " + std::to_string(sign) + ", count " + std::to_string(count) + ", row " + std::to_string(r);

                std::vector<DiscardSlot> byRule = row();
                SeriesRanking::DiscardWorst(byRule.data(), count, kRaces, sign, anyRace);
                std::vector<DiscardSlot> atOnce = row();
                // Both races are passed even when count is 1; the marks then match the rule's only
                // if the second stays undiscarded.
                SeriesRanking::DiscardRaces(atOnce.data(), count, races[std::size_t(r)], races[std::size_t(kRows + r)]);
                EXPECT_EQ(marks(atOnce), marks(byRule)) << where;
                std::vector<DiscardSlot> byKeys = row();
                SeriesRanking::DiscardOneOrTwoWorst(byKeys.data(), count, kRaces, sign, anyRace);
                EXPECT_EQ(marks(byKeys), marks(byRule)) << where;

                // The predicate now narrows the choice further: a row whose single candidate is
                // not named must end with no discard.
                std::vector<DiscardSlot> namedByRule = row();
                SeriesRanking::DiscardWorst(namedByRule.data(), count, kRaces, sign, namedRace);
                std::vector<DiscardSlot> namedByKeys = row();
                SeriesRanking::DiscardOneOrTwoWorst(namedByKeys.data(), count, kRaces, sign, namedRace);
                EXPECT_EQ(marks(namedByKeys), marks(namedByRule)) << where << ", named races";
            }
        }
    }
}

} // namespace
