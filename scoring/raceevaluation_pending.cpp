// Stand-ins for the scoring steps that are not built yet. None of them produces a result: a calculation
// that reaches them ends with the numbered error of an unsupported scoring type, so the entry points'
// own paths (argument checks, records, error texts) work without a fake result. Each function moves to
// the file of its concern when it is built, and this file goes away with the last of them.

#include "scoring/raceevaluation.h"

#include "core/meldeliste.h"
#include "core/racefile.h"
#include "scoring/racecalculationerror.h"
#include "scoring/racesettings.h"

namespace {

[[noreturn]] void UnsupportedScoringType(const QString& type)
{
    throw ERaceCalculationError(QStringLiteral("[E:632] Invalid scoring type: \"") + type + u'"');
}

} // namespace

void RaceHandicapsAndCorrectedTimes(TData_RaceFile& /*rf*/, const TData_Meldeliste& /*entries*/,
                                    RaceEvaluationContext& /*context*/, wErgType& /*rows*/, wDataType& header)
{
    UnsupportedScoringType(header.wertungsart);
}

void AddPickUpRaceToSeries(TData_RaceFile& /*rf*/, const QString& /*pickUpGroupID*/, const QString& /*mode*/,
                           const QString& /*raceListText*/, int /*raceIndex*/, int /*race*/, gErgType& /*rows*/,
                           gDataType& /*header*/)
{
    UnsupportedScoringType(QStringLiteral("PickUp"));
}

void TeamRanking(TData_RaceFile& /*rf*/, gErgType& /*rows*/, gDataType& header)
{
    UnsupportedScoringType(header.wertungsart);
}
