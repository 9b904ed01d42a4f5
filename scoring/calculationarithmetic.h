#pragma once
// The engine's arithmetic with its checks. Rounding is to the nearest integer with exact halves to the
// even neighbour; where halves are to go up the engine adds 0.0000001 first. Every rounded value must fit
// 32 bits. All of it is computed in double: single precision would round 3.25 to 3.2.
// A value that is no number, infinite or out of range throws EInternalCalculationError naming `what`.

#include "scoring/racecalculationerror.h"

#include <QString>
#include <cmath>
#include <cstdint>
#include <limits>

// The nearest integer, exact halves to the even neighbour.
std::int32_t RoundHalfEven(double value, const QString& what);
// value + 0.0000001, rounded: exact halves of positive values go up.
std::int32_t RoundHalvesUp(double value, const QString& what);

// The failures of the checks below, kept out of line: the checks run for every row of every race.
namespace ArithmeticFailure {
[[noreturn]] void IntegerOutOfRange(std::int64_t value, const QString& what);
[[noreturn]] void NotANumber(const QString& what);
[[noreturn]] void NotSingle(double value, const QString& what);
} // namespace ArithmeticFailure

inline std::int32_t CheckedInt32(std::int64_t value, const QString& what)
{
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        ArithmeticFailure::IntegerOutOfRange(value, what);
    return std::int32_t(value);
}

inline std::int32_t CheckedAdd(std::int32_t a, std::int32_t b, const QString& what)
{
    return CheckedInt32(std::int64_t(a) + b, what);
}
inline std::int32_t CheckedSubtract(std::int32_t a, std::int32_t b, const QString& what)
{
    return CheckedInt32(std::int64_t(a) - b, what);
}
inline std::int32_t CheckedMultiply(std::int32_t a, std::int32_t b, const QString& what)
{
    return CheckedInt32(std::int64_t(a) * b, what);
}
// a / b for a divisor that is not 0 and a finite result.
double CheckedDivide(double a, double b, const QString& what);
// The value itself when it is a finite number.
inline double CheckedFinite(double value, const QString& what)
{
    if (!std::isfinite(value))
        ArithmeticFailure::NotANumber(what);
    return value;
}
// A finite double that fits single precision, as a float.
inline float CheckedSingle(double value, const QString& what)
{
    if (!(std::fabs(value) <= double(std::numeric_limits<float>::max()))) // also false for no number
        ArithmeticFailure::NotSingle(value, what);
    return float(value);
}

// "group G 1, race 3, yacht AUT   1234": the place of a failure, leaving out the parts not given.
QString CalculationPlace(const QString& groupID, int race, const QString& yacht);
// Runs `body`; an internal calculation error that does not say yet where it happened is raised again
// naming `place()` (made only then: a yacht's label costs a look-up). A template, as it runs for every
// row of every race: a std::function would allocate its captures each time.
template <typename Place, typename Body>
void AtCalculationPlace(const Place& place, const Body& body)
{
    try {
        body();
    } catch (const EInternalCalculationError& e) {
        if (!e.where().isEmpty())
            throw;
        throw EInternalCalculationError(e.whatFailed(), place());
    }
}
