/*
 * Gives an entry's ORCint handicap line, one value for each certificate column. For the fixed
 * course types the line is read straight from the certificate. For the variable course each column
 * becomes a polar, the polar gives a boat speed for each sailed leg, and the summed leg times over
 * the summed length give the allowance. The certificates of the variable course are kept per
 * thread and dropped when the race file's revision changes. Marks and legs have to pass CheckMarks
 * before the leg list is indexed.
 */
#include "scoring/constructedcourse.h"

#include "core/numberparsers.h"
#include "core/racefile.h"
#include "scoring/calculationarithmetic.h"
#include "scoring/enginemessages.h"
#include "scoring/racecalculationerror.h"

#include <QStringView>
#include <cmath>
#include <functional>
#include <numbers>
#include <string_view>
#include <unordered_map>

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;
// Currents up to this speed (knots) are taken as none.
constexpr double kNoCurrent = 0.0001;
// A course length must exceed this to be divided by (nautical miles).
constexpr double kNoLength = 0.0000001;

QString YachtOf(TData_RaceFile& rf, const QString& ID)
{
    return rf.Getkey(ID, QStringLiteral("Nat+Segelnr"), 0, 0);
}

QString QuotedYachtName(const YachtName& yacht)
{
    return Quoted(yacht.Text());
}

[[noreturn]] void BoatSpeedFailure(const char* code, bool withCurrent, int leg, const YachtName& yacht)
{
    throw ERaceCalculationError(QString::fromLatin1(code)
                                + QStringLiteral(" Could not calculate constructed-course boatspeed for leg ")
                                + QString::number(leg) + QStringLiteral(" using ")
                                + (withCurrent ? QStringLiteral("current and ") : QString())
                                + QStringLiteral("the ORCint certificate of yacht ") + QuotedYachtName(yacht));
}

[[noreturn]] void NegativeLeg(float length, int leg, const YachtName& yacht)
{
    throw ERaceCalculationError(QStringLiteral("[E:592-1] Invalid ORCint leg length ") + Quoted(QString::number(length))
                                + QStringLiteral(" of leg ") + QString::number(leg) + QStringLiteral(" at yacht ")
                                + QuotedYachtName(yacht));
}

// Guards the leg loops, which index LegList without a test of their own. MarksToGo runs from 0 to
// Legs - 1, so at least one leg is sailed and a course of 0 legs fails: with 4 legs and 1 mark to
// go, legs 1 to 3 count. A list longer than Legs is accepted and its rest ignored.
void CheckMarks(int Legs, int MarksToGo, const QList<IMSvblspeztype>& LegList, const YachtName& yacht)
{
    if (MarksToGo < 0 || MarksToGo >= Legs)
        throw ERaceCalculationError(QStringLiteral("[E:592] Mark ") + QString::number(MarksToGo)
                                    + QStringLiteral(" is not possible for ") + QString::number(Legs)
                                    + QStringLiteral(" legs at yacht ") + QuotedYachtName(yacht));
    if (LegList.size() < Legs)
        throw EInternalCalculationError(
            QStringLiteral("ORCint course of %1 legs given %2 legs").arg(Legs).arg(LegList.size()));
}

// The message of a certificate value that cannot be used, with the code of its key.
[[noreturn]] void CertificateFailure(const QString& code, bool angle, const QString& CourseType, const QString& yacht)
{
    throw ERaceCalculationError(code + (angle ? QStringLiteral(" No valid angles for ") : QStringLiteral(" No valid handicaps for "))
                                + CourseType + QStringLiteral(" calculation of yacht ") + Quoted(yacht));
}

// Holds a reference and two pointers, no copies, so the texts they name must live as long as the
// static table built from it.
struct FixedCourseKey {
    const QString& type;
    const char16_t* key;
    const char* code;
};

} // namespace

