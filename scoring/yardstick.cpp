/*
 * Turns race file entries into the figures a handicap calculation needs: a yacht's yardstick
 * number with its correction for one race, a time corrected over wind intervals, and a course
 * length. The two yardstick functions share one reader and differ only in sub-element and
 * permitted range. The yardstick readers report bad input through the return value, while the
 * other two calculations throw ERaceCalculationError. Course lengths are cached in a list the
 * caller owns.
 */
#include "scoring/yardstick.h"

#include "core/keynames.h"
#include "core/numberparsers.h"
#include "core/racefile.h"
#include "scoring/enginemessages.h"
#include "scoring/racecalculationerror.h"

#include <cmath>
#include <limits>

namespace {

const QString kYardstick = QStringLiteral("Yardstick");

// Returns 0 when the stored number is unreadable or outside lo..hi, and -1 when a "Y" correction
// is unreadable or pushes the number out of range. With 100 stored and "Y5" for the race, the
// result is 105. Correction and Letter keep the caller's values unless a "Y" correction was
// parsed.
int YardstickOnScale(TData_RaceFile& rf, const QString& ID, int Race, int subElement, int lo, int hi,
                     float& Correction, QString& Letter)
{
    int y = 0;
    if (TextToInteger(rf.Getkey(ID, kYardstick, 0, subElement), y) != 0 || y < lo || y > hi)
        y = 0;
    if (y == 0 || Race <= 0)
        return y;
    QString correction = rf.Getkey(ID, QStringLiteral("Zeitkorr"), Race, 0).toUpper();
    const qsizetype mark = correction.indexOf(u'Y');
    if (mark < 0)
        return y; // a correction in seconds or percent belongs to the elapsed time, not to the yardstick
    correction[mark] = u' ';
    int points = 0;
    if (TextToInteger(correction, points) != 0)
        return -1;
    Letter = QStringLiteral("Y");
    Correction = static_cast<float>(points);
    // Added in 64 bits, since the correction may be any int. On the scale 10 to 300, 298 with a
    // correction of 5 gives 303 and so -1, with Letter and Correction already set.
    const qint64 sum = qint64(y) + points;
    return sum < lo || sum > hi ? -1 : static_cast<int>(sum);
}

} // namespace

int YardstickOfYacht(TData_RaceFile& rf, const QString& ID, int Race, float& Correction, QString& Letter)
{
    return YardstickOnScale(rf, ID, Race, 0, 10, 300, Correction, Letter);
}

int YardstickOeSVOfYacht(TData_RaceFile& rf, const QString& ID, int Race, float& Correction, QString& Letter)
{
    return YardstickOnScale(rf, ID, Race, 1, 200, 900, Correction, Letter);
}

// Each stretch of sailing time counts as its length times 1000 divided by the value of its wind
// type. Start 1000, elapsed 600, a first interval ending at 1300 with value 100 and a last one
// with value 120 give 3000 + 2500 = 5500.
int CatstickCorrectedTime(int Start, int Elapsed, const std::array<float, 3>& Values,
                          const QList<CatstickInterval>& Intervals, int Race)
{
    const QString race = QString::number(Race);
    if (Intervals.isEmpty())
        throw ERaceCalculationError(QStringLiteral("[E:602] Invalid Catstick specification in race ") + race);
    const qint64 end = qint64(Start) + Elapsed;
    qint64 previous = Start;
    double sum = 0;
    for (qsizetype i = 0; i < Intervals.size(); ++i) {
        const CatstickInterval& interval = Intervals[i];
        // The last interval runs to the finish whatever its EndTime says, so the whole elapsed
        // time is covered.
        qint64 intervalEnd = i + 1 == Intervals.size() ? end : interval.EndTime;
        if (intervalEnd < previous)
            throw ERaceCalculationError(
                QStringLiteral("[E:603] Invalid time intervalls in Catstick specification in race ") + race);
        if (intervalEnd > end)
            intervalEnd = end;
        // The evaluation only hands over checked wind types and Catstick numbers; anything else would
        // index outside the three values or divide by zero.
        if (interval.WindType < 1 || interval.WindType > 3 || !(Values[interval.WindType - 1] > 0))
            throw ERaceCalculationError(QStringLiteral("[E:602] Invalid Catstick specification in race ") + race);
        sum += double(intervalEnd - previous) * 1000.0 / Values[interval.WindType - 1];
        previous = intervalEnd;
        // Intervals after the finish are neither checked nor counted.
        if (intervalEnd == end)
            break;
    }
    const double rounded = std::nearbyint(sum); // halves to the even neighbour
    // Checked before the cast, because converting a double outside the int range is undefined
    // behaviour.
    if (rounded > std::numeric_limits<int>::max() || rounded < std::numeric_limits<int>::min())
        throw ERaceCalculationError(QStringLiteral("Internal calculation error: Catstick corrected time out of "
                                                   "range in race ")
                                    + race);
    return static_cast<int>(rounded);
}

// A cached length is returned without comparing GroupID, Race or Key, so one list must serve only
// one combination of them.
float GetCourseLength(TData_RaceFile& rf, const QString& GroupID, int Race, bool ScoringAtMarks,
                      int& CourseLengthEintraege, QList<float>& Courselength, const QString& Key, int MarksToGo)
{
    if (!ScoringAtMarks)
        MarksToGo = 0;
    // The evaluation allows 0 to 49 marks to go; the guard keeps the cache from growing without bound.
    if (MarksToGo < 0 || MarksToGo > 49)
        throw ERaceCalculationError(QStringLiteral("Internal calculation error: marks to go %1 in race %2")
                                        .arg(MarksToGo)
                                        .arg(Race));
    if (MarksToGo >= CourseLengthEintraege || MarksToGo >= Courselength.size()) {
        // -1 marks a length not yet read: an empty list asked for mark 2 grows to three such
        // slots, and only slot 2 is then read.
        while (Courselength.size() <= MarksToGo)
            Courselength.append(-1.0f);
        CourseLengthEintraege = int(Courselength.size());
    }
    if (Courselength[MarksToGo] < 0) {
        const QString text = rf.Getkey(GroupID, Key, Race, MarksToGo);
        float length = 0;
        if (TextToSingle(text, length) != 0) {
            const QString where = Quoted(text) + InRace(Race);
            if (MarksToGo > 0)
                throw ERaceCalculationError(QStringLiteral("[E:601] Invalid course length: ") + where
                                            + QStringLiteral(" at mark ") + QString::number(MarksToGo));
            throw ERaceCalculationError(QStringLiteral("[E:600] Invalid course length: ") + where);
        }
        // Stored only after a successful parse, so a text that throws is read again at the next
        // call.
        Courselength[MarksToGo] = length;
    }
    // The yardstick course length at the finish is read afresh on every call (a text that is no number
    // reads as 0 here).
    if (Key == kYsSpezCourseLength) {
        float length = 0;
        TextToSingle(rf.Getkey(GroupID, kYsSpezCourseLength, Race, 0), length);
        Courselength[0] = length;
    }
    return Courselength[MarksToGo];
}
