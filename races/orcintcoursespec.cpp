/*
 * Translates an ORCint course specification between the texts shown and the values in the race
 * file, and decides which fields a handicap and method show. Reading a constructed course starts
 * with the stored leg count, which sizes the course, and then checks each leg and mark cell,
 * collecting unreadable ones as faults. Writing the cells leaves the leg count to the caller; the
 * copy to another group and race stores both. In the race file legs and marks count from 1, in the
 * course lists from 0.
 */
#include "races/orcintcoursespec.h"

#include "core/keynames.h"
#include "core/numberparsers.h"
#include "core/racefile.h"
#include "races/gpscalculation.h"
#include "races/gpscoursefile.h"

namespace {

// These texts are the keys of stored race files: values saved under an old text are not found once
// it is changed.
const QString kLaenge = QStringLiteral("IMS_Spez_schenkel_laenge");
const QString kKursdir = QStringLiteral("IMS_Spez_schenkel_kursdir");
const QString kWinddir = QStringLiteral("IMS_Spez_schenkel_winddir");
const QString kStromges = QStringLiteral("IMS_Spez_schenkel_stromges");
const QString kStromdir = QStringLiteral("IMS_Spez_schenkel_stromdir");
const QString kBreite = QStringLiteral("IMS_Spez_gpsbreite");
// "Laenge" has two meanings here: for a leg it is the length, for a mark the longitude, hence the
// two keys.
const QString kGpsLaenge = QStringLiteral("IMS_Spez_gpslaenge");

bool IsSimple(const QString& h)
{
    return h == u"Simple Offshore" || h == u"Simple Inshore" || h == u"Doublehanded";
}

bool IsIMSTripleNumber(const QString& h)
{
    return h == u"TripleNumber Offshore" || h == u"TripleNumber Inshore";
}

// The handicaps read from a certificate's own numbers: no wind speed or scratch boat to choose.
bool IsCertificateNumber(const QString& h)
{
    return IsSimple(h) || IsIMSTripleNumber(h) || h == u"Non-Spi-NordseeWoche";
}

enum class Check { NonNegative, Angle, Latitude, Longitude };

// Tells whether the parser for this kind of cell takes the text; the parsers give 0 on success.
// The number itself is dropped, because the course keeps its cells as text.
bool Readable(const QString& text, Check check)
{
    double value = 0;
    switch (check) {
    case Check::NonNegative: return ParseNonNegative(text, value) == 0;
    case Check::Angle: return ParseAngle(text, value) == 0;
    case Check::Latitude: return ParseLatitude(text, value) == 0;
    case Check::Longitude: return ParseLongitude(text, value) == 0;
    }
    return false;
}

} // namespace

QStringList IMSSpez::ShownHandicaps()
{
    return {"Simple Inshore",       "Simple Offshore",  "Doublehanded",         "TripleNumber Offshore",
            "TripleNumber Inshore", "Circular-Random",  "Windward/Leeward",     "Non-Spi-NordseeWoche",
            "Ocean Course",         ConstructedCourse};
}

QStringList IMSSpez::WindSpeeds()
{
    return {"6", "8", "10", "12", "14", "16", "20"};
}

QString ShownIMSHandicap(const QString& stored)
{
    // Only this one name differs between window and race file; all other handicaps, the empty one
    // included, pass unchanged. StoredIMSHandicap is the way back.
    return stored == IMSSpez::VariableCourse ? IMSSpez::ConstructedCourse : stored;
}

QString StoredIMSHandicap(const QString& shown)
{
    return shown == IMSSpez::ConstructedCourse ? IMSSpez::VariableCourse : shown;
}

QString ShownIMSMethod(const QString& shownHandicap, const QString& stored)
{
    // For the simple handicaps the window lists plain "time-on-distance", while the race file
    // holds the fix-wind-speed form. StoredIMSMethod turns it back, so the two must be changed
    // together.
    if (IsSimple(shownHandicap) && stored == IMSSpez::TimeOnDistanceFixWind)
        return IMSSpez::TimeOnDistance;
    return stored;
}

QString StoredIMSMethod(const QString& shownHandicap, const QString& shownMethod)
{
    if (shownHandicap.isEmpty())
        return QString();
    if (IsSimple(shownHandicap))
        return shownMethod == IMSSpez::TimeOnDistance ? IMSSpez::TimeOnDistanceFixWind : shownMethod;
    // Triple-number handicaps are stored with time-on-time whatever method is shown.
    if (IsIMSTripleNumber(shownHandicap))
        return IMSSpez::TimeOnTime;
    return shownMethod;
}

