/*
 * Fills, saves and reads the group and race lists of the course windows. Refilling blocks the
 * lists' signals, so handlers do not run on half-built lists. For copying, CopyListsReady checks
 * that something is selected in both lists, and SelectedCopyTargets then turns the selection into
 * pairs of group and race.
 */
#include "races/coursespeclists.h"

#include "core/coreui.h"
#include "core/racefile.h"
#include "races/coursespecgroups.h"

#include <QListWidget>
#include <QSignalBlocker>
#include <QTableWidget>

void FillList(QListWidget* list, const QStringList& texts)
{
    const QSignalBlocker blocker(list);
    list->clear();
    list->addItems(texts);
}

void SelectAll(QListWidget* list, bool selected)
{
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setSelected(selected);
}

// Rows and texts are filled in step: entry k of both describes the same item.
TListSelection SaveSelection(const QListWidget* list)
{
    TListSelection selection;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->isSelected()) {
            selection.rows << i;
            selection.texts << list->item(i)->text();
        }
    }
    return selection;
}

// An item is selected again only if the same row still has the same text; a row that is gone or
// now shows another race is skipped. Nothing is deselected.
void RestoreSelection(QListWidget* list, const TListSelection& selection)
{
    const QSignalBlocker blocker(list);
    for (int k = 0; k < selection.rows.size(); ++k) {
        QListWidgetItem* item = list->item(selection.rows[k]);
        if (item && item->text() == selection.texts[k])
            item->setSelected(true);
    }
}

int CurrentRaceNumber(const QListWidget* races)
{
    const QListWidgetItem* item = races->currentItem();
    return item ? WettfahrtNummerAusEintrag(item->text()) : -1;
}

void FillReleasedRaceLists(TData_RaceFile& rf, const QString& groupID, QListWidget* races, QListWidget* copyRaces)
{
    QStringList items;
    for (const TRaceItem& item : ReleasedRaceItems(rf, groupID))
        items << item.text;
    // Has to be read before the refill, because clearing the list loses the current row.
    const int row = races->currentRow();
    FillList(races, items);
    FillList(copyRaces, items);
    // The blocker inside FillList has ended by now. Since this choice is silent too, the caller
    // must refresh whatever depends on the current race.
    const QSignalBlocker blocker(races);
    // The position is kept, not the race: row 4 of a list that now has 3 items falls back to row
    // 0, and an empty list gets -1.
    races->setCurrentRow(row >= 0 && row < items.size() ? row : (items.isEmpty() ? -1 : 0));
}

bool CopyListsReady(TData_RaceFile& rf, QListWidget* copyGroups, QListWidget* copyRaces)
{
    // "All" and the copy functions select items without making one current: the selection is what counts.
    if (copyRaces->selectedItems().isEmpty()) {
        // NoUpdate moves the current item without selecting it, so asking again without a
        // selection is refused again.
        copyRaces->setCurrentRow(0, QItemSelectionModel::NoUpdate);
        rf.ui().ErrorBox(QStringLiteral("Error: No race selected"));
        return false;
    }
    if (copyGroups->selectedItems().isEmpty()) {
        copyGroups->setCurrentRow(0, QItemSelectionModel::NoUpdate);
        rf.ui().ErrorBox(QStringLiteral("Error: No class selected"));
        return false;
    }
    return true;
}

QList<TCopyTarget> SelectedCopyTargets(const QListWidget* copyGroups, const QListWidget* copyRaces,
                                       const QStringList& groupIDs)
{
    // Each selected group is paired with each selected race, group by group: 2 groups and 3 races
    // give 6 targets. groupIDs must follow the row order of copyGroups.
    QList<TCopyTarget> targets;
    for (int g = 0; g < copyGroups->count(); ++g) {
        if (!copyGroups->item(g)->isSelected())
            continue;
        for (int w = 0; w < copyRaces->count(); ++w)
            if (copyRaces->item(w)->isSelected())
                targets.append({groupIDs.value(g), WettfahrtNummerAusEintrag(copyRaces->item(w)->text())});
    }
    return targets;
}

void FillCourseOverview(QTableWidget* grid, TData_RaceFile& rf, const QStringList& groupIDs,
                        const std::function<QStringList(const QString& groupID, int race)>& cells)
{
    // Only rows are rebuilt; the grid must already have its columns, one for each text that
    // `cells` returns.
    grid->setRowCount(0);
    for (const QString& G : groupIDs) {
        for (const TRaceItem& item : ReleasedRaceItems(rf, G)) {
            const int row = grid->rowCount();
            grid->insertRow(row);
            const QStringList texts = cells(G, item.race);
            for (int c = 0; c < texts.size(); ++c)
                grid->setItem(row, c, new QTableWidgetItem(texts[c]));
        }
    }
    grid->resizeColumnsToContents();
    // The first text of each row stays in the grid as data but is not shown.
    grid->setColumnHidden(0, true);
}
