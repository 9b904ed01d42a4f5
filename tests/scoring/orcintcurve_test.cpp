/*
 * Checks the ORC scoring arithmetic from a yacht's allowances to its corrected time, with results
 * that can be worked out by hand. Seven allowances in seconds per mile become a curve of speed
 * over wind; a yacht's speed is turned into an implied wind on it, and that wind gives the
 * correction factor and the corrected times of a race. Later tests cover the polar helpers and
 * then a constructed course, where certificate values stored in a race file are combined with the
 * legs into such a line of seven allowances. Errors are compared by their text.
 */
#include "scoring/constructedcourse.h"
#include "scoring/orcintcurve.h"

#include "core/racefile.h"
#include "scoring/racecalculationerror.h"
#include "support/testsupport.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <numbers>
#include <vector>

namespace {

// The message `call` raises; empty when it returns.
QString RaisedBy(const std::function<void()>& call)
{
    // Other exception types are not caught here, so they fail the test under their own name.
    try {
        call();
    } catch (const ERaceCalculationError& e) {
        return e.message();
    }
    return QString();
}

// Round allowances that fall with the wind: 600 s/nm at 6 kn down to 300 s/nm at 20 kn.
const IMSHandicapLineType kRoundLine = {600, 500, 450, 400, 360, 330, 300};
// Speeds in proportion to the wind (3600 / W s/nm, one knot of boat speed per knot of wind): the
// natural spline through such points and (0, 0) is the straight line itself.
const IMSHandicapLineType kProportionalLine = {600, 450, 360, 300, 3600.0f / 14, 225, 180};

// The caller picks the segment itself, so a knot can be evaluated from its left and from its right
// neighbour. The result is in miles per second, the inverse of an allowance.
double Segment(const PerformanceCurveType& curve, int i, double w)
{
    return PerformanceCurveSpeed(curve, i, w);
}
// First derivative of a + b*t + c*t^2 + d*t^3, where t is the wind above the segment's start, not
// the wind itself.
double Slope(const PerformanceCurveType& curve, int i, double w)
{
    const double t = w - PerformanceCurveWinds[std::size_t(i)];
    return curve.b[std::size_t(i)] + t * (2 * curve.c[std::size_t(i)] + 3 * curve.d[std::size_t(i)] * t);
}
// Second derivative of the same cubic, 2*c + 6*d*t.
double Curvature(const PerformanceCurveType& curve, int i, double w)
{
    const double t = w - PerformanceCurveWinds[std::size_t(i)];
    return 2 * curve.c[std::size_t(i)] + 6 * curve.d[std::size_t(i)] * t;
}

} // namespace

// ---- performance curve ----

TEST(PerformanceCurveSpline, PassesThroughEveryKnotWithNaturalEndsAndSmoothJoins)
{
    // The third line falls unevenly, by 20 s/nm from 10 to 12 kn and by 70 from 12 to 14, so the
    // joins are also tested where the curve has to bend.
    const IMSHandicapLineType lines[] = {ORCintStandardScratchLine, kRoundLine, {640, 520, 470, 450, 380, 350, 290}};
    for (const IMSHandicapLineType& line : lines) {
        const PerformanceCurveType curve = PerformanceCurveSpline(line);
        EXPECT_EQ(curve.a[0], 0.0f);
        for (int i = 0; i < 7; ++i) {
            // Winds start at 0 kn, one entry before the allowances: line[i] belongs to wind i + 1,
            // the end of segment i. Segment 7 begins at 20 kn and has no end.
            const double end = PerformanceCurveWinds[std::size_t(i + 1)];
            // Reached from the left, each knot gives back its allowance.
            EXPECT_NEAR(1.0 / Segment(curve, i, end), line[std::size_t(i)], 1e-3) << "knot " << i + 1;
            // The right-hand segment starts at this knot, so only its constant term counts here.
            EXPECT_NEAR(1.0 / Segment(curve, i + 1, end), line[std::size_t(i)], 1e-3);
            EXPECT_NEAR(Slope(curve, i, end), Slope(curve, i + 1, end), 1e-7);
            // At 20 kn this also ties the natural end to the straight part, as segment 7 has no
            // curvature at all.
            EXPECT_NEAR(Curvature(curve, i, end), Curvature(curve, i + 1, end), 1e-7);
        }
        EXPECT_EQ(curve.c[0], 0.0f);                     // no curvature at 0 kn
        EXPECT_NEAR(Curvature(curve, 6, 20), 0.0, 1e-9); // nor at 20 kn
        EXPECT_EQ(curve.c[7], 0.0f);                     // straight beyond 20 kn
        EXPECT_EQ(curve.d[7], 0.0f);
    }
}

