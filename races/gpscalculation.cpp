/*
 * Works out distances, courses and destination points on a sphere, and converts positions, angles
 * and lengths to and from text. Degrees become normalised radians and then unit vectors, whose dot
 * product gives the distance; the course comes separately from the differences of the coordinates.
 * The destination search proposes points and measures each with those same distance and course
 * functions. Parsers report failure by a nonzero code, while the position formatters throw.
 * Nothing is kept between calls.
 */
#include "races/gpscalculation.h"

#include "core/numberparsers.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr QChar kDegree = QChar(0x00B0);

// `degrees` as thousandths of a minute, rounded half to even (the default rounding mode). A value that is
// no number or rounds to `limit` degrees or more would not fit the digits of its text: a range error.
qint64 ThousandthsOfMinute(double degrees, double limit)
{
    if (std::isfinite(degrees) && std::fabs(degrees) < limit) {
        const qint64 n = qint64(std::nearbyint(std::fabs(degrees) * 60.0 * 1000.0));
        // Tested again after rounding: 99.9999999 degrees is below a limit of 100 but rounds to
        // 6000000 thousandths, which would need a third digit for the degrees.
        if (n < qint64(limit * 60000.0))
            return n;
    }
    throw EGPSRangeError(degrees);
}

QChar Digit(qint64 value)
{
    return QChar(u'0' + int(value));
}

// The digits of `text` at the 1-based positions, or -1 when one is no digit.
int Digits(const QString& text, std::initializer_list<int> positions, int* values)
{
    int k = 0;
    for (const int p : positions) {
        values[k] = DigitValue(text.at(p - 1));
        if (values[k] < 0)
            return -1;
        ++k;
    }
    return 0;
}

// The letter of a position text upper-cased, when it is one of a to z.
QChar Hemisphere(QChar c)
{
    return (c >= u'a' && c <= u'z') ? c.toUpper() : c;
}

} // namespace

double ArcCosBisect(double x)
{
    // Rounding can push the dot product of two unit vectors slightly past 1 or -1. Both ends are
    // answered here, as below -1 the loop would step forward for ever.
    if (x >= 1)
        return 0;
    if (x <= -1)
        return kPi;
    // The cosine falls over 0..pi, so a step is taken only while the cosine stays above `x` and is
    // halved otherwise. For x = 0.5 the angle goes to pi/4, refuses pi/2 and 3pi/8, then takes
    // 5pi/16, closing in on pi/3 from below.
    double angle = 0;
    double step = kPi / 4;
    for (;;) {
        if (std::cos(angle + step) <= x) {
            step /= 2;
            if (step < 1e-10)
                break;
        } else {
            angle += step;
        }
    }
    return angle;
}

void NormalizeSphericalCoords(double& colatitude, double& longitude)
{
    // A huge angle is first brought near its range, so the steps of 2pi below stay few.
    const auto near = [](double& angle) {
        if (std::fabs(angle) > 1000)
            angle = std::fmod(angle, kTwoPi);
    };
    near(colatitude);
    near(longitude);
    while (colatitude > kTwoPi)
        colatitude -= kTwoPi;
    while (colatitude < 0)
        colatitude += kTwoPi;
    // -0.1 has become 2pi - 0.1 above and now turns into 0.1, the same place counted down the
    // opposite meridian, hence the half turn of longitude.
    if (colatitude > kPi) {
        // across the pole
        colatitude = kTwoPi - colatitude;
        longitude -= kPi;
    }
    while (longitude > kPi)
        longitude -= kTwoPi;
    while (longitude < -kPi)
        longitude += kTwoPi;
}

TSphericalCoords GeoToSpherical(const TGeoPosition& position)
{
    TSphericalCoords s;
    s.colatitude = kPi / 2 - position.latitude / 360 * kTwoPi;
    s.longitude = position.longitude / 360 * kTwoPi;
    NormalizeSphericalCoords(s.colatitude, s.longitude);
    return s;
}

TGeoPosition SphericalToGeo(double colatitude, double longitude)
{
    return {(kPi / 2 - colatitude) * 360 / kTwoPi, longitude * 360 / kTwoPi};
}

TUnitVector SphericalToVector(double colatitude, double longitude)
{
    return {std::sin(colatitude) * std::cos(longitude), std::sin(colatitude) * std::sin(longitude),
            std::cos(colatitude)};
}

TSphericalCoords VectorToSpherical(const TUnitVector& v)
{
    TSphericalCoords s;
    if (v.x != 0)
        s.longitude = std::atan(v.y / v.x);
    else
        s.longitude = v.y > 0 ? kPi / 2 : -kPi / 2;
    if (v.z != 0)
        s.colatitude = std::atan(std::sqrt(v.x * v.x + v.y * v.y) / v.z);
    else
        s.colatitude = kPi / 2;
    if (s.colatitude < 0)
        s.colatitude += kPi;
    return s;
}

