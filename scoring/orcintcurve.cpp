#include "scoring/orcintcurve.h"

#include "scoring/calculationarithmetic.h"
#include "scoring/enginemessages.h"
#include "scoring/racecalculationerror.h"

#include <cmath>

namespace {

// Halley's iteration stops once the curve's speed is this close to the boat's (nm/s).
constexpr double kImpliedWindTolerance = 0.000001;

[[noreturn]] void ImpliedWindNotSettled(const QString& yacht)
{
    QString text = QStringLiteral("[E:559-1] Implied wind does not settle on the performance curve");
    text += yacht.isEmpty() ? QStringLiteral(".") : QStringLiteral(" of yacht ") + Quoted(yacht);
    throw ERaceCalculationError(text);
}

[[noreturn]] void InterpolationFailed()
{
    throw ERaceCalculationError(QStringLiteral("[E:559] Unexpected numeric error in lagrange interpolation."));
}

double Knot(int i)
{
    return PerformanceCurveWinds[std::size_t(i)];
}

} // namespace

PerformanceCurveType PerformanceCurveSpline(const IMSHandicapLineType& Line)
{
    constexpr int n = PerformanceCurveKnots; // 8 knots, 7 intervals
    std::array<double, n> a{}, b{}, c{}, d{}, h{};
    a[0] = 0;
    for (int k = 1; k < n; ++k)
        a[k] = CheckedDivide(1.0, Line[std::size_t(k - 1)], QStringLiteral("ORCint performance curve speed"));
    for (int i = 0; i + 1 < n; ++i)
        h[i] = Knot(i + 1) - Knot(i);

    // Natural ends: no curvature at 0 kn and at 20 kn. The inner second-derivative terms c[1..6] solve a
    // tridiagonal system; the Thomas scheme needs no pivoting because the matrix is diagonally dominant.
    std::array<double, n> diag{}, rhs{};
    for (int i = 1; i + 1 < n; ++i) {
        diag[i] = 2 * (h[i - 1] + h[i]);
        rhs[i] = 3 * ((a[i + 1] - a[i]) / h[i] - (a[i] - a[i - 1]) / h[i - 1]);
    }
    for (int i = 2; i + 1 < n; ++i) {
        const double m = h[i - 1] / diag[i - 1];
        diag[i] -= m * h[i - 1];
        rhs[i] -= m * rhs[i - 1];
    }
    c[0] = 0;
    c[n - 1] = 0;
    for (int i = n - 2; i >= 1; --i)
        c[i] = (rhs[i] - h[i] * c[i + 1]) / diag[i];

    for (int i = 0; i + 1 < n; ++i)
        d[i] = (c[i + 1] - c[i]) / (3 * h[i]);
    d[n - 1] = 0;
    b[0] = (a[1] - a[0]) / h[0] - h[0] * (2 * c[0] + c[1]) / 3;
    for (int i = 0; i + 1 < n; ++i)
        b[i + 1] = b[i] + (2 * c[i] + 3 * d[i] * h[i]) * h[i];

    PerformanceCurveType curve;
    for (int i = 0; i < n; ++i) {
        const auto s = std::size_t(i);
        const QString what = QStringLiteral("ORCint performance curve");
        curve.a[s] = CheckedSingle(a[i], what);
        curve.b[s] = CheckedSingle(b[i], what);
        curve.c[s] = CheckedSingle(c[i], what);
        curve.d[s] = CheckedSingle(d[i], what);
    }
    return curve;
}

double PerformanceCurveSpeed(const PerformanceCurveType& Curve, int segment, double wind)
{
    const auto s = std::size_t(segment);
    const double t = wind - Knot(segment);
    return Curve.a[s] + t * (Curve.b[s] + t * (Curve.c[s] + t * Curve.d[s]));
}

int PerformanceCurveSegment(double wind)
{
    if (wind <= Knot(1))
        return 0;
    for (int i = 1; i <= 6; ++i)
        if (wind <= Knot(i + 1))
            return i;
    return 7;
}

