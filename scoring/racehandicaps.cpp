// The handicap step's frame and the handicap types that need no certificate: the program's own and the
// federation's yardstick, B.A.Z., IRC, TCF, Catstick and the Danish DH factors.

#include "scoring/racehandicaps.h"

#include "core/numberparsers.h"
#include "core/racefile.h"
#include "scoring/calculationarithmetic.h"
#include "scoring/enginemessages.h"
#include "scoring/orcintcurve.h"
#include "scoring/racecalculationerror.h"

#include <array>

namespace {

// Yardsticks on either scale. The program's scale is 100 for the reference boat, the federation's 600;
// the row's yardstick correction ("Y+2") is part of the number.
class YardstickScoring : public HandicapScoring {
public:
    explicit YardstickScoring(bool federation, const wDataType& header)
        : m_federation(federation), m_timeOnDistance(header.YS_Berechnung == kTimeOnDistance) {}

    void Columns(HandicapStep& step) override { step.Column(0, QStringLiteral("YST"), 3, 0); }

    void Handicaps(HandicapStep& step, wErgInhType& row) override
    {
        float& correction = row.timecorrection;
        QString& letter = row.timecorrectionLetter;
        const int yardstick = m_federation ? YardstickOeSVOfYacht(step.rf, row.ID, step.c.race, correction, letter)
                                           : YardstickOfYacht(step.rf, row.ID, step.c.race, correction, letter);
        const QString scale = m_federation ? QStringLiteral(" OeSV") : QString();
        if (yardstick == 0)
            throw ERaceCalculationError(QStringLiteral("[E:666] Invalid yardstick") + scale + step.OfYachtInRace(row));
        if (yardstick < 0)
            throw ERaceCalculationError(QStringLiteral("[E:667] Invalid yardstick") + scale
                                        + QStringLiteral(" correction (check race result data)")
                                        + step.OfYachtInRace(row));
        row.handicaps[0] = float(yardstick);
    }

    std::int32_t CorrectedTime(HandicapStep& step, const wErgInhType& row) override
    {
        const double h1 = row.handicaps[0];
        if (m_timeOnDistance) {
            // Both scales alike: the highest yardstick sails on its elapsed time, every faster-rated
            // yacht gets the factor's seconds per mile and yardstick point added. (Multiplying the
            // elapsed time by 600 on the federation's scale, as the time-on-time formula does, would
            // leave the allowance a six-hundredth of its weight and rank by elapsed time alone.)
            const double length = step.CourseLength(QStringLiteral("YS_Spez_Course_Length"), row);
            return ElapsedPlusAllowance(row.gesZeit, length * ((step.c.referenceYardstick - h1)
                                                               * double(step.header.YS_Seemeilenzeitfaktor)));
        }
        if (m_federation)
            return RoundedCorrectedTime(double(row.gesZeit) * 600.0 / h1);
        return RoundedCorrectedTime(double(row.gesZeit) / h1 * 100.0);
    }

private:
    bool m_federation;
    bool m_timeOnDistance;
};

// One value of the entry (element 0) read as a number within [lo, hi]; false when it is no number or
// outside.
bool ReadFactor(TData_RaceFile& rf, const QString& ID, const QString& key, int idx1, float lo, float hi,
                QString& text, float& value)
{
    text = rf.Getkey(ID, key, idx1, 0);
    return TextToSingle(text, value) == 0 && value >= lo && value <= hi;
}

// B.A.Z.: a time-on-time percentage, read like every other number of the race file (either decimal
// separator); a text that is no number is as invalid as 0.
class BazScoring : public HandicapScoring {
public:
    void Columns(HandicapStep& step) override { step.Column(0, QStringLiteral("BAZ"), 6, 2); }

    void Handicaps(HandicapStep& step, wErgInhType& row) override
    {
        float value = 0;
        if (TextToSingle(step.rf.Getkey(row.ID, QStringLiteral("B.A.Z."), 0, 0), value) != 0 || value == 0)
            throw ERaceCalculationError(QStringLiteral("[E:666] Invalid BAZ") + step.OfYachtInRace(row));
        if (value < 0)
            throw ERaceCalculationError(QStringLiteral("[E:667] Invalid BAZ correction (check race result data)")
                                        + step.OfYachtInRace(row));
        row.handicaps[0] = value;
    }

    std::int32_t CorrectedTime(HandicapStep& /*step*/, const wErgInhType& row) override
    {
        return RoundedCorrectedTime(double(row.gesZeit) / double(row.handicaps[0]) * 100.0);
    }
};

// A time-on-time factor multiplied by the elapsed time: IRC, TCF and the Danish time-on-time value.
class FactorScoring : public HandicapScoring {
public:
    FactorScoring(QString key, QString caption, int decimals, float lo, float hi, QString message)
        : m_key(std::move(key)), m_caption(std::move(caption)), m_decimals(decimals), m_lo(lo), m_hi(hi),
          m_message(std::move(message)) {}

