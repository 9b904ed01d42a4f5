/*
 * Turns finishing places and statuses into points for one race, under the point system named in
 * the race file. CheckPointSystem loads the system name, its sign and two status options into the
 * header, and the scoring that follows reads them from there, so it must come first; StatusPoints
 * does this itself when the name is empty. StatusPoints then averages tied places, works out the
 * DNF reference, applies the penalties that keep a place, and scores the rows that have only a
 * status. Penalties go from place to points or from points back to place through PointsForPlace
 * and PlaceForPoints, so both fields of a row stay in step.
 */
#include "scoring/pointsystems.h"

#include "core/keynames.h"
#include "core/numberparsers.h"
#include "core/racefile.h"
#include "scoring/calculationarithmetic.h"
#include "scoring/enginemessages.h"
#include "scoring/racecalculationerror.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

// The points of the last starter's place under "BSVb Formel" (the square root of 100): no place beyond
// the starters and no status may score less.
constexpr float kBsvbLastStarter = 10.0f;
// One point worse than the last starter. HighPoint uses the same number as its lower bound for
// yachts that did not start, unless fixed DNF points are given.
constexpr float kBsvbNotStarted = 11.0f;

// A place search that runs this far has been given points no fleet can have (a fixed DNF reference of
// 10^9, say); it stops instead of counting for minutes.
constexpr int kPlaceSearchLimit = 1000000;

[[noreturn]] void Raise(const QString& text)
{
    throw ERaceCalculationError(text);
}

QString YachtInRace(TData_RaceFile& rf, const QString& ID, int race)
{
    return Quoted(rf.Getkey(ID, kNatSegelnr, 0, 0)) + InRace(race);
}

// Must accept the same names as PointSystemKindOf. A name added only here would pass
// CheckPointSystem and then fail as Unknown when the first place is scored.
bool IsKnownPointSystem(const QString& name)
{
    using namespace PointSystem;
    return name == LowPoint || name == LowPoint075 || name == Bonuspunkt || name == ZurichLC
        || name == BSVbFormel || name == HighPoint;
}

[[noreturn]] void InvalidPointSystem(const QString& name)
{
    Raise(QStringLiteral("[E:598] Invalid point system: ") + Quoted(name));
}

// The statuses of a yacht that did not start or was disqualified (the second class of status points).
bool IsNotStartedClass(const QString& status, bool dncAccA9)
{
    static const std::array<QStringView, 9> codes = {u"DNS", u"OCS", u"DSQ", u"UFD", u"DNE",
                                                     u"DGM", u"BFD", u"RAF", u"RET"};
    for (QStringView code : codes)
        if (status == code)
            return true;
    // DNC belongs to this class only while dncAccA9 is off; with it on, StatusPointsKindOf scores
    // DNC by the place after the entries.
    return status == QLatin1StringView("DNC") && !dncAccA9;
}

using References = StatusReferences;

float PointsOfPlace(PointSystemKind kind, int Place, const wDataType& wData);

} // namespace

// Sets R, the DNF points that also cap penalties. Q, the points for not starting, is set under
// Zurich-LC only, where both come from the race file and unreadable text is an error. The name in
// header.pktsystem must already be loaded, since it picks the branch.
StatusReferences ReadStatusReferences(TData_RaceFile& rf, int race, wDataType& header, int n, int nnt, int dnc)
{
    References ref;
    if (header.pktsystem == PointSystem::ZurichLC) {
        const QString dnf = rf.Getkey(kStammdaten, QStringLiteral("WertungZLC_PointsDNF"), 0, 0);
        if (TextToSingle(dnf, ref.R) != 0)
            Raise(QStringLiteral("[E:614] Invalid DNF point number for ZLC point system. ") + Quoted(dnf));
        const QString dsq = rf.Getkey(kStammdaten, QStringLiteral("WertungZLC_PointsDSQ"), 0, 0);
        if (TextToSingle(dsq, ref.Q) != 0)
            Raise(QStringLiteral("[E:615] Invalid DSQ point number for ZLC point system. ") + Quoted(dsq));
        // Below 3 yachts every finisher scores 0; more points being better, a status must not score more.
        if (header.gemeldet < 3)
            ref.R = ref.Q = 0;
        return ref;
    }
    float fixedPoints = 0;
    const bool fixedGiven = ReadFixedDNFPoints(rf, race, fixedPoints);
    return StatusReferencesOf(header, fixedGiven, fixedPoints, n, nnt, dnc);
}

