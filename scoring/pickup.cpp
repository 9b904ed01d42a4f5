#include "scoring/pickup.h"

#include "core/keynames.h"
#include "core/meldeliste.h"
#include "core/racefile.h"
#include "core/texthelpers.h"
#include "scoring/racecalculationerror.h"
#include "scoring/raceevaluation.h"
#include "scoring/racesettings.h"
#include "scoring/series.h"

#include <QSet>
#include <QStringList>

namespace {

const QChar kItemEnd = u';';

bool ReleasedInRace(TData_RaceFile& rf, const QString& groupID, int race)
{
    return rf.Getkey(groupID, kFreigabe, race, 0) == u"Y";
}

// Whole items, not a text search: "G 1;" must not be found in "G 11;" or in a damaged "XG 1;".
bool AlreadyCollected(const QString& collected, const QString& groupID)
{
    return collected.split(kItemEnd).contains(groupID);
}

void Collect(TData_RaceFile& rf, const QString& listText, QString& collected, int race,
             QSet<QString>& expandedPickUps)
{
    for (const QString& item : listText.split(kItemEnd)) {
        const QString groupID = TrimBlanks(item);
        if (groupID.isEmpty())
            continue;
        if (!ReleasedInRace(rf, groupID, race) || AlreadyCollected(collected, groupID))
            continue;
        if (rf.Getkey(groupID, kWertungsart, 0, 0) != ScoringType::PickUp) {
            collected += groupID + kItemEnd;
            continue;
        }
        // Expanding a pick-up class a second time could only add groups already collected, and in a
        // cycle it would never end.
        if (expandedPickUps.contains(groupID))
            continue;
        expandedPickUps.insert(groupID);
        Collect(rf, rf.Getkey(groupID, kPickUpSpezGroupsToPick, race, 0), collected, race, expandedPickUps);
    }
}

} // namespace

void CollectPickUpGroups(TData_RaceFile& rf, const QString& listText, QString& collected, int race)
{
    QSet<QString> expandedPickUps;
    Collect(rf, listText, collected, race, expandedPickUps);
}

void CheckPickUpRace(TData_RaceFile& rf, int raceIndex, const gErgType& rows, const gDataType& header)
{
    if (raceIndex < 0 || raceIndex >= header.wettfahrtnummern.size())
        throw EInternalCalculationError(QStringLiteral("race index %1 outside the series").arg(raceIndex));
    for (const gErgInhType& row : rows) {
        if (raceIndex >= row.wErgs.size())
            throw EInternalCalculationError(QStringLiteral("series row %1 without a slot per race").arg(row.ID));
        if (row.wErgs[raceIndex].wPlatz >= 0)
            continue;
        throw ERaceCalculationError(QStringLiteral("[E:696] Yacht \"") + rf.Getkey(row.ID, kNatSegelnr, 0, 0)
                                    + QStringLiteral("\" did not receive any result in race ")
                                    + QString::number(header.wettfahrtnummern[raceIndex]) + u'.');
    }
}

void AddPickUpRaceToSeries(TData_RaceFile& rf, const QString& pickUpGroupID, const QString& mode,
                           const QString& raceListText, int raceIndex, int race, gErgType& rows,
                           gDataType& header)
{
    // Starting from the pick-up class itself: it must be released in the race to collect anything.
    QString collected;
    CollectPickUpGroups(rf, pickUpGroupID, collected, race);
    header.wertungsart = ScoringType::PickUp;

    for (const QString& groupID : collected.split(kItemEnd, Qt::SkipEmptyParts)) {
        if (!ReleasedInRace(rf, groupID, race))
            continue;
        TData_Meldeliste entries(rf);
        entries.GetMeldeliste(groupID, raceListText, QString(), QString(), false, QString(), 0, 0);
        // Fresh records per group, so that no group inherits a value of the one before.
        wErgType groupRows(entries.anzahl());
        wDataType groupHeader;
        RaceEvaluation(rf, entries, groupID, mode, race, false, groupRows, groupHeader);
        AddRaceToSeries(rf, raceIndex, groupRows, groupHeader, true, rows, header);
    }
    CheckPickUpRace(rf, raceIndex, rows, header);
}
