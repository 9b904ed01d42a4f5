// The settings of each scoring type, read from the scoring group at the race's element and checked in
// the order the evaluation reports them.

#include "scoring/racesettings.h"

#include "core/keynames.h"
#include "core/meldeliste.h"
#include "core/numberparsers.h"
#include "core/racefile.h"
#include "core/texthelpers.h"
#include "core/zrg_datetime.h"

#include "scoring/constructedcourse.h"
#include "scoring/enginemessages.h"
#include "scoring/orchandicaps.h"
#include "scoring/orcintcurve.h"
#include "scoring/racecalculationerror.h"
#include "scoring/racehandicaps.h"

#include <algorithm>

namespace {

// The settings' messages quote the value and name the race.
[[noreturn]] void BadSetting(const QString& message, const QString& value, int race)
{
    // Leaves by exception, never by return, so a caller can use the value straight after its
    // check. The chain of wind types in CatstickSettings counts on this: past its last branch
    // WindType is always 1, 2 or 3.
    throw ERaceCalculationError(message + Quoted(value) + InRace(race));
}

// The group's key at the race's element; the overall modes have no group and take the default.
class GroupSettings {
public:
    // Keeps references to the file and the context and copies neither, so both must outlive this
    // object.
    GroupSettings(TData_RaceFile& rf, const RaceEvaluationContext& c) : m_rf(rf), m_c(c) {}
    QString value(const QString& key, int idx2 = 0) const
    {
        // The context's race picks the element, and idx2 the place within it: 0 for a plain
        // setting, a running index for a list such as the Catstick intervals.
        return m_c.groupID.isEmpty() ? DefaultOf(key) : m_rf.Getkey(m_c.groupID, key, m_c.race, idx2);
    }
    // One of `accepted`, else the message with the value.
    QString oneOf(const QString& key, const QStringList& accepted, const QString& message) const
    {
        const QString v = value(key);
        // The match is exact, including case and blanks: "LO" or "lo " is refused where "lo" is
        // accepted.
        if (!accepted.contains(v))
            BadSetting(message, v, m_c.race);
        return v;
    }

private:
    static QString DefaultOf(const QString& key);
    TData_RaceFile& m_rf;
    const RaceEvaluationContext& m_c;
};

QString GroupSettings::DefaultOf(const QString& key)
{
    // Without a group only the yardstick overall reads settings, and it always scores time-on-time.
    if (key == u"YS_Spez_Berechnungsart")
        return kTimeOnTime;
    return QString();
}

// Reads the method first and the factor and reference yacht only when time-on-distance needs them.
// A factor that cannot be read therefore stops a time-on-distance race but goes unnoticed in a
// time-on-time one.
void YardstickSettings(TData_RaceFile& rf, const TData_Meldeliste& entries, RaceEvaluationContext& c,
                       wDataType& header, const GroupSettings& group)
{
    header.YS_Berechnung = group.oneOf(QStringLiteral("YS_Spez_Berechnungsart"), {kTimeOnTime, kTimeOnDistance},
                                       QStringLiteral("[E:635] Invalid YS Specification: "));
    // Time-on-time ends here, leaving the factor in the header and the reference yardstick in the
    // context as they were.
    if (header.YS_Berechnung != kTimeOnDistance)
        return;
    const QString factor = group.value(QStringLiteral("YS_Seemeilenzeitfaktor"));
    if (TextToSingle(factor, header.YS_Seemeilenzeitfaktor) != 0)
        BadSetting(QStringLiteral("[E:636] Invalid YS Seemeilenzeitfaktor: "), factor, c.race);
    // The reference is the slowest-rated yacht: the highest yardstick.
    const bool federation = header.wertungsart == ScoringType::YardstickOeSV;
    // Starting from 0 drops a reference left from an earlier reading and lets the first positive
    // yardstick take over. Entries of 98, 105 and 101 give 105; an empty entry list leaves 0.
    c.referenceYardstick = 0;
    for (int i = 0; i < entries.anzahl(); ++i) {
        // The lookups take these two as arguments, but only the returned yardstick counts for the
        // reference; both are dropped after each yacht.
        float correction = 0;
        QString letter;
        const int yardstick = federation ? YardstickOeSVOfYacht(rf, entries.id(i), c.race, correction, letter)
                                         : YardstickOfYacht(rf, entries.id(i), c.race, correction, letter);
        if (yardstick > c.referenceYardstick)
            c.referenceYardstick = yardstick;
    }
}

// The setting is one flat list of pairs, a wind type followed by the end of its interval. Pair i
// sits at the indices 2i-2 and 2i-1, so the first uses 0 and 1, the second 2 and 3. The loop has
// no upper bound: it ends at the first blank end time or with an exception, so a stored list has
// to close with an interval that has no end.
void CatstickSettings(RaceEvaluationContext& c, const GroupSettings& group)
{
    // The intervals are appended one by one below, so those of an earlier reading have to go
    // first.
    c.catstickIntervals.clear();
    for (int i = 1;; ++i) {
        const QString windText = group.value(QStringLiteral("Catstick-Berechnung"), 2 * i - 2);
        CatstickInterval interval;
        if (windText == u"LW")
            interval.WindType = 1;
        else if (windText == u"MW")
            interval.WindType = 2;
        else if (windText == u"SW")
            interval.WindType = 3;
        else
            BadSetting(QStringLiteral("[E:638] Invalid Catstick Wind Type: "), windText, c.race);
        // Trimmed before the test, so an end time of nothing but blanks also counts as open.
        const QString endText = TrimBlanks(group.value(QStringLiteral("Catstick-Berechnung"), 2 * i - 1));
        if (endText.isEmpty()) {
            interval.EndTime = -1; // lasts until the finish
            c.catstickIntervals.append(interval);
            return;
        }
        int end = 0;
        // A single-day race gives a time of day and reads only the time token of the text; a
        // longer race needs date and time together.
        const bool read = c.singleDay ? TimeTextToSeconds(ExtractTimeToken(endText), end) == 0
                                      : DateTimeTextToSeconds(endText, end) == 0;
        if (!read)
            BadSetting(QStringLiteral("[E:639] Invalid Catstick Time Definition: "), endText, c.race);
        // Brings a single-day end into the range of one day: a value of exactly one day becomes 0.
        // Ends with a date stay as they were read.
        interval.EndTime = c.singleDay ? end % kSecondsPerDay : end;
        c.catstickIntervals.append(interval);
    }
}

// For time-on-distance the reference is the lowest value among the entries, the other way round
// from the yardstick, where the highest one counts. Every entry needs a readable value, since the
// first one without stops the reading.
void DanishSettings(TData_RaceFile& rf, const TData_Meldeliste& entries, RaceEvaluationContext& c,
                    wDataType& header, const GroupSettings& group)
{
    header.DHBerechnung = group.oneOf(QStringLiteral("DH-Berechnungsart"), {kTimeOnTime, kTimeOnDistance},
                                      QStringLiteral("[E:640] Invalid DH Specification: "));
    if (header.DHBerechnung != kTimeOnDistance)
        return;
    for (int i = 0; i < entries.anzahl(); ++i) {
        const QString ID = entries.id(i);
        float value = 0;
        // Read from the yacht's own record at element 0, not from the scoring group, so the value
        // does not vary with the race.
        if (TextToSingle(rf.Getkey(ID, QStringLiteral("Dansk-TOD"), 0, 0), value) != 0)
            throw ERaceCalculationError(QStringLiteral("[E:641] Invalid DH for yacht ") + Quoted(YachtLabel(rf, ID))
                                        + InRace(c.race));
        // The first yacht sets the reference whatever it held before, so no start value is needed:
        // 620, 598.5 and 640 give 598.5. Without entries the old reference stays.
        if (i == 0 || value < c.referenceDansk)
            c.referenceDansk = value;
    }
}

// Besides the header this fills a flag in the result rows. It walks the rows by the entries' count
// and takes the yacht from rows[i].ID, so the rows must already exist, at least one per entry,
// with their IDs filled in.
void OrcClubSettings(TData_RaceFile& rf, const TData_Meldeliste& entries, const RaceEvaluationContext& c,
                     wErgType& rows, wDataType& header, const GroupSettings& group)
{
    header.ORCHandicap = group.oneOf(QStringLiteral("ORC_Handicap"),
                                     {"Single Number Inshore", "Single Number Offshore", "PLS Inshore", "PLS Offshore",
                                      "Triple Number Offshore", "Triple Number Inshore", "Non-Spi-NordseeWoche",
                                      "Doublehanded"},
                                     QStringLiteral("[E:642-1] Invalid ORC Specification: "));
    const QString& handicap = header.ORCHandicap;
    const bool tripleNumber = handicap.startsWith(u"Triple Number");
    // The accepted methods depend on the handicap: "performance-line" passes only for
    // "Doublehanded" and "Non-Spi-NordseeWoche". The two PLS handicaps match no branch, so no
    // method is read for them and the header's field stays as it was.
    if (tripleNumber)
        header.ORCBerechnungsMethode = group.oneOf(kOrcCalculationMethod, {kTimeOnTime, kTimeOnDistance},
                                                   QStringLiteral("[E:642-3] Invalid ORC TriNum Specification: "));
    else if (handicap.startsWith(u"Single Number"))
        header.ORCBerechnungsMethode = group.oneOf(kOrcCalculationMethod, {kTimeOnTime, kTimeOnDistance},
                                                   QStringLiteral("[E:642-4] Invalid ORC Specification: "));
    else if (handicap == u"Doublehanded" || handicap == u"Non-Spi-NordseeWoche")
        header.ORCBerechnungsMethode = group.oneOf(kOrcCalculationMethod, {kTimeOnTime, kTimeOnDistance, "performance-line"},
                                                   QStringLiteral("[E:642-2] Invalid ORC Specification: "));
    if (tripleNumber)
        header.ORCTriNumWind = group.oneOf(QStringLiteral("ORC-TriNum-Wind"), {"lo", "med", "hi"},
                                           QStringLiteral("[E:643] Invalid ORC Triple Number Wind Setting: "));
    for (int i = 0; i < entries.anzahl(); ++i) {
        const certificateType certificate = rf.GetCertificateType(rows[i].ID);
        if (certificate == _NoCertificate)
            throw ERaceCalculationError(QStringLiteral("[E:644] No valid ORC calculation handicaps for yacht ")
                                        + Quoted(YachtLabel(rf, rows[i].ID)) + InRace(c.race));
        // Assigned for every row rather than only set when true, so a flag from an earlier reading
        // cannot survive.
        rows[i].Flag_IMSunterClub = certificate == _IMSCertificate;
    }
}

// Decides in OrcIntSettings whether a scratch line and a wind speed are read. The texts have to
// match that method's list of accepted handicaps letter for letter.
bool IsConstructedCourse(const QString& handicap)
{
    return handicap == u"Circular-Random" || handicap == u"Windward/Leeward" || handicap == u"Ocean Course"
           || handicap == u"Variable Course";
}

// Legs count from 1 and serve directly as the second index of the key. With namesLeg the message
// also says which leg failed, for example " of ORCint leg 3"; otherwise it shows only the text and
// the race.
float ReadLegValue(TData_RaceFile& rf, const RaceEvaluationContext& c, const QString& key, int leg,
                   const QString& message, bool namesLeg)
{
    const QString text = rf.Getkey(c.groupID, key, c.race, leg);
    float value = 0;
    if (TextToSingle(text, value) != 0)
        throw ERaceCalculationError(message + Quoted(text)
                                    + (namesLeg ? QStringLiteral(" of ORCint leg ") + QString::number(leg) : QString())
                                    + InRace(c.race));
    return value;
}

// Fills the header's leg list, leg count and overall length together. OrcIntSettings hands the
// count and the list on to the scratch line, so this has to run before it.
void VariableCourseLegs(TData_RaceFile& rf, const RaceEvaluationContext& c, wDataType& header,
                        const GroupSettings& group)
{
    const QString countText = group.value(QStringLiteral("IMS_Spez_schenkelanzahl"));
    int legs = 0;
    if (TextToInteger(countText, legs) != 0 || legs < 1)
        BadSetting(QStringLiteral("[E:648] Invalid ORCint # of Legs: "), countText, c.race);
    header.IMSschenkelanzahl = legs;
    // Cleared before the legs are read, so that an exception halfway does not leave the length of
    // an earlier course behind.
    header.IMSVariableCourseOverAllLength = 0;
    // The count comes from the file: the list grows leg by leg, so a count beyond the stored legs ends at
    // the first leg without a length (E:649) instead of allocating room for all of them.
    header.IMSvblSpez.clear();
    // Only a first allowance: 5 legs reserve 5 places, a count of 1000000 reserves 64, and the
    // list grows from there by appending.
    header.IMSvblSpez.reserve(std::min(legs, 64));
    // Summed in double so that rounding does not build up over many legs; it is narrowed to float
    // once, at the end.
    double overall = 0;
    for (int i = 1; i <= legs; ++i) {
        header.IMSvblSpez.append(IMSvblspeztype());
        // This reference holds only until the next append, which may move the list's storage, so
        // it is taken anew for each leg.
        IMSvblspeztype& leg = header.IMSvblSpez.last();
        leg.schenkellaenge = ReadLegValue(rf, c, QStringLiteral("IMS_Spez_schenkel_laenge"), i,
                                          QStringLiteral("[E:649] Invalid ORCint leg length "), true);
        overall += leg.schenkellaenge;
        leg.kursdir = ReadLegValue(rf, c, QStringLiteral("IMS_Spez_schenkel_kursdir"), i,
                                   QStringLiteral("[E:650] Invalid ORCint leg heading: "), false);
        leg.winddir = ReadLegValue(rf, c, QStringLiteral("IMS_Spez_schenkel_winddir"), i,
                                   QStringLiteral("[E:651] Invalid ORCint leg wind direction: "), false);
        // An empty current speed means a leg without current. Its direction is then not read at
        // all, so a faulty direction there raises no E:653.
        if (rf.Getkey(c.groupID, QStringLiteral("IMS_Spez_schenkel_stromges"), c.race, i).isEmpty()) {
            leg.stromges = 0;
            leg.stromdir = 0;
            continue;
        }
        leg.stromges = ReadLegValue(rf, c, QStringLiteral("IMS_Spez_schenkel_stromges"), i,
                                    QStringLiteral("[E:652] Invalid ORCint leg current speed: "), false);
        // The small margin lets a rounding remainder such as -0.00005 pass, while -0.01 is
        // refused.
        if (leg.stromges < -0.0001f)
            BadSetting(QStringLiteral("[E:652] Invalid ORCint leg current speed: "),
                       rf.Getkey(c.groupID, QStringLiteral("IMS_Spez_schenkel_stromges"), c.race, i), c.race);
        leg.stromdir = ReadLegValue(rf, c, QStringLiteral("IMS_Spez_schenkel_stromdir"), i,
                                    QStringLiteral("[E:653] Invalid ORCint leg current direction: "), false);
    }
    header.IMSVariableCourseOverAllLength = float(overall);
    // Written as a negated comparison so that a sum that is not a number is refused as well, along
    // with zero and negative totals.
    if (!(overall > 0.0000001))
        throw ERaceCalculationError(QStringLiteral("[E:654] Invalid ORCint overall course length (variable course)")
                                    + InRace(c.race));
}

// The order matters: handicap and method decide which later settings are read, the legs must be
// there before the scratch line is computed, and the certificates are checked before either
// scratch yacht or wind.
void OrcIntSettings(TData_RaceFile& rf, const TData_Meldeliste& entries, RaceEvaluationContext& c,
                    wDataType& header, const GroupSettings& group)
{
    header.maxwindspeed = 0;
    header.maxTAFreal = 0;
    header.IMSHandicap = group.oneOf(QStringLiteral("IMS-Handicap"),
                                     {"Simple Offshore", "Simple Inshore", "Doublehanded", "TripleNumber Inshore",
                                      "TripleNumber Offshore", "Circular-Random", "Windward/Leeward",
                                      "Non-Spi-NordseeWoche", "Ocean Course", "Variable Course"},
                                     QStringLiteral("[E:645] Invalid ORCint Handicap Type: "));
    const QString& handicap = header.IMSHandicap;
    // The wind setting is read for the two triple-number handicaps only; for the others the
    // header's field is left alone.
    if (handicap.startsWith(u"TripleNumber"))
        header.IMSTriNumWind = group.oneOf(QStringLiteral("IMS-TriNum-Wind"), {"lo", "med", "hi"},
                                           QStringLiteral("[E:647] Invalid ORCint Triple Number Wind Setting: "));
    const QString performanceCurve = QStringLiteral("time-on-distance performance-curve");
    header.IMSBerechnung = group.oneOf(QStringLiteral("IMS_Calculation_Method"),
                                       {kTimeOnTime, ORCintMethod::FixWindSpeed, performanceCurve},
                                       QStringLiteral("[E:646] Invalid ORCint Calculation Method: "));
    if (header.IMSBerechnung == performanceCurve)
        header.IMSPCSOption = group.oneOf(QStringLiteral("IMS_Calculation_Method_OPTION"),
                                          {"PCS-Option: VariableWinds", "PCS-Option: WindOfWinner"},
                                          QStringLiteral("[E:646] Invalid ORCint Option: "));
    if (handicap == u"Variable Course")
        VariableCourseLegs(rf, c, header, group);
    for (int i = 0; i < entries.anzahl(); ++i) {
        if (rf.GetCertificateType(entries.id(i)) == _NoCertificate)
            throw ERaceCalculationError(QStringLiteral("[E:655] No valid certificate for yacht ")
                                        + Quoted(YachtLabel(rf, entries.id(i))));
    }
    const bool constructed = IsConstructedCourse(handicap);
    // Time-on-time needs no scratch line, so neither the scratch boat setting nor the line is
    // touched for it. With the fixed wind speed both this block and the wind check below run, with
    // the performance curve only this one.
    if (constructed && header.IMSBerechnung != kTimeOnTime) {
        c.scratchBoatSetting = group.oneOf(QStringLiteral("Scratch_Boat"), {"Real", "Standard"},
                                           QStringLiteral("[E:655] Invalid ORCint scratch boat setting: "));
        // An empty ID stands for the standard scratch boat. It stays empty for "Standard", and
        // also for "Real" when RealScratchBoat finds no candidate.
        c.scratchBoatID.clear();
        if (c.scratchBoatSetting == u"Real") {
            float gph = 0;
            RealScratchBoat(rf, c.scratchBoatID, gph);
        }
        // The real scratch yacht sails the course as the race defines it, with no marks to go. She may be
        // an entry of another group whose certificate lacks what this course needs: the race then
        // scores against the standard scratch line rather than not at all.
        try {
            header.NullBootHandicaps =
                ORCintScratchLine(rf, c.scratchBoatID, handicap, header.IMSschenkelanzahl, header.IMSvblSpez);
        } catch (const ERaceCalculationError&) {
            // With an empty ID no real yacht was involved, so there is nothing to fall back on and
            // the error goes on to the caller.
            if (c.scratchBoatID.isEmpty())
                throw;
            // Cleared together with the change of line, so that the context does not name a yacht
            // whose line is not in use.
            c.scratchBoatID.clear();
            header.NullBootHandicaps = ORCintStandardScratchLine;
        }
    }
    // Only checks the wind speed; the number is not kept here. It must be one of the listed
    // columns exactly: 14 passes, 18 is refused although it lies between two of them.
    if (constructed && header.IMSBerechnung != performanceCurve) {
        const QString windText = group.value(QStringLiteral("IMS_Spez_wind"));
        int wind = 0;
        static const QList<int> columns = {6, 8, 10, 12, 14, 16, 20};
        if (TextToInteger(windText, wind) != 0 || !columns.contains(wind))
            BadSetting(QStringLiteral("[E:656] Invalid ORCint windspeed "), windText, c.race);
    }
}

} // namespace

