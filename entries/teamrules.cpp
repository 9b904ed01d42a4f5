/*
 * Gives the team window its rules for sorting, listing and matching teams, and the texts of an
 * entry's row. TeamNames and IsTeamMember both compare through TeamKey, so the list and the
 * membership test agree on what one team is.
 */
#include "entries/teamrules.h"

#include "core/keynames.h"
#include "core/programclock.h"
#include "core/racefile.h"
#include "scoring/teams.h"

#include <QCollator>
#include <QSet>

#include <algorithm>

QString TeamSortKey(int choice)
{
    // The cases follow the order of TeamTexte::SortItems; the two must change together.
    switch (choice) {
    case 1:
        return QStringLiteral("Steuermann");
    case 2:
        return QStringLiteral("Bootsklasse");
    case 3:
        return QStringLiteral("Yardstick");
    case 4:
        return QStringLiteral("ClubKz");
    default:
        return QStringLiteral("Segelnr");
    }
}

QStringList TeamNames(TData_RaceFile& rf, const QStringList& entryIDs, const QStringList& newTeams)
{
    QStringList names = newTeams;
    for (const QString& id : entryIDs) {
        const QString team = rf.Getkey(id, kMannschaftskennung, 0, 0);
        if (!team.isEmpty())
            names.append(team);
    }
    // Sorted before duplicates are dropped, so the spelling kept does not depend on the order of
    // the entries.
    std::sort(names.begin(), names.end(), TeamNameOrder());
    QSet<QString> listed;
    QStringList once;
    for (const QString& name : names) {
        const QString team = TeamKey(name);
        if (!listed.contains(team)) {
            listed.insert(team);
            once.append(name);
        }
    }
    return once;
}

TeamNameOrder::TeamNameOrder() : m_collator(std::make_shared<QCollator>(GermanLocale()))
{
    m_collator->setCaseSensitivity(Qt::CaseInsensitive);
}

bool TeamNameOrder::operator()(const QString& a, const QString& b) const
{
    const int order = m_collator->compare(a, b);
    // Blau and blau compare as 0; B (66) before b (98) then decides, so only identical names count
    // as equal.
    return order != 0 ? order < 0 : a < b;
}

bool IsTeamMember(const QString& entryTeam, const QString& team)
{
    return TeamKey(entryTeam) == TeamKey(team);
}

QStringList TeamRowColumns(TData_RaceFile& rf, const QString& id)
{
    const auto key = [&](const char* name, int idx1 = 0) { return rf.Getkey(id, QString::fromLatin1(name), idx1, 0); };
    return {key("Nation"), key("Segelnr"), key("Steuermann", 0) + QStringLiteral(", ") + key("Steuermann", 1),
            key("Bootsname"), key("Yardstick"), key("Bootsklasse"), key("ClubKz")};
}
