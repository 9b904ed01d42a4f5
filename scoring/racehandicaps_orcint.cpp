// ORCint scoring: the single numbers, performance line, triple numbers, double-handed and
// non-spinnaker values of the certificate, and the constructed courses scored on the performance curve
// at the wind of the winner.

#include "scoring/racehandicaps.h"

#include "core/keynames.h"
#include "core/numberparsers.h"
#include "core/racefile.h"
#include "scoring/constructedcourse.h"
#include "scoring/enginemessages.h"
#include "scoring/orchandicaps.h"
#include "scoring/orcintcurve.h"
#include "scoring/racecalculationerror.h"

#include <cmath>

namespace {

// Scores yachts by ORCint certificate values. The constructor turns the handicap name and
// calculation method into one IntValue, and the column set-up, the reading of certificate values
// and the correction of times all switch on it. Handicaps fills row.handicaps, which the time
// correction then reads, so it has to run first. Most values correct a yacht from its own row
// alone. A constructed course needs all yachts together, because its correction works on the whole
// race, and bad certificate or course data ends the calculation with an ERaceCalculationError.
enum class IntValue { TimeOnTime, FixWind, PerformanceLine, TripleToT, TripleToD, NonSpiToT, NonSpiToD, Course };

class OrcIntScoring : public HandicapScoring {
public:
    // The branches run from specific names to a catch-all: a name no earlier test recognises is
    // scored as a triple number. A new handicap name therefore needs its own branch before the
    // last else.
    explicit OrcIntScoring(const wDataType& header) : m_handicap(header.IMSHandicap), m_method(header.IMSBerechnung)
    {
        using namespace ORCintMethod;
        const bool timeOnTime = m_method == TimeOnTime;
        if (IsORCintConstructedCourse(m_handicap)) {
            // No caption is set here because Columns names the seven wind columns of a course
            // itself.
            m_value = IntValue::Course;
        } else if (m_handicap == u"Non-Spi-NordseeWoche") {
            // The certificate has no non-spinnaker performance line: refused for every yacht.
            m_noPerformanceLine = m_method == PerformanceCurve;
            m_value = timeOnTime ? IntValue::NonSpiToT : IntValue::NonSpiToD;
            m_caption = timeOnTime ? QStringLiteral("ToT") : QStringLiteral("ToD");
        } else if (m_handicap.startsWith(u"Simple")) {
            m_mode = m_handicap.endsWith(u"Inshore") ? 1 : 0;
            // Any method other than time-on-time and fixed wind ends as the performance line.
            // "Simple...Inshore" with FixWindSpeed, for example, gives mode 1 and
            // IntValue::FixWind.
            m_value = timeOnTime ? IntValue::TimeOnTime : m_method == FixWindSpeed ? IntValue::FixWind
                                                                                  : IntValue::PerformanceLine;
            m_caption = timeOnTime ? QStringLiteral("ToT") : QStringLiteral("ToD");
        } else if (m_handicap == u"Doublehanded") {
            // The double-handed certificate has a time-on-distance allowance only: with the performance
            // curve too it is scored as an allowance, not multiplied by the elapsed time.
            m_mode = 2;
            m_value = timeOnTime ? IntValue::TimeOnTime : IntValue::FixWind;
            m_caption = timeOnTime ? QStringLiteral("dhToT") : QStringLiteral("dhToD");
        } else { // "TripleNumber Offshore" / "TripleNumber Inshore"
            m_course = m_handicap.endsWith(u"Inshore") ? 1 : 0;
            // The result indexes the three captions below, so it has to be 0, 1 or 2.
            m_wind = TripleNumberWind(header.IMSTriNumWind);
            m_value = timeOnTime ? IntValue::TripleToT : IntValue::TripleToD;
            static const char* const winds[3] = {"LO", "MED", "HI"};
            m_caption = (timeOnTime ? QStringLiteral("Tri-CR ") : QStringLiteral("Tri-WL "))
                        + QString::fromLatin1(winds[m_wind]);
        }
    }

    // Time-on-time factors are shown with four decimals and allowances with one, in line with what
    // Handicaps stores for the same value.
    void Columns(HandicapStep& step) override
    {
        const bool timeOnTime = m_method == ORCintMethod::TimeOnTime;
        switch (m_value) {
        case IntValue::Course: {
            static const char* const winds[HandicapColumns] = {" 6 kn", " 8 kn", "10 kn", "12 kn",
                                                               "14 kn", "16 kn", "20 kn"};
            for (int k = 0; k < HandicapColumns; ++k)
                step.Column(k, QString::fromLatin1(winds[k]), 6, timeOnTime ? 4 : 1);
            return;
        }
        case IntValue::PerformanceLine:
            step.Column(0, QStringLiteral("PLS-A"), 6, 3);
            step.Column(1, QStringLiteral("PLS-B"), 5, 1);
            return;
        case IntValue::FixWind:
        case IntValue::NonSpiToD:
        case IntValue::TripleToD: // an allowance in seconds per mile, as the single number
            step.Column(0, m_caption, 6, 1);
            return;
        // The time-on-time values TimeOnTime, TripleToT and NonSpiToT arrive here.
        default:
            step.Column(0, m_caption, 6, 4);
            return;
        }
    }

