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
#include <QStyle>
#include <QSpinBox>
#include <QTreeWidget>
#include <QToolButton>

using namespace racewindow;

// ---------------------------------------------------------------------------------------------------------
// The two lists

namespace {

// Brings the rows of a list to `wanted`, in order, as clearing and filling it would leave them, but
// without making again the rows that stay: a row no longer wanted goes, a row of an entry that stays
// keeps its item (its texts set where they changed, `Update`), a new entry gets a new item (`Make`),
// and a row out of place is moved. After a change of one entry that is a row or two, however long the
// list. `L` adapts one list widget: Count, ID(row), Take(row), Insert(row, item), Row(item).
template <class L, class Row>
void ShowRows(L& list, const QList<Row>& wanted)
{
    QHash<QString, int> position;
    position.reserve(wanted.size());
    for (int k = 0; k < wanted.size(); ++k)
        position.insert(wanted[k].ID, k);
    for (int row = list.Count() - 1; row >= 0; --row) {
        if (!position.contains(list.ID(row)))
            list.Remove(row);
    }
    QHash<QString, typename L::Item*> present;
    present.reserve(list.Count());
    for (int row = 0; row < list.Count(); ++row)
        present.insert(list.ID(row), list.At(row));
    for (int k = 0; k < wanted.size(); ++k) {
        const Row& want = wanted[k];
        typename L::Item* item = present.value(want.ID);
        if (!item) {
            list.Insert(k, list.Make(want));
            continue;
        }
        if (k >= list.Count() || list.At(k) != item) {
            // The row standing here belongs further down: moving it there is the shorter way where the
            // wanted row is further away than its own place (a row that moved up past many).
            const int here = list.Row(item);
            const int itsPlace = position.value(list.ID(k));
            if (itsPlace - k > here - k + 1) {
                typename L::Item* misplaced = list.Take(k);
                list.Insert(std::min(itsPlace, list.Count()), misplaced);
            }
            if (list.At(k) != item)
                list.Insert(k, list.Take(list.Row(item)));
        }
        list.Update(item, want);
    }
}

} // namespace

// The open list as the rows of ShowRows see it.
struct TZRGWettfahrt::OpenRows {
    using Item = QListWidgetItem;
    TZRGWettfahrt& w;
    bool columns;
    bool hints;
    QString Text(const OpenListItem& entry) const { return columns ? u'|' + entry.text : entry.text; }
    int Count() const { return w.ListBox1->count(); }
    Item* At(int row) const { return w.ListBox1->item(row); }
    QString ID(int row) const { return At(row)->data(kIdRole).toString(); }
    int Row(Item* item) const { return w.ListBox1->row(item); }
    Item* Take(int row) { return w.ListBox1->takeItem(row); }
    void Remove(int row) { delete Take(row); }
    void Insert(int row, Item* item) { w.ListBox1->insertItem(row, item); }
    Item* Make(const OpenListItem& entry) const
    {
        auto* item = new QListWidgetItem(Text(entry));
        item->setData(kIdRole, entry.ID);
        // Each row carries its own entry's hint: one hint on the whole list would name the selected boat
        // over every row the mouse rests on.
        if (hints)
            item->setToolTip(w.m_finishing.HintText(entry.ID));
        return item;
    }
    void Update(Item* item, const OpenListItem& entry) const
    {
        const QString text = Text(entry);
        if (item->text() != text)
            item->setText(text);
    }
};

// The result list as the rows of ShowRows see it. The widths of the columns sized to their texts follow
// every row made, changed or removed (`m_resultTextWidths` counts the rows of each width).
struct TZRGWettfahrt::ResultRows {
    using Item = QTreeWidgetItem;
    TZRGWettfahrt& w;
    const ResultTable& table;
    bool hints;
    int Count() const { return w.ListBox2->topLevelItemCount(); }
    Item* At(int row) const { return w.ListBox2->topLevelItem(row); }
    QString ID(int row) const { return At(row)->data(0, kIdRole).toString(); }
    int Row(Item* item) const { return w.ListBox2->indexOfTopLevelItem(item); }
    Item* Take(int row) { return w.ListBox2->takeTopLevelItem(row); }
    void Remove(int row)
    {
        Item* item = Take(row);
        CountWidths(item, -1);
        delete item;
    }
    void Insert(int row, Item* item) { w.ListBox2->insertTopLevelItem(row, item); }
    void CountWidths(const Item* item, int by) const
    {
        for (int c = 0; c < table.columns.size(); ++c)
            if (table.columns[c].autoSize)
                w.CountTextWidth(c, item->text(c), by);
    }
    Item* Make(const ResultRow& row) const
    {
        auto* item = new QTreeWidgetItem(row.cells);
        item->setData(0, kIdRole, row.ID);
        const QString hint = hints ? w.m_finishing.HintText(row.ID) : QString();
        for (int c = 0; c < table.columns.size(); ++c) {
            item->setTextAlignment(c, table.columns[c].alignment | Qt::AlignVCenter);
            if (!hint.isEmpty())
                item->setToolTip(c, hint);
        }
        CountWidths(item, 1);
        return item;
    }
    void Update(Item* item, const ResultRow& row) const
    {
        for (int c = 0; c < row.cells.size(); ++c) {
            if (item->text(c) == row.cells[c])
                continue;
            if (table.columns.value(c).autoSize) {
                w.CountTextWidth(c, item->text(c), -1);
                w.CountTextWidth(c, row.cells[c], 1);
            }
            item->setText(c, row.cells[c]);
        }
    }
};

