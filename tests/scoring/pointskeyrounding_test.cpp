#include "scoring/calculationarithmetic.h"
#include "scoring/resultrecords.h"

#include <gtest/gtest.h>

#include <cstring>

// The points key rounds in place of the general rounding; both must agree on every value a sort meets,
// halves of both parities and both signs included.
TEST(PointsKeyRounding, AgreesWithTheGeneralRoundingOverTheWholeRange)
{
    const auto general = [](float points) { return RoundHalfEven(double(points) * 10000.0, QString()); };
    for (int n = -400000; n <= 400000; ++n) {
        const float half = float(n) / 20000.0f; // every multiple of 0.00005: the halves of the scale
        ASSERT_EQ(PointsKey(half), general(half)) << half;
        const float quarter = float(n) / 4.0f;
        ASSERT_EQ(PointsKey(quarter), general(quarter)) << quarter;
    }
    // Every float bit pattern between -214748 and 214748, thinned out evenly.
    for (std::uint32_t bits = 0; bits < 0xFFFFFFFFu - 9973u; bits += 9973u) {
        float value = 0;
        std::memcpy(&value, &bits, sizeof value);
        if (!(value > -214748.0f && value < 214748.0f))
            continue;
        ASSERT_EQ(PointsKey(value), general(value)) << value;
    }
}