TEST(PerformanceCurveSpline, SpeedsInProportionToTheWindGiveTheStraightLine)
{
    // One knot of boat speed per knot of wind is 1/3600 mile per second, hence the expected b in
    // all eight segments.
    const PerformanceCurveType curve = PerformanceCurveSpline(kProportionalLine);
    for (int i = 0; i < 8; ++i) {
        EXPECT_NEAR(curve.b[std::size_t(i)], 1.0 / 3600, 1e-9) << i;
        EXPECT_NEAR(curve.c[std::size_t(i)], 0.0, 1e-10) << i;
        EXPECT_NEAR(curve.d[std::size_t(i)], 0.0, 1e-10) << i;
    }
    EXPECT_NEAR(Segment(curve, 7, 30), 30.0 / 3600, 1e-8);
}

// ---- implied wind and correction factors ----

TEST(ImpliedWind, WorkedByHand)
{
    // Exactly on a knot: 400 s/nm is the round line's 12 kn allowance.
    ImpliedWindType implied = ImpliedWind(PerformanceCurveSpline(kRoundLine), 1.0 / 400);
    // A little tolerance is needed because the curve's coefficients are floats while the speed is
    // a double.
    EXPECT_NEAR(implied.wind, 12.0, 1e-4);
    EXPECT_TRUE(implied.segment == 3 || implied.segment == 4); // the curve's single-precision knot decides
    // On the straight line 400 s/nm is 9 knots of boat speed, so 9 knots of wind.
    implied = ImpliedWind(PerformanceCurveSpline(kProportionalLine), 1.0 / 400);
    EXPECT_NEAR(implied.wind, 9.0, 1e-6);
    // Segment 2 runs from 8 to 10 kn.
    EXPECT_EQ(implied.segment, 2);
    // Slower than at 6 kn and faster than at 20 kn.
    EXPECT_EQ(ImpliedWind(PerformanceCurveSpline(kRoundLine), 1.0 / 700).wind, 5.99);
    // Speeds off the curve are not extrapolated. They get the fixed marks 5.99 and 20.01, just
    // outside the 6 to 20 kn range, so exact comparison is right here.
    EXPECT_EQ(ImpliedWind(PerformanceCurveSpline(kRoundLine), 1.0 / 290).wind, 20.01);
}

TEST(ImpliedWind, StopsWithANumberedErrorWhereTheIterationCannotSettle)
{
    // Flat at the segment's start: the first step would divide by the slope 0.
    PerformanceCurveType flat = PerformanceCurveSpline(kRoundLine);
    // 410 s/nm lies between the allowances 450 at 10 kn and 400 at 12 kn, so the search works in
    // segment 3, whose starting slope is removed here.
    flat.b[3] = 0;
    EXPECT_EQ(RaisedBy([&] { ImpliedWind(flat, 1.0 / 410, QStringLiteral("GER   1234")); }),
              "[E:559-1] Implied wind does not settle on the performance curve of yacht \"GER   1234\"");
    // A fold on which Halley's steps cycle for ever (segment 6 to 8 kn, found by search).
    PerformanceCurveType folded = PerformanceCurveSpline(kRoundLine);
    // The speed 0.875 lies between a[1] = 0 and a[2] = 2.125, which selects segment 1. Its slope
    // is negative at first and turns positive later. As no yacht name is passed, the message ends
    // without one.
    folded.a = {0, 0, 2.125f, 3, 4, 5, 6, 7};
    folded.b[1] = -1.75f;
    folded.c[1] = -0.125f;
    folded.d[1] = 0.875f;
    EXPECT_EQ(RaisedBy([&] { ImpliedWind(folded, 0.875); }),
              "[E:559-1] Implied wind does not settle on the performance curve.");
}

