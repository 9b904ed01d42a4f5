#include "races/zrg_wettfahrt.h"
#include "races/zrg_wettfahrt_parts.h"

#include "core/coreui.h"
#include "core/errors.h"
#include "core/racefile.h"
#include "races/correctedclock.h"
#include "gui/activationwatch.h"
#include "gui/windowhelpers.h"
#include "races/zrg_wettf_korrektur.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTreeWidget>
#include <QToolButton>

using namespace racewindow;

// ---------------------------------------------------------------------------------------------------------
// The two lists

void TZRGWettfahrt::FillMeldungenOhneErgebnis()
{
    const int race = Wettfahrt();
    ListBox1->clear();
    if (race < 1) {
        ListBox1->setEnabled(false);
        return;
    }
    const auto sort = OpenListSort(std::max(0, ComboBoxSort->currentIndex()));
    const QList<OpenListItem> items = m_finishing.FillMeldungenOhneErgebnis(race, sort, EditFilter->text());
    ListBox1->setEnabled(m_finishing.Meldeliste.anzahl() > 0);
    const bool columns = SpinEditSpalten->value() > 1;
    const bool hints = CheckBoxHints->isChecked();
    for (const OpenListItem& entry : items) {
        auto* item = new QListWidgetItem(columns ? u'|' + entry.text : entry.text, ListBox1);
        item->setData(kIdRole, entry.ID);
        // Each row carries its own entry's hint: one hint on the whole list would name the selected boat
        // over every row the mouse rests on.
        if (hints)
            item->setToolTip(m_finishing.HintText(entry.ID));
    }
    if (ListBox1->count() == 1) {
        SelectOpenRow(0);
        return;
    }
    // The whole number of one boat is that boat, also where it is part of the numbers of others (1 among
    // 10, 11 and 12): the officer typed it as the boat crossed the line.
    const QString exact = m_finishing.ExactFilterMatch(items, EditFilter->text());
    for (int row = 0; !exact.isEmpty() && row < ListBox1->count(); ++row) {
        if (ListBox1->item(row)->data(kIdRole).toString() == exact)
            SelectOpenRow(row);
    }
}

void TZRGWettfahrt::FillPlatzierteMeldungen()
{
    const int race = Wettfahrt();
    ListBox2->clear();
    if (race < 1) {
        ListBox2->setEnabled(false);
        return;
    }
    const auto sort = ResultListSort(std::max(0, ComboBoxSortErg->currentIndex()));
    const ResultTable table = m_finishing.FillPlatzierteMeldungen(race, sort, ListBox2->viewport()->width());
    ListBox2->setEnabled(m_finishing.Meldeliste.anzahl() > 0);
    ApplyFontSize();

    QStringList captions;
    for (const ResultColumn& column : table.columns)
        captions << column.caption;
    ListBox2->setColumnCount(int(captions.size()));
    ListBox2->setHeaderLabels(captions);
    for (const ResultRow& row : table.rows) {
        auto* item = new QTreeWidgetItem(ListBox2, row.cells);
        item->setData(0, kIdRole, row.ID);
        const QString hint = CheckBoxHints->isChecked() ? m_finishing.HintText(row.ID) : QString();
        for (int c = 0; c < table.columns.size(); ++c) {
            item->setTextAlignment(c, table.columns[c].alignment | Qt::AlignVCenter);
            item->setToolTip(c, hint);
        }
    }
    for (int c = 0; c < table.columns.size(); ++c) {
        const ResultColumn& column = table.columns[c];
        ListBox2->setColumnHidden(c, column.width == 0);
        if (column.width == 0)
            continue;
        ListBox2->setColumnWidth(c, column.width);
        if (column.autoSize) {
            ListBox2->resizeColumnToContents(c);
            ListBox2->setColumnWidth(c, std::max(column.width, ListBox2->columnWidth(c) + 10));
        }
    }
}

int TZRGWettfahrt::NaechsterPlatz() const
{
    return m_finishing.NaechsterPlatz(Wettfahrt());
}

QString TZRGWettfahrt::SelectedOpenID() const
{
    const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->data(kIdRole).toString();
}

QString TZRGWettfahrt::SelectedResultID() const
{
    const QList<QTreeWidgetItem*> selected = ListBox2->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->data(0, kIdRole).toString();
}

