// Stand-ins for the scoring steps that are not built yet. None of them produces a result: a calculation
// that reaches them ends with the numbered error of an unsupported scoring type, so the entry points'
// own paths (argument checks, records, error texts) work without a fake result. Each function moves to
// the file of its concern when it is built, and this file goes away with the last of them.

#include "scoring/raceevaluation.h"

#include "core/meldeliste.h"
#include "core/racefile.h"
#include "scoring/calculationmodes.h"
#include "scoring/racecalculationerror.h"

namespace {

[[noreturn]] void UnsupportedScoringType(const QString& type)
{
    throw ERaceCalculationError(QStringLiteral("[E:632] Invalid scoring type: \"") + type + u'"');
}

} // namespace

void RaceEvaluation(TData_RaceFile& rf, const TData_Meldeliste& entries, const QString& groupID,
                    const QString& mode, int race, bool /*preliminary*/, wErgType& rows, wDataType& header)
{
    InitWDataType(header);
    header.wettfahrtnummer = race;
    for (int i = 0; i < int(rows.size()); ++i) {
        rows[i] = wErgInhType();
        rows[i].ID = entries.id(i);
    }
    UnsupportedScoringType(mode == CalculationMode::CourseSpeed ? QString()
                                                                 : ScoringTypeOfCalculation(rf, groupID, mode));
}

void ReadDiscardRules(TData_RaceFile& /*rf*/, const Twettfahrtenliste& /*races*/, gDataType& header)
{
    // No discards until the rules are read; no series result can come out before the races are scored.
    header.anzstreicher = 0;
}

void AddRaceToSeries(int /*raceIndex*/, const wErgType& /*raceRows*/, const wDataType& raceHeader,
                     bool /*pickUp*/, gErgType& /*rows*/, gDataType& /*header*/)
{
    UnsupportedScoringType(raceHeader.wertungsart);
}

void AddPickUpRaceToSeries(TData_RaceFile& /*rf*/, const QString& /*pickUpGroupID*/, const QString& /*mode*/,
                           const QString& /*raceListText*/, int /*raceIndex*/, int /*race*/, gErgType& /*rows*/,
                           gDataType& /*header*/)
{
    UnsupportedScoringType(QStringLiteral("PickUp"));
}

void RankSeries(gErgType& /*rows*/, gDataType& header)
{
    UnsupportedScoringType(header.wertungsart);
}

void TeamRanking(TData_RaceFile& /*rf*/, gErgType& /*rows*/, gDataType& header)
{
    UnsupportedScoringType(header.wertungsart);
}