TEST(ORCintCorrectionFactor, EveryMethodOnTheRoundLine)
{
    const PerformanceCurveType standard = PerformanceCurveSpline(ORCintStandardScratchLine);
    // The time-on-time method takes factors in place of allowances. For the round line these are 1
    // at 6 kn (600 s/nm) and 2 at 20 kn (300 s/nm): half the allowance doubles the factor.
    const IMSHandicapLineType timeOnTime = ORCintTimeOnTimeFactors(kRoundLine);
    struct Case {
        const char* name;
        const QString& method;
        float secondsPerMile;
        // Read by the fixed-wind and time-on-time methods only. A wind without a column, such as
        // 9, falls to the 20 kn column.
        int windSetting;
        bool factors;
        float factor;
        float wind;
    } cases[] = {
        // At the 12 kn knot the scratch boat's 12 kn allowance.
        {"curve at a knot", ORCintMethod::PerformanceCurve, 400, 0, false, 370, 12},
        // Outside 6 to 20 kn: seconds per mile + scratch - yacht at 6 or 20 kn.
        {"curve too slow", ORCintMethod::PerformanceCurve, 700, 0, false, 700 + 650 - 600, 5.99f},
        {"curve too fast", ORCintMethod::PerformanceCurve, 290, 0, false, 290 + 258 - 300, 20.01f},
        {"fixed wind 10", ORCintMethod::FixWindSpeed, 400, 10, false, 400 + 426 - 450, 10},
        {"fixed wind 9 reads 20", ORCintMethod::FixWindSpeed, 400, 9, false, 400 + 258 - 300, 20},
        {"time-on-time 6", ORCintMethod::TimeOnTime, 0, 6, true, 1, 6},
        {"time-on-time 9 reads 20", ORCintMethod::TimeOnTime, 0, 9, true, 2, 20},
    };
    for (const Case& c : cases) {
        // No case expects -1, so a method that failed to report its wind would be noticed.
        float wind = -1;
        const float factor = ORCintCorrectionFactor(c.factors ? timeOnTime : kRoundLine, standard, c.method,
                                                    c.secondsPerMile, c.windSetting, wind);
        EXPECT_NEAR(factor, c.factor, 0.01) << c.name;
        EXPECT_NEAR(wind, c.wind, 1e-4) << c.name;
    }
}

TEST(ORCintCorrectionFactor, ScoredAgainstAStraightScratchLineAtAWindBetweenKnots)
{
    // Yacht at 400 s/nm on its straight line: 9 kn. A scratch boat of 3000 / W s/nm then needs 333.33 s/nm.
    IMSHandicapLineType scratchLine{};
    // Gives 500 s/nm at 6 kn and 150 at 20 kn, again a straight line of speed over wind.
    for (int k = 0; k < 7; ++k)
        scratchLine[std::size_t(k)] = 3000.0f / ORCintColumnWinds[std::size_t(k)];
    float wind = 0;
    // 4000 seconds over 10 miles are the 400 s/nm from which the wind of 9 kn follows.
    const std::int32_t corrected = ORCintCorrectedTime(kProportionalLine, PerformanceCurveSpline(scratchLine),
                                                       ORCintMethod::PerformanceCurve, 4000, 10, 0, wind);
    EXPECT_NEAR(wind, 9.0, 1e-5);
    // 10 miles at 333.33 s/nm make 3333.3, kept as whole seconds.
    EXPECT_EQ(corrected, 3333);
}

TEST(WindOfWinnerFactor, LineUpToSixKnotsCurveAboveStraightBeyondTwenty)
{
    // The factor is the yacht's rate plus the winner's rate minus the yacht's allowance at the
    // winner's wind. At 5 kn the 6 kn allowance of 600 is used unchanged, which gives 750.
    EXPECT_NEAR(WindOfWinnerFactor(kRoundLine, 700, 650, 5), 700 + 650 - 600, 1e-3);
    EXPECT_NEAR(WindOfWinnerFactor(kRoundLine, 420, 400, 12), 420 + 400 - 400, 1e-2);
    const PerformanceCurveType curve = PerformanceCurveSpline(kRoundLine);
    // 25 kn is 5 kn past the last knot, where only the constant and the slope of segment 7 remain.
    const double beyond = 1.0 / (double(curve.a[7]) + 5 * double(curve.b[7]));
    EXPECT_LT(beyond, 300); // still faster beyond 20 kn
    EXPECT_NEAR(WindOfWinnerFactor(kRoundLine, 300, 290, 25), 300 + 290 - beyond, 1e-2);
}

