/*
 * Turns settings stored in the race file into the numbered texts of the race selector and into the
 * flags that show or hide the race window's buttons.
 */
#include "races/raceselector.h"

#include "core/keynames.h"
#include "core/racefile.h"
#include "races/finishing.h"

QStringList RaceSelectorItems(TData_RaceFile& rf)
{
    QStringList items;
    // Races count from 1, so list index 0 holds race 1; a regatta without races gives an empty
    // list.
    for (int race = 1; race <= rf.AnzWf(); ++race) {
        QString item = u'(' + QString::number(race) + QStringLiteral(") ")
                       + rf.Getkey(kStammdaten, QStringLiteral("wettfahrtname"), race, 0);
        const QString shortName = rf.Getkey(kStammdaten, QStringLiteral("wettfahrtgruppenkennzeichen"), race, 0);
        if (!shortName.isEmpty())
            item += QStringLiteral(" (") + shortName + u')';
        items.append(item);
    }
    return items;
}

TRaceWindowButtons RaceWindowButtons(TData_RaceFile& rf, const TRaceFinishing& finishing, int race)
{
    // Only an exact "Y" switches a function on; a missing key counts as off.
    const auto on = [&rf](const QString& key, int idx2) { return rf.Getkey(kStammdaten, key, 0, idx2) == u"Y"; };
    TRaceWindowButtons b;
    const bool classOnly = finishing.IsClassOnly();
    b.clock = !classOnly;
    b.groups = on(QStringLiteral("Zentral_Gruppen"), 0);
    // The groups and clock flags are already set, so they survive this early return.
    if (classOnly || finishing.IsKangarooStart(race))
        return b;
    b.pcTime = true;
    b.imsCourse = on(QStringLiteral("Zentral_IMSFunktionen"), 0);
    b.orcCourse = on(QStringLiteral("Zentral_ORCFunktionen"), 0);
    b.ysCourse = on(QStringLiteral("Zentral_YSZFunktionen"), 0) || on(QStringLiteral("Zentral_YSZFunktionen"), 1);
    return b;
}