ImpliedWindType ImpliedWind(const PerformanceCurveType& YachtCurve, double boatSpeed, const QString& yacht)
{
    CheckedFinite(boatSpeed, QStringLiteral("ORCint boat speed"));
    if (boatSpeed < YachtCurve.a[1])
        return {5.99, -1};
    if (boatSpeed > YachtCurve.a[7])
        return {20.01, -1};
    int i = 0;
    while (i < 6 && !(boatSpeed <= YachtCurve.a[std::size_t(i + 1)]))
        ++i;

    // The segment stays fixed, as the curve's own cubic is solved; a root found a little outside it is
    // still the answer (the caller treats winds outside 6 to 20 kn by the fixed-wind rule). A flat spot
    // or a fold of a curve that does not rise with the wind could keep the steps going for ever, so
    // their number is limited and every step is checked.
    const auto s = std::size_t(i);
    const double b = YachtCurve.b[s], c = YachtCurve.c[s], d = YachtCurve.d[s];
    double w = Knot(i);
    for (int step = 0; step <= ImpliedWindIterationLimit; ++step) {
        const double t = w - Knot(i);
        const double f = PerformanceCurveSpeed(YachtCurve, i, w) - boatSpeed;
        if (!std::isfinite(f))
            break;
        // The pass whose speed error meets the bound still takes its step: the bound in nm/s is loose
        // for a fast yacht, and the stepped wind is the one the correction must use.
        const bool settled = std::fabs(f) < kImpliedWindTolerance;
        const double f1 = b + t * (2 * c + 3 * d * t);
        const double f2 = 2 * c + 6 * d * t;
        const double denominator = f1 == 0 ? 0 : f1 - f2 * f / (2 * f1);
        if (denominator == 0 || !std::isfinite(denominator)) {
            if (settled)
                return {w, i};
            break;
        }
        const double stepped = w - f / denominator;
        if (!std::isfinite(stepped)) {
            if (settled)
                return {w, i};
            break;
        }
        w = stepped;
        if (settled)
            return {w, i};
    }
    ImpliedWindNotSettled(yacht);
}

int ORCintWindColumn(int WindSetting)
{
    for (int k = 0; k < HandicapColumns; ++k)
        if (int(std::lround(ORCintColumnWinds[std::size_t(k)])) == WindSetting)
            return k;
    return HandicapColumns - 1;
}

namespace {

// The fixed-wind rule at column k: the yacht's seconds per mile, corrected by the difference between
// the scratch boat's and the yacht's allowance.
double FixedWindFactor(const IMSHandicapLineType& YachtLine, const PerformanceCurveType& ScratchCurve,
                       double SecondsPerMile, int k)
{
    const double scratchAllowance = CheckedDivide(1.0, ScratchCurve.a[std::size_t(k + 1)],
                                                  QStringLiteral("ORCint scratch allowance"));
    return SecondsPerMile + scratchAllowance - YachtLine[std::size_t(k)];
}

} // namespace

float ORCintCorrectionFactor(const IMSHandicapLineType& YachtLine, const PerformanceCurveType& ScratchCurve,
                             const QString& Method, float SecondsPerMile, int WindSetting, float& Wind,
                             const QString& yacht)
{
    const QString what = QStringLiteral("ORCint correction factor");
    if (Method == ORCintMethod::PerformanceCurve) {
        const PerformanceCurveType curve = PerformanceCurveSpline(YachtLine);
        const double v = CheckedDivide(1.0, SecondsPerMile, QStringLiteral("ORCint boat speed"));
        const ImpliedWindType implied = ImpliedWind(curve, v, yacht);
        if (implied.wind < 6 || implied.wind > 20) {
            const bool light = implied.wind < 6;
            Wind = light ? 5.99f : 20.01f;
            return CheckedSingle(FixedWindFactor(YachtLine, ScratchCurve, SecondsPerMile, light ? 0 : 6), what);
        }
        Wind = float(implied.wind);
        const double scratchSpeed = PerformanceCurveSpeed(ScratchCurve, implied.segment, implied.wind);
        return CheckedSingle(CheckedDivide(1.0, scratchSpeed, QStringLiteral("ORCint scratch speed")), what);
    }
    const int k = ORCintWindColumn(WindSetting);
    Wind = ORCintColumnWinds[std::size_t(k)];
    if (Method == ORCintMethod::TimeOnTime)
        return YachtLine[std::size_t(k)];
    return CheckedSingle(FixedWindFactor(YachtLine, ScratchCurve, SecondsPerMile, k), what);
}

float WindOfWinnerFactor(const IMSHandicapLineType& Line, float YachtRate, float WinnerRate, float WinnerWind)
{
    double allowance = Line[0];
    if (WinnerWind > 6) {
        const PerformanceCurveType curve = PerformanceCurveSpline(Line);
        const double speed = PerformanceCurveSpeed(curve, PerformanceCurveSegment(WinnerWind), WinnerWind);
        allowance = CheckedDivide(1.0, speed, QStringLiteral("ORCint allowance at the winner's wind"));
    }
    return CheckedSingle(double(YachtRate) + WinnerRate - allowance, QStringLiteral("ORCint winner's-wind factor"));
}

void CheckORCintHandicapLine(const IMSHandicapLineType& Line, const QString& yacht)
{
    for (const float value : Line)
        if (!(std::fabs(value) >= 10))
            throw ERaceCalculationError(QStringLiteral("[E:686] Bad ORCint certificate data of yacht ") + Quoted(yacht));
}

IMSHandicapLineType ORCintTimeOnTimeFactors(const IMSHandicapLineType& Line)
{
    IMSHandicapLineType factors{};
    for (int k = 0; k < HandicapColumns; ++k)
        factors[std::size_t(k)] = CheckedSingle(
            CheckedDivide(600.0, Line[std::size_t(k)], QStringLiteral("ORCint time-on-time factor")),
            QStringLiteral("ORCint time-on-time factor"));
    return factors;
}

