// ORC Club scoring: the certificate's single numbers, performance line, triple numbers, double-handed
// and non-spinnaker values, by the group's handicap and calculation method.

#include "scoring/racehandicaps.h"

#include "core/keynames.h"
#include "scoring/orchandicaps.h"
#include "scoring/racecalculationerror.h"

#include <cmath>

namespace {

const QString kPerformanceLine = QStringLiteral("performance-line");

// The constructor settles on one of these from the header's texts, and Columns, Handicaps and
// CorrectedTime then switch on it, so a new value needs a case in each. A value missing from
// CorrectedTime would fall into its default and be scored as a time-on-time factor.
enum class OrcValue { TimeOnTime, TimeOnDistance, PerformanceLine, TripleToT, TripleToD, NonSpiToT, NonSpiToD };

class OrcClubScoring : public HandicapScoring {
public:
    // Reads the group's settings once per race, so the rows need no text comparisons. Except for
    // the performance line, a method other than "time-on-distance" counts as time-on-time.
    explicit OrcClubScoring(const wDataType& header)
    {
        const QString& handicap = header.ORCHandicap;
        const QString& method = header.ORCBerechnungsMethode;
        m_method = method;
        if (handicap == u"Non-Spi-NordseeWoche") {
            // Only noted here and raised by Handicaps, where the race number is at hand; a race
            // without rows therefore passes without the error.
            if (method == kPerformanceLine)
                m_unlisted = true; // the certificate has no non-spinnaker performance line
            m_value = method == kTimeOnDistance ? OrcValue::NonSpiToD : OrcValue::NonSpiToT;
            m_caption = method == kTimeOnDistance ? QStringLiteral("ToD") : QStringLiteral("ToT");
        } else if (handicap.startsWith(u"Single Number")) {
            m_mode = handicap.endsWith(u"Inshore") ? 1 : 0;
            SingleNumber(method, QString());
        } else if (handicap.startsWith(u"PLS")) {
            // No caption is set on this path, because Columns writes the two fixed PLS captions
            // instead.
            m_mode = handicap.endsWith(u"Inshore") ? 1 : 0;
            m_value = OrcValue::PerformanceLine;
        } else if (handicap.startsWith(u"Triple Number")) {
            m_course = handicap.endsWith(u"Inshore") ? 1 : 0;
            m_wind = TripleNumberWind(header.ORCTriNumWind);
            m_value = method == kTimeOnDistance ? OrcValue::TripleToD : OrcValue::TripleToT;
            static const char* const winds[3] = {"LO", "MED", "HI"};
            // Setting "Triple Number" ending in "Inshore" with "time-on-distance" and wind "med"
            // gives course 1, wind 1 and the caption "TriIn ToD MED".
            m_caption = QString::fromLatin1(m_course == 0 ? "TriOff " : "TriIn ")
                        + (method == kTimeOnDistance ? QStringLiteral("ToD ") : QStringLiteral("ToT "))
                        + QString::fromLatin1(winds[m_wind]);
        } else { // "Doublehanded"
            m_mode = 2;
            if (method == kPerformanceLine)
                m_value = OrcValue::PerformanceLine;
            else
                SingleNumber(method, QStringLiteral("dh"));
        }
    }

    void Columns(HandicapStep& step) override
    {
        if (m_value == OrcValue::PerformanceLine) {
            step.Column(0, QStringLiteral("PLS-A"), 6, 3);
            step.Column(1, QStringLiteral("PLS-B"), 5, 1);
            return;
        }
        const bool allowance = m_value == OrcValue::TimeOnDistance || m_value == OrcValue::NonSpiToD;
        step.Column(0, m_caption, 6, allowance ? 1 : 4);
    }

