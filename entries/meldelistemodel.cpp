/*
 * Turns the race file into what an entry list displays and carries a few choices back into it.
 * SortChoiceForItem maps a sort caption to a sort key and a display text; BuildRows sorts by the
 * key and fills each row with the text, and KeyAffectsList uses the same mapping to tell whether a
 * changed key makes the list stale. Captions are therefore the link between sort box and sorting
 * and must match character for character. Group names and filter items are resolved against the
 * IDs RefreshGroups last collected, so it has to run before them. Deleting an entry asks first and
 * then writes the file at once.
 */
#include "entries/meldelistemodel.h"

#include "core/coreui.h"
#include "core/keynames.h"
#include "core/racefile.h"
#include "core/texthelpers.h"
#include "entries/entrysettings.h"

#include <algorithm>

namespace {

// Both numbers are element positions under kDiaDataYachtsDiologSettings in existing race files;
// changing one would make the program read another setting's value.
constexpr int kSortSlot = 23;
constexpr int kNationSlot = 14;
// Joins several entry keys into one sort key. KeyAffectsList splits at the same character, so both
// must use this constant.
const QChar kKeySeparator = QChar(0x00FF);

// The nation caption's text after its first blank: the item that sorts by sail number alone.
QString SegelnrItem()
{
    // The caption holds two blanks, so cutting after the first leaves " Segelnr." with a leading
    // blank. SortItems and SortChoiceForItem both call this function, which keeps the comparison
    // exact.
    const QString& caption = MeldelisteTexte::LabelNat;
    return caption.mid(caption.indexOf(u' ') + 1);
}

// The entry a deletion asks about, as the officer knows it: sail number, boat and helm, those it has;
// the program's own key only for an entry with none of them.
QString DeletedEntryName(TData_RaceFile& rf, const QString& id)
{
    // Trimming makes a field that holds only blanks count as missing, so it leaves no gap in the
    // name.
    const auto value = [&](const QString& key, int element = 0) { return TrimBlanks(rf.Getkey(id, key, element, 0)); };
    QStringList parts;
    // The sail number alone decides whether this part appears: a nation without a number, as
    // NewBlankEntry stores it, does not identify an entry.
    if (!value(QStringLiteral("Segelnr")).isEmpty())
        parts << rf.Getkey(id, kNatSegelnr, 0, 0).simplified();
    if (const QString boat = value(QStringLiteral("Bootsname")); !boat.isEmpty())
        parts << boat;
    QStringList helm;
    for (int element : {0, 1})
        if (const QString name = value(QStringLiteral("Steuermann"), element); !name.isEmpty())
            helm << name;
    // Sail number "GER 1", boat "X" and helm elements "A" and "B" give "GER 1 X (A, B)"; with
    // element 1 empty the bracket holds just "(A)".
    if (!helm.isEmpty())
        parts << u'(' + helm.join(QStringLiteral(", ")) + u')';
    return parts.isEmpty() ? id : parts.join(u' ');
}

} // namespace

TMeldelisteModel::TMeldelisteModel(TData_RaceFile& raceFile)
    : m_rf(raceFile), m_meldeliste(raceFile), m_gruppenliste(raceFile)
{
}

bool TMeldelisteModel::SwitchOn(const QString& key, int idx1, int idx2) const
{
    // The comparison is exact, so a missing value, "y" or "Y " with a blank all count as off.
    return m_rf.Getkey(kStammdaten, key, idx1, idx2) == u"Y";
}

bool TMeldelisteModel::GruppenOn() const
{
    return SwitchOn(QStringLiteral("Zentral_Gruppen"));
}

bool TMeldelisteModel::TeilnahmenShown() const
{
    // Works the other way round from SwitchOn: a missing value leaves the participations shown,
    // and just an exact "N" hides them.
    return m_rf.Getkey(kStammdaten, QStringLiteral("keine teilnahmen Beschraenkung"), 0, 0) != u"N";
}

bool TMeldelisteModel::OrcIntOn() const
{
    return SwitchOn(QStringLiteral("Zentral_IMSFunktionen"));
}

bool TMeldelisteModel::OrcClubOn() const
{
    return SwitchOn(QStringLiteral("Zentral_ORCFunktionen"));
}

bool TMeldelisteModel::OrcOn() const
{
    return OrcIntOn() || OrcClubOn();
}

bool TMeldelisteModel::SettingsSlotOn(int slot) const
{
    return TEntryDialogSettings::SlotOn(m_rf, slot);
}