void TZRGWettfahrt::CountTextWidth(int column, const QString& text, int by)
{
    if (m_resultTextWidths.size() <= size_t(column))
        m_resultTextWidths.resize(column + 1);
    // A text's width as the list's item views draw it: the text and its margins on both sides.
    const int margin = 2 * (ListBox2->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, ListBox2) + 1);
    const int width = ListBox2->fontMetrics().horizontalAdvance(text) + margin;
    std::map<int, int>& widths = m_resultTextWidths[column];
    if ((widths[width] += by) <= 0)
        widths.erase(width);
}

void TZRGWettfahrt::ClearLists()
{
    ListBox1->clear();
    ListBox2->clear();
    m_resultTextWidths.clear();
}

void TZRGWettfahrt::FillMeldungenOhneErgebnis()
{
    const int race = Wettfahrt();
    if (race < 1) {
        ListBox1->clear();
        ListBox1->setEnabled(false);
        return;
    }
    const auto sort = OpenListSort(std::max(0, ComboBoxSort->currentIndex()));
    const QList<OpenListItem> items = m_finishing.FillMeldungenOhneErgebnis(race, sort, EditFilter->text());
    ListBox1->setEnabled(m_finishing.Meldeliste.anzahl() > 0);
    // As a refill leaves it: nothing chosen; the callers choose the row that follows.
    ListBox1->selectionModel()->clear();
    OpenRows rows{*this, SpinEditSpalten->value() > 1, CheckBoxHints->isChecked()};
    ShowRows(rows, items);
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
    if (race < 1) {
        ListBox2->clear();
        m_resultTextWidths.clear();
        ListBox2->setEnabled(false);
        return;
    }
    const auto sort = ResultListSort(std::max(0, ComboBoxSortErg->currentIndex()));
    const ResultTable table = m_finishing.FillPlatzierteMeldungen(race, sort, ListBox2->viewport()->width());
    ListBox2->setEnabled(m_finishing.Meldeliste.anzahl() > 0);
    const QFont font = ListBox2->font();
    ApplyFontSize();
    // The widths counted were of the former font.
    if (ListBox2->font() != font) {
        ListBox2->clear();
        m_resultTextWidths.clear();
    }

    QStringList captions;
    for (const ResultColumn& column : table.columns)
        captions << column.caption;
    // Other columns (another sort or mode) make every row anew.
    QStringList shown;
    for (int c = 0; c < ListBox2->columnCount(); ++c)
        shown << ListBox2->headerItem()->text(c);
    if (shown != captions) {
        ListBox2->clear();
        m_resultTextWidths.clear();
        ListBox2->setColumnCount(int(captions.size()));
        ListBox2->setHeaderLabels(captions);
    }
    ListBox2->selectionModel()->clear();
    ResultRows rows{*this, table, CheckBoxHints->isChecked()};
    ShowRows(rows, table.rows);
    for (int c = 0; c < table.columns.size(); ++c) {
        const ResultColumn& column = table.columns[c];
        ListBox2->setColumnHidden(c, column.width == 0);
        if (column.width == 0)
            continue;
        int width = column.width;
        if (column.autoSize) {
            // Sized to its texts and its caption, as wide as its widest text needs, never narrower than set.
            int texts = ListBox2->header()->sectionSizeHint(c);
            if (size_t(c) < m_resultTextWidths.size() && !m_resultTextWidths[c].empty())
                texts = std::max(texts, m_resultTextWidths[c].rbegin()->first);
            width = std::max(column.width, texts + 10);
        }
        if (ListBox2->columnWidth(c) != width)
            ListBox2->setColumnWidth(c, width);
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

void TZRGWettfahrt::RefillListsKeepingChoices(bool open, bool results, bool anew)
{
    {
        // The rows the officer chose stay chosen, so a status or correction pressed next reaches them.
        const TKeptChoices kept(this);
        // Another sort or hint choice makes every row anew.
        if (anew && open)
            ListBox1->clear();
        if (anew && results) {
            ListBox2->clear();
            m_resultTextWidths.clear();
        }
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
