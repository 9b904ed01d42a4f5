/*
 * Answers the pick-up window's questions straight from the race file and keeps no copy, so every
 * call reads the stored state afresh. Both group lists walk the engine's full group list, test one
 * key per group and turn each hit into an item through the same helper. The picked groups are one
 * text per race, built with a semicolon after each ID and split at the semicolons when read.
 */
#include "entries/pickuprules.h"

#include "core/keynames.h"
#include "core/meldeliste.h"
#include "entries/feerules.h"
#include "core/numberparsers.h"
#include "core/racefile.h"

TPickUpGroupItem TPickUpRules::Item(const QString& groupID) const
{
    return {groupID, groupID + QStringLiteral("; ") + m_rf.Getkey(groupID, kName, 0, 0)};
}

QList<TPickUpGroupItem> TPickUpRules::PickUpGroups() const
{
    TData_Wertungsgruppenliste groups(m_rf);
    groups.GetWertungsgruppenListe(QString(), QString(), false, QString(), 0, 0);
    QList<TPickUpGroupItem> items;
    for (int i = 0; i < groups.anzahl(); ++i)
        if (m_rf.Getkey(groups.id(i), kWertungsart, 0, 0) == u"PickUp")
            items.append(Item(groups.id(i)));
    return items;
}

QList<TPickUpGroupItem> TPickUpRules::PickableGroups(const QString& pickUpID, int race) const
{
    TData_Wertungsgruppenliste groups(m_rf);
    groups.GetWertungsgruppenListe(QString(), QString(), false, QString(), 0, 0);
    QList<TPickUpGroupItem> items;
    for (int i = 0; i < groups.anzahl(); ++i) {
        const QString id = groups.id(i);
        if (id != pickUpID && m_rf.Getkey(id, kFreigabe, race, 0) == u"Y")
            items.append(Item(id));
    }
    return items;
}

int TPickUpRules::NumRaces() const
{
    return RegattaNumRaces(m_rf);
}

bool TPickUpRules::IsPicked(const QString& pickUpID, int race, const QString& groupID) const
{
    // Whole IDs only, so "G 1" is not found in "G 11;"; blanks around an ID are the engine's to ignore too.
    const QStringList stored = m_rf.Getkey(pickUpID, kPickUpSpezGroupsToPick, race, 0).split(u';');
    // The stored text ends with a semicolon, so "G1;G2;" splits into "G1", "G2" and an empty part,
    // which equals no real ID.
    for (const QString& id : stored)
        if (id.trimmed() == groupID)
            return true;
    return false;
}

void TPickUpRules::SetPickedGroups(const QString& pickUpID, int race, const QStringList& groupIDs)
{
    QString value;
    // The text is rebuilt from nothing, so the caller passes all picked groups of the race; an
    // empty list stores an empty text.
    for (const QString& id : groupIDs)
        value += id + u';';
    m_rf.Setkey(pickUpID, kPickUpSpezGroupsToPick, race, 0, value);
}