bool TMeldelisteModel::BootdatenOn() const
{
    return SwitchOn(kDiaDataYachtsDiologSettings, 9, 1);
}

bool TMeldelisteModel::FeePanelOn() const
{
    return SwitchOn(kDiaDataYachtsDiologSettings, 1, 1);
}

bool TMeldelisteModel::RaceOfficeOn() const
{
    return SwitchOn(QStringLiteral("Zentral_VerbandID"), 1, 0);
}

// ---------------------------------------------------------------------------------------------------------
// Sorting

QStringList TMeldelisteModel::SortItems(bool tableView) const
{
    using namespace MeldelisteTexte;
    // The sort choice is stored as an index into this list, so the order is part of the stored
    // data. Nation and sail number must stay first, because ReadSortSlot falls back to index 0.
    QStringList items = {LabelNat, SegelnrItem(), LabelName, LabelBootsklasse, LabelBootsname, LabelStartnr};
    if (SwitchOn(QStringLiteral("Zentral_Mannschaften")))
        items.append(Team);
    // One-design regattas score no handicaps, so nothing sorts by one.
    if (m_rf.NurKlassenwertungen())
        return items;
    // Optional items are appended in a fixed order, so their index depends on the switches before
    // them: with TCF and IRC on and no teams, TCF is item 6 and IRC item 7; switching Yardstick on
    // moves them to 7 and 8.
    if (SwitchOn(kZentralYSZFunktionen, 0, 0))
        items.append(Yardstick);
    if (SwitchOn(kZentralYSZFunktionen, 0, 1))
        items.append(YardstickOesv);
    if (SwitchOn(QStringLiteral("Zentral_TCFFunktionen")))
        items.append(Tcf);
    if (SwitchOn(QStringLiteral("Zentral_IRCFunktionen")))
        items.append(Irc);
    // This item shifts those after it in the table view's box: with ORC and DH as the only
    // switches on, index 6 is "ORCint GP" there but "DH ToD" in the list's box.
    if (tableView && OrcOn())
        items.append(OrcIntGp);
    if (SwitchOn(QStringLiteral("Zentral_DHFunktionen"))) {
        items.append(DhTod);
        items.append(DhTot);
    }
    if (SwitchOn(QStringLiteral("Zentral_CATFunktionen")))
        items.append(CatstickLw);
    return items;
}

TSortChoice TMeldelisteModel::SortChoiceForItem(const QString& itemText)
{
    using namespace MeldelisteTexte;
    if (itemText == SegelnrItem())
        return {QStringLiteral("Segelnr"), 0, TRowText::NatSegelnr};
    if (itemText == LabelName)
        return {QStringLiteral("Steuermann"), 0, TRowText::Steuermann};
    if (itemText == LabelBootsklasse)
        return {QStringLiteral("Bootsklasse"), 0, TRowText::Bootsklasse};
    if (itemText == LabelBootsname)
        return {QStringLiteral("Bootsname"), 0, TRowText::Bootsname};
    if (itemText == LabelStartnr)
        return {QStringLiteral("StartNr"), 0, TRowText::StartNr};
    // Sorts by team first and by sail number within a team, through the joined key.
    if (itemText == Team)
        return {QStringLiteral("Mannschaftskennung") + kKeySeparator + QStringLiteral("Segelnr"), 0,
                TRowText::NatSegelnr};
    if (itemText == Yardstick)
        return {QStringLiteral("Yardstick"), 0, TRowText::Yardstick};
    if (itemText == DhTod)
        return {QStringLiteral("Dansk-TOD"), 0, TRowText::NatSegelnr};
    if (itemText == DhTot)
        return {QStringLiteral("Dansk-TOT"), 0, TRowText::NatSegelnr};
    // Catstick is the one choice here that sorts by element 1 of its key instead of element 0.
    if (itemText == CatstickLw)
        return {QStringLiteral("Catstick"), 1, TRowText::NatSegelnr};
    if (itemText == Tcf)
        return {QStringLiteral("TCFScoringFactor"), 0, TRowText::NatSegelnr};
    // The nation item, "Yardstick-ÖSV", "IRC" and no selection.
    return {kNatSegelnr, 0, TRowText::NatSegelnr};
}