// Picks the reader by header.wertungsart, which must be set before the call. A type without a
// branch here reads no settings and raises no error. The readers write straight into the header,
// the context and the rows, so after an exception these may be filled in part.
void ReadScoringTypeSettings(TData_RaceFile& rf, const TData_Meldeliste& entries, RaceEvaluationContext& c,
                             wErgType& rows, wDataType& header)
{
    using namespace ScoringType;
    const GroupSettings group(rf, c);
    const QString& type = header.wertungsart;
    if (type == Yardstick || type == YardstickOeSV)
        YardstickSettings(rf, entries, c, header, group);
    else if (type == BAZ)
        header.BAZ_Berechnung = group.oneOf(QStringLiteral("BAZ_Spez_Berechnungsart"), {kTimeOnTime},
                                            QStringLiteral("[E:635] Invalid BAZ Specification: "));
    else if (type == IRC)
        header.IRC_Berechnung = group.oneOf(QStringLiteral("IRC-Berechnungsart"), {"normal", "non spi", "short handed"},
                                            QStringLiteral("[E:637] Invalid IRC Specification: "));
    else if (type == Catstick)
        CatstickSettings(c, group);
    else if (type == DH)
        DanishSettings(rf, entries, c, header, group);
    else if (type == ORC)
        OrcClubSettings(rf, entries, c, rows, header, group);
    else if (type == IMS)
        OrcIntSettings(rf, entries, c, header, group);
}

