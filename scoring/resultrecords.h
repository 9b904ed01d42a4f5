#pragma once
// The records in which the scoring engine hands back its results: one race as a wErgType list with a
// wDataType header, a series as a gErgType list with a gDataType header. The caller owns them; the
// engine sizes the lists. Points are single precision as stored and shown; every computation on them
// is done in double (see calculationarithmetic.h).
//
// The member initialisers are the values of a fresh record, so a default-constructed row or header
// never carries anything over from an earlier race or group.

#include "core/racelist.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

// Redress: a) average of all series races, b) average of the earlier races, c) points as entered.
enum RDGModeType : std::uint8_t { _KeinRDG, _RDGa, _RDGb, _RDGc };

// One value per handicap column; for ORCint the wind speeds 6, 8, 10, 12, 14, 16 and 20 kn.
constexpr int HandicapColumns = 7;
using IMSHandicapLineType = std::array<float, HandicapColumns>;

// One leg of an ORCint variable course.
struct IMSvblspeztype {
    float schenkellaenge = 0; // leg length, nautical miles
    float kursdir = 0;        // course to steer, degrees
    float winddir = 0;        // true wind direction, degrees
    float stromdir = 0;       // current direction, degrees
    float stromges = 0;       // current speed, knots
};

// One yacht in one race.
struct wErgInhType {
    QString ID; // "M " and the entry number
    // Elapsed seconds after the time correction; the finishing place in a class-only regatta or a
    // kangaroo start; the finishing clock time in the finishing-times mode; -1 without a time.
    std::int32_t gesZeit = -1;
    std::int32_t berZeit = -1; // corrected seconds, -1 without
    std::int32_t tonne = 0;    // marks still to sail, 0 finished
    float punkte = -1.0f;      // after the race's points factor, -1 until given
    std::int32_t platz = -1;   // from 1, equal for ties, -1 until placed
    float timecorrection = 0;  // seconds, percentage or yardstick points, as the letter says
    QString timecorrectionLetter; // "s", "%", "Y" or empty
    float impwind = -1.0f;        // wind (kn) an ORCint yacht was scored at, -1 when not computed
    IMSHandicapLineType handicaps = {-1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f};
    QString status; // a status code, "NimmtNichtTeil", "NochNichtDurchsZiel" or empty
    RDGModeType RDGMode = _KeinRDG;
    bool Flag_IMSunterClub = false; // ORC Club scoring of a yacht with an ORCint certificate
    bool flag_discardable = true;
    bool flag_StatusOnlyNoTimes = false; // a status in place of time and place
};

using wErgType = QList<wErgInhType>;

// The header of one race calculation.
struct wDataType {
    std::int32_t wettfahrtnummer = 0;
    std::int32_t gesamtzahl = 0; // rows
    std::int32_t gemeldet = 0;   // rows taking part
    std::int32_t gestartet = 0;  // taking part, neither "DNS" nor "DNC"
    std::int32_t gezeitet = 0;   // with a time or place of their own
    float maxwindspeed = 0;      // highest implied wind (ORCint constructed courses, time-on-distance)
    float maxTAFreal = 0;        // seconds per mile of the yacht that set it
    QString pktsystem;
    std::int32_t pktsystemSign = 1; // +1 fewer points better, -1 "Zurich-LC"
    QString DNFbetterDNS;
    QString DNCaccA9;
    QString wertungsart;
    QString YS_Berechnung;
    QString BAZ_Berechnung;
    QString IRC_Berechnung;
    QString DHBerechnung;
    QString ORCHandicap;
    QString ORCBerechnungsMethode;
    QString IMSHandicap;
    QString IMSBerechnung;
    QString IMSPCSOption;
    QString IMSTriNumWind;
    QString ORCTriNumWind;
    // Course lengths by marks to go, read on demand; -1 marks a slot not read yet.
    std::int32_t CourseLengthEintraege = 0;
    QList<float> Courselength;
    float IMSVariableCourseOverAllLength = 0;
    std::int32_t IMSschenkelanzahl = 0;
    QList<IMSvblspeztype> IMSvblSpez; // first leg first
    std::array<QString, HandicapColumns> handicapheaders;
    std::array<std::int32_t, HandicapColumns> handicapFormatA = {}; // column widths, characters
    std::array<std::int32_t, HandicapColumns> handicapFormatB = {}; // decimals
    IMSHandicapLineType NullBootHandicaps = {}; // scratch boat, seconds per mile
    float YS_Seemeilenzeitfaktor = 0;
    std::int32_t YS_FestgelegteWettfahrtdauerFuerNullboot = 0; // never filled
};