TEST(ORCintRaceCorrectedTimes, FirstPassThenTheWindOfTheWinner)
{
    const PerformanceCurveType standard = PerformanceCurveSpline(ORCintStandardScratchLine);
    // Builds fresh yachts at each call, because the calculation writes its results into them and
    // the second race must not start from those of the first.
    const auto race = [&](bool windOfWinner, float& maxWind, float& maxRate) {
        QList<ORCintRaceYacht> yachts(3);
        yachts[0].line = kRoundLine; // 400 s/nm: 12 kn
        yachts[0].elapsed = 4000;
        yachts[1].line = ORCintStandardScratchLine; // 420 s/nm: a little over 10 kn
        yachts[1].elapsed = 4200;
        // Both flags are off, so this yacht neither gets a corrected time nor competes for the
        // highest wind; its result is -1.
        yachts[2].timed = yachts[2].winnerPass = false; // not finished
        for (ORCintRaceYacht& y : yachts)
            y.courseLength = 10;
        ORCintRaceCorrectedTimes(yachts, standard, ORCintMethod::PerformanceCurve, 0, windOfWinner, maxWind, maxRate);
        return yachts;
    };
    float maxWind = 0, maxRate = 0;
    QList<ORCintRaceYacht> yachts = race(false, maxWind, maxRate);
    // Ten miles at 370 s/nm, the scratch boat's allowance at the yacht's implied wind of 12 kn.
    EXPECT_EQ(yachts[0].berZeit, 3700);
    EXPECT_NEAR(yachts[0].impwind, 12, 1e-4);
    // 420 s/nm lies between the scratch line's 426 at 10 kn and 370 at 12 kn.
    EXPECT_GT(yachts[1].impwind, 10);
    EXPECT_LT(yachts[1].impwind, 12);
    EXPECT_EQ(yachts[2].berZeit, -1);
    EXPECT_NEAR(maxWind, 12, 1e-4);
    // The rate belongs to the yacht with the highest implied wind: 4000 seconds over 10 miles.
    EXPECT_EQ(maxRate, 400);

    // Both are passed by reference, so they go back to 0 lest the second race be handed the maxima
    // of the first.
    maxWind = maxRate = 0;
    yachts = race(true, maxWind, maxRate);
    // At its own wind the winner's rate and allowance are both 400, so 10 * (400 + 400 - 400)
    // remains.
    EXPECT_EQ(yachts[0].berZeit, 4000); // the winner's own curve gives back its elapsed time
    EXPECT_EQ(yachts[1].berZeit, 4500); // 10 * (420 + 400 - 370)
    EXPECT_EQ(yachts[2].berZeit, -1);
}

TEST(ORCintRaceCorrectedTimes, EqualImpliedWindsKeepTheFirstYachtsRate)
{
    QList<ORCintRaceYacht> yachts(2);
    yachts[0].elapsed = 2900; // both faster than at 20 kn: 20.01
    yachts[1].elapsed = 2800;
    for (ORCintRaceYacht& y : yachts) {
        y.line = kRoundLine;
        y.courseLength = 10;
    }
    float maxWind = 0, maxRate = 0;
    ORCintRaceCorrectedTimes(yachts, PerformanceCurveSpline(ORCintStandardScratchLine), ORCintMethod::FixWindSpeed,
                             10, false, maxWind, maxRate);
    // Under the fixed-wind method both yachts have the wind 10, though their rates are 290 and
    // 280.
    EXPECT_EQ(maxWind, 10);
    // The second yacht is faster but its wind is only equal. The maximum moves on a higher wind
    // alone, so the rate of the first stays.
    EXPECT_EQ(maxRate, 290);
}

TEST(ORCintCorrectedTime, GuardsAgainstLinesAndCoursesThatWouldDivideByZero)
{
    const PerformanceCurveType standard = PerformanceCurveSpline(ORCintStandardScratchLine);
    float wind = 0;
    const QString zeroCourse = RaisedBy(
        [&] { ORCintCorrectedTime(kRoundLine, standard, ORCintMethod::PerformanceCurve, 4000, 0, 0, wind); });
    EXPECT_TRUE(zeroCourse.startsWith("Internal calculation error: ")) << zeroCourse.toStdString();
    IMSHandicapLineType zero = kRoundLine;
    // One zero among seven is enough for a refusal; index 4 is the 14 kn allowance.
    zero[4] = 0;
    EXPECT_EQ(RaisedBy([&] { CheckORCintHandicapLine(zero, "GER   1234"); }),
              "[E:686] Bad ORCint certificate data of yacht \"GER   1234\"");
    EXPECT_EQ(RaisedBy([&] { CheckORCintHandicapLine(kRoundLine, "GER   1234"); }), "");
    // The spline has its own guard, since it needs the inverse of each allowance. It knows no
    // yacht, so the error is an internal one, not E:686.
    EXPECT_TRUE(RaisedBy([&] { PerformanceCurveSpline(zero); }).startsWith("Internal calculation error: "));
}

// ---- polar and interpolation ----

