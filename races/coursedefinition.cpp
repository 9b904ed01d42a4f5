/*
 * Works on the cell texts of a course: each operation parses a text, calculates and writes a
 * formatted text back. The parse functions return 0 for success. The two chain calculations stop
 * at the first unreadable row, while turning and scaling skip unreadable cells and go on.
 */
#include "races/coursedefinition.h"

#include "races/gpscalculation.h"

#include <cmath>
#include <numbers>

namespace {

bool ReadMark(const TCourseMark& mark, TGeoPosition& position)
{
    return ParseLatitude(mark.breite, position.latitude) == 0 && ParseLongitude(mark.laenge, position.longitude) == 0;
}

void RotateDirection(QString& cell, int angle)
{
    double radians = 0;
    if (ParseAngle(cell, radians) != 0)
        return;
    // fmod keeps the sign of its first operand, hence the correction below: 350 + 20 gives 10, and
    // 10 - 20 gives -10, then 350. A result of 359.7 would be written as 360 and becomes 0.
    double degrees = std::fmod(radians * 180 / std::numbers::pi + angle, 360.0);
    if (degrees < 0)
        degrees += 360.0;
    // Rounding to whole degrees may give 360 again.
    if (std::nearbyint(degrees) >= 360.0)
        degrees = 0;
    cell = FormatWinkel(degrees);
}

} // namespace

void TCourseDefinition::SetLegCount(int n)
{
    n = qMax(0, n);
    legs.resize(n);
    marks.resize(n + 1);
}

int CalculateGps(TCourseDefinition& course)
{
    int written = 0;
    for (int i = 0; i < course.legCount(); ++i) {
        // From the second leg on, this mark is the text written in the previous round, so the
        // rounding of the formatted position carries along the chain.
        TGeoPosition from;
        double length = 0;
        double angle = 0;
        if (!ReadMark(course.marks[i], from) || ParseNonNegative(course.legs[i].laenge, length) != 0
            || ParseAngle(course.legs[i].kurs, angle) != 0)
            break;
        TGeoPosition to;
        if (DestinationPoint(from, angle, length, to) != 0)
            break;
        try {
            // Both texts are made before the assignment, so a range error leaves mark i+1 as it
            // was.
            course.marks[i + 1] = {FormatLatitude(to.latitude), FormatLongitude(to.longitude)};
        } catch (const EGPSRangeError&) {
            break;
        }
        ++written;
    }
    return written;
}

int CalculateLegs(TCourseDefinition& course)
{
    int written = 0;
    for (int i = 0; i < course.legCount(); ++i) {
        TGeoPosition from, to;
        if (!ReadMark(course.marks[i], from) || !ReadMark(course.marks[i + 1], to))
            break;
        double distance = 0, angle = 0;
        DistanceAndCourse(from, to, distance, angle);
        course.legs[i].laenge = FormatLaenge(distance);
        course.legs[i].kurs = FormatWinkel(angle);
        ++written;
    }
    return written;
}

void RotateCourse(TCourseDefinition& course, int angle, bool allDirections)
{
    for (TCourseLeg& leg : course.legs) {
        RotateDirection(leg.kurs, angle);
        if (allDirections) {
            RotateDirection(leg.winddir, angle);
            RotateDirection(leg.stromdir, angle);
        }
    }
}

bool ScaleCourse(TCourseDefinition& course, double factor)
{
    // Written as a negated range test so that NaN, which fails every comparison, is refused too.
    if (!(factor >= kMinScaleFactor && factor <= kMaxScaleFactor))
        return false;
    for (TCourseLeg& leg : course.legs) {
        double length = 0;
        if (ParseNonNegative(leg.laenge, length) == 0)
            leg.laenge = FormatLaenge(length * factor);
    }
    return true;
}

QString TotalCourseLength(const TCourseDefinition& course)
{
    double sum = 0;
    for (const TCourseLeg& leg : course.legs) {
        double length = 0;
        // One unreadable length empties the total, so a partial sum is never shown as the whole
        // course.
        if (ParseNonNegative(leg.laenge, length) != 0)
            return QString();
        sum += length;
    }
    return FormatLaenge(sum);
}
