#pragma once
// The ORCint performance curve and what the race evaluation derives from it: the curve of a handicap
// line, the implied wind of a yacht, its correction factor under each calculation method and its
// corrected time, the winner's-wind correction, and the polar interpolation of a constructed course.
//
// Units: an allowance is seconds per nautical mile; a speed on the curve is nautical miles per second
// (1 / allowance); wind speeds are knots. A handicap line holds the allowances at 6, 8, 10, 12, 14, 16
// and 20 kn; the curve adds the point (0 kn, speed 0).
//
// Everything here takes plain values and never reads the race file, so the evaluation reads the
// certificates and the course once and hands them in. Failures raise ERaceCalculationError with a
// numbered message; a division by zero or a value that is no number raises EInternalCalculationError.

#include "scoring/resultrecords.h"

#include <QList>
#include <QString>
#include <array>
#include <cstdint>

// Wind speed of handicap column k (0-based here, so index 0 is the 6 kn column).
inline constexpr std::array<float, HandicapColumns> ORCintColumnWinds = {6, 8, 10, 12, 14, 16, 20};
// The knots of the performance curve: 0 kn and the seven column winds.
inline constexpr int PerformanceCurveKnots = HandicapColumns + 1;
inline constexpr std::array<float, PerformanceCurveKnots> PerformanceCurveWinds = {0, 6, 8, 10, 12, 14, 16, 20};
// The scratch boat "Standard", and the line of "Real" when no entry qualifies as scratch yacht.
inline constexpr IMSHandicapLineType ORCintStandardScratchLine = {650, 510, 426, 370, 330, 300, 258};

// Calculation methods ("IMS_Calculation_Method") and performance-curve options.
namespace ORCintMethod {
inline const QString TimeOnTime = QStringLiteral("time-on-time");
inline const QString FixWindSpeed = QStringLiteral("time-on-distance fix-wind-speed");
inline const QString PerformanceCurve = QStringLiteral("time-on-distance performance-curve");
inline const QString OptionVariableWinds = QStringLiteral("PCS-Option: VariableWinds");
inline const QString OptionWindOfWinner = QStringLiteral("PCS-Option: WindOfWinner");
} // namespace ORCintMethod

// The natural cubic spline through (0, 0) and (wind k, 1 / allowance k). Segment i (0 to 7) gives the
// speed a[i] + b[i] t + c[i] t^2 + d[i] t^3 with t = w - PerformanceCurveWinds[i] for winds from its
// knot on; segment 7 is the straight continuation beyond 20 kn (c[7] = d[7] = 0).
struct PerformanceCurveType {
    std::array<float, PerformanceCurveKnots> a{}, b{}, c{}, d{};
};

// Throws EInternalCalculationError for an allowance of 0 (the evaluation checks lines before).
PerformanceCurveType PerformanceCurveSpline(const IMSHandicapLineType& Line);

// The speed of segment `segment` at wind `wind` (the segment is used as given, also outside its range).
double PerformanceCurveSpeed(const PerformanceCurveType& Curve, int segment, double wind);
// The segment the winner's-wind correction reads at `wind`: 1 to 6 by the first knot at or above the
// wind, 7 above 20 kn. Winds up to 6 kn read the line itself and have no segment (0 is returned).
int PerformanceCurveSegment(double wind);

// The implied wind of a yacht sailing `boatSpeed` (nm/s) on its own curve: 5.99 when slower than at
// 6 kn, 20.01 when faster than at 20 kn, otherwise the root of the first segment i whose end speed is
// not below the boat speed, found by Halley's iteration from the segment's start. `segment` is that
// segment (-1 for 5.99 and 20.01).
struct ImpliedWindType {
    double wind = 0;
    int segment = -1;
};
// A curve on which the iteration does not settle (derivative 0, no progress within the step limit,
// a value that is no number) raises "[E:559-1] Implied wind does not settle on the performance curve"
// + " of yacht " + quote + yacht + quote when a yacht is named, else "." at the end.
ImpliedWindType ImpliedWind(const PerformanceCurveType& YachtCurve, double boatSpeed, const QString& yacht = {});
inline constexpr int ImpliedWindIterationLimit = 100;

// The column whose wind (rounded) is `WindSetting`; the 20 kn column (index 6) when none is.
int ORCintWindColumn(int WindSetting);

