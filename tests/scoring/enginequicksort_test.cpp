#include "scoring/enginequicksort.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Keys with ties, and where each row ends: the order of equal keys is what lists print for tied
// rows, worked out by hand along the partitions of the scheme.
struct TieOrderCase {
    std::vector<int> keys;
    std::vector<int> rowsAfter;
};

const TieOrderCase kTieOrderCases[] = {
    {{1, 1, 1}, {2, 1, 0}},             // three equal keys end reversed
    {{2, 1, 2, 1}, {3, 1, 0, 2}},       // the ones reversed, the twos kept
    {{3, 3, 1, 3, 3}, {2, 3, 4, 1, 0}}, // the first and last of the threes change places
    {{1, 2, 3}, {0, 1, 2}},
    {{3, 2, 1}, {2, 1, 0}},
};

class EngineQuickSortTieOrder : public testing::TestWithParam<TieOrderCase> {};

TEST_P(EngineQuickSortTieOrder, KeysWithTheirRowsAlongside)
{
    std::vector<int> keys = GetParam().keys;
    std::vector<int> rows(keys.size());
    for (int i = 0; i < int(rows.size()); ++i)
        rows[std::size_t(i)] = i;
    EngineQuickSort(keys.data(), rows.data(), 0, int(keys.size()) - 1, [](int a, int b) { return a < b; });
    EXPECT_EQ(rows, GetParam().rowsAfter);
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(keys[i], GetParam().keys[std::size_t(rows[i])]);
}

// The series ranking sorts row numbers compared through a table of keys: the same order.
TEST_P(EngineQuickSortTieOrder, RowNumbersComparedThroughTheirKeys)
{
    const std::vector<int>& keyOfRow = GetParam().keys;
    std::vector<int> rows(keyOfRow.size());
    for (int i = 0; i < int(rows.size()); ++i)
        rows[std::size_t(i)] = i;
    EngineQuickSort(rows.data(), static_cast<int*>(nullptr), 0, int(rows.size()) - 1,
                    [&](int a, int b) { return keyOfRow[std::size_t(a)] < keyOfRow[std::size_t(b)]; });
    EXPECT_EQ(rows, GetParam().rowsAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, EngineQuickSortTieOrder, testing::ValuesIn(kTieOrderCases));

TEST(EngineQuickSort, SortsOnlyTheGivenRange)
{
    std::vector<int> keys = {9, 5, 4, 3, 0};
    EngineQuickSort(keys.data(), static_cast<int*>(nullptr), 1, 3, [](int a, int b) { return a < b; });
    EXPECT_EQ(keys, (std::vector<int>{9, 3, 4, 5, 0}));
}

} // namespace