QString TMeldelisteModel::RowText(const QString& id, TRowText rowText) const
{
    // There is no default label, so a compiler can warn when a new TRowText value is not handled.
    // NatSegelnr leaves the switch for the common return below.
    switch (rowText) {
    case TRowText::Steuermann:
        return m_rf.Getkey(id, QStringLiteral("Steuermann"), 0, 0) + QStringLiteral(", ")
               + m_rf.Getkey(id, QStringLiteral("Steuermann"), 1, 0);
    case TRowText::Bootsklasse:
        return m_rf.Getkey(id, QStringLiteral("Bootsklasse"), 0, 0);
    case TRowText::Bootsname:
        return m_rf.Getkey(id, QStringLiteral("Bootsname"), 0, 0);
    case TRowText::StartNr:
        return m_rf.Getkey(id, QStringLiteral("StartNr"), 0, 0);
    case TRowText::Yardstick:
        return m_rf.Getkey(id, QStringLiteral("Yardstick"), 0, 0);
    case TRowText::NatSegelnr:
        break;
    }
    return m_rf.Getkey(id, QStringLiteral("Nat+Segelnr"), 0, 0);
}

bool TMeldelisteModel::KeyAffectsList(const QString& key, const QString& itemText)
{
    const TSortChoice choice = SortChoiceForItem(itemText);
    // A joined key is taken apart first, so under "Team" a change of either "Mannschaftskennung"
    // or "Segelnr" counts.
    if (choice.sortKey.split(kKeySeparator).contains(key))
        return true;
    // The displayed text can depend on keys the sorting does not use: sorted by "Segelnr", a row
    // still shows the nation, so a change of "Nation" must refresh the list too.
    switch (choice.rowText) {
    case TRowText::NatSegelnr:
        return key == u"Nation" || key == u"Segelnr";
    case TRowText::Steuermann:
        return key == u"Steuermann";
    case TRowText::Bootsklasse:
        return key == u"Bootsklasse";
    case TRowText::Bootsname:
        return key == u"Bootsname";
    case TRowText::StartNr:
        return key == u"StartNr";
    case TRowText::Yardstick:
        return key == u"Yardstick";
    }
    return false;
}

TSortSlot TMeldelisteModel::ReadSortSlot(int itemCount) const
{
    TSortSlot slot;
    slot.stored = m_rf.Getkey(kStammdaten, kDiaDataYachtsDiologSettings, kSortSlot, 0);
    // Nothing stored yet is a normal state: the defaults, index 0 and valid, are returned and no
    // message is due.
    if (TrimBlanks(slot.stored).isEmpty())
        return slot;
    bool ok = false;
    const int index = TrimBlanks(slot.stored).toInt(&ok);
    if (ok && index == -1) // stored for a box without selection
        return slot;
    // With 6 items, a stored "6" or "abc" ends here: index stays 0, valid becomes false and the
    // stored text is kept for the message. This can happen when a switch that offered the item has
    // been turned off since.
    if (!ok || index < 0 || index >= itemCount) {
        slot.valid = false;
        return slot;
    }
    slot.index = index;
    return slot;
}

void TMeldelisteModel::WriteSortSlot(int index)
{
    // The object must be a named local: it lives until the function ends, so Setkey runs while it
    // exists. An unnamed temporary would be gone before the write.
    const TViewChoiceWrites viewChoice(m_rf);
    m_rf.Setkey(kStammdaten, kDiaDataYachtsDiologSettings, kSortSlot, 0, QString::number(index));
}

// ---------------------------------------------------------------------------------------------------------
// Groups

void TMeldelisteModel::RefreshGroups()
{
    m_gruppenliste.GetWertungsgruppenListe(QString(), QString(), false, QString(), 0, 0);
    // The IDs are collected afresh, so a repeated call neither doubles groups nor keeps deleted
    // ones.
    m_groupIDs.clear();
    for (int i = 0; i < m_gruppenliste.anzahl(); ++i)
        m_groupIDs.append(m_gruppenliste.id(i));
}

QStringList TMeldelisteModel::GroupNames() const
{
    QStringList names;
    for (const QString& id : m_groupIDs)
        names.append(m_rf.Getkey(id, kName, 0, 0));
    return names;
}

QString TMeldelisteModel::GroupIDByName(const QString& name) const
{
    for (const QString& id : m_groupIDs)
        if (m_rf.Getkey(id, kName, 0, 0) == name)
            return id;
    return QString();
}