    void Columns(HandicapStep& step) override { step.Column(0, m_caption, 6, m_decimals); }

    void Handicaps(HandicapStep& step, wErgInhType& row) override
    {
        QString text;
        float value = 0;
        if (!ReadFactor(step.rf, row.ID, m_key, 0, m_lo, m_hi, text, value))
            throw ERaceCalculationError(m_message + Quoted(text) + step.OfYachtInRace(row));
        row.handicaps[0] = value;
    }

    std::int32_t CorrectedTime(HandicapStep& /*step*/, const wErgInhType& row) override
    {
        return RoundedCorrectedTime(double(row.gesZeit) * double(row.handicaps[0]));
    }

private:
    QString m_key;
    QString m_caption;
    int m_decimals;
    float m_lo;
    float m_hi;
    QString m_message;
};

std::unique_ptr<HandicapScoring> IrcScoring(const wDataType& header)
{
    const QString& setting = header.IRC_Berechnung;
    const QString message = QStringLiteral("[E:668] Invalid IRC(") + setting + QStringLiteral(") handicap ");
    if (setting == u"short handed")
        return std::make_unique<FactorScoring>(QStringLiteral("IRCbrief_Short_Handed"), QStringLiteral("Shorth."), 4,
                                               0.001f, 100.0f, message);
    if (setting == u"non spi")
        return std::make_unique<FactorScoring>(QStringLiteral("IRCbrief_TCCNonspi"), QStringLiteral("NonSpi"), 4,
                                               0.001f, 100.0f, message);
    return std::make_unique<FactorScoring>(QStringLiteral("IRCbrief_TCC"), QStringLiteral("TCC"), 4, 0.001f, 100.0f,
                                           message);
}

// Catstick: three numbers by wind class, a spinnaker lowering them; the corrected time follows the wind
// classes of the race's intervals.
class CatstickScoring : public HandicapScoring {
public:
    void Columns(HandicapStep& step) override
    {
        step.Column(0, QStringLiteral("LW"), 4, 0);
        step.Column(1, QStringLiteral("MW"), 4, 0);
        step.Column(2, QStringLiteral("SW"), 4, 0);
    }

    void Handicaps(HandicapStep& step, wErgInhType& row) override
    {
        static const char* const messages[3] = {"[E:670] Invalid LW Catstick ", "[E:671] Invalid MW Catstick ",
                                                "[E:672] Invalid SW Catstick "};
        for (int i = 0; i < 3; ++i) {
            QString text;
            float value = 0;
            if (!ReadFactor(step.rf, row.ID, QStringLiteral("Catstick"), i + 1, 200.0f, 2000.0f, text, value))
                throw ERaceCalculationError(QString::fromLatin1(messages[i]) + Quoted(text)
                                            + step.OfYachtInRace(row));
            row.handicaps[i] = value;
        }
        const QString spiText = step.rf.Getkey(row.ID, QStringLiteral("MitSpi"), 0, 0);
        bool spinnaker = false;
        if (TextToYesNo(spiText, spinnaker) != 0)
            throw ERaceCalculationError(QStringLiteral("[E:673] Invalid Catstick Spi Boolean") + Quoted(spiText)
                                        + step.OfYachtInRace(row));
        if (spinnaker) {
            row.handicaps[0] -= 20;
            row.handicaps[1] -= 30;
            row.handicaps[2] -= 30;
        }
    }

    std::int32_t CorrectedTime(HandicapStep& step, const wErgInhType& row) override
    {
        const qsizetype rowIndex = &row - step.rows.constData();
        if (rowIndex < 0 || rowIndex >= step.rows.size())
            throw EInternalCalculationError(QStringLiteral("corrected time of a row outside the race"));
        const int start = step.c.YachtStart(step.rf, int(rowIndex), row.ID);
        const std::array<float, 3> values = {row.handicaps[0], row.handicaps[1], row.handicaps[2]};
        return CatstickCorrectedTime(start, row.gesZeit, values, step.c.catstickIntervals, step.c.race);
    }
};

// Danish DH time-on-distance: seconds per mile, the yacht with the lowest value sails on its elapsed
// time and every other one gets the difference per mile taken off.
class DanishDistanceScoring : public HandicapScoring {
public:
    void Columns(HandicapStep& step) override { step.Column(0, QStringLiteral("DH"), 6, 2); }

    void Handicaps(HandicapStep& step, wErgInhType& row) override
    {
        QString text;
        float value = 0;
        if (!ReadFactor(step.rf, row.ID, QStringLiteral("Dansk-TOD"), 0, 1.0f, 10000.0f, text, value))
            throw ERaceCalculationError(QStringLiteral("[E:674] Invalid DH time-on-distance handicap ") + Quoted(text)
                                        + step.OfYachtInRace(row));
        row.handicaps[0] = value;
    }