// Returns false when the text does not parse, which means "no fixed points" and is not reported as
// an error; callers use the points only after true.
bool ReadFixedDNFPoints(TData_RaceFile& rf, int race, float& points)
{
    return TextToSingle(rf.Getkey(kStammdaten, QStringLiteral("fixDNFpoints"), race, 0), points) == 0;
}

StatusReferences StatusReferencesOf(const wDataType& header, bool fixedGiven, float fixedPoints, int n, int nnt,
                                    int dnc)
{
    return StatusReferencesOf(PointSystemKindOf(header.pktsystem), header.DNCaccA9 == QLatin1StringView("Y"), header,
                              fixedGiven, fixedPoints, n, nnt, dnc);
}

// Fixed points win over every computation here. Otherwise DNF scores the place after the yachts
// taking part: with n 20, nnt 2 and dnc 3 that is place 19, or place 16 when dncAccA9 also takes
// the DNC yachts out of the count.
StatusReferences StatusReferencesOf(PointSystemKind system, bool dncAccA9, const wDataType& header, bool fixedGiven,
                                    float fixedPoints, int n, int nnt, int dnc)
{
    References ref;
    if (fixedGiven) {
        ref.R = fixedPoints;
        ref.fixed = true;
        return ref;
    }
    if (system == PointSystemKind::BSVbFormel) {
        // BSVb scores DNF 10 in every fleet; a penalty capped anywhere above would rank behind a DNF.
        ref.R = kBsvbLastStarter;
        return ref;
    }
    const QString what = QStringLiteral("DNF place");
    int taking = CheckedSubtract(n, nnt, what);
    if (dncAccA9)
        taking = CheckedSubtract(taking, dnc, what);
    ref.R = PointsOfPlace(system, CheckedAdd(taking, 1, what), header);
    return ref;
}