bool IsORCintConstructedCourse(const QString& CourseType)
{
    return CourseType == ORCintCourse::CircularRandom || CourseType == ORCintCourse::WindwardLeeward
           || CourseType == ORCintCourse::OceanCourse || CourseType == ORCintCourse::VariableCourse;
}

// Extends the certificate's points by two at the beat and two at the run, so that the
// interpolation has support at both ends. The speed at an added angle is the one whose part
// straight to windward or leeward is the given VMG, hence the division by the cosine. Certificate
// points that the added ones overtake are left out.
void AddBeatAndRunPoints(int Count, const float* Speeds, const float* Angles, int& NewCount, PolarArray& NewAngles,
                         PolarArray& NewSpeeds, float GybeAngle, float RunVMG, float BeatAngle, float BeatVMG)
{
    // Two points are the least, since Angles[1] is read and the last two points are compared
    // below. The upper limit bounds the fixed-size target arrays: at most Count + 4 points are
    // written.
    if (Count < 2 || Count > CertificatePolarAngles)
        throw EInternalCalculationError(QStringLiteral("ORCint polar of %1 points").arg(Count));
    const double B = BeatAngle, G = GybeAngle;
    int n = 0;
    const auto add = [&](double angle, double speed) {
        NewAngles[std::size_t(n)] = float(angle);
        NewSpeeds[std::size_t(n)] = float(speed);
        ++n;
    };

    add(B - 2, BeatVMG / std::cos((B - 2) * kDegree));
    add(B, BeatVMG / std::cos(B * kDegree));
    // Drops certificate angles at or below the beat angle, which would repeat or fall behind the
    // points just added. With first angles of 52 and 60, a beat angle of 55 drops 52 and the
    // points begin 53, 55, 60; one of 40 keeps both.
    int firstKept = 0;
    if (B >= Angles[1])
        firstKept = 2;
    else if (B >= Angles[0])
        firstKept = 1;
    for (int j = firstKept; j < Count; ++j)
        add(Angles[j], Speeds[j]);

    // The same at the other end: with last angles of 135 and 150, a gybe angle of 140 takes the
    // place of 150, and one of 130 the place of both. An equal angle is replaced too, so no angle
    // appears twice there.
    const float p = NewAngles[std::size_t(n - 2)], q = NewAngles[std::size_t(n - 1)];
    if (G <= p)
        n -= 2;
    else if (G <= q)
        n -= 1;
    // 180 - G is the angle off dead downwind. At G = 150 and a run VMG of 5 the speed is 5 / cos
    // 30°, about 5.77.
    add(G, RunVMG / std::cos((180 - G) * kDegree));
    add(G + 2, RunVMG / std::cos((180 - (G + 2)) * kDegree));
    NewCount = n;
}

// Allowances are seconds per nautical mile, so 3600 divided by one is a speed in knots: 600 gives
// 6. An allowance of 0 fails in CheckedDivide, and a speed beyond single precision in
// CheckedSingle. The angles are taken over unchanged.
ORCintPolar PolarOfColumn(const ORCintVariableColumn& column)
{
    const QString what = QStringLiteral("ORCint polar speed");
    std::array<float, CertificatePolarAngles> speeds{};
    for (std::size_t j = 0; j < speeds.size(); ++j)
        speeds[j] = CheckedSingle(CheckedDivide(3600.0, column.allowances[j], what), what);
    ORCintPolar polar;
    polar.BeatAngle = column.beatAngle;
    polar.GybeAngle = column.gybeAngle;
    polar.BeatVMG = CheckedSingle(CheckedDivide(3600.0, column.beatAllowance, what), what);
    polar.RunVMG = CheckedSingle(CheckedDivide(3600.0, column.runAllowance, what), what);
    AddBeatAndRunPoints(CertificatePolarAngles, speeds.data(), ORCintPolarAngles.data(), polar.Count, polar.Angles,
                        polar.Speeds, polar.GybeAngle, polar.RunVMG, polar.BeatAngle, polar.BeatVMG);
    return polar;
}

