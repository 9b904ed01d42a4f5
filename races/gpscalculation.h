#pragma once
// Positions on the earth taken as a sphere on which one nautical mile is one minute of arc: distance and
// course between two positions, the position reached from a start on a course after a distance, and the
// texts in which the course windows show and read latitudes, longitudes, courses and lengths. Courses
// are clockwise from north. No state.
//
// The arc cosine is found by bisection and the courses are mid-latitude courses; the tolerances of the
// destination-point search are tuned to both, so neither is replaced by the library's functions.

#include "core/errors.h"

#include <QChar>
#include <QString>

// Nautical miles per radian (minutes of arc per radian): the only earth constant.
inline constexpr double kSeemeilenProRadiant = 3437.74677;

// Decimal degrees, north and east positive.
struct TGeoPosition {
    double latitude = 0;
    double longitude = 0;
};

// Colatitude 0..pi (0 at the north pole) and longitude -pi..pi, radians.
struct TSphericalCoords {
    double colatitude = 0;
    double longitude = 0;
};

struct TUnitVector {
    double x = 0;
    double y = 0;
    double z = 0;
};

// The angle in 0..pi whose cosine is `x` (never above the true arc cosine, within 1e-10).
double ArcCosBisect(double x);
void NormalizeSphericalCoords(double& colatitude, double& longitude);
TSphericalCoords GeoToSpherical(const TGeoPosition& position);
TGeoPosition SphericalToGeo(double colatitude, double longitude);
TUnitVector SphericalToVector(double colatitude, double longitude);
// No quadrant correction: right only for vectors within 90 degrees of longitude of the frame's zero
// meridian, which is how the destination-point search uses it.
TSphericalCoords VectorToSpherical(const TUnitVector& v);
double DotProduct(const TUnitVector& a, const TUnitVector& b);
// Radians between the two points.
double AngularDistance(double colatitude1, double longitude1, double colatitude2, double longitude2);
// The mid-latitude course from the first point to the second, radians 0..2pi; 0, or -1 when the points
// coincide (the course is then left alone).
int CourseAngle(double colatitude1, double longitude1, double colatitude2, double longitude2, double& course);
// The position whose course from `start` is `course` (radians) at the great-circle distance `distance`
// (nautical miles); 0, or -1 when the search fails (a distance of 0 among others): `end` is then left alone.
int DestinationPoint(const TGeoPosition& start, double course, double distance, TGeoPosition& end);
// Rounds the destination-point search may take before it counts as failed.
inline constexpr int kDestinationPointMaxRounds = 10000;
// Nautical miles and degrees from the first position to the second; both 0 for coinciding points.
int DistanceAndCourse(const TGeoPosition& from, const TGeoPosition& to, double& distance, double& course);

// The digit's value 0..9, or -1 for any other character.
int DigitValue(QChar c);
// "N dd°mm.mmm'" (or "S"; the letter may be lower case): 0, or -1 when the text is not a latitude.
// Degrees and minutes are not range-checked.
int ParseLatitude(const QString& text, double& latitude);
// A position too far from 0 for its text. The callers pass normalised positions, so it comes only from a
// value that was never one (a damaged file).
class EGPSRangeError : public EZrgError {
public:
    explicit EGPSRangeError(double degrees)
        : EZrgError(QStringLiteral("Bereichsfehler: %1 Grad lassen sich nicht als Position darstellen").arg(degrees)) {}
};

// "N dd°mm.mmm'", rounded to thousandths of a minute; EGPSRangeError for |latitude| >= 100 or no number.
QString FormatLatitude(double latitude);
// "E ddd°mm.mmm'" (or "W"): 0, or -1.
int ParseLongitude(const QString& text, double& longitude);
// "E ddd°mm.mmm'"; EGPSRangeError for |longitude| >= 1000 or no number.
QString FormatLongitude(double longitude);
// Degrees brought into 0..360 (360 itself stays), given in radians: 0, or the number parser's error code.
int ParseAngle(const QString& text, double& radians);
// 0, -1 for a negative number, or the number parser's error code.
int ParseNonNegative(const QString& text, double& value);
// With a decimal point whatever the locale, right-aligned in at least 3 characters: a course in whole
// degrees and a length in nautical miles with 3 decimals.
QString FormatWinkel(double value);
QString FormatLaenge(double value);