TEST(LagrangeInterpolation, IsExactForACubicAndRefusesWhatItCannotInterpolate)
{
    PolarArray xs{}, ys{};
    // Points at x = 0, 2, 4, 6, 8, 10 on x^3 - 3x.
    for (int i = 0; i < 6; ++i) {
        xs[std::size_t(i)] = float(i * 2);
        ys[std::size_t(i)] = float(i * i * i * 8 - 3 * i * 2);
    }
    // Between 4 and 6 there are two points on either side, and four points determine a cubic, so
    // 110 must come out exactly but for rounding.
    EXPECT_NEAR(LagrangeInterpolation(6, xs, ys, 5), 125 - 15, 1e-3);
    // On an inner point the stored value is returned as it is, which allows an exact comparison.
    EXPECT_EQ(LagrangeInterpolation(6, xs, ys, 8), ys[4]);
    const QString e559 = QStringLiteral("[E:559] Unexpected numeric error in lagrange interpolation.");
    EXPECT_EQ(RaisedBy([&] { LagrangeInterpolation(6, xs, ys, 9); }), e559); // last interval: no point beyond
    EXPECT_EQ(RaisedBy([&] { LagrangeInterpolation(6, xs, ys, 1); }), e559); // first interval
    EXPECT_EQ(RaisedBy([&] { LagrangeInterpolation(6, xs, ys, 0); }), e559); // the end points are not inner
    EXPECT_EQ(RaisedBy([&] { LagrangeInterpolation(13, xs, ys, 5); }), e559);
    // Two points at x = 4 would give a zero difference to divide by.
    xs[3] = xs[2];
    EXPECT_EQ(RaisedBy([&] { LagrangeInterpolation(6, xs, ys, 5); }), e559); // not strictly ascending
}

// The beat angle goes in with a helper point 2 degrees below it, the run angle with one 2 degrees
// above. Table angles outside these two are dropped, and one that equals either is not doubled:
// with a beat at 55 the list starts 53, 55, 60 without 52, with a beat at 52 it starts 50, 52, 60.
TEST(AddBeatAndRunPoints, PlacesTheBeatAndRunPointsByTheirAngles)
{
    std::array<float, 8> speeds{};
    for (std::size_t j = 0; j < speeds.size(); ++j)
        speeds[j] = 6.0f + float(j) * 0.1f;
    struct Case {
        float beat, gybe;
        std::vector<float> angles;
    } cases[] = {
        {42, 165, {40, 42, 52, 60, 75, 90, 110, 120, 135, 150, 165, 167}},
        {52, 150, {50, 52, 60, 75, 90, 110, 120, 135, 150, 152}},
        {55, 140, {53, 55, 60, 75, 90, 110, 120, 135, 140, 142}},
        {60, 135, {58, 60, 75, 90, 110, 120, 135, 137}},
    };
    for (const Case& c : cases) {
        int count = 0;
        PolarArray angles{}, newSpeeds{};
        AddBeatAndRunPoints(8, speeds.data(), ORCintPolarAngles.data(), count, angles, newSpeeds, c.gybe, 5, c.beat, 4);
        ASSERT_EQ(count, int(c.angles.size())) << c.beat << "/" << c.gybe;
        for (int j = 0; j < count; ++j)
            EXPECT_EQ(angles[std::size_t(j)], c.angles[std::size_t(j)]) << c.beat << "/" << c.gybe << " point " << j;
        // The 4 is speed made good to windward; at 42 degrees the boat sails 4 / cos(42) = 5.38
        // through the water. Index 0 is the helper point, so the beat is at index 1.
        EXPECT_NEAR(newSpeeds[1], 4 / std::cos(c.beat * std::numbers::pi / 180), 1e-4);
        // Counted from the end the helper comes last and the run before it. The angle is taken
        // from dead downwind: 5 / cos(15) = 5.18 for a gybe angle of 165.
        EXPECT_NEAR(newSpeeds[std::size_t(count - 2)], 5 / std::cos((180 - c.gybe) * std::numbers::pi / 180), 1e-4);
    }
}

TEST(TrueWindAngle, FoldsToZeroTo180)
{
    EXPECT_EQ(TrueWindAngle(52, 0), 52);
    // 350 - 42 is 308, which lies past 180 and folds to 360 - 308 = 52.
    EXPECT_EQ(TrueWindAngle(350, 42), 52);
    EXPECT_EQ(TrueWindAngle(412, 0), 52);
    EXPECT_EQ(TrueWindAngle(720, 0), 0);
    EXPECT_EQ(TrueWindAngle(180, 0), 180);
    // Only the range is checked, as the exact angle means nothing at this size.
    const double far = TrueWindAngle(1e30, 0); // would never finish subtracting 360
    EXPECT_GE(far, 0);
    EXPECT_LE(far, 180);
}

// ---- constructed course from the race file ----