// Gives the angle between course and wind, from 0 to 180, whichever side the wind is on. Course
// 350 and wind 10 differ by 340, which folds to 20.
double TrueWindAngle(double course, double windDirection)
{
    // The remainder in place of repeated subtraction of 360: the same angle, and a direction of 1e30
    // degrees cannot keep it subtracting for ever.
    double A = std::fabs(course - windDirection);
    // Exactly 360 is left alone here and becomes 0 in the fold below.
    if (A > 360)
        A = std::fmod(A, 360.0);
    if (A > 180)
        A = 360 - A;
    return A;
}

// Below the beat angle and above the gybe angle the yacht cannot gain by steering straight, so the
// VMG over the cosine gives the speed along the course: at A = 0 it is the beat VMG itself.
// Between them the polar is interpolated. The limits themselves use the formulas, which agree with
// the points AddBeatAndRunPoints put at those angles.
double PolarBoatSpeed(const ORCintPolar& polar, double A)
{
    if (A <= polar.BeatAngle)
        return polar.BeatVMG / std::cos(A * kDegree);
    if (A < polar.GybeAngle)
        return LagrangeInterpolation(polar.Count, polar.Angles, polar.Speeds, float(A));
    return polar.RunVMG / std::cos((180 - A) * kDegree);
}

// Averages over the sailed legs by time, not by speed: 2 miles at 6 knots take 1200 seconds and 1
// mile at 4 knots takes 900, so the allowance is 2100 / 3 = 700 seconds per mile. LegList must
// hold the sailed legs; VariableCourseHandicap checks that before calling.
double ConstructedCourseAllowance(const ORCintPolar& polar, int Legs, int MarksToGo,
                                  const QList<IMSvblspeztype>& LegList, const YachtName& yacht)
{
    double time = 0, distance = 0;
    for (int j = 1; j <= Legs - MarksToGo; ++j) {
        const IMSvblspeztype& leg = LegList[j - 1];
        if (leg.schenkellaenge < 0)
            NegativeLeg(leg.schenkellaenge, j, yacht);
        double v = PolarBoatSpeed(polar, TrueWindAngle(leg.kursdir, leg.winddir));
        // Written as a negation so that a speed that is no number fails too. A wind angle that is
        // no number passes both tests in PolarBoatSpeed and ends here.
        if (!(v > 0))
            BoatSpeedFailure("[E:593]", false, j, yacht);
        if (leg.stromges > kNoCurrent) {
            // The current's direction relative to the course: at 0 it runs with the yacht and
            // along is positive, at 180 it runs against her and along is negative, at 90 all of it
            // is across.
            const double set = (double(leg.stromdir) - leg.kursdir) * kDegree;
            const double along = std::cos(set) * leg.stromges;
            const double across = std::sin(set) * leg.stromges;
            // Equality is refused as well: the root below would be 0 and the division by it
            // undefined, and no speed along the course would be left.
            if (!(std::fabs(v) > std::fabs(across)))
                throw ERaceCalculationError(QStringLiteral("[E:594] Yacht cannot compensate for cross-current speed at leg ")
                                            + QString::number(j) + QStringLiteral(", yacht ") + QuotedYachtName(yacht) + u'.');
            // Steer up into the current so that the track stays on the course; the wind angle changes.
            const double drift = std::atan(across / std::sqrt(v * v - across * across)) / kDegree;
            // With a boat speed of 5 and 3 knots across, the root is 4 and the drift atan(3 / 4),
            // about 36.9 degrees, which is taken off the course.
            const double heading = double(leg.kursdir) - drift;
            // The new heading changes the wind angle and so the speed, which has to be read and
            // tested again. The drift stays the one found from the first speed.
            v = PolarBoatSpeed(polar, TrueWindAngle(heading, leg.winddir));
            if (!(v > 0))
                BoatSpeedFailure("[E:595]", true, j, yacht);
            // Speed over the ground along the course. If the speed on the new heading is 5 again,
            // the example gives 0.8 * 5 = 4 knots, plus or minus the current along the course. A
            // strong foul current can bring this to 0 or below, hence the next test.
            v = std::cos(drift * kDegree) * v + along;
            if (!(v > 0))
                throw ERaceCalculationError(
                    QStringLiteral("[E:596] Yacht cannot proceed against longitudinal-current speed at leg ")
                    + QString::number(j) + QStringLiteral(", yacht ") + QuotedYachtName(yacht));
        }
        time += leg.schenkellaenge * 3600.0 / v;
        distance += leg.schenkellaenge;
    }
    // Single legs may have length 0 and add nothing, but their sum is the divisor below and must
    // not vanish.
    if (!(distance > kNoLength))
        throw ERaceCalculationError(QStringLiteral("[E:592-2] Invalid course length to mark ") + QString::number(MarksToGo)
                                    + QStringLiteral(" of ") + QString::number(Legs) + QStringLiteral(" legs at yacht ")
                                    + QuotedYachtName(yacht));
    return CheckedFinite(time / distance, QStringLiteral("ORCint constructed-course allowance"));
}