// Looks for the lowest positive handicap over a list of its own, not the race's entries. An empty
// scratchID on return tells the caller that no yacht qualified.
void RealScratchBoat(TData_RaceFile& rf, QString& scratchID, float& scratchGPH)
{
    scratchID.clear();
    // Stays as the result when no yacht qualifies; otherwise the last step replaces it with the
    // lowest value found.
    scratchGPH = 650;
    TData_Meldeliste all(rf);
    all.GetMeldeliste(QString(), QString(), QString(), QString(), false, QString(), 0, 0);
    float lowest = 0;
    for (int i = 0; i < all.anzahl(); ++i) {
        float gph = 0;
        try {
            gph = ORCTimeOnDistanceHandicap(rf, all.id(i), false, 0);
        } catch (const ERaceCalculationError&) {
            continue; // no usable certificate: not a candidate
        }
        // While scratchID is empty the comparison with lowest is skipped, so its start value of 0
        // never counts. Equal values keep the yacht listed first: 612.4, 0, 598.1 and 598.1 choose
        // the third yacht, the 0 being passed over.
        if (gph > 0 && (scratchID.isEmpty() || gph < lowest)) {
            lowest = gph;
            scratchID = all.id(i);
        }
    }
    if (!scratchID.isEmpty())
        scratchGPH = lowest;
}