    void Handicaps(HandicapStep& step, wErgInhType& row) override
    {
        TData_RaceFile& rf = step.rf;
        switch (m_value) {
        case IntValue::TimeOnTime:
            row.handicaps[0] = ORCTimeOnTimeHandicap(rf, row.ID, false, m_mode);
            break;
        case IntValue::FixWind:
            row.handicaps[0] = ORCTimeOnDistanceHandicap(rf, row.ID, false, m_mode);
            break;
        case IntValue::PerformanceLine: {
            float plt = 0, pld = 0;
            ORCPerformanceLine(rf, row.ID, false, m_mode, plt, pld);
            // A time coefficient of 0 would give every yacht the same corrected time.
            if (!(std::abs(plt) >= 0.001f))
                throw ERaceCalculationError(QStringLiteral("[E:682] Bad ORCint certificate data (PLSA=0) of yacht \"")
                                            + step.Yacht(row));
            // Column 0 holds the time coefficient and column 1 the distance coefficient, and
            // CorrectedTime relies on that order. The check above is written as a negated
            // comparison so that a NaN coefficient is refused as well.
            row.handicaps[0] = plt;
            row.handicaps[1] = pld;
            break;
        }
        case IntValue::TripleToT:
            row.handicaps[0] = ORCTripleNumberToT(rf, row.ID, false, m_course, m_wind);
            break;
        case IntValue::TripleToD:
            row.handicaps[0] = ORCTripleNumberToD(rf, row.ID, false, m_course, m_wind);
            break;
        case IntValue::NonSpiToT:
        case IntValue::NonSpiToD:
            if (m_noPerformanceLine)
                throw ERaceCalculationError(
                    QStringLiteral("[E:682-1] Bad ORCint certificate data (NONSpi=0) of yacht \"") + step.Yacht(row));
            row.handicaps[0] = ORCNonSpiHandicap(rf, row.ID, m_value == IntValue::NonSpiToD ? 1 : 0);
            break;
        case IntValue::Course: {
            IMSHandicapLineType line{};
            ConstructedCourseHandicap(rf, row.ID, m_handicap, step.header.IMSschenkelanzahl, line, row.tonne,
                                      step.header.IMSvblSpez);
            // The line is checked as allowances, before the next statement may turn it into
            // time-on-time factors.
            CheckORCintHandicapLine(line, step.Yacht(row));
            // What the columns hold depends on the method: factors under time-on-time, otherwise
            // the line itself. CourseCorrectedTimes passes them on under the same method.
            row.handicaps = m_method == ORCintMethod::TimeOnTime ? ORCintTimeOnTimeFactors(line) : line;
            break;
        }
        }
    }

    std::int32_t CorrectedTime(HandicapStep& step, const wErgInhType& row) override
    {
        const double elapsed = row.gesZeit;
        const double h1 = row.handicaps[0];
        switch (m_value) {
        case IntValue::FixWind:
        case IntValue::NonSpiToD:
        case IntValue::TripleToD: // an allowance in seconds per mile, as the single number
            // The allowance is course length times the distance of the yacht's value from the
            // reference. A value 10 s per mile below kReferenceAllowance over 5 miles gives +50 s,
            // and one above it gives a negative amount.
            return ElapsedPlusAllowance(row.gesZeit,
                                        double(step.CourseLength(kImsSpezCourseLength, row)) * (kReferenceAllowance - h1));
        case IntValue::PerformanceLine:
            // With coefficients 0.8 and 50, 3600 s elapsed and 10 miles, this is 3600 * 0.8 - 10 *
            // 50 = 2380 s.
            return RoundedCorrectedTime(elapsed * h1
                                        - double(step.CourseLength(kImsSpezCourseLength, row)) * double(row.handicaps[1]));
        default: // time-on-time factors, single and triple
            return RoundedCorrectedTime(elapsed * h1);
        }
    }

