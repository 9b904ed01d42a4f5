/*
 * Does the engine's checked rounding and division and words its arithmetic failures. Both rounding
 * functions end in the header's CheckedInt32, which comes back here through ArithmeticFailure when
 * a value does not fit. Every failure is thrown by FailArithmetic without a place, so that
 * AtCalculationPlace can still add one.
 */
#include "scoring/calculationarithmetic.h"

#include "scoring/racecalculationerror.h"

#include <QStringList>
#include <cmath>
#include <limits>

namespace {

[[noreturn]] void FailArithmetic(const QString& what, const QString& problem)
{
    throw EInternalCalculationError(what + u' ' + problem);
}

} // namespace

std::int32_t RoundHalfEven(double value, const QString& what)
{
    if (!std::isfinite(value))
        FailArithmetic(what, QStringLiteral("is not a number"));
    // Range first, so the conversions below are defined.
    if (value < double(std::numeric_limits<std::int32_t>::min()) - 0.5
        || value > double(std::numeric_limits<std::int32_t>::max()) + 0.5)
        FailArithmetic(what, QStringLiteral("out of range: %1").arg(value, 0, 'g', 10));
    const double lower = std::floor(value);
    // 2.5 gives lower 2, which is even and stays; 3.5 goes from 3 to 4, and -2.5 from -3 to -2.
    const double fraction = value - lower;
    double rounded = lower;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(lower, 2.0) != 0.0))
        rounded = lower + 1.0;
    // 2147483647.5 passes the range test above but rounds to 2147483648, which is refused here.
    return CheckedInt32(std::int64_t(rounded), what);
}

std::int32_t RoundHalvesUp(double value, const QString& what)
{
    // 2.5 becomes 3 and -2.5 becomes -2, as both are moved upwards off the exact half.
    return RoundHalfEven(value + 0.0000001, what);
}

double CheckedDivide(double a, double b, const QString& what)
{
    if (b == 0.0)
        FailArithmetic(what, QStringLiteral("divides by zero"));
    return CheckedFinite(a / b, what);
}

namespace ArithmeticFailure {

void IntegerOutOfRange(std::int64_t value, const QString& what)
{
    FailArithmetic(what, QStringLiteral("out of range: %1").arg(value));
}

void NotANumber(const QString& what)
{
    FailArithmetic(what, QStringLiteral("is not a number"));
}

void NotSingle(double value, const QString& what)
{
    // CheckedSingle sends no number, infinity and too large values alike, so they are told apart
    // here.
    if (!std::isfinite(value))
        NotANumber(what);
    FailArithmetic(what, QStringLiteral("out of range: %1").arg(value, 0, 'g', 10));
}

} // namespace ArithmeticFailure

QString CalculationPlace(const QString& groupID, int race, const QString& yacht)
{
    QStringList parts;
    if (!groupID.isEmpty())
        parts << QStringLiteral("group ") + groupID;
    if (race > 0)
        parts << QStringLiteral("race ") + QString::number(race);
    if (!yacht.isEmpty())
        parts << QStringLiteral("yacht ") + yacht;
    return parts.join(QStringLiteral(", "));
}