namespace {

// True when the points are worse than a DNF; equal points are not capped. The sign turns the
// comparison round for Zurich-LC, where more is better: 20 points against a DNF of 30 gives -20 >
// -30, so the cap applies.
bool Capped(float points, const References& ref, int sign)
{
    return double(sign) * points > double(sign) * ref.R;
}

// ZFP and SCP: the place grows by Count x the percentage of the yachts taking part, rounded with halves up.
void PercentagePenalty(TData_RaceFile& rf, int race, const wDataType& header, const References& ref, int n,
                       int nnt, wErgInhType& row)
{
    const bool zfp = row.status == QLatin1StringView("ZFP");
    const QString prefix = zfp ? QStringLiteral("ZFP") : QStringLiteral("SCP");

    int count = 0;
    if (TextToInteger(rf.Getkey(row.ID, prefix + QStringLiteral("-Count"), race, 0), count) != 0 || count < 1
        || count > 10)
        Raise((zfp ? QStringLiteral("[E:617] Invalid ZFP count given for yacht ")
                   : QStringLiteral("[E:621] Invalid SCP count given for yacht "))
              + YachtInRace(rf, row.ID, race));

    const auto needsPlace = [&] {
        if (row.platz < 0)
            Raise((zfp ? QStringLiteral("[E:618] ZFP scoring needs regular finishing place. ")
                       : QStringLiteral("[E:622] SCP scoring needs regular finishing place. "))
                  + YachtInRace(rf, row.ID, race));
    };
    int percentage = 0;
    const auto readPercentage = [&] {
        const QString text = rf.Getkey(row.ID, prefix + QStringLiteral("-PlacesPercentage"), race, 0);
        // A negative percentage would move the penalised yacht up.
        if (TextToInteger(text, percentage) != 0 || percentage < 0)
            Raise(QStringLiteral("[E:634] Invalid input for penalty calculation \"") + text);
    };
    // The order decides which error is reported when both the percentage and the place are bad:
    // E:634 for ZFP, E:622 for SCP.
    if (zfp) {
        readPercentage();
        needsPlace();
    } else {
        needsPlace();
        readPercentage();
    }

    const QString what = prefix + QStringLiteral(" penalty place");
    // DNC yachts stay in this count whatever dncAccA9 says, unlike in the DNF place of
    // StatusReferencesOf.
    const int taking = CheckedSubtract(n, nnt, what);
    // Rounded once for a single penalty and then multiplied by the count: 10 yachts at 25 percent
    // give 2.5, so 3 places, and a count of 2 moves place 3 to place 9.
    const std::int64_t places = RoundHalvesUp(double(taking) * percentage / 100.0, what);
    // Computed in 64 bits so that a huge percentage reaches the range check below instead of
    // overflowing a 32-bit place.
    const std::int64_t place = std::int64_t(row.platz) + std::int64_t(count) * places;
    if (place > std::numeric_limits<std::int32_t>::max())
        throw EInternalCalculationError(what + QStringLiteral(" out of range: %1").arg(place));
    row.platz = std::int32_t(place);
    // The points are taken afresh from the new place, which drops any mean the row shared with
    // tied yachts. The DPI penalty, in contrast, adds to that mean.
    row.punkte = PointsForPlace(row.platz, header);
    if (Capped(row.punkte, ref, header.pktsystemSign)) {
        row.punkte = ref.R;
        row.platz = PlaceForPoints(ref.R, header);
    }
}

void PointsPenalty(TData_RaceFile& rf, int race, const wDataType& header, const References& ref,
                   wErgInhType& row)
{
    if (row.platz < 0)
        Raise(QStringLiteral("[E:622] DPI scoring needs regular finishing place. ") + YachtInRace(rf, row.ID, race));
    float dpi = 0;
    if (TextToSingle(rf.Getkey(row.ID, QStringLiteral("DPI-Points"), race, 0), dpi) != 0)
        Raise(QStringLiteral("[E:625] Invalid points for DPI scoring given for yacht ") + YachtInRace(rf, row.ID, race));
    // The sign makes the penalty a loss in either direction: 2 penalty points turn 3 into 5 under
    // LowPoint and 75 into 73 under Zurich-LC.
    row.punkte = CheckedSingle(double(row.punkte) + double(header.pktsystemSign) * dpi, QStringLiteral("DPI points"));
    if (Capped(row.punkte, ref, header.pktsystemSign))
        row.punkte = ref.R;
    row.platz = PlaceForPoints(row.punkte, header);
}

// The given points replace whatever the row had, limited to the DNF points, and the place is
// derived from them. No finishing place is needed, so this also serves rows that have only a
// status.
void RedressC(TData_RaceFile& rf, int race, const wDataType& header, const References& ref, wErgInhType& row)
{
    float points = 0;
    if (TextToSingle(rf.Getkey(row.ID, QStringLiteral("RDGc-Points"), race, 0), points) != 0)
        Raise(QStringLiteral("[E:625] Invalid points for RDG c) scoring given for yacht ")
              + YachtInRace(rf, row.ID, race));
    row.punkte = Capped(points, ref, header.pktsystemSign) ? ref.R : points;
    row.platz = PlaceForPoints(row.punkte, header);
}

} // namespace