// The factor the evaluation multiplies by the elapsed time ("time-on-time") or by the course length
// (both time-on-distance methods); sets Wind to the wind the yacht was scored at.
// - "time-on-distance performance-curve": the scratch boat's allowance at the yacht's implied wind;
//   outside 6 to 20 kn the fixed-wind rule at 6 or 20 kn with Wind 5.99 or 20.01.
// - "time-on-time": YachtLine at the WindSetting column (the evaluation has made factors of it).
// - any other method (fixed wind): SecondsPerMile + scratch allowance - yacht allowance at the column.
float ORCintCorrectionFactor(const IMSHandicapLineType& YachtLine, const PerformanceCurveType& ScratchCurve,
                             const QString& Method, float SecondsPerMile, int WindSetting, float& Wind,
                             const QString& yacht = {});

// YachtRate + WinnerRate - the allowance of Line at WinnerWind (the line's 6 kn value up to 6 kn,
// the curve above, straight beyond 20 kn).
float WindOfWinnerFactor(const IMSHandicapLineType& Line, float YachtRate, float WinnerRate, float WinnerWind);

// Raises "[E:686] Bad ORCint certificate data of yacht " + quote + yacht + quote unless every allowance
// is at least 10 in magnitude. Scored yachts and the scratch boat alike pass it, so no curve divides
// by a zero allowance.
void CheckORCintHandicapLine(const IMSHandicapLineType& Line, const QString& yacht);
// The line with each allowance v replaced by 600 / v, as time-on-time scoring uses it.
IMSHandicapLineType ORCintTimeOnTimeFactors(const IMSHandicapLineType& Line);

// Corrected times of a constructed course, rounded with halves up.
// "time-on-time": factor x elapsed. Time-on-distance: course length x factor, with the yacht's seconds
// per mile = elapsed / course length. `courseLength` must be above 0 for the time-on-distance methods.
std::int32_t ORCintCorrectedTime(const IMSHandicapLineType& YachtLine, const PerformanceCurveType& ScratchCurve,
                                 const QString& Method, std::int32_t elapsed, float courseLength, int WindSetting,
                                 float& impwind, const QString& yacht = {});
// The winner's-wind pass: course length x WindOfWinnerFactor(line, elapsed / length, maxTAFreal,
// maxwindspeed).
std::int32_t ORCintWindOfWinnerCorrectedTime(const IMSHandicapLineType& YachtLine, std::int32_t elapsed,
                                             float courseLength, float maxTAFreal, float maxwindspeed);

// One yacht of a race scored on a constructed course.
struct ORCintRaceYacht {
    IMSHandicapLineType line{};     // allowances; time-on-time factors for "time-on-time"
    std::int32_t elapsed = -1;      // gesZeit
    float courseLength = 0;         // the course this yacht sailed (to its last mark)
    bool timed = true;              // false: no corrected time at all
    bool winnerPass = true;         // false for status-only and not-yet-finished rows
    QString yacht;                  // for messages
    float impwind = -1.0f;          // out
    std::int32_t berZeit = -1;      // out
};
// Every timed yacht in list order, keeping the highest implied wind (the first on equal winds) in
// maxwindspeed / maxTAFreal for the time-on-distance methods; then, with `windOfWinner`, the
// winner's-wind pass over the yachts with `winnerPass`.
void ORCintRaceCorrectedTimes(QList<ORCintRaceYacht>& yachts, const PerformanceCurveType& ScratchCurve,
                              const QString& Method, int WindSetting, bool windOfWinner, float& maxwindspeed,
                              float& maxTAFreal);

// Polar points of one wind column: at most 12 (the eight certificate angles, two beat and two run
// points). Arrays are 0-based here: point 1 of a count is index 0.
inline constexpr int MaxPolarPoints = 12;
using PolarArray = std::array<float, MaxPolarPoints>;

// Ys at an inner point equal to X, else the cubic through the two points on either side of X (1-based:
// Xs[i] < X < Xs[i + 1] with 2 <= i <= Count - 2). Raises "[E:559] Unexpected numeric error in lagrange
// interpolation." when X lies in no such interval, when the Xs do not strictly ascend (a beat angle
// near 76 degrees folds the extended polar) or when Count does not fit the arrays; it never reads
// past Count.
float LagrangeInterpolation(int Count, const PolarArray& Xs, const PolarArray& Ys, float X);