IMSHandicapLineType VariableCourseHandicap(const ORCintVariableCertificate& certificate, int Legs, int MarksToGo,
                                           const QList<IMSvblspeztype>& LegList, const YachtName& yacht)
{
    // Must come first, as the loop below reads LegList up to Legs.
    CheckMarks(Legs, MarksToGo, LegList, yacht);
    // Every leg of the course, sailed or not: the scratch boat sails them all, and a course that is
    // refused for one yacht is refused for all.
    for (int j = 1; j <= Legs; ++j)
        if (LegList[j - 1].schenkellaenge < 0)
            NegativeLeg(LegList[j - 1].schenkellaenge, j, yacht);
    IMSHandicapLineType line{};
    // Wind angles and legs are the same for every column; only the polar differs, so each column
    // is a calculation of its own. One failing column makes the whole line fail.
    for (int k = 0; k < HandicapColumns; ++k) {
        const ORCintPolar polar = PolarOfColumn(certificate[std::size_t(k)]);
        line[std::size_t(k)] = CheckedSingle(ConstructedCourseAllowance(polar, Legs, MarksToGo, LegList, yacht),
                                             QStringLiteral("ORCint constructed-course allowance"));
    }
    return line;
}

namespace {

void RequireCourseCertificate(TData_RaceFile& rf, const QString& ID, const QString& CourseType)
{
    if (rf.GetCertificateType(ID) == _NoCertificate)
        CertificateFailure(QStringLiteral("[E:560]"), false, CourseType, YachtOf(rf, ID));
}

// The certificate value at column k (1 to 7); a value that is no number, or an allowance that is not
// above 0, fails with the key's code.
float CertificateValue(TData_RaceFile& rf, const QString& ID, const QString& CourseType, const char16_t* key, int k,
                       const char* code, bool angle, bool allowance)
{
    float value = 0;
    if (TextToSingle(rf.Getkey(ID, QString::fromUtf16(key), 0, k), value) != 0 || (allowance && !(value > 0)))
        CertificateFailure(QString::fromLatin1(code), angle, CourseType, YachtOf(rf, ID));
    return value;
}

// The keys, their codes and ORCintPolarAngles go together by index: PolarOfColumn pairs
// allowances[j] with angle j, so a change of order in one needs the same in the others. Reading
// stops at the first value that fails, so its code is the one reported.
ORCintVariableCertificate ReadVariableColumns(TData_RaceFile& rf, const QString& ID, const QString& CourseType)
{
    static const char16_t* const polarKeys[CertificatePolarAngles] = {
        u"Imsbrief_HandicapVariable52",  u"Imsbrief_HandicapVariable60",  u"Imsbrief_HandicapVariable75",
        u"Imsbrief_HandicapVariable90",  u"Imsbrief_HandicapVariable110", u"Imsbrief_HandicapVariable120",
        u"Imsbrief_HandicapVariable135", u"Imsbrief_HandicapVariable150"};
    static const char* const polarCodes[CertificatePolarAngles] = {"[E:560-5]", "[E:560-6]",  "[E:560-7]",
                                                                   "[E:560-8]", "[E:560-9]",  "[E:560-10]",
                                                                   "[E:560-11]", "[E:560-12]"};
    ORCintVariableCertificate certificate{};
    for (int k = 1; k <= HandicapColumns; ++k) {
        // Columns count from 1 in the race file and from 0 in the array.
        ORCintVariableColumn& column = certificate[std::size_t(k - 1)];
        for (int j = 0; j < CertificatePolarAngles; ++j)
            column.allowances[std::size_t(j)] =
                CertificateValue(rf, ID, CourseType, polarKeys[j], k, polarCodes[j], false, true);
        column.beatAllowance =
            CertificateValue(rf, ID, CourseType, u"Imsbrief_HandicapVariableBeat", k, "[E:560-13]", false, true);
        column.beatAngle = CertificateValue(rf, ID, CourseType, u"Imsbrief_AngleVariableUp", k, "[E:586-14]", true, false);
        column.runAllowance =
            CertificateValue(rf, ID, CourseType, u"Imsbrief_HandicapVariableRun", k, "[E:560-15]", false, true);
        column.gybeAngle =
            CertificateValue(rf, ID, CourseType, u"Imsbrief_AngleVariableDown", k, "[E:586-16]", true, false);
    }
    return certificate;
}

// The entry IDs of the certificate cache hashed without Qt's string hash: on processors with vector
// AES, Qt's returns with the upper halves of the vector registers in use, and until something clears
// them every scalar floating-point instruction after it waits on them. The curve work that follows each
// look-up ran half as long again as the same work without the look-up.
struct ScalarIDHash {
    std::size_t operator()(const QString& ID) const noexcept
    {
        // Only a view of the ID's characters is hashed, without a copy. Equal IDs have equal
        // characters and so equal hashes, as the map requires.
        const QStringView view(ID);
        return std::hash<std::u16string_view>{}(std::u16string_view(view.utf16(), std::size_t(view.size())));
    }
};

// Each entry's variable-course certificate, read once per state of the race file: a series reads it in
// every race, and parsing its 84 values is most of the work there. The check that the entry has a
// certificate comes with that first read; one kept passed it in the same state. A certificate that
// fails is not kept, so its error comes again with the course type of the call.
ORCintVariableCertificate CachedVariableColumns(TData_RaceFile& rf, const QString& ID, const QString& CourseType)
{
    struct Cache {
        quint64 revision = ~quint64(0);
        std::unordered_map<QString, ORCintVariableCertificate, ScalarIDHash> certificates;
    };
    // Each thread has its own cache, so no lock is needed, and each reads a certificate for
    // itself.
    thread_local Cache cache;
    const quint64 revision = rf.MemIniFile.Revision();
    // Any new revision drops all certificates, not just those of changed entries. On a thread's
    // first call the map is still empty, so the starting revision does no harm even if it matched.
    if (cache.revision != revision) {
        cache.certificates.clear();
        cache.revision = revision;
    }
    const auto found = cache.certificates.find(ID);
    if (found != cache.certificates.end())
        return found->second;
    // Both steps may throw, and they come before the emplace, so that only a complete certificate
    // is kept.
    RequireCourseCertificate(rf, ID, CourseType);
    const ORCintVariableCertificate certificate = ReadVariableColumns(rf, ID, CourseType);
    cache.certificates.emplace(ID, certificate);
    return certificate;
}

} // namespace