StatusPointsKind StatusPointsKindOf(const QString& status, bool dncAccA9)
{
    // A yacht that did not sail the course scores as one that did not finish.
    if (status == QLatin1StringView("DNF") || status == QLatin1StringView("NSC"))
        return StatusPointsKind::NotFinished;
    // Has to come before the DNC test below, so that DNC reaches AfterEntries only when dncAccA9
    // is on.
    if (IsNotStartedClass(status, dncAccA9))
        return StatusPointsKind::NotStarted;
    if (status == QLatin1StringView("RDG") || status == QLatin1StringView("NimmtNichtTeil") || status == QLatin1StringView("DNC"))
        return StatusPointsKind::AfterEntries;
    return StatusPointsKind::NoPoints;
}

float StatusOnlyPoints(const QString& status, const wDataType& header, const StatusReferences& ref, int n)
{
    return StatusOnlyPoints(StatusPointsKindOf(status, header.DNCaccA9 == QLatin1StringView("Y")), status, header, ref,
                            n);
}

float StatusOnlyPoints(StatusPointsKind kind, const QString& status, const wDataType& header,
                       const StatusReferences& ref, int n)
{
    return StatusOnlyPoints(PointSystemKindOf(header.pktsystem), kind, status, header, ref, n);
}

// The shorter overloads end here after turning the system name and the status into enums. A status
// of kind NoPoints raises an internal error, so it cannot slip through with zero points, which
// would be the best score in several systems.
float StatusOnlyPoints(PointSystemKind system, StatusPointsKind kind, const QString& status, const wDataType& header,
                       const StatusReferences& ref, int n)
{
    const bool zlc = system == PointSystemKind::ZurichLC;
    const bool bsvb = system == PointSystemKind::BSVbFormel;
    // BSVb gives 10 here even when fixed DNF points are set; those then act only as the cap for
    // penalties.
    if (kind == StatusPointsKind::NotFinished)
        return zlc ? ref.R : bsvb ? kBsvbLastStarter : ref.R;
    const auto notStarted = [&] {
        if (zlc)
            return ref.Q;
        if (bsvb)
            return kBsvbNotStarted;
        // Keeps DNS behind DNF in small fleets: with 5 entries, all started, DNF is place 6 and
        // scores 10, while DNS scores 11. With a DNF of 21 both score 21.
        if (system == PointSystemKind::HighPoint && !ref.fixed)
            return std::max(ref.R, kBsvbNotStarted);
        return ref.R;
    };
    if (kind == StatusPointsKind::NotStarted)
        return notStarted();
    if (kind == StatusPointsKind::AfterEntries) {
        // More points are better in this system, so 0 is the bottom score.
        if (zlc)
            return 0;
        if (bsvb)
            return kBsvbNotStarted;
        const float points = PointsOfPlace(system, CheckedAdd(n, 1, QStringLiteral("place after the entries")), header);
        // In a small fleet the place after the entries scores no more than a DNF: a yacht that did not
        // come to the start must still never rank ahead of one that did (DNF <= DNS <= DNC).
        if (system == PointSystemKind::HighPoint)
            return std::max(points, notStarted());
        return points;
    }
    throw EInternalCalculationError(QStringLiteral("status ") + Quoted(status) + QStringLiteral(" has no points"));
}

PointSystemKind PointSystemKindOf(const QString& system)
{
    using namespace PointSystem;
    if (system == LowPoint)
        return PointSystemKind::LowPoint;
    if (system == LowPoint075)
        return PointSystemKind::LowPoint075;
    if (system == Bonuspunkt)
        return PointSystemKind::Bonuspunkt;
    if (system == ZurichLC)
        return PointSystemKind::ZurichLC;
    if (system == BSVbFormel)
        return PointSystemKind::BSVbFormel;
    if (system == HighPoint)
        return PointSystemKind::HighPoint;
    // An empty name means the system has not been read yet, which PointsOfPlace treats as an
    // internal error; an unknown name is reported as invalid input.
    return system.isEmpty() ? PointSystemKind::None : PointSystemKind::Unknown;
}