    // Runs for every row, even one with only a status, so a bad certificate value stops the whole
    // race. CorrectedTime relies on the slots filled here: slot 0 always, slot 1 for the
    // performance line alone.
    void Handicaps(HandicapStep& step, wErgInhType& row) override
    {
        if (m_unlisted)
            throw ERaceCalculationError(QStringLiteral("[E:683] Invalid ORC specification: \"") + m_method + u'"'
                                        + step.InRace());
        TData_RaceFile& rf = step.rf;
        switch (m_value) {
        case OrcValue::TimeOnTime:
            row.handicaps[0] = ORCTimeOnTimeHandicap(rf, row.ID, false, m_mode);
            break;
        case OrcValue::TimeOnDistance:
            row.handicaps[0] = ORCTimeOnDistanceHandicap(rf, row.ID, false, m_mode);
            break;
        case OrcValue::PerformanceLine: {
            float plt = 0, pld = 0;
            ORCPerformanceLine(rf, row.ID, false, m_mode, plt, pld);
            // A time coefficient of 0 would give every yacht the same corrected time.
            if (!(std::abs(plt) >= 0.001f))
                throw ERaceCalculationError(QStringLiteral("[E:678] Bad ORC certificate data (PLSA=0) of yacht \"")
                                            + step.Yacht(row));
            row.handicaps[0] = plt;
            row.handicaps[1] = pld;
            break;
        }
        case OrcValue::TripleToT:
            row.handicaps[0] = ORCTripleNumberToT(rf, row.ID, false, m_course, m_wind);
            break;
        case OrcValue::TripleToD:
            row.handicaps[0] = ORCTripleNumberToD(rf, row.ID, false, m_course, m_wind);
            break;
        case OrcValue::NonSpiToT:
            row.handicaps[0] = ORCNonSpiHandicap(rf, row.ID, 0);
            break;
        case OrcValue::NonSpiToD:
            row.handicaps[0] = ORCNonSpiHandicap(rf, row.ID, 1);
            break;
        }
    }

    // Called for rows with a time of their own, after Handicaps has filled the whole race. The
    // handicap is widened to double before the arithmetic, and a result beyond 32 bits raises an
    // error.
    std::int32_t CorrectedTime(HandicapStep& step, const wErgInhType& row) override
    {
        const double elapsed = row.gesZeit;
        const double h1 = row.handicaps[0];
        switch (m_value) {
        case OrcValue::PerformanceLine:
            // Slot 0 scales the elapsed time and slot 1 is seconds per mile taken off: 3600 s with
            // 0.9 and 30 over 10 miles gives 3240 - 300 = 2940 s.
            return RoundedCorrectedTime(elapsed * h1
                                        - double(step.CourseLength(kOrcCourseLength, row)) * double(row.handicaps[1]));
        case OrcValue::TimeOnDistance:
        case OrcValue::NonSpiToD:
        case OrcValue::TripleToD: // an allowance in seconds per mile, as the single number
            // Over 10 miles a yacht at 600 s per mile gets 10 * (650 - 600) = 500 s added, one at
            // 700 gets 500 s taken off, and one at 650 keeps its elapsed time.
            return ElapsedPlusAllowance(row.gesZeit,
                                        double(step.CourseLength(kOrcCourseLength, row)) * (kReferenceAllowance - h1));
        default: // the time-on-time factors, single and triple
            return RoundedCorrectedTime(elapsed * h1);
        }
    }

private:
    // Shared by the fully crewed and double-handed branches; the prefix affects only the caption
    // ("dhToD"), while m_mode, set by the caller, selects the certificate value.
    void SingleNumber(const QString& method, const QString& prefix)
    {
        m_value = method == kTimeOnDistance ? OrcValue::TimeOnDistance : OrcValue::TimeOnTime;
        m_caption = prefix + (method == kTimeOnDistance ? QStringLiteral("ToD") : QStringLiteral("ToT"));
    }

    OrcValue m_value = OrcValue::TimeOnTime;
    // Kept only for the text of the error about an unlisted combination.
    QString m_method;
    QString m_caption;
    // 0 by default, 1 for a setting ending in "Inshore", 2 for double-handed; used by the single
    // numbers and the performance line, whereas triple numbers use m_course and m_wind.
    int m_mode = 0;
    int m_course = 0;
    int m_wind = 0;
    bool m_unlisted = false;
};

} // namespace

std::unique_ptr<HandicapScoring> OrcClubHandicapScoring(const wDataType& header)
{
    return std::make_unique<OrcClubScoring>(header);
}
