#include "core/racelist.h"

#include <gtest/gtest.h>

struct RaceListCase {
    const char16_t* text;
    Twettfahrtenliste races;
};

class ParseRaceListTest : public ::testing::TestWithParam<RaceListCase> {};

TEST_P(ParseRaceListTest, GivesTheNamedRacesInTextOrder)
{
    const RaceListCase& c = GetParam();
    int count = -1;
    Twettfahrtenliste races{99}; // replaced, not appended to
    ParseRaceList(QString::fromUtf16(c.text), count, races);
    EXPECT_EQ(races, c.races) << QString::fromUtf16(c.text).toStdString();
    EXPECT_EQ(count, c.races.size());
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ParseRaceListTest,
    ::testing::Values(RaceListCase{u"", {}}, RaceListCase{u"1-3, 5;7", {1, 2, 3, 5, 7}},
                      RaceListCase{u"1..3", {1, 2, 3}}, RaceListCase{u"1 .. 3", {1, 2, 3}},
                      RaceListCase{u"1 - 3", {1, 2, 3}}, RaceListCase{u"4-2", {}},
                      RaceListCase{u"0 33 5", {5}}, RaceListCase{u"33", {}}, RaceListCase{u"0", {}},
                      RaceListCase{u"1-3-5", {3, 4, 5}}, RaceListCase{u"3-", {}},
                      RaceListCase{u"2-4;4", {2, 3, 4, 4}}, RaceListCase{u"40 5", {5}},
                      RaceListCase{u"5-3 1", {1}}, RaceListCase{u"31-32", {31, 32}},
                      // a long number stays invalid instead of overflowing into a valid one
                      RaceListCase{u"4294967297 2", {2}}, RaceListCase{u"1,,,;;2", {1, 2}},
                      RaceListCase{u"a3b", {3}}));

TEST(CountCommonRaces, CountsEveryEqualPair)
{
    EXPECT_EQ(CountCommonRaces(0, {1, 2}, 2, {1, 2}), 0);
    EXPECT_EQ(CountCommonRaces(2, {1, 2}, 0, {1, 2}), 0);
    EXPECT_EQ(CountCommonRaces(3, {1, 2, 2}, 1, {2}), 2);
    EXPECT_EQ(CountCommonRaces(2, {1, 2, 2}, 1, {2}), 1); // only the first two of the first list
    // A count beyond the list is the list's length, never a read past its end.
    EXPECT_EQ(CountCommonRaces(50, {1, 2}, 50, {2}), 1);
}
