/*
 * Finds the groups and released races for the course windows by asking the race file. A race
 * travels through the list widgets as its display text, and its number is parsed back from that
 * text, so the format written here and the parser must be changed together.
 */
#include "races/coursespecgroups.h"

#include "core/keynames.h"
#include "core/meldeliste.h"
#include "core/racefile.h"

namespace {

constexpr QChar kElementSeparator = QChar(0x00FF);

} // namespace

QStringList CourseSpecGroupIDs(TData_RaceFile& rf, const QStringList& types)
{
    // One wildcard with several values: the group's type must equal one of them.
    TData_Wertungsgruppenliste list(rf);
    // The wildcard is the key name followed by the accepted values, all joined by the separator
    // character.
    list.GetWertungsgruppenListe(QString(), QStringLiteral("Wertungsart") + kElementSeparator + types.join(kElementSeparator),
                                 false, QString(), 0, 0);
    QStringList ids;
    for (int i = 0; i < list.anzahl(); ++i)
        ids.append(list.id(i));
    return ids;
}

QList<TRaceItem> ReleasedRaceItems(TData_RaceFile& rf, const QString& groupID)
{
    QList<TRaceItem> items;
    // The release flag is read under the group's ID, the race name under kStammdaten.
    for (int r = 1; r <= rf.AnzWf(); ++r)
        if (rf.Getkey(groupID, QStringLiteral("freigabe"), r, 0) == u"Y")
            items.append({r, u'(' + QString::number(r) + QStringLiteral(") ")
                                 + rf.Getkey(kStammdaten, QStringLiteral("wettfahrtname"), r, 0)});
    return items;
}

int WettfahrtNummerAusEintrag(const QString& item)
{
    const qsizetype open = item.indexOf(u'(');
    // The first ")" after the first "(" ends the number, so "(12) Finale (A)" gives 12; brackets
    // in the race name do no harm.
    const qsizetype close = item.indexOf(u')', open + 1);
    if (open < 0 || close < 0)
        return 1;
    bool ok = false;
    const int race = item.mid(open + 1, close - open - 1).trimmed().toInt(&ok);
    return ok ? race : 1;
}

bool ScoringAtMarks(TData_RaceFile& rf, int race)
{
    return rf.Getkey(kStammdaten, QStringLiteral("Zentral_Tonnenwertung"), race, 0) == u"Y";
}

int CourseLengthMark(bool markShown, int mark)
{
    return markShown ? mark : 0;
}