void TZRGWettfahrt::SelectOpenRow(int row)
{
    if (row < 0 || row >= ListBox1->count())
        return;
    ListBox1->setCurrentRow(row);
    ListBox1->item(row)->setSelected(true);
}

void TZRGWettfahrt::SelectResultRow(int row)
{
    if (row < 0 || row >= ListBox2->topLevelItemCount())
        return;
    ListBox2->setCurrentItem(ListBox2->topLevelItem(row));
    ListBox2->topLevelItem(row)->setSelected(true);
}

void TZRGWettfahrt::SelectPlatzierteMeldung(const QString& ID)
{
    ListBox2->clearSelection();
    for (int row = 0; row < ListBox2->topLevelItemCount(); ++row) {
        if (ListBox2->topLevelItem(row)->data(0, kIdRole).toString() == ID) {
            SelectResultRow(row);
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Finishing, deleting, nudging, statuses

void TZRGWettfahrt::ListBox1DblClick()
{
    const QString id = SelectedOpenID();
    const int race = Wettfahrt();
    if (id.isEmpty() || race < 1)
        return;
    const int formerRow = ListBox1->row(ListBox1->selectedItems().first());
    // In time mode without the automatic time the time is entered in the correction dialog; without it
    // nothing can be finished, and the filter stays as typed.
    if (!m_finishing.IsPlaceMode(race) && !CheckBoxPCZeit->isChecked() && !OpenCorrectionDialog)
        return;
    {
        const QSignalBlocker blocker(EditFilter);
        EditFilter->clear();
    }
    try {
        if (m_finishing.IsPlaceMode(race)) {
            m_finishing.FinishByPlace(id, race, SpinEditHighPoint->value());
        } else if (CheckBoxPCZeit->isChecked()) {
            m_finishing.FinishByClock(id, race, UhrKorrektur().KorrigierteUhrzeit());
        } else {
            Liste = 1;
            OpenCorrection(id);
        }
        m_rf.flushfile();
    } catch (const EZrgError& e) {
        m_rf.ui().ErrorBox(QStringLiteral("DoubleClick Wf Korr: ") + e.message());
    }
    FillMeldungenOhneErgebnis();
    FillPlatzierteMeldungen();
    // The boat just finished is the one a correction or a status that follows is meant for, whatever the
    // result list's sort puts it.
    SelectPlatzierteMeldung(id);
    if (!SelectedResultID().isEmpty())
        MarkChosenList(2);
    ListBox1->setFocus();
    ListBox1->clearSelection();
    SelectOpenRow(std::max(0, formerRow - 1));
}

void TZRGWettfahrt::ListBox1Enter()
{
    const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
    if (selected.isEmpty())
        return;
    const int formerRow = ListBox1->row(selected.first());
    ListBox1DblClick();
    ListBox1->clearSelection();
    SelectOpenRow(std::min(formerRow, ListBox1->count() - 1));
}

void TZRGWettfahrt::EditFilterReturn()
{
    // Several boats still hold what was typed: finishing none of them silently would lose the moment,
    // emptying the filter the number. Both stay, and the officer hears why nothing happened.
    const QString typed = EditFilter->text();
    if (!typed.isEmpty() && SelectedOpenID().isEmpty() && ListBox1->count() > 1) {
        m_rf.ui().InfoBox(kMehrereBootePassen.arg(typed));
        EditFilter->setFocus();
        return;
    }
    ListBox1DblClick();
    // Without a selected entry nothing was finished and the list still shows the filtered rows; the
    // emptied filter must show every open entry again.
    const bool stillFiltered = !EditFilter->text().isEmpty();
    EditFilter->clear();
    if (stillFiltered)
        FillMeldungenOhneErgebnis();
    EditFilter->setFocus();
}

void TZRGWettfahrt::OpenCorrection(const QString& ID)
{
    try {
        OpenCorrectionDialog(ID, Wettfahrt(), m_finishing.Meldeliste, KlickStatus);
    } catch (...) {
        KlickStatus.clear();
        Liste = 0;
        throw;
    }
    KlickStatus.clear();
    Liste = 0;
}

void TZRGWettfahrt::SpeedButtonKORClick()
{
    if (!OpenCorrectionDialog)
        return;
    // A correction opened by its button acts on the list the officer chose in last.
    const int list = Liste != 0 ? Liste : m_chosenList;
    const QString id = list == 1 ? SelectedOpenID() : SelectedResultID();
    if (id.isEmpty() || Wettfahrt() < 1) {
        Liste = 0;
        return;
    }
    try {
        OpenCorrection(id);
    } catch (const EZrgError& e) {
        m_rf.ui().ErrorBox(QStringLiteral("Create Wf Korr: ") + e.message());
    }
    FlushFile();
    RefillListsKeepingChoices();
}

void TZRGWettfahrt::SpeedButtonDELClick()
{
    const QString id = SelectedResultID();
    const int race = Wettfahrt();
    if (id.isEmpty() || race < 1)
        return;
    m_finishing.DeleteResult(id, race);
    FlushFile();
    FillMeldungenOhneErgebnis();
    FillPlatzierteMeldungen();
}

void TZRGWettfahrt::ListBox2Delete()
{
    const QList<QTreeWidgetItem*> selected = ListBox2->selectedItems();
    if (selected.isEmpty())
        return;
    const int row = ListBox2->indexOfTopLevelItem(selected.first());
    SpeedButtonDELClick();
    SelectResultRow(std::min(row, ListBox2->topLevelItemCount() - 1));
}

void TZRGWettfahrt::NudgeSelectedTime(int seconds)
{
    const QString id = SelectedResultID();
    const int race = Wettfahrt();
    if (id.isEmpty() || race < 1 || m_finishing.IsClassOnly())
        return;
    m_finishing.NudgeTime(id, race, seconds);
    FlushFile();
    FillPlatzierteMeldungen();
    SelectPlatzierteMeldung(id);
}

// ---------------------------------------------------------------------------------------------------------
// Selection and hints

void TZRGWettfahrt::MarkChosenList(int list)
{
    m_chosenList = list;
    ColourHeader(list == 1 ? PanelMeldungen : PanelPlatzierte, kActiveHeader);
    ColourHeader(list == 1 ? PanelPlatzierte : PanelMeldungen, kInactiveHeader);
    PanelStatus->setPalette((list == 1 ? PanelMeldungen : PanelPlatzierte)->palette());
    for (const char* caption : {"ZFP", "SCP", "RDG"})
        StatusButton.value(QString::fromLatin1(caption))->setEnabled(list == 2);
}

void TZRGWettfahrt::RefillListsKeepingChoices(bool open, bool results)
{
    {
        // The rows the officer chose stay chosen, so a status or correction pressed next reaches them.
        const TKeptChoices kept(this);
        if (open)
            FillMeldungenOhneErgebnis();
        if (results)
            FillPlatzierteMeldungen();
    }
    // A chosen boat that left the open list leaves no choice there; the one boat left is the choice, as
    // every fill of the open list makes it.
    if (open && ListBox1->count() == 1 && ListBox1->selectedItems().isEmpty())
        SelectOpenRow(0);
}

void TZRGWettfahrt::SwitchList()
{
    if (ListBox2->hasFocus()) {
        ListBox1->setFocus(Qt::ShortcutFocusReason);
        ListBox1Click();
        if (ListBox1->selectedItems().isEmpty())
            SelectOpenRow(std::max(0, ListBox1->currentRow()));
        return;
    }
    ListBox2->setFocus(Qt::ShortcutFocusReason);
    if (ListBox2->selectedItems().isEmpty()) {
        const QModelIndex current = ListBox2->currentIndex();
        SelectResultRow(current.isValid() ? current.row()
                        : m_rememberedResultRow >= 0 ? m_rememberedResultRow : 0);
    }
    ListBox2Click();
}

void TZRGWettfahrt::ListBox1Click()
{
    MarkChosenList(1);
    const QList<QTreeWidgetItem*> results = ListBox2->selectedItems();
    if (!results.isEmpty())
        m_rememberedResultRow = ListBox2->indexOfTopLevelItem(results.first());
    ListBox2->clearSelection();
    if (ListBox1->selectedItems().isEmpty())
        SelectOpenRow(m_rememberedOpenRow);
    SpeedButtonPlus1->setVisible(false);
    SpeedButtonMinus1->setVisible(false);
}

void TZRGWettfahrt::ListBox2Click()
{
    // Penalties and redress are given to results only: MarkChosenList enables them here.
    MarkChosenList(2);
    const QList<QListWidgetItem*> open = ListBox1->selectedItems();
    if (!open.isEmpty())
        m_rememberedOpenRow = ListBox1->row(open.first());
    ListBox1->clearSelection();
}