// A race slot's discard state: discarded; counting and discardable; counting and not discardable.
enum gestrichenType : std::uint8_t { _ja, _NeinDarf, _NeinDarfNicht };

// One race inside a series row. The text first and the one-byte fields together: 48 bytes, where a
// series of 2000 yachts and 20 races has 40,000 of them.
struct gErgWfErg {
    QString wStatus;
    std::int32_t wGesZeit = -1;
    std::int32_t wBerZeit = -1;
    float wPunkte = -1.0f;
    std::int32_t wPlatz = -1; // -1: no result
    bool wflag_StatusOnlyNoTimes = true;
    bool teilgenommen = false; // the status is not "NimmtNichtTeil"
    gestrichenType gestrichen = _NeinDarf;
    RDGModeType RDGMode = _KeinRDG;
};

// One yacht in a series.
struct gErgInhType {
    QString ID;
    float gPunkte = 0;          // series total
    std::int32_t gPlatz = -1;   // series place
    float tPunkte = 0;          // team points, filled by team scoring
    std::int32_t tPlatz = 0;    // team place, filled by team scoring
    QList<gErgWfErg> wErgs;     // one per series race, in the order of gDataType::wettfahrtnummern
};

using gErgType = QList<gErgInhType>;

constexpr int DiscardRules = 6;

// The header of a series calculation.
struct gDataType {
    std::int32_t gesamtzahl = 0;      // series rows
    std::int32_t wettfahrtanzahl = 0; // races
    std::int32_t anzstreicher = 0;    // discards shown with the result
    std::array<std::int32_t, DiscardRules> streicherDetail_anz = {};
    std::array<Twettfahrtenliste, DiscardRules> streicherDetail_wf;  // races each rule is restricted to
    std::array<std::int32_t, DiscardRules> streicherDetail_wfanz = {}; // 0: no restriction
    Twettfahrtenliste wettfahrtnummern; // in the order of the race list
    QList<std::int32_t> gemeldet;       // per race, summed over the groups evaluated
    QList<std::int32_t> gestartet;
    QList<std::int32_t> gezeitet;
    QString pktsystem;
    std::int32_t pktsystemSign = 1;
    QString DNFbetterDNS; // left empty by the series calculation
    QString DNCaccA9;     // left empty by the series calculation
    QString wertungsart;  // "PickUp" for a pick-up class
    std::int32_t lastSeriesEffectiveWfIdx = -1;
    std::int32_t firstfinalRaceEffectiveWfIdx = -1; // no final series
};

// Both reset every field, so that nothing of an earlier calculation survives (counts, texts, captions,
// formats, course lengths and legs alike).
void InitWDataType(wDataType& data);
void InitGDataType(gDataType& data);

// The series header and one fresh row per entry (`entryIDs` in list order), each with one empty slot
// per race of `races`.
void InitSeriesRecords(const QStringList& entryIDs, const Twettfahrtenliste& races, gErgType& rows,
                       gDataType& header);
// InitSeriesRecords in two parts: the header, and the rows (`raceCount` slots each).
void InitSeriesHeader(qsizetype rowCount, const Twettfahrtenliste& races, gDataType& header);
void InitSeriesRows(const QStringList& entryIDs, qsizetype raceCount, gErgType& rows);

// Points x 10000, rounded half to even. Every sort and equality test of points compares these keys,
// so points that differ by less than 0.00005 can count as equal. Throws EInternalCalculationError when
// the key does not fit 32 bits (or the points are no number).
std::int32_t PointsKeyOfLargeValue(float points);
inline std::int32_t PointsKey(float points)
{
    // Sorts call this for every comparison, so the usual range is worked out here. Halves to the even
    // neighbour, as RoundHalfEven: adding and taking away 1.5 x 2^52 leaves no bits below the units,
    // and the processor rounds those away to the nearest, halves to even (no library call, no branch).
    const double scaled = double(points) * 10000.0;
    if (!(scaled > -2e9 && scaled < 2e9)) // also for no number
        return PointsKeyOfLargeValue(points);
    // IEEE arithmetic keeps the compiler from folding the two steps into none (no fast-math here).
    constexpr double kRoundingShift = 6755399441055744.0; // 1.5 x 2^52
    return std::int32_t((scaled + kRoundingShift) - kRoundingShift);
}