double DotProduct(const TUnitVector& a, const TUnitVector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

double AngularDistance(double colatitude1, double longitude1, double colatitude2, double longitude2)
{
    return std::fabs(ArcCosBisect(
        DotProduct(SphericalToVector(colatitude1, longitude1), SphericalToVector(colatitude2, longitude2))));
}

int CourseAngle(double colatitude1, double longitude1, double colatitude2, double longitude2, double& course)
{
    // The difference of longitude the short way round, so a leg across 180 degrees keeps its course.
    const double longitudeDifference = std::remainder(longitude2 - longitude1, kTwoPi);
    // Meridians draw together towards the poles with the sine of the colatitude; the mean
    // colatitude stands for the whole leg.
    const double e = std::sin((colatitude1 + colatitude2) / 2) * longitudeDifference; // departure
    const double d = colatitude1 - colatitude2; // positive when the second point lies further north
    if (std::fabs(e) < 1e-10 && std::fabs(d) < 1e-10)
        return -1;
    double c = 0;
    if (std::fabs(d) <= 1e-8)
        c = e >= 0 ? kPi / 2 : -kPi / 2;
    else if (d > 0)
        c = std::atan(e / d);
    else
        c = e >= 0 ? std::atan(e / d) + kPi : std::atan(e / d) - kPi;
    // Westward courses are still negative here. With e = -1 and d = -1 the arc tangent is pi/4,
    // less pi gives -3pi/4, and the added turn makes 5pi/4, south-west.
    while (c < 0)
        c += kTwoPi;
    course = c;
    return 0;
}

int DistanceAndCourse(const TGeoPosition& from, const TGeoPosition& to, double& distance, double& course)
{
    const TSphericalCoords a = GeoToSpherical(from);
    const TSphericalCoords b = GeoToSpherical(to);
    double angle = 0;
    // Coinciding points have no course; here that is a valid answer and not a failure, so both
    // paths return 0.
    if (CourseAngle(a.colatitude, a.longitude, b.colatitude, b.longitude, angle) != 0) {
        distance = 0;
        course = 0;
        return 0;
    }
    distance = AngularDistance(a.colatitude, a.longitude, b.colatitude, b.longitude) * kSeemeilenProRadiant;
    course = angle * 180 / kPi;
    return 0;
}

int DestinationPoint(const TGeoPosition& start, double course, double distance, TGeoPosition& end)
{
    // Has to come first: a course or distance that is not finite would reach ArcCosBisect as a
    // NaN, and its loop would never end.
    if (!std::isfinite(course) || !std::isfinite(distance))
        return -1;
    const TSphericalCoords s0 = GeoToSpherical(start);
    const double a = distance / kSeemeilenProRadiant;
    // The direction in a frame whose pole is the start point.
    double r = kPi - course;
    // Leaving the start on the great circle at `course` generally ends at a point whose
    // mid-latitude course differs, so `r` is varied until the two agree. `best` starts above the
    // largest possible error, pi, so the first round is accepted.
    double step = kPi / 4;
    double best = 10 * kPi;
    TSphericalCoords p;
    for (int round = 0;; ++round) {
        if (round >= kDestinationPointMaxRounds)
            return -1;
        const TUnitVector v{std::cos(s0.colatitude) * std::sin(a) * std::cos(r) + std::sin(s0.colatitude) * std::cos(a),
                            std::sin(a) * std::sin(r),
                            -std::sin(s0.colatitude) * std::sin(a) * std::cos(r) + std::cos(s0.colatitude) * std::cos(a)};
        p = VectorToSpherical(v);
        p.longitude += s0.longitude;
        NormalizeSphericalCoords(p.colatitude, p.longitude);
        double found = 0;
        // Confirms that the point lies at the wanted distance, to 1e-4 radians or about 0.34
        // nautical miles. A point that VectorToSpherical put on the wrong meridian normally fails
        // here.
        if (!(std::fabs(AngularDistance(s0.colatitude, s0.longitude, p.colatitude, p.longitude) - a) <= 1e-4)
            || CourseAngle(s0.colatitude, s0.longitude, p.colatitude, p.longitude, found) != 0)
            return -1;
        // Courses on either side of north are close together: 6.2 against 0.1 differs by 6.1,
        // which folds to about 0.18.
        double err = std::fabs(found - course);
        while (err >= kTwoPi)
            err -= kTwoPi;
        if (err >= kPi)
            err = kTwoPi - err;
        if (best >= err) {
            best = err;
        } else {
            // gone too far: back, and search the other way with a quarter of the step
            r -= step;
            // The steps run pi/4, -pi/16, pi/64 and so on. `best` is kept, so a new direction must
            // be at least as good as the best so far.
            step = -step / 4;
        }
        r += step;
        // `r` has already moved on, but `p` is still the point just measured, and that one is
        // returned.
        if (err < 1e-6)
            break;
    }
    end = SphericalToGeo(p.colatitude, p.longitude);
    return 0;
}

int DigitValue(QChar c)
{
    return (c >= u'0' && c <= u'9') ? c.unicode() - u'0' : -1;
}

int ParseLatitude(const QString& text, double& latitude)
{
    if (text.size() != 12)
        return -1;
    const QChar h = Hemisphere(text.at(0));
    if ((h != u'N' && h != u'S') || text.at(1) != u' ' || text.at(4) != kDegree || text.at(7) != u'.'
        || text.at(11) != u'\'')
        return -1;
    int d[7];
    if (Digits(text, {3, 4, 6, 7, 9, 10, 11}, d) != 0)
        return -1;
    // "S 54°30.300'" gives 54 + 30/60 + 0.3/60 = 54.505, and the letter then makes it -54.505.
    const double value = 10 * d[0] + d[1] + (10 * d[2] + d[3]) / 60.0 + (0.1 * d[4] + 0.01 * d[5] + 0.001 * d[6]) / 60.0;
    latitude = h == u'S' ? -value : value;
    return 0;
}

int ParseLongitude(const QString& text, double& longitude)
{
    if (text.size() != 13)
        return -1;
    const QChar h = Hemisphere(text.at(0));
    if ((h != u'E' && h != u'W') || text.at(1) != u' ' || text.at(5) != kDegree || text.at(8) != u'.'
        || text.at(12) != u'\'')
        return -1;
    int d[8];
    if (Digits(text, {3, 4, 5, 7, 8, 10, 11, 12}, d) != 0)
        return -1;
    const double value = 100 * d[0] + 10 * d[1] + d[2] + (10 * d[3] + d[4]) / 60.0
                         + (0.1 * d[5] + 0.01 * d[6] + 0.001 * d[7]) / 60.0;
    longitude = h == u'W' ? -value : value;
    return 0;
}

QString FormatLatitude(double latitude)
{
    const qint64 n = ThousandthsOfMinute(latitude, 100);
    QString text = QStringLiteral("N dd°mm.mmm'");
    if (latitude < 0)
        text[0] = u'S';
    // All digits come from one rounded number, so a carry reaches the degrees and the minutes
    // never show 60. For 54.505, n is 3270300: 54 whole degrees and a rest of 30300, shown as
    // 30.300.
    text[2] = Digit(n / 600000);
    text[3] = Digit((n / 60000) % 10);
    const qint64 m = n % 60000;
    text[5] = Digit((m / 1000) / 10);
    text[6] = Digit((m / 1000) % 10);
    text[8] = Digit((m % 1000) / 100);
    text[9] = Digit((m % 100) / 10);
    text[10] = Digit(m % 10);
    return text;
}

QString FormatLongitude(double longitude)
{
    const qint64 n = ThousandthsOfMinute(longitude, 1000);
    QString text = QStringLiteral("E ddd°mm.mmm'");
    if (longitude < 0)
        text[0] = u'W';
    text[2] = Digit(n / 6000000);
    text[3] = Digit(((n / 60000) % 100) / 10);
    text[4] = Digit((n / 60000) % 10);
    const qint64 m = n % 60000;
    text[6] = Digit((m / 1000) / 10);
    text[7] = Digit((m / 1000) % 10);
    text[9] = Digit((m % 1000) / 100);
    text[10] = Digit((m % 100) / 10);
    text[11] = Digit(m % 10);
    return text;
}

int ParseAngle(const QString& text, double& radians)
{
    double value = 0;
    const int code = TextToDouble(text, value);
    if (code != 0)
        return code;
    if (!std::isfinite(value))
        return 1;
    // Into 0..360 with 360 itself kept, as repeated adding or subtracting of 360 would bring it.
    if (value < 0) {
        value = std::fmod(value, 360.0) + 360.0;
        // -360 leaves a remainder of 0 and arrives here as 360; it ends as 0, whereas 720 below
        // ends as 360.
        if (value >= 360.0)
            value -= 360.0;
    } else if (value > 360.0) {
        value = std::fmod(value, 360.0);
        if (value == 0)
            value = 360.0;
    }
    radians = value * kPi / 180;
    return 0;
}

int ParseNonNegative(const QString& text, double& value)
{
    double v = 0;
    const int code = TextToDouble(text, v);
    if (code != 0)
        return code;
    if (!std::isfinite(v))
        return 1;
    // Stored before the sign is tested, so with -1 the caller also gets the negative number; an
    // infinite number leaves `value` alone.
    value = v;
    return v < 0 ? -1 : 0;
}

QString FormatWinkel(double value)
{
    return QString::asprintf("%3.0f", value);
}

QString FormatLaenge(double value)
{
    // The decimals alone fill the minimum width, so nothing is padded: 2.5 gives "2.500".
    return QString::asprintf("%3.3f", value);
}