ORCintVariableCertificate ReadVariableCourseCertificate(TData_RaceFile& rf, const QString& ID,
                                                        const QString& CourseType)
{
    return CachedVariableColumns(rf, ID, CourseType);
}

QString YachtName::Text() const
{
    // With a race file the name is looked up at this moment, which a caller pays for only when a
    // message is put together; without one the fixed label serves.
    return m_rf ? YachtOf(*m_rf, *m_ID) : m_label;
}

// Legs, MarksToGo and LegList matter only to the variable course; a fixed course type gives the
// same line at every mark.
void ConstructedCourseHandicap(TData_RaceFile& rf, const QString& ID, const QString& CourseType, int Legs,
                               IMSHandicapLineType& Line, int MarksToGo, const QList<IMSvblspeztype>& LegList)
{
    // Cleared before anything can fail, so no values of an earlier call remain. A course type that
    // matches none of the four leaves the line at zeros.
    Line = {};
    if (CourseType == ORCintCourse::VariableCourse) {
        // The certificate check comes with the certificate's first read in this state of the file.
        const ORCintVariableCertificate certificate = CachedVariableColumns(rf, ID, CourseType);
        Line = VariableCourseHandicap(certificate, Legs, MarksToGo, LegList, YachtName(rf, ID));
        return;
    }
    RequireCourseCertificate(rf, ID, CourseType);
    static const FixedCourseKey fixedCourses[] = {
        {ORCintCourse::CircularRandom, u"Imsbrief_HandicapCircularRandom", "[E:560-1]"},
        {ORCintCourse::WindwardLeeward, u"Imsbrief_HandicapWindwardLeeward", "[E:560-2]"},
        {ORCintCourse::OceanCourse, u"Imsbrief_HandicapOceanCourse", "[E:560-4]"},
    };
    for (const FixedCourseKey& course : fixedCourses)
        if (CourseType == course.type) {
            // The last argument is false, so a value of 0 or below is not refused here, unlike the
            // allowances of the variable course. ORCintScratchLine hands its line on to
            // CheckORCintHandicapLine.
            for (int k = 1; k <= HandicapColumns; ++k)
                Line[std::size_t(k - 1)] = CertificateValue(rf, ID, CourseType, course.key, k, course.code, false, false);
            return;
        }
}