namespace {

// A certificate in round numbers. Column k (1 to 7) is 10 * (k - 1) s/nm faster at every angle; the
// beat is sailed at 42 degrees, the run gybed at 165.
class ConstructedCourseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList(), ui);
        // Both boats get a valid version and a nation, but the certificate values below go to the
        // first only. A test that uses the scratch boat must write its line itself.
        for (const QString& id : {yachtID, scratchID}) {
            rf->Setkey(id, "Imsbrief_Version", 0, 0, "IMS1.1");
            rf->Setkey(id, "Nation", 0, 0, "GER");
        }
        rf->Setkey(yachtID, "Segelnr", 0, 0, "1234");
        rf->Setkey(scratchID, "Segelnr", 0, 0, "7");
        static const char* const polarKeys[] = {
            "Imsbrief_HandicapVariable52",  "Imsbrief_HandicapVariable60",  "Imsbrief_HandicapVariable75",
            "Imsbrief_HandicapVariable90",  "Imsbrief_HandicapVariable110", "Imsbrief_HandicapVariable120",
            "Imsbrief_HandicapVariable135", "Imsbrief_HandicapVariable150"};
        static const int polar[] = {600, 580, 560, 540, 530, 540, 560, 600};
        // Columns 1 to 7 are the winds 6 to 20 kn. At 52 degrees column 1 holds 600 and column 7
        // holds 540.
        for (int k = 1; k <= 7; ++k) {
            for (int j = 0; j < 8; ++j)
                Set(polarKeys[j], k, polar[j] - Faster(k));
            Set("Imsbrief_HandicapVariableBeat", k, Beat(k));
            Set("Imsbrief_HandicapVariableRun", k, Run(k));
            Set("Imsbrief_AngleVariableUp", k, 42);
            Set("Imsbrief_AngleVariableDown", k, 165);
            Set("Imsbrief_HandicapCircularRandom", k, 500 - Faster(k));
        }
    }
    static int Faster(int k) { return 10 * (k - 1); }
    // Allowances made good towards the wind: 900 s/nm is 4 kn in column 1. The run's 720 is 5 kn
    // downwind.
    static int Beat(int k) { return 900 - Faster(k); }
    static int Run(int k) { return 720 - Faster(k); }
    static int At52(int k) { return 600 - Faster(k); }
    // The column is the second index of these keys and the first stays 0.
    void Set(const char* key, int k, double value) { rf->Setkey(yachtID, key, 0, k, QString::number(value)); }
    // For values that are no number or are meant to be refused.
    void SetText(const char* key, int k, const QString& value) { rf->Setkey(yachtID, key, 0, k, value); }
    static IMSvblspeztype Leg(float length, float course, float wind, float currentDirection = 0, float current = 0)
    {
        return {length, course, wind, currentDirection, current};
    }
    IMSHandicapLineType Line(const QString& type, const QList<IMSvblspeztype>& legs, int marks = 0)
    {
        // Starts as zeros, so a course type that supplies no allowances is seen as seven zeros.
        IMSHandicapLineType line{};
        ConstructedCourseHandicap(*rf, yachtID, type, int(legs.size()), line, marks, legs);
        return line;
    }
    QString ErrorOf(const QList<IMSvblspeztype>& legs, int marks = 0)
    {
        return RaisedBy([&] { Line(ORCintCourse::VariableCourse, legs, marks); });
    }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    const QString yachtID = QStringLiteral("M 1");
    const QString scratchID = QStringLiteral("M 2");
    const QString yacht = QStringLiteral("\"GER   1234\"");
};

} // namespace

TEST_F(ConstructedCourseTest, BeatReachAndRunLegsByHand)
{
    // 2 nm dead upwind at the beat VMG, 1 nm at exactly 52 degrees, 2 nm dead downwind at the run VMG.
    const QList<IMSvblspeztype> legs = {Leg(2, 0, 0), Leg(1, 52, 0), Leg(2, 180, 0)};
    const IMSHandicapLineType line = Line(ORCintCourse::VariableCourse, legs);
    EXPECT_NEAR(line[0], (2 * 900 + 600 + 2 * 720) / 5.0, 1e-3); // 768
    // Column 7 by hand: (2 * 840 + 540 + 2 * 660) / 5 = 708.
    for (int k = 1; k <= 7; ++k)
        EXPECT_NEAR(line[std::size_t(k - 1)], (2 * Beat(k) + At52(k) + 2 * Run(k)) / 5.0, 1e-3) << k;
    // The same angles from other directions.
    const IMSHandicapLineType turned =
        Line(ORCintCourse::VariableCourse, {Leg(2, 270, 270), Leg(1, 350, 42), Leg(2, 90, 270)});
    for (int k = 0; k < 7; ++k)
        EXPECT_NEAR(turned[std::size_t(k)], line[std::size_t(k)], 1e-3);
}