    std::int32_t CorrectedTime(HandicapStep& step, const wErgInhType& row) override
    {
        const double length = step.CourseLength(QStringLiteral("DH_Course_Length"), row);
        const double allowance = length * (double(row.handicaps[0]) - double(step.c.referenceDansk));
        return CheckedSubtract(row.gesZeit, RoundHalvesUp(allowance, QStringLiteral("time allowance")),
                               QStringLiteral("corrected time"));
    }
};

} // namespace

bool HasOwnTime(const wErgInhType& row)
{
    return !row.flag_StatusOnlyNoTimes && row.status != RaceStatus::NochNichtDurchsZiel;
}

QString HandicapStep::Yacht(const wErgInhType& row) const
{
    return YachtLabel(rf, row.ID);
}

QString HandicapStep::InRace() const
{
    return ::InRace(c.race);
}

QString HandicapStep::OfYachtInRace(const wErgInhType& row) const
{
    return QStringLiteral(" of yacht ") + Quoted(Yacht(row)) + InRace();
}

float HandicapStep::CourseLength(const QString& key, const wErgInhType& row)
{
    return GetCourseLength(rf, c.groupID, c.race, c.scoringAtMarks, header.CourseLengthEintraege, header.Courselength,
                           key, row.tonne);
}

void HandicapStep::Column(int column, const QString& caption, int width, int decimals)
{
    header.handicapheaders[column] = caption;
    header.handicapFormatA[column] = width;
    header.handicapFormatB[column] = decimals;
}

std::int32_t RoundedCorrectedTime(double seconds)
{
    return RoundHalvesUp(seconds, QStringLiteral("corrected time"));
}

std::int32_t ElapsedPlusAllowance(std::int32_t elapsed, double allowance)
{
    return CheckedAdd(elapsed, RoundHalvesUp(allowance, QStringLiteral("time allowance")),
                      QStringLiteral("corrected time"));
}

void HandicapScoring::CorrectedTimes(HandicapStep& step)
{
    for (wErgInhType& row : step.rows) {
        if (HasOwnTime(row))
            AtCalculationPlace([&] { return CalculationPlace(step.c.groupID, step.c.race, step.Yacht(row)); },
                               [&] { row.berZeit = CorrectedTime(step, row); });
    }
}

std::unique_ptr<HandicapScoring> SimpleHandicapScoring(const QString& type, const wDataType& header)
{
    using namespace ScoringType;
    if (type == Yardstick || type == YardstickOeSV)
        return std::make_unique<YardstickScoring>(type == YardstickOeSV, header);
    if (type == BAZ)
        return std::make_unique<BazScoring>();
    if (type == IRC)
        return IrcScoring(header);
    if (type == TCF)
        return std::make_unique<FactorScoring>(QStringLiteral("TCFScoringFactor"), QStringLiteral("TCF"), 4, 0.001f,
                                               100.0f, QStringLiteral("[E:669] Invalid TCF "));
    if (type == Catstick)
        return std::make_unique<CatstickScoring>();
    if (type == DH) {
        if (header.DHBerechnung == kTimeOnDistance)
            return std::make_unique<DanishDistanceScoring>();
        return std::make_unique<FactorScoring>(QStringLiteral("Dansk-TOT"), QStringLiteral("DH tot"), 4, 0.1f, 9.0f,
                                               QStringLiteral("[E:675] Invalid DH time-on-time handicap "));
    }
    return nullptr;
}

void RaceHandicapsAndCorrectedTimes(TData_RaceFile& rf, const TData_Meldeliste& /*entries*/,
                                    RaceEvaluationContext& context, wErgType& rows, wDataType& header)
{
    const QString& type = header.wertungsart;
    std::unique_ptr<HandicapScoring> scoring;
    if (type == ScoringType::ORC)
        scoring = OrcClubHandicapScoring(header);
    else if (type == ScoringType::IMS)
        scoring = OrcIntHandicapScoring(header);
    else
        scoring = SimpleHandicapScoring(type, header);
    if (!scoring)
        throw ERaceCalculationError(QStringLiteral("[E:632] Invalid scoring type: ") + Quoted(type));

    HandicapStep step{rf, context, rows, header};
    // All rows share the columns; a race without rows shows none.
    if (!rows.isEmpty())
        scoring->Columns(step);
    for (wErgInhType& row : rows)
        scoring->Handicaps(step, row);
    if (!context.plainMode())
        return;
    if (context.kangarooStart) {
        // The finishing order of a kangaroo start already holds the handicaps: gesZeit is the place.
        for (wErgInhType& row : rows) {
            if (HasOwnTime(row))
                row.berZeit = row.gesZeit;
        }
    } else {
        scoring->CorrectedTimes(step);
    }
    // Races are always scored at the wind of the winner; "VariableWinds" is accepted and not used.
    if (type == ScoringType::IMS)
        header.IMSPCSOption = ORCintMethod::OptionWindOfWinner;
}