// Sums the legs up to the mark reached: legs of 2, 1, 2 and 1.5 miles with 1 mark to go give 5.
// Only sailed legs are tested for a negative length here, while VariableCourseHandicap tests them
// all. The sum is kept in double and narrowed once at the end.
float ORCintSailedCourseLength(const QList<IMSvblspeztype>& LegList, int Legs, int MarksToGo, int race,
                               const QString& yacht)
{
    CheckMarks(Legs, MarksToGo, LegList, yacht);
    double length = 0;
    for (int j = 1; j <= Legs - MarksToGo; ++j) {
        if (LegList[j - 1].schenkellaenge < 0)
            NegativeLeg(LegList[j - 1].schenkellaenge, j, yacht);
        length += LegList[j - 1].schenkellaenge;
    }
    if (!(length > kNoLength))
        throw ERaceCalculationError(QStringLiteral("[E:691] Invalid course length to mark in race ") + QString::number(race)
                                    + QStringLiteral(" for yacht ") + Quoted(yacht));
    return float(length);
}

IMSHandicapLineType ORCintScratchLine(TData_RaceFile& rf, const QString& scratchID, const QString& CourseType,
                                      int Legs, const QList<IMSvblspeztype>& LegList)
{
    // No scratch yacht named means the standard line, whatever the course type and legs.
    if (scratchID.isEmpty())
        return ORCintStandardScratchLine;
    IMSHandicapLineType line{};
    // MarksToGo is 0: the scratch yacht is rated over the full course, even where others are
    // scored at an earlier mark.
    ConstructedCourseHandicap(rf, scratchID, CourseType, Legs, line, 0, LegList);
    CheckORCintHandicapLine(line, YachtOf(rf, scratchID));
    return line;
}