TEST_F(ConstructedCourseTest, MarksToGoSumOnlyTheLegsSailed)
{
    const QList<IMSvblspeztype> five = {Leg(2, 0, 0), Leg(1, 52, 0), Leg(2, 180, 0), Leg(1, 100, 0), Leg(3, 0, 0)};
    // One mark to go leaves out the last leg; with four to go only the first beat counts. The
    // number may run from 0 to one less than the legs, so that at least one leg is sailed.
    EXPECT_EQ(Line(ORCintCourse::VariableCourse, five, 1), Line(ORCintCourse::VariableCourse, five.mid(0, 4)));
    EXPECT_NEAR(Line(ORCintCourse::VariableCourse, five, 4)[0], 900, 1e-3);
    EXPECT_EQ(ErrorOf(five, 5), "[E:592] Mark 5 is not possible for 5 legs at yacht " + yacht);
    EXPECT_EQ(ErrorOf(five, -1), "[E:592] Mark -1 is not possible for 5 legs at yacht " + yacht);
}

TEST_F(ConstructedCourseTest, Currents)
{
    // At 52 degrees the yacht sails 6 kn through the water in column 1.
    EXPECT_NEAR(Line(ORCintCourse::VariableCourse, {Leg(1, 52, 0, 52, 1)})[0], 3600.0 / 7, 1e-3);  // with it
    // A current too small to matter is ignored. Counted in, 3600 / 5.9999 would be 600.01 and miss
    // the tolerance.
    EXPECT_NEAR(Line(ORCintCourse::VariableCourse, {Leg(1, 52, 0, 232, 0.0001f)})[0], 600, 1e-3); // none
    // The direction is the one the current flows to. It sets at right angles to the course with
    // the boat's full 6 kn, leaving no speed along the leg.
    EXPECT_EQ(ErrorOf({Leg(1, 52, 0, 142, 6)}),
              "[E:594] Yacht cannot compensate for cross-current speed at leg 1, yacht " + yacht + ".");
    // 7 kn against a boat speed of 6. The leg is counted from 1 and the harmless first leg shows
    // that the number is the failing leg's.
    EXPECT_EQ(ErrorOf({Leg(1, 0, 0), Leg(1, 52, 0, 232, 7)}),
              "[E:596] Yacht cannot proceed against longitudinal-current speed at leg 2, yacht " + yacht);
    // A cross current from the side makes the yacht steer up into it: slower over the ground.
    const float across = Line(ORCintCourse::VariableCourse, {Leg(1, 90, 0, 180, 1)})[0];
    EXPECT_GT(across, Line(ORCintCourse::VariableCourse, {Leg(1, 90, 0)})[0]);
}

TEST_F(ConstructedCourseTest, LegsItCannotSail)
{
    // A beat angle above 90 degrees: 95 degrees is a "beat" at a negative speed.
    for (int k = 1; k <= 7; ++k)
        Set("Imsbrief_AngleVariableUp", k, 100);
    // 95 degrees is within the beat angle of 100, whose cosine is negative: 4 / cos(100) is about
    // -23 kn.
    EXPECT_EQ(ErrorOf({Leg(1, 95, 0)}),
              "[E:593] Could not calculate constructed-course boatspeed for leg 1 using the ORCint certificate of "
              "yacht " + yacht);
    // A beat angle of 76 folds the extended polar (74, 76, 75, ...): no interpolation on it.
    for (int k = 1; k <= 7; ++k)
        Set("Imsbrief_AngleVariableUp", k, 76);
    EXPECT_EQ(ErrorOf({Leg(1, 80, 0)}), "[E:559] Unexpected numeric error in lagrange interpolation.");
}