    void CorrectedTimes(HandicapStep& step) override
    {
        // Courses leave before the base class pass, since their times cannot be worked out row by
        // row.
        if (m_value == IntValue::Course) {
            CourseCorrectedTimes(step);
            return;
        }
        HandicapScoring::CorrectedTimes(step);
        // The non-spinnaker allowance is scored again at the wind of the winner, as the courses are.
        if (m_value == IntValue::NonSpiToD) {
            // This runs after the base class pass and overwrites its berZeit. Rows without a time
            // of their own keep what that pass gave them.
            for (wErgInhType& row : step.rows) {
                if (HasOwnTime(row))
                    row.berZeit = ORCintWindOfWinnerCorrectedTime(row.handicaps, row.gesZeit, CourseLength(step, row),
                                                                  step.header.maxTAFreal, step.header.maxwindspeed);
            }
        }
    }

private:
    // The course a yacht sailed: to its mark on a variable course scored at marks, else the whole
    // course. Every time-on-distance method divides by it, so a length of 0 or less is refused.
    float CourseLength(HandicapStep& step, const wErgInhType& row) const
    {
        if (m_handicap == ORCintCourse::VariableCourse) {
            // A mark of 0 means the yacht is scored over the whole course, even when scoring at
            // marks is on.
            if (step.c.scoringAtMarks && row.tonne != 0)
                return ORCintSailedCourseLength(step.header.IMSvblSpez, step.header.IMSschenkelanzahl, row.tonne,
                                                step.c.race, step.Yacht(row));
            return step.header.IMSVariableCourseOverAllLength;
        }
        const float length = step.CourseLength(kImsSpezCourseLength, row);
        // The negated test also refuses NaN.
        if (!(length > 0)) {
            const int marks = step.c.scoringAtMarks ? row.tonne : 0;
            // The stored text is read again so that the message quotes what was entered, not the
            // number made from it. Mark 0 addresses the value for the whole course.
            const QString text = step.rf.Getkey(step.c.groupID, kImsSpezCourseLength, step.c.race, marks);
            const QString where = Quoted(text) + step.InRace();
            if (marks > 0)
                throw ERaceCalculationError(QStringLiteral("[E:601] Invalid course length: ") + where
                                            + QStringLiteral(" at mark ") + QString::number(marks));
            throw ERaceCalculationError(QStringLiteral("[E:600] Invalid course length: ") + where);
        }
        return length;
    }

    void CourseCorrectedTimes(HandicapStep& step)
    {
        using namespace ORCintMethod;
        const bool timeOnTime = m_method == TimeOnTime;
        // The settings have checked the wind column wherever a method reads it.
        int windSetting = 0;
        // Under the performance curve the setting is not read and stays 0.
        if (m_method != PerformanceCurve)
            TextToInteger(step.rf.Getkey(step.c.groupID, QStringLiteral("IMS_Spez_wind"), step.c.race, 0), windSetting);
        // The scratch curve comes from the header's NullBootHandicaps; time-on-time passes an
        // empty one.
        const PerformanceCurveType scratchCurve =
            timeOnTime ? PerformanceCurveType{} : PerformanceCurveSpline(step.header.NullBootHandicaps);

        QList<ORCintRaceYacht> yachts;
        yachts.reserve(step.rows.size());
        // Every row gets an entry, timed or not, so that yachts[i] and step.rows[i] stay the same
        // yacht when results are copied back.
        for (const wErgInhType& row : step.rows) {
            ORCintRaceYacht yacht;
            yacht.line = row.handicaps;
            yacht.elapsed = row.gesZeit;
            yacht.timed = yacht.winnerPass = HasOwnTime(row);
            yacht.yacht = step.Yacht(row);
            // CourseLength can throw, so it is asked only where the length is used: a missing
            // length does not stop time-on-time scoring or matter for a yacht without a time.
            if (yacht.timed && !timeOnTime)
                yacht.courseLength = CourseLength(step, row);
            yachts.append(yacht);
        }
        ORCintRaceCorrectedTimes(yachts, scratchCurve, m_method, windSetting, !timeOnTime, step.header.maxwindspeed,
                                 step.header.maxTAFreal);
        for (qsizetype i = 0; i < step.rows.size(); ++i) {
            // Untimed yachts keep the berZeit and impwind already in their row.
            if (!yachts[i].timed)
                continue;
            step.rows[i].berZeit = yachts[i].berZeit;
            step.rows[i].impwind = yachts[i].impwind;
        }
    }

    QString m_handicap;
    QString m_method;
    QString m_caption;
    IntValue m_value = IntValue::TimeOnTime;
    // 0 is the default, 1 is for "Simple" names ending in Inshore, 2 is for double-handed.
    int m_mode = 0;
    // Used by the triple numbers only: 1 for Inshore, otherwise 0.
    int m_course = 0;
    int m_wind = 0;
    bool m_noPerformanceLine = false;
};

} // namespace

std::unique_ptr<HandicapScoring> OrcIntHandicapScoring(const wDataType& header)
{
    // The object copies what it needs from the header, so the header passed here need not outlive
    // it.
    return std::make_unique<OrcIntScoring>(header);
}