namespace {

float SecondsPerMileOf(std::int32_t elapsed, float courseLength)
{
    // The evaluation refuses such courses with its own numbered errors first; this keeps a caller that
    // did not from dividing by them.
    if (!(courseLength > 0))
        throw EInternalCalculationError(QStringLiteral("ORCint course length %1 is not above 0").arg(courseLength));
    return CheckedSingle(double(elapsed) / courseLength, QStringLiteral("ORCint seconds per mile"));
}

} // namespace

std::int32_t ORCintCorrectedTime(const IMSHandicapLineType& YachtLine, const PerformanceCurveType& ScratchCurve,
                                 const QString& Method, std::int32_t elapsed, float courseLength, int WindSetting,
                                 float& impwind, const QString& yacht)
{
    const QString what = QStringLiteral("ORCint corrected time");
    if (Method == ORCintMethod::TimeOnTime) {
        const float f = ORCintCorrectionFactor(YachtLine, ScratchCurve, Method, 0, WindSetting, impwind, yacht);
        return RoundHalvesUp(double(f) * elapsed, what);
    }
    // The curve is read at the yacht's speed, which a zero time does not have.
    if (Method == ORCintMethod::PerformanceCurve && elapsed <= 0)
        throw ERaceCalculationError(QStringLiteral("[E:662-1] Elapsed time is zero")
                                    + (yacht.isEmpty() ? QString() : QStringLiteral(" for yacht ") + Quoted(yacht))
                                    + QStringLiteral(": the performance curve needs a sailed time."));
    const float secondsPerMile = SecondsPerMileOf(elapsed, courseLength);
    const float f = ORCintCorrectionFactor(YachtLine, ScratchCurve, Method, secondsPerMile, WindSetting, impwind, yacht);
    return RoundHalvesUp(double(courseLength) * f, what);
}

std::int32_t ORCintWindOfWinnerCorrectedTime(const IMSHandicapLineType& YachtLine, std::int32_t elapsed,
                                             float courseLength, float maxTAFreal, float maxwindspeed)
{
    const float f = WindOfWinnerFactor(YachtLine, SecondsPerMileOf(elapsed, courseLength), maxTAFreal, maxwindspeed);
    return RoundHalvesUp(double(courseLength) * f, QStringLiteral("ORCint winner's-wind corrected time"));
}

void ORCintRaceCorrectedTimes(QList<ORCintRaceYacht>& yachts, const PerformanceCurveType& ScratchCurve,
                              const QString& Method, int WindSetting, bool windOfWinner, float& maxwindspeed,
                              float& maxTAFreal)
{
    const bool timeOnDistance = Method != ORCintMethod::TimeOnTime;
    for (ORCintRaceYacht& y : yachts) {
        if (!y.timed)
            continue;
        y.berZeit = ORCintCorrectedTime(y.line, ScratchCurve, Method, y.elapsed, y.courseLength, WindSetting,
                                        y.impwind, y.yacht);
        if (timeOnDistance && y.impwind > maxwindspeed) {
            maxwindspeed = y.impwind;
            maxTAFreal = SecondsPerMileOf(y.elapsed, y.courseLength);
        }
    }
    if (!windOfWinner || !timeOnDistance)
        return;
    for (ORCintRaceYacht& y : yachts)
        if (y.winnerPass)
            y.berZeit = ORCintWindOfWinnerCorrectedTime(y.line, y.elapsed, y.courseLength, maxTAFreal, maxwindspeed);
}

float LagrangeInterpolation(int Count, const PolarArray& Xs, const PolarArray& Ys, float X)
{
    if (Count < 1 || Count > MaxPolarPoints)
        InterpolationFailed();
    for (int j = 0; j + 1 < Count; ++j)
        if (!(Xs[std::size_t(j)] < Xs[std::size_t(j + 1)]))
            InterpolationFailed();

    // Inner points only (1-based 2 .. Count - 1), so a neighbour exists on the left.
    int found = -1;
    for (int i = 1; i + 1 < Count; ++i) {
        const float xi = Xs[std::size_t(i)];
        if (X == xi)
            return Ys[std::size_t(i)];
        if (xi < X && X < Xs[std::size_t(i + 1)])
            found = i;
    }
    // The cubic needs the point two to the right as well.
    if (found < 0 || found + 2 >= Count)
        InterpolationFailed();

    double sum = 0;
    for (int j = found - 1; j <= found + 2; ++j) {
        double term = Ys[std::size_t(j)];
        for (int m = found - 1; m <= found + 2; ++m)
            if (m != j)
                term *= (double(X) - Xs[std::size_t(m)]) / (double(Xs[std::size_t(j)]) - Xs[std::size_t(m)]);
        sum += term;
    }
    return CheckedSingle(sum, QStringLiteral("ORCint polar interpolation"));
}