QString TMeldelisteModel::GroupIDOfFilterItem(int item) const
{
    // Item 3 gives m_groupIDs[2], as item 0 stands for all groups. Item 0, -1 for no selection and
    // an index beyond the groups give an empty ID, which BuildRows takes as no group limit.
    return item >= 1 && item <= m_groupIDs.size() ? m_groupIDs[item - 1] : QString();
}

// ---------------------------------------------------------------------------------------------------------
// Rows and selection

QList<TListRow> TMeldelisteModel::BuildRows(const QString& groupID, const QString& filterText,
                                            const QString& sortItemText)
{
    const TSortChoice choice = SortChoiceForItem(sortItemText);
    // This refills m_meldeliste itself, so what Meldeliste() hands out changes with each call and
    // matches the rows returned last.
    m_meldeliste.GetMeldeliste(groupID, QString(), QString(), filterText, false, choice.sortKey, choice.idx1, 0);
    QList<TListRow> rows;
    rows.reserve(m_meldeliste.anzahl());
    for (int i = 0; i < m_meldeliste.anzahl(); ++i) {
        const QString id = m_meldeliste.id(i);
        rows.append({id, RowText(id, choice.rowText)});
    }
    return rows;
}

int TMeldelisteModel::RowOfID(const QList<TListRow>& rows, const QString& id)
{
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].id == id)
            return i;
    return -1;
}

int TMeldelisteModel::RowToSelect(const QList<TListRow>& rows, int previousRow, const QString& shownID)
{
    if (rows.isEmpty())
        return -1;
    const int shown = shownID.isEmpty() ? -1 : RowOfID(rows, shownID);
    if (shown >= 0)
        return shown;
    // The ID is gone from the list, for example filtered out, so the position is kept: previous
    // row 4 stays 4 in a list of 6 rows but becomes 0 in a list of 3.
    return previousRow >= 0 && previousRow < rows.size() ? previousRow : 0;
}

int TMeldelisteModel::RowAfterDelete(int deletedRow, int remainingRows)
{
    if (remainingRows <= 0)
        return -1;
    // Deleting row 3 of 5 leaves 4 rows and selects row 2; deleting row 0 gives -1, which the
    // clamp raises to 0.
    return std::clamp(deletedRow - 1, 0, remainingRows - 1);
}

QString TMeldelisteModel::CountCaption(int rows, int entries)
{
    return MeldelisteTexte::AnzahlMeldungen + QString::number(rows) + u'/' + QString::number(entries);
}

// ---------------------------------------------------------------------------------------------------------
// New and deleted entries

QString TMeldelisteModel::NewBlankEntry(const QDate& today)
{
    const QString id = m_rf.NewMeldungID();
    // The nation edit shows upper case only, so that is what it stores.
    const QString nation = m_rf.Getkey(kStammdaten, kDiaDataYachtsDiologSettings, kNationSlot, 0).toUpper();
    m_rf.Setkey(id, QStringLiteral("Nation"), 0, 0, nation);
    // ISO order, year first, so that the stored text does not depend on the system's locale.
    m_rf.Setkey(id, QStringLiteral("Meldedatum"), 0, 0, today.toString(QStringLiteral("yyyy-MM-dd")));
    return id;
}

bool TMeldelisteModel::DeleteEntry(const QString& id)
{
    if (id.isEmpty()) {
        m_rf.ui().InfoBox(MeldelisteTexte::KeinTeilnehmer);
        return false;
    }
    // A finish, place or status of any race is a result the deletion takes with it.
    QStringList races;
    // Races count from 1. The break leaves just the loop over the keys, so a race with both a time
    // and a place is named once.
    for (int race = 1; race <= m_rf.AnzWf(); ++race)
        for (const QString& key : {kZielzeit, kZielplatz, kStatus})
            if (!m_rf.Getkey(id, key, race, 0).trimmed().isEmpty()) {
                races << QString::number(race);
                break;
            }
    // The name is read from the entry itself, so the question has to be put together before
    // DeleteID removes it.
    const QString question = (races.isEmpty() ? MeldelisteTexte::FrageLoeschen
                                              : MeldelisteTexte::HatErgebnisse.arg(races.join(QStringLiteral(", ")))
                                                    + u'\n' + MeldelisteTexte::FrageLoeschen)
                             + u'\n' + DeletedEntryName(m_rf, id);
    // Enter keeps the entry: only a Yes chosen on purpose deletes it.
    if (!m_rf.ui().QuestionYesNoDefaultNo(question))
        return false;
    m_rf.DeleteID(id);
    m_rf.flushfile();
    return true;
}