TEST_F(ConstructedCourseTest, LegLengthsAreChecked)
{
    // With two marks to go only leg 1 is sailed, yet the negative length of leg 2 is reported: the
    // check covers legs beyond the finish too.
    EXPECT_EQ(ErrorOf({Leg(1, 0, 0), Leg(-2, 52, 0), Leg(1, 180, 0)}, 2),
              "[E:592-1] Invalid ORCint leg length \"-2\" of leg 2 at yacht " + yacht);
    // The first leg alone counts here and is 0 long, so the average would divide by 0.
    EXPECT_EQ(ErrorOf({Leg(0, 0, 0), Leg(3, 180, 0)}, 1),
              "[E:592-2] Invalid course length to mark 1 of 2 legs at yacht " + yacht);
    // A leg of length 0 is accepted as long as the sailed total is above 0: 2 + 0 with one mark to
    // go, 2 + 0 + 3 with none.
    const QList<IMSvblspeztype> legs = {Leg(2, 0, 0), Leg(0, 52, 0), Leg(3, 180, 0)};
    EXPECT_EQ(ORCintSailedCourseLength(legs, 3, 1, 4, "GER   1234"), 2.0f);
    EXPECT_EQ(ORCintSailedCourseLength(legs, 3, 0, 4, "GER   1234"), 5.0f);
    EXPECT_EQ(RaisedBy([&] { ORCintSailedCourseLength({Leg(0, 0, 0), Leg(3, 0, 0)}, 2, 1, 4, "GER   1234"); }),
              "[E:691] Invalid course length to mark in race 4 for yacht " + yacht);
    EXPECT_EQ(RaisedBy([&] { ORCintSailedCourseLength({Leg(-1, 0, 0), Leg(3, 0, 0)}, 2, 0, 4, "GER   1234"); }),
              "[E:592-1] Invalid ORCint leg length \"-1\" of leg 1 at yacht " + yacht);
}

TEST_F(ConstructedCourseTest, CertificateValuesEachWithTheirCode)
{
    const QList<IMSvblspeztype> legs = {Leg(1, 52, 0)};
    // Everything is read before a leg is sailed: an impossible mark waits for the certificate.
    SetText("Imsbrief_HandicapVariable90", 3, "0");
    // Mark 7 of a single leg would raise E:592, but the certificate's error comes first. The
    // digits after the dash tell which value failed.
    EXPECT_EQ(ErrorOf(legs, 7),
              "[E:560-8] No valid handicaps for Variable Course calculation of yacht " + yacht);
    // Restored before the next value is spoilt, or this error would be met first and hide the
    // following one.
    Set("Imsbrief_HandicapVariable90", 3, 540);
    SetText("Imsbrief_AngleVariableDown", 7, "x");
    EXPECT_EQ(ErrorOf(legs), "[E:586-16] No valid angles for Variable Course calculation of yacht " + yacht);
    SetText("Imsbrief_AngleVariableDown", 7, "");
    EXPECT_EQ(ErrorOf(legs), "[E:586-16] No valid angles for Variable Course calculation of yacht " + yacht);
    Set("Imsbrief_AngleVariableDown", 7, 165);
    SetText("Imsbrief_HandicapVariableRun", 2, "-5");
    EXPECT_EQ(ErrorOf(legs), "[E:560-15] No valid handicaps for Variable Course calculation of yacht " + yacht);

    // The fixed course types read their own line; other types give zeros.
    EXPECT_EQ(Line(ORCintCourse::CircularRandom, legs), (IMSHandicapLineType{500, 490, 480, 470, 460, 450, 440}));
    // SetUp stores no windward/leeward line, so the type is refused for lack of values.
    EXPECT_EQ(RaisedBy([&] { Line(ORCintCourse::WindwardLeeward, legs); }),
              "[E:560-2] No valid handicaps for Windward/Leeward calculation of yacht " + yacht);
    EXPECT_EQ(Line("Simple Offshore", legs), IMSHandicapLineType{});
    // Even a type without a line of its own needs a valid version: the zeros above came with
    // "IMS1.1", while an empty version is an error.
    rf->Setkey(yachtID, "Imsbrief_Version", 0, 0, "");
    EXPECT_EQ(RaisedBy([&] { Line("Simple Offshore", legs); }),
              "[E:560] No valid handicaps for Simple Offshore calculation of yacht " + yacht);
}

TEST_F(ConstructedCourseTest, ScratchBoatLineIsCheckedLikeAScoredYachts)
{
    const QList<IMSvblspeztype> legs = {Leg(1, 52, 0)};
    // Without a scratch boat the standard line is used.
    EXPECT_EQ(ORCintScratchLine(*rf, QString(), ORCintCourse::CircularRandom, 1, legs), ORCintStandardScratchLine);
    // The seventh column of the yacht's stored line, 500 - 60.
    EXPECT_EQ(ORCintScratchLine(*rf, yachtID, ORCintCourse::CircularRandom, 1, legs)[6], 440);
    // The real scratch yacht's circular-random line reads 0 at 12 kn: no curve may divide by it.
    for (int k = 1; k <= 7; ++k)
        rf->Setkey(scratchID, "Imsbrief_HandicapCircularRandom", 0, k, k == 4 ? "0" : "500");
    EXPECT_EQ(RaisedBy([&] { ORCintScratchLine(*rf, scratchID, ORCintCourse::CircularRandom, 1, legs); }),
              "[E:686] Bad ORCint certificate data of yacht \"GER      7\"");
}