TIMSVisibility IMSVisibility(const QString& h, const QString& m, bool scoringAtMarks)
{
    // Example: "Ocean Course" with the fix-wind-speed method shows wind speed, scratch boat and
    // course length, and the mark too when scoring at marks. With time-on-time only the wind speed
    // is left of these.
    TIMSVisibility v;
    v.method = IsSimple(h) || IsIMSTripleNumber(h);
    v.methodItems = v.method ? QStringList{IMSSpez::TimeOnTime, IMSSpez::TimeOnDistance}
                             : QStringList{IMSSpez::TimeOnTime, IMSSpez::TimeOnDistanceFixWind};
    v.windRange = IsIMSTripleNumber(h);
    v.windSpeed = !IsCertificateNumber(h);
    v.scratchBoat = !IsCertificateNumber(h) && m != IMSSpez::TimeOnTime;
    // This tests for "not time-on-time", so a method still empty shows the length; the mark below
    // needs one of the two distance methods by name. A constructed course shows neither, as its
    // legs take their place.
    v.courseLength = m != IMSSpez::TimeOnTime && !IsIMSTripleNumber(h) && h != IMSSpez::ConstructedCourse;
    v.mark = h != IMSSpez::ConstructedCourse && (m == IMSSpez::TimeOnDistanceFixWind || m == IMSSpez::TimeOnDistance)
             && scoringAtMarks;
    v.legs = h == IMSSpez::ConstructedCourse;
    return v;
}

TStoredIMSCourse ReadIMSCourse(TData_RaceFile& rf, const QString& groupID, int race)
{
    TStoredIMSCourse stored;
    const QString countText = rf.Getkey(groupID, IMSKeys::kLegCount, race, 0);
    int legs = 0;
    // An empty count means 0 legs and is no fault. "abc", "-1" or "100" is noted as a fault, and
    // the count is set back to 0 so that the loops below never run on a refused number.
    if (!countText.isEmpty() && (TextToInteger(countText, legs) != 0 || legs < 0 || legs > kMaxCourseFileLegs)) {
        stored.faults << QStringLiteral("Anzahl Schenkel \"%1\"").arg(countText);
        legs = 0;
    }
    // Must come before the loops: it makes room for `legs` legs and one mark more, which they fill
    // by index.
    stored.course.SetLegCount(legs);
    // Gives the stored text back unchanged when it is empty or readable. Otherwise it notes the
    // name, index and text, as in Kurs Schenkel 2 "abc", and gives an empty cell, so one bad value
    // does not stop the rest from being read.
    const auto read = [&](const QString& key, int index, Check check, const QString& what) {
        const QString text = rf.Getkey(groupID, key, race, index);
        if (text.isEmpty() || Readable(text, check))
            return text;
        stored.faults << QStringLiteral("%1 %2 \"%3\"").arg(what).arg(index).arg(text);
        return QString();
    };
    for (int i = 1; i <= legs; ++i) {
        TCourseLeg& leg = stored.course.legs[i - 1];
        leg.laenge = read(kLaenge, i, Check::NonNegative, QStringLiteral("Länge Schenkel"));
        leg.kurs = read(kKursdir, i, Check::Angle, QStringLiteral("Kurs Schenkel"));
        leg.winddir = read(kWinddir, i, Check::Angle, QStringLiteral("Wind Schenkel"));
        leg.stromges = read(kStromges, i, Check::NonNegative, QStringLiteral("Strom Schenkel"));
        leg.stromdir = read(kStromdir, i, Check::Angle, QStringLiteral("Stromrichtung Schenkel"));
    }
    // One mark more than legs, the first being the start: 3 legs have marks 1 to 4. With 0 legs
    // the start mark is still read.
    for (int i = 1; i <= legs + 1; ++i) {
        TCourseMark& mark = stored.course.marks[i - 1];
        mark.breite = read(kBreite, i, Check::Latitude, QStringLiteral("Breite Marke"));
        mark.laenge = read(kGpsLaenge, i, Check::Longitude, QStringLiteral("Länge Marke"));
    }
    return stored;
}

