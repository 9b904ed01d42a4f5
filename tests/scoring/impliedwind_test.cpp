// The implied wind is the root of the yacht's performance curve at her speed, to the last step of the
// iteration: a fast yacht's correction depends on the last hundredth of a knot.
#include "scoring/orcintcurve.h"

#include <gtest/gtest.h>

namespace {

// The upwind-to-run mixed allowances (s/nm at 6, 8, 10, 12, 14, 16 and 20 kn) of a fast 52-foot
// racer's certificate, and of a cruiser's.
const IMSHandicapLineType kFastRacer = {523.4, 430.6, 384.9, 357.6, 339.0, 323.3, 296.2};
const IMSHandicapLineType kCruiser = {809.7, 662.1, 583.4, 540.2, 513.8, 496.5, 473.0};

// The root by bisection on the segment's own cubic, independent of the iteration under test.
double RootByBisection(const PerformanceCurveType& curve, int segment, double speed)
{
    double low = PerformanceCurveWinds[std::size_t(segment)] - 1, high = PerformanceCurveWinds[std::size_t(segment + 1)] + 1;
    for (int i = 0; i < 200; ++i) {
        const double mid = (low + high) / 2;
        (PerformanceCurveSpeed(curve, segment, mid) < speed ? low : high) = mid;
    }
    return (low + high) / 2;
}

} // namespace

TEST(ImpliedWind, MatchesTheRootOfTheCurveForSlowAndFastYachts)
{
    for (const IMSHandicapLineType* line : {&kFastRacer, &kCruiser}) {
        const PerformanceCurveType curve = PerformanceCurveSpline(*line);
        // Elapsed seconds per mile between the 6 and the 20 knot allowance, in small steps.
        for (double secondsPerMile = (*line)[6] + 0.5; secondsPerMile < (*line)[0]; secondsPerMile += 3.7) {
            const double speed = 1.0 / secondsPerMile;
            const ImpliedWindType implied = ImpliedWind(curve, speed);
            ASSERT_GE(implied.segment, 0) << secondsPerMile;
            const double root = RootByBisection(curve, implied.segment, speed);
            EXPECT_NEAR(implied.wind, root, 1e-6) << "at " << secondsPerMile << " s/nm";
        }
    }
}
