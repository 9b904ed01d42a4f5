#pragma once
// The handicap step of the race evaluation, one handicap family per file: the yardsticks, B.A.Z., IRC,
// TCF, Catstick and the Danish DH factors (racehandicaps.cpp), ORC Club (racehandicaps_orcclub.cpp) and
// ORCint (racehandicaps_orcint.cpp). RaceHandicapsAndCorrectedTimes (racesettings.h) picks the family of
// the scoring type and runs it: every row's handicaps first (a bad handicap fails the race even for a
// yacht that does not sail it), then, in the plain mode, the corrected times.

#include "scoring/orcintcurve.h"
#include "scoring/racesettings.h"

#include <QString>
#include <cstdint>
#include <memory>

// The groups' calculation methods the families tell apart; time-on-time is the same text for every family,
// ORCint's included, so it is kept once there.
inline const QString& kTimeOnTime = ORCintMethod::TimeOnTime;
inline const QString kTimeOnDistance = QStringLiteral("time-on-distance");
// Seconds per mile of the reference boat of the ORC time-on-distance allowances.
inline constexpr double kReferenceAllowance = 650.0;

// The wind column of a triple-number setting: "hi" 2, "med" 1, any other 0 (low).
inline int TripleNumberWind(const QString& setting)
{
    return setting == u"hi" ? 2 : setting == u"med" ? 1 : 0;
}

// What every family works with, and the pieces their messages and formulas share.
struct HandicapStep {
    TData_RaceFile& rf;
    RaceEvaluationContext& c;
    wErgType& rows;
    wDataType& header;

    QString Yacht(const wErgInhType& row) const;
    // " in race " + the race number.
    QString InRace() const;
    // " of yacht " + quote + yacht + quote + " in race " + race number, the tail of most row messages.
    QString OfYachtInRace(const wErgInhType& row) const;
    // The group's course length (nautical miles) in `key` for the row's marks to go.
    float CourseLength(const QString& key, const wErgInhType& row);
    void Column(int column, const QString& caption, int width, int decimals);
};

// The corrected time of a formula (seconds, as a double), rounded with halves up; a value out of 32-bit
// range raises an internal calculation error instead of wrapping.
std::int32_t RoundedCorrectedTime(double seconds);
// Elapsed time plus a time allowance in seconds that is rounded on its own (halves up).
std::int32_t ElapsedPlusAllowance(std::int32_t elapsed, double allowance);

class HandicapScoring {
public:
    virtual ~HandicapScoring() = default;
    // The captions, widths and decimals of the columns.
    virtual void Columns(HandicapStep& step) = 0;
    virtual void Handicaps(HandicapStep& step, wErgInhType& row) = 0;
    // The corrected time of a row that has a time (or place) of its own.
    virtual std::int32_t CorrectedTime(HandicapStep& step, const wErgInhType& row) = 0;
    // Every corrected time of the race: by default each row with a time of its own on its own; a
    // family that scores the race as a whole (ORCint courses) replaces it.
    virtual void CorrectedTimes(HandicapStep& step);
};

// True for a row that gets a corrected time: neither status-only nor not yet finished.
bool HasOwnTime(const wErgInhType& row);

std::unique_ptr<HandicapScoring> SimpleHandicapScoring(const QString& type, const wDataType& header);
std::unique_ptr<HandicapScoring> OrcClubHandicapScoring(const wDataType& header);
std::unique_ptr<HandicapScoring> OrcIntHandicapScoring(const wDataType& header);