void WriteIMSCourseCells(TData_RaceFile& rf, const QString& groupID, int race, const TCourseDefinition& course)
{
    for (int i = 1; i <= course.legCount(); ++i) {
        const TCourseLeg& leg = course.legs[i - 1];
        rf.Setkey(groupID, kLaenge, race, i, leg.laenge);
        rf.Setkey(groupID, kKursdir, race, i, leg.kurs);
        rf.Setkey(groupID, kWinddir, race, i, leg.winddir);
        rf.Setkey(groupID, kStromges, race, i, leg.stromges);
        rf.Setkey(groupID, kStromdir, race, i, leg.stromdir);
    }
    for (int i = 1; i <= course.legCount() + 1; ++i) {
        // value() gives an empty mark where the list is too short, so the stored position is
        // overwritten with empty texts instead of keeping an older one.
        const TCourseMark mark = course.marks.value(i - 1);
        rf.Setkey(groupID, kBreite, race, i, mark.breite);
        rf.Setkey(groupID, kGpsLaenge, race, i, mark.laenge);
    }
}

void CopyIMSSpecification(TData_RaceFile& rf, const TIMSSpecification& spec, const QString& groupID, int race)
{
    // The specification holds shown texts, so handicap and method are translated here;
    // StoredIMSMethod expects the shown handicap, not the stored one.
    rf.Setkey(groupID, IMSKeys::kHandicap, race, 0, StoredIMSHandicap(spec.handicap));
    rf.Setkey(groupID, IMSKeys::kMethod, race, 0, StoredIMSMethod(spec.handicap, spec.method));
    rf.Setkey(groupID, IMSKeys::kWind, race, 0, spec.windSpeed);
    rf.Setkey(groupID, IMSKeys::kScratchBoat, race, 0, spec.scratchBoat);
    rf.Setkey(groupID, IMSKeys::kWindRange, race, 0, spec.windRange);
    // Either the legs or the typed length is stored. With legs, the target's stored course length
    // is not touched; without, the length goes to mark 0 and a count of 0 marks the course as
    // having no legs.
    if (spec.course.legCount() > 0) {
        rf.Setkey(groupID, IMSKeys::kLegCount, race, 0, QStringLiteral("0"));
        rf.Setkey(groupID, IMSKeys::kLegCount, race, 0, QString::number(spec.course.legCount()));
        WriteIMSCourseCells(rf, groupID, race, spec.course);
    } else {
        rf.Setkey(groupID, kImsSpezCourseLength, race, 0, spec.courseLength);
        rf.Setkey(groupID, IMSKeys::kLegCount, race, 0, QStringLiteral("0"));
    }
}

QString IMSOverviewLength(TData_RaceFile& rf, const QString& groupID, int race)
{
    const QString handicap = rf.Getkey(groupID, IMSKeys::kHandicap, race, 0);
    // Both names are accepted, the stored and the shown one. A count of "4" gives "4 legs"; for
    // other handicaps a length of "12.5" at mark 0 gives "12.5 n.m.".
    if (handicap == IMSSpez::VariableCourse || handicap == IMSSpez::ConstructedCourse)
        return rf.Getkey(groupID, IMSKeys::kLegCount, race, 0) + QStringLiteral(" legs");
    return rf.Getkey(groupID, kImsSpezCourseLength, race, 0) + QStringLiteral(" n.m.");
}

int StoredIMSLegCount(int shown)
{
    return shown < 1 ? 0 : shown;
}

int WriteIMSLegCount(TData_RaceFile& rf, const QString& groupID, int race, int shown)
{
    // Only the lower end is adjusted: -3 is stored and returned as 0. The caller has to keep the
    // count within kMaxCourseFileLegs, as ReadIMSCourse takes a larger one as a fault and reads 0
    // legs.
    const int legs = StoredIMSLegCount(shown);
    rf.Setkey(groupID, IMSKeys::kLegCount, race, 0, QString::number(legs));
    return legs;
}

bool KeepsTypedIMSCourseLength(int legCount)
{
    return legCount == 0;
}

void WriteIMSCourseLength(TData_RaceFile& rf, const QString& groupID, int race, int mark, const QString& length)
{
    // The text is stored as given, without a check. Mark 0 is the place CopyIMSSpecification
    // writes and IMSOverviewLength reads.
    rf.Setkey(groupID, kImsSpezCourseLength, race, mark, length);
}
