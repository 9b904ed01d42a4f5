#pragma once
// The six point systems of a regatta (STAMMDATEN "wertungssystem"): points of a place and the place of
// points, and the step of the race evaluation that gives points to tied places, penalties, redress c
// and status rows.
//
// A yacht with a status or a penalty never scores better than a yacht that finished ahead of it:
//  - "BSVb Formel" / "High Point": a place beyond the starters scores at least 10 (the points of the last
//    starter's place), so small fleets get no cheap DNF reference; without "fixDNFpoints" "BSVb Formel"
//    caps penalties at its DNF points 10 in every fleet, and "High Point" scores the statuses of the DNS
//    class at least 11;
//  - "Zurich-LC" with fewer than 3 yachts taking part (where every finisher scores 0): the DNF and DSQ
//    points, and so the penalty floor, are 0 as well.

#include "scoring/resultrecords.h"

#include <QString>
#include <cstdint>
#include <vector>

class TData_RaceFile;

namespace PointSystem {
inline const QString LowPoint = QStringLiteral("Low-Point");
inline const QString LowPoint075 = QStringLiteral("Low-Point[0.75]");
inline const QString Bonuspunkt = QStringLiteral("Bonuspunkt");
inline const QString ZurichLC = QStringLiteral("Zurich-LC");
inline const QString BSVbFormel = QStringLiteral("BSVb Formel");
inline const QString HighPoint = QStringLiteral("High Point");
} // namespace PointSystem

// A header's point system (`pktsystem`) told apart once, for the many places and statuses of a race
// that ask: one of the six, none read yet (the empty text), or a name that is none of them.
enum class PointSystemKind : std::uint8_t { LowPoint, LowPoint075, Bonuspunkt, ZurichLC, BSVbFormel, HighPoint, None, Unknown };
PointSystemKind PointSystemKindOf(const QString& system);

// Reads STAMMDATEN "wertungssystem" (exact case; empty reads as "Low-Point") into `pktsystem` and its
// sign (-1 for "Zurich-LC", where more points are better, else 1) into `pktsystemSign`, and copies
// "DNFbetterDNS" and "DNCA9" into `DNFbetterDNS` and `DNCaccA9`. [E:598] for any other name.
void CheckPointSystem(TData_RaceFile& rf, wDataType& wData);

// The points of `Place` under the header's point system, with N = `gemeldet` and S = `gestartet` (both
// set by the evaluation before it asks). The first form reads the point system when `pktsystem` is
// still empty; both raise [E:598] for a name that is none of the six (the second form throws
// EInternalCalculationError when the point system was never read).
float PointsForPlace(TData_RaceFile& rf, int Place, wDataType& wData);
float PointsForPlace(int Place, const wDataType& wData);

// The points of places 1 to `count` (points[p - 1] for place p), worked out in that order as
// PointsForPlace gives them, the point system looked up once.
void PointsOfPlaces(const wDataType& header, int count, std::vector<float>& points);

// The place whose points lie nearest to `Points` (the first of equally near places, at least 1), under
// the header's point system (`pktsystem` must be read). Points that are no number or that no place up to
// a million comes near throw EInternalCalculationError rather than searching on.
int PlaceForPoints(float Points, const wDataType& wData);

// Step of the race evaluation, after the first places and before the sort by points. `rows` are sorted
// by corrected time: rows 0 to n - s - 1 carry places (tied rows share one), the last s rows carry only
// a status (flag_StatusOnlyNoTimes, place -1). n = all rows, nnt = rows set to "NimmtNichtTeil",
// dnc = rows with status "DNC"; `header` holds the point system (CheckPointSystem), `gemeldet` and
// `gestartet`. Sets `punkte` of every row and, for penalties and redress c, `platz`. Reads the race's
// "fixDNFpoints", the ZLC points and each row's penalty keys of race `race`; raises [E:614], [E:615],
// [E:617], [E:618], [E:621], [E:622], [E:625] and [E:634] (also for a negative percentage, which would
// move a penalised yacht up).
void StatusPoints(TData_RaceFile& rf, int race, wDataType& header, wErgType& rows, int n, int s, int nnt,
                  int dnc);

// The reference points of a race: R, the DNF points that also cap every penalty, and for "Zurich-LC" Q,
// the points of the other penalty statuses. StatusPoints reads them after the tied places' points
// (`header` as it has it then), from the race's "fixDNFpoints" or the ZLC points.
struct StatusReferences {
    float R = 0;
    float Q = 0;
    bool fixed = false; // R from the race's "fixDNFpoints"
};
StatusReferences ReadStatusReferences(TData_RaceFile& rf, int race, wDataType& header, int n, int nnt, int dnc);
// The race's "fixDNFpoints" as ReadStatusReferences reads it outside "Zurich-LC": false when it is no
// number (then the DNF place decides).
bool ReadFixedDNFPoints(TData_RaceFile& rf, int race, float& points);
// ReadStatusReferences outside "Zurich-LC" with the race's "fixDNFpoints" read before.
StatusReferences StatusReferencesOf(const wDataType& header, bool fixedGiven, float fixedPoints, int n, int nnt,
                                    int dnc);
// The same with the header's point system told apart before (PointSystemKindOf(header.pktsystem)) and
// its "DNCaccA9" read (whether it is "Y").
StatusReferences StatusReferencesOf(PointSystemKind system, bool dncAccA9, const wDataType& header, bool fixedGiven,
                                    float fixedPoints, int n, int nnt, int dnc);
// The points StatusPoints gives a row that carries only `status` (no redress c), n the rows of the race.
float StatusOnlyPoints(const QString& status, const wDataType& header, const StatusReferences& ref, int n);
// What StatusOnlyPoints makes of a status: scored as not finished ("DNF", "NSC"), as not started (the
// "DNS" class), by the place after the entries ("RDG", "NimmtNichtTeil", "DNC" under "DNCA9"), or no
// status that scores alone. Settled once for the statuses a race meets again and again.
enum class StatusPointsKind : std::uint8_t { NotFinished, NotStarted, AfterEntries, NoPoints };
StatusPointsKind StatusPointsKindOf(const QString& status, bool dncAccA9);
// StatusOnlyPoints of a status of `kind` (`status` names it when it has no points).
float StatusOnlyPoints(StatusPointsKind kind, const QString& status, const wDataType& header,
                       const StatusReferences& ref, int n);
// The same with the header's point system told apart before (PointSystemKindOf(header.pktsystem)).
float StatusOnlyPoints(PointSystemKind system, StatusPointsKind kind, const QString& status, const wDataType& header,
                       const StatusReferences& ref, int n);
