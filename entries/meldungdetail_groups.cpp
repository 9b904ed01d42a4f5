// The entry detail editor's scoring groups and its participation per race.

#include "core/keynames.h"
#include "entries/meldungdetail.h"

#include "core/coreui.h"
#include "core/meldeliste.h"
#include "core/racefile.h"
#include "entries/meldungdetailrules.h"

#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>

namespace {

// Stands at index 0 of the participation box and means no particular group.
const QString kAlle = QStringLiteral("Alle");
// Combo boxes store the data passed to addItem under this same role, so the list and the box can
// both be read with it.
constexpr int kGroupIdRole = Qt::UserRole;

} // namespace

// Sets the ticks of the existing group rows for the current entry and offers only the ticked
// groups in the participation box. SetGruppenliste must have built the rows before.
void TMeldungDetailEditor::FillGroupsAndParticipation()
{
    {
        const QSignalBlocker blockBox(ComboBoxTeilnahme), blockList(CheckListBoxGruppenZuordnung);
        ComboBoxTeilnahme->clear();
        ComboBoxTeilnahme->addItem(kAlle);
        for (int i = 0; i < CheckListBoxGruppenZuordnung->count(); ++i) {
            QListWidgetItem* item = CheckListBoxGruppenZuordnung->item(i);
            const QString groupID = item->data(kGroupIdRole).toString();
            const bool ticked = m_rules.IsGroupAssigned(rechteMeldeID, groupID);
            item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
            if (ticked)
                ComboBoxTeilnahme->addItem(item->text(), groupID);
        }
        ComboBoxTeilnahme->setCurrentIndex(0);
    }
    // The signals were blocked while filling, so the race list has to be refreshed by hand.
    ComboBoxTeilnahmeChange();
}

// Rebuilds the group rows. The IDs are kept even if groups are switched off, in which case the
// list stays empty. The participation box is not touched here.
void TMeldungDetailEditor::SetGruppenliste(const QStringList& groupIDs)
{
    m_groupIDs = groupIDs;
    const QSignalBlocker blocker(CheckListBoxGruppenZuordnung);
    CheckListBoxGruppenZuordnung->clear();
    if (!TEntryEditorSwitches::Read(m_rf).groups)
        return;
    for (const QString& groupID : groupIDs) {
        auto* item = new QListWidgetItem(m_rf.Getkey(groupID, kName, 0, 0), CheckListBoxGruppenZuordnung);
        item->setData(kGroupIdRole, groupID);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(m_rules.IsGroupAssigned(rechteMeldeID, groupID) ? Qt::Checked : Qt::Unchecked);
    }
}

void TMeldungDetailEditor::RefreshGruppenliste()
{
    TData_Wertungsgruppenliste groups(m_rf);
    groups.GetWertungsgruppenListe(QString(), QString(), false, QString(), 0, 0);
    QStringList ids;
    for (int i = 0; i < groups.anzahl(); ++i)
        ids.append(groups.id(i));
    SetGruppenliste(ids);
}

// Collects the ticked groups, rebuilds the participation box and writes the whole set at once.
// Writing comes before the refresh and the amount due, because both read the entry. The box goes
// back to the first item.
void TMeldungDetailEditor::CheckListBoxGruppenZuordnungClickCheck()
{
    QStringList ticked;
    {
        const QSignalBlocker blocker(ComboBoxTeilnahme);
        ComboBoxTeilnahme->clear();
        ComboBoxTeilnahme->addItem(kAlle);
        for (int i = 0; i < CheckListBoxGruppenZuordnung->count(); ++i) {
            const QListWidgetItem* item = CheckListBoxGruppenZuordnung->item(i);
            if (item->checkState() != Qt::Checked)
                continue;
            ticked.append(item->data(kGroupIdRole).toString());
            ComboBoxTeilnahme->addItem(item->text(), ticked.last());
        }
        m_rules.WriteAssignedGroups(rechteMeldeID, ticked);
        ComboBoxTeilnahme->setCurrentIndex(0);
    }
    Q_EMIT meldungWritten();
    ComboBoxTeilnahmeChange();
    EditMeldegeldChange();
}

// An empty ID is returned both for the first item and for a group whose section is gone; only the
// flag tells the two apart, so callers have to check it.
QString TMeldungDetailEditor::SelectedParticipationGroup(bool& unknownGroup) const
{
    unknownGroup = false;
    if (ComboBoxTeilnahme->currentIndex() <= 0)
        return QString();
    // The group is kept by its ID, so two groups of the same name stay apart.
    const QString groupID = ComboBoxTeilnahme->currentData(kGroupIdRole).toString();
    unknownGroup = !m_rf.MemIniFile.SectionExists(groupID);
    return unknownGroup ? QString() : groupID;
}

void TMeldungDetailEditor::ComboBoxTeilnahmeChange()
{
    if (rechteMeldeID.isEmpty()) {
        PanelTlnDaten->hide();
        return;
    }
    bool unknownGroup = false;
    const QString groupID = SelectedParticipationGroup(unknownGroup);
    if (unknownGroup) {
        const QSignalBlocker blocker(ComboBoxTeilnahme);
        // The group ID is already empty here, so the rows below fit the first item now selected.
        ComboBoxTeilnahme->setCurrentIndex(0);
    }
    const QList<TParticipationRow> rows = m_rules.ParticipationRows(rechteMeldeID, groupID, RaceLabel);
    const QSignalBlocker blocker(CheckListBoxTeilnahme);
    CheckListBoxTeilnahme->clear();
    for (const TParticipationRow& row : rows) {
        auto* item = new QListWidgetItem(row.label, CheckListBoxTeilnahme);
        // Without the enabled flag a row still shows its tick but cannot be clicked.
        item->setFlags(row.enabled ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable
                                   : Qt::ItemIsUserCheckable);
        item->setCheckState(row.checked ? Qt::Checked : Qt::Unchecked);
    }
}

void TMeldungDetailEditor::CheckListBoxTeilnahmeClickCheck(int row)
{
    if (rechteMeldeID.isEmpty()) {
        PanelTlnDaten->hide();
        return;
    }
    if (!SaveChange || row < 0 || row >= CheckListBoxTeilnahme->count())
        return;
    bool unknownGroup = false;
    const QString groupID = SelectedParticipationGroup(unknownGroup);
    if (unknownGroup) {
        // Nothing is written in this case. The refresh below moves the box to its first item and
        // rebuilds the ticks from the entry, which undoes the click on screen.
        m_rf.ui().ErrorBox(QStringLiteral("Internal error: Class unidentified. Data could not be saved!"));
    } else {
        const bool ticked = CheckListBoxTeilnahme->item(row)->checkState() == Qt::Checked;
        // Rows count from 0 and the rules are given a number from 1, so a click on the first row
        // passes 1. The order of the rows must therefore match that numbering.
        m_rules.ApplyParticipationClick(rechteMeldeID, groupID, row + 1, ticked);
        Q_EMIT meldungWritten();
    }
    ComboBoxTeilnahmeChange();
    EditMeldegeldChange();
}