void CheckPointSystem(TData_RaceFile& rf, wDataType& wData)
{
    const QString name = rf.Getkey(kStammdaten, QStringLiteral("wertungssystem"), 0, 0);
    if (!IsKnownPointSystem(name))
        InvalidPointSystem(name);
    wData.pktsystem = name;
    // Penalties and caps multiply by this sign, so that "worse" has one meaning in both
    // directions.
    wData.pktsystemSign = name == PointSystem::ZurichLC ? -1 : 1;
    wData.DNFbetterDNS = rf.Getkey(kStammdaten, QStringLiteral("DNFbetterDNS"), 0, 0);
    wData.DNCaccA9 = rf.Getkey(kStammdaten, QStringLiteral("DNCA9"), 0, 0);
}

float PointsForPlace(TData_RaceFile& rf, int Place, wDataType& wData)
{
    if (wData.pktsystem.isEmpty())
        CheckPointSystem(rf, wData);
    return PointsForPlace(Place, wData);
}

namespace {

float PointsOfPlace(PointSystemKind kind, int Place, const wDataType& wData)
{
    const double p = Place;
    switch (kind) {
    case PointSystemKind::LowPoint:
        return float(p);
    case PointSystemKind::LowPoint075:
        return Place == 1 ? 0.75f : float(p);
    case PointSystemKind::Bonuspunkt: {
        static constexpr std::array<float, 6> first = {0.0f, 3.0f, 5.7f, 8.0f, 10.0f, 11.7f};
        // The table covers places 1 to 6; from place 7 on the points are the place plus 6, so
        // place 7 scores 13.
        return Place >= 1 && Place <= 6 ? first[Place - 1] : float(p + 6);
    }
    case PointSystemKind::ZurichLC: {
        const int N = wData.gemeldet;
        if (N < 3)
            return 0;
        const QString what = QStringLiteral("Zurich-LC points of place %1").arg(Place);
        const double factor = std::log10(N / 4.0 + 4.0);
        // With 4 entries the factor is log10(5), about 0.699: place 1 gives 69.9 + 5, rounded to
        // 75, and place 4 gives 17.5 + 5, rounded to 22.
        return float(RoundHalfEven(factor * ((N + 1.0 - p) * 100.0) / N + 5.0, what));
    }
    case PointSystemKind::BSVbFormel:
    case PointSystemKind::HighPoint: {
        const int S = wData.gestartet;
        // Places beyond the starters score their own number but at least 10: with 4 starters place
        // 5 scores 10 and place 12 scores 12. For places from 1 up, this return also keeps a fleet
        // without starters away from the division below.
        if (S < Place)
            return float(std::max(p, double(kBsvbLastStarter)));
        const QString what = QStringLiteral("%1 points of place %2").arg(wData.pktsystem).arg(Place);
        // With 4 starters place 1 scores the root of 25, which is 5, and place 4 scores 10.
        return CheckedSingle(std::sqrt(CheckedFinite(CheckedDivide(100.0, S, what) * p, what)), what);
    }
    case PointSystemKind::None:
        throw EInternalCalculationError(QStringLiteral("point system not read before scoring a place"));
    case PointSystemKind::Unknown:
        break;
    }
    InvalidPointSystem(wData.pktsystem);
}

} // namespace

float PointsForPlace(int Place, const wDataType& wData)
{
    return PointsOfPlace(PointSystemKindOf(wData.pktsystem), Place, wData);
}

// The entry at index 0 belongs to place 1. A count of zero or less leaves the list empty.
void PointsOfPlaces(const wDataType& header, int count, std::vector<float>& points)
{
    const PointSystemKind kind = PointSystemKindOf(header.pktsystem);
    points.resize(std::size_t(std::max(count, 0)));
    for (int place = 1; place <= count; ++place) {
        // The usual system without the call; PointsOfPlace gives the same.
        points[std::size_t(place) - 1] = kind == PointSystemKind::LowPoint ? float(place) : PointsOfPlace(kind, place, header);
    }
}

