/*
 * Brings helmsmen from race-file entries and from member records into the same five-field column,
 * so that old and new data can stand side by side. NextComparisonStep walks the entry list with
 * these helpers and stops at the first entry that has a usable member number; a call with the
 * returned index plus one carries the walk on.
 */
#include "online/oesvparticipants.h"

#include "core/meldeliste.h"
#include "core/racefile.h"

#include <QLocale>

QStringList ParticipantRowLabels()
{
    return {QStringLiteral("Vorname"), QStringLiteral("Name"), QStringLiteral("OeSVID"), QStringLiteral("Club"),
            QStringLiteral("Jahrgang")};
}

TParticipantColumn EntryParticipantColumn(TData_RaceFile& rf, const QString& ID)
{
    TParticipantColumn c;
    c.Vorname = rf.Getkey(ID, QStringLiteral("Steuermann"), 1, 0);
    c.Name = rf.Getkey(ID, QStringLiteral("Steuermann"), 0, 0);
    c.OeSVID = rf.Getkey(ID, QStringLiteral("SwissSailingMitgliedsID"), 0, 0);
    c.Club = rf.Getkey(ID, QStringLiteral("Club"), 0, 0);
    c.Jahrgang = rf.Getkey(ID, QStringLiteral("SteuermannJG"), 0, 0);
    return c;
}

TParticipantColumn MemberParticipantColumn(const Coesv_MitgliedDO& member)
{
    TParticipantColumn c;
    c.Vorname = member.AD_Vorname;
    c.Name = member.AD_Nachname;
    c.OeSVID = QString::number(member.AD_AdrID);
    c.Club = member.ADYC_YCKBez;
    c.Jahrgang = member.AD_Geburtsd.isValid() ? QLocale().toString(member.AD_Geburtsd, QLocale::ShortFormat) : QString();
    return c;
}

// " 1234 " gives 1234, while an empty cell, "12a", "0" and "-5" all give 0, which callers can
// therefore read as "no number".
qint64 ParticipantMemberNumber(const QString& cell)
{
    bool ok = false;
    const qint64 number = cell.trimmed().toLongLong(&ok);
    return ok && number > 0 ? number : 0;
}

QString ParticipantWithoutNumberLine(const TParticipantColumn& entry)
{
    return QStringLiteral("keine OeSVID - ") + ParticipantComparedLine(entry);
}

QString ParticipantComparedLine(const TParticipantColumn& entry)
{
    return entry.Name + QStringLiteral(", ") + entry.Vorname;
}

TComparisonStep NextComparisonStep(TData_RaceFile& raceFile, const TData_Meldeliste& list, int index)
{
    TComparisonStep step;
    // The loop counts in step.index itself: with two unnumbered entries before a numbered one, a
    // start at 0 returns index 2 and two passed lines.
    for (step.index = index; step.index < list.anzahl(); ++step.index) {
        step.shown = EntryParticipantColumn(raceFile, list.id(step.index));
        step.number = ParticipantMemberNumber(step.shown->OeSVID);
        if (step.number != 0)
            return step;
        step.passedLines.append(ParticipantWithoutNumberLine(*step.shown));
    }
    return step;
}