// Walks up from place 1 while the distance to the wanted points shrinks and returns the last place
// before it stops shrinking. This relies on points that move in one direction as places rise.
int PlaceForPoints(float Points, const wDataType& wData)
{
    CheckedFinite(Points, QStringLiteral("points for a place"));
    float d = 1e38f;
    const PointSystemKind kind = PointSystemKindOf(wData.pktsystem);
    for (int p = 1; p <= kPlaceSearchLimit; ++p) {
        const float c = float(std::fabs(double(Points) - double(PointsOfPlace(kind, p, wData))));
        // The small margin makes equal distances count as no improvement, so the better place
        // wins: 2.5 points under LowPoint give place 2, not 3. Where all places score alike, as in
        // Zurich-LC with under 3 entries, the result is 1.
        if (double(d) < double(c) + 0.0000001)
            return std::max(p - 1, 1);
        d = c;
    }
    throw EInternalCalculationError(QStringLiteral("no place for %1 points").arg(double(Points)));
}

// Expects the first n - s rows to be the placed yachts with equal places side by side, followed by
// s rows that have only a status. Rows from n on are left alone.
void StatusPoints(TData_RaceFile& rf, int race, wDataType& header, wErgType& rows, int n, int s, int nnt,
                  int dnc)
{
    // The loops below index the raw row pointer up to n, so counts that do not fit must be stopped
    // here.
    if (n < 0 || n > rows.size() || s < 0 || s > n || nnt < 0 || nnt > n || dnc < 0 || dnc > n)
        throw EInternalCalculationError(
            QStringLiteral("row counts do not fit the result (rows %1, n %2, s %3, nnt %4, dnc %5)")
                .arg(rows.size()).arg(n).arg(s).arg(nnt).arg(dnc));
    if (header.pktsystem.isEmpty())
        CheckPointSystem(rf, header);

    // Tied places share the mean of the points of the places they cover.
    const PointSystemKind kind = PointSystemKindOf(header.pktsystem);
    const int placed = n - s;
    wErgInhType* data = rows.data(); // one check for a shared list, not one per row
    for (int first = 0; first < placed;) {
        const int place = data[first].platz;
        // Points follow the row's position, not its stored place: two yachts tied behind the
        // winner cover places 2 and 3 and get 2.5 each under LowPoint. Penalties must wait until
        // this loop is done, because they rewrite the places that it compares.
        double sum = PointsOfPlace(kind, first + 1, header);
        int next = first + 1;
        for (; next < placed && data[next].platz == place; ++next)
            sum += PointsOfPlace(kind, next + 1, header);
        const float mean = CheckedSingle(sum / (next - first), QStringLiteral("points of tied places"));
        for (int i = first; i < next; ++i)
            data[i].punkte = mean;
        first = next;
    }

    const References ref = ReadStatusReferences(rf, race, header, n, nnt, dnc);

    for (int i = 0; i < n; ++i) {
        wErgInhType& row = data[i];
        if (row.status.isEmpty())
            continue; // no status, no penalty: most rows
        if (row.status == QLatin1StringView("ZFP") || row.status == QLatin1StringView("SCP"))
            PercentagePenalty(rf, race, header, ref, n, nnt, row);
        else if (row.status == QLatin1StringView("DPI"))
            PointsPenalty(rf, race, header, ref, row);
        else if (row.status == QLatin1StringView("RDG") && row.RDGMode == _RDGc)
            RedressC(rf, race, header, ref, row);
    }

    for (int i = placed; i < n; ++i) {
        wErgInhType& row = data[i];
        // RedressC has already set these points; scoring the row again would replace them with
        // those of the place after the entries.
        if (row.status == QLatin1StringView("RDG") && row.RDGMode == _RDGc)
            continue;
        row.punkte = StatusOnlyPoints(row.status, header, ref, n);
    }
}
