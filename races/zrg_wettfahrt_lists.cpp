#include "races/zrg_wettfahrt.h"
#include "races/zrg_wettfahrt_parts.h"

#include "core/coreui.h"
#include "core/errors.h"
#include "core/racefile.h"
#include "races/correctedclock.h"
#include "gui/keptchoices.h"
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

// ---------------------------------------------------------------------------------------------------------
// The two lists

namespace {

// The record of a list's rows after its row `from` was moved to `to`.
void MoveShownRow(std::vector<TZRGWettfahrt::ShownRow>& shown, qsizetype from, qsizetype to)
{
    TZRGWettfahrt::ShownRow moved = std::move(shown[std::size_t(from)]);
    shown.erase(shown.begin() + from);
    shown.insert(shown.begin() + to, std::move(moved));
}

// Brings the rows of a list to `wanted`, in order, as clearing and filling it would leave them, but
// without making again the rows that stay: a row no longer wanted goes, a row of an entry that stays
// keeps its item (its texts set where they changed, `Update`), a new entry gets a new item (`Insert`),
// and a row out of place is moved. The list's own record of what each row shows (`Shown`) is what is
// compared, so the rows that stand where they are wanted at both ends cost a comparison of texts each,
// and only the rows between are looked at more closely: after a change of one entry that is a row or
// two, however long the list. `L` adapts one list widget: Count, ReadShown, Update, Insert, Remove, Move.
template <class L, class Row>
void ShowListRowsAsWanted(L& list, const QList<Row>& wanted)
{
    std::vector<TZRGWettfahrt::ShownRow>& shown = list.Shown();
    if (qsizetype(shown.size()) != list.Count())
        list.ReadShown();
    const qsizetype m = wanted.size();
    const auto count = [&shown] { return qsizetype(shown.size()); };
    qsizetype head = 0;
    while (head < count() && head < m && shown[std::size_t(head)].ID == wanted[head].ID) {
        list.Update(head, wanted[head]);
        ++head;
    }
    qsizetype tail = 0;
    while (tail < count() - head && tail < m - head
           && shown[std::size_t(count() - 1 - tail)].ID == wanted[m - 1 - tail].ID) {
        list.Update(count() - 1 - tail, wanted[m - 1 - tail]);
        ++tail;
    }
    const qsizetype end = m - tail; // the wanted rows [head, end) go between
    QHash<QString, qsizetype> position;
    position.reserve(end - head);
    for (qsizetype k = head; k < end; ++k)
        position.insert(wanted[k].ID, k);
    for (qsizetype row = count() - tail - 1; row >= head; --row) {
        if (!position.contains(shown[std::size_t(row)].ID))
            list.Remove(row);
    }
    const auto rowOf = [&](const QString& ID, qsizetype from, qsizetype to) {
        for (qsizetype row = from; row < to; ++row)
            if (shown[std::size_t(row)].ID == ID)
                return row;
        return qsizetype(-1);
    };
    int searches = 0;
    for (qsizetype k = head; k < end; ++k) {
        const Row& want = wanted[k];
        qsizetype last = count() - tail; // the rows [k, last) are still to be placed
        if (k < last && shown[std::size_t(k)].ID == want.ID) {
            list.Update(k, want);
            continue;
        }
        if (++searches > 64) {
            // Rows in a new order all along: the rest is made anew.
            for (qsizetype row = last - 1; row >= k; --row)
                list.Remove(row);
            for (qsizetype r = k; r < end; ++r)
                list.Insert(r, wanted[r]);
            return;
        }
        qsizetype here = rowOf(want.ID, k + 1, last);
        if (here < 0) {
            list.Insert(k, want);
            continue;
        }
        // The row standing here belongs further down: moving it there is the shorter way where the
        // wanted row is further away than its own place (a row that moved up past many).
        const qsizetype itsPlace = position.value(shown[std::size_t(k)].ID);
        if (itsPlace - k > here - k + 1) {
            list.Move(k, std::min(itsPlace, last - 1));
            here = rowOf(want.ID, k, last);
        }
        if (here != k)
            list.Move(here, k);
        list.Update(k, want);
    }
}

// ShowListRowsAsWanted for the rows of `view`, which does not follow its current row with its scroll
// bars meanwhile: a row taken out and put back elsewhere moved the current row twice, and each move
// scrolled the list, repainting it and its scroll bars whole. The callers choose the row that follows,
// and the view scrolls to it then.
template <class L, class Row>
void ShowRowsWithoutScrolling(QAbstractItemView* view, L& list, const QList<Row>& wanted)
{
    const bool autoScroll = view->hasAutoScroll();
    view->setAutoScroll(false);
    ShowListRowsAsWanted(list, wanted);
    view->setAutoScroll(autoScroll);
}

} // namespace

// The open list as the rows of ShowListRowsAsWanted see it.
struct TZRGWettfahrt::OpenRows {
    TZRGWettfahrt& w;
    bool columns;
    bool hints;
    bool rowsChanged = false; // a row made, moved or removed
    QString Text(const OpenListItem& entry) const { return columns ? u'|' + entry.text : entry.text; }
    std::vector<ShownRow>& Shown() { return w.m_openShown; }
    qsizetype Count() const { return w.ListBox1->count(); }
    void ReadShown()
    {
        w.m_openShown.clear();
        for (int row = 0; row < w.ListBox1->count(); ++row) {
            const QListWidgetItem* item = w.ListBox1->item(row);
            w.m_openShown.push_back({item->data(kIdRole).toString(), {item->text()}});
        }
    }
    void Remove(qsizetype row)
    {
        rowsChanged = true;
        delete w.ListBox1->takeItem(int(row));
        w.m_openShown.erase(w.m_openShown.begin() + row);
    }
    void Move(qsizetype from, qsizetype to)
    {
        rowsChanged = true;
        QListWidgetItem* item = w.ListBox1->takeItem(int(from));
        w.ListBox1->insertItem(int(to), item);
        MoveShownRow(w.m_openShown, from, to);
    }
    void Insert(qsizetype row, const OpenListItem& entry)
    {
        rowsChanged = true;
        const QString text = Text(entry);
        auto* item = new QListWidgetItem(text);
        item->setData(kIdRole, entry.ID);
        // Each row carries its own entry's hint: one hint on the whole list would name the selected boat
        // over every row the mouse rests on.
        if (hints)
            item->setToolTip(w.m_finishing.HintText(entry.ID));
        w.ListBox1->insertItem(int(row), item);
        w.m_openShown.insert(w.m_openShown.begin() + row, {entry.ID, {text}});
    }
    void Update(qsizetype row, const OpenListItem& entry)
    {
        QString& shown = w.m_openShown[std::size_t(row)].texts[0];
        if (columns ? shown.size() == entry.text.size() + 1 && shown.endsWith(entry.text) : shown == entry.text)
            return;
        shown = Text(entry);
        w.ListBox1->item(int(row))->setText(shown);
    }
};

// The result list as the rows of ShowListRowsAsWanted see it. The widths of the columns sized to their texts follow
// every row made, changed or removed (`m_resultTextWidths` counts the rows of each width).
struct TZRGWettfahrt::ResultRows {
    TZRGWettfahrt& w;
    const ResultTable& table;
    bool hints;
    std::vector<ShownRow>& Shown() { return w.m_resultShown; }
    qsizetype Count() const { return w.ListBox2->topLevelItemCount(); }
    void ReadShown()
    {
        w.m_resultShown.clear();
        for (int row = 0; row < w.ListBox2->topLevelItemCount(); ++row) {
            const QTreeWidgetItem* item = w.ListBox2->topLevelItem(row);
            QStringList texts;
            for (int c = 0; c < item->columnCount(); ++c)
                texts << item->text(c);
            w.m_resultShown.push_back({item->data(0, kIdRole).toString(), texts});
        }
    }
    void CountWidths(const QStringList& texts, int by) const
    {
        for (int c = 0; c < table.columns.size() && c < texts.size(); ++c)
            if (table.columns[c].autoSize)
                w.CountTextWidth(c, texts[c], by);
    }
    void Remove(qsizetype row)
    {
        delete w.ListBox2->takeTopLevelItem(int(row));
        CountWidths(w.m_resultShown[std::size_t(row)].texts, -1);
        w.m_resultShown.erase(w.m_resultShown.begin() + row);
    }
    void Move(qsizetype from, qsizetype to)
    {
        QTreeWidgetItem* item = w.ListBox2->takeTopLevelItem(int(from));
        w.ListBox2->insertTopLevelItem(int(to), item);
        MoveShownRow(w.m_resultShown, from, to);
    }
    void Insert(qsizetype row, const ResultRow& want)
    {
        auto* item = new QTreeWidgetItem(want.cells);
        item->setData(0, kIdRole, want.ID);
        // A row of the list is never a branch: the tree then does not ask each row for children when it
        // lays its rows out.
        item->setFlags(item->flags() | Qt::ItemNeverHasChildren);
        const QString hint = hints ? w.m_finishing.HintText(want.ID) : QString();
        for (int c = 0; c < table.columns.size(); ++c) {
            item->setTextAlignment(c, table.columns[c].alignment | Qt::AlignVCenter);
            if (!hint.isEmpty())
                item->setToolTip(c, hint);
        }
        CountWidths(want.cells, 1);
        w.ListBox2->insertTopLevelItem(int(row), item);
        w.m_resultShown.insert(w.m_resultShown.begin() + row, {want.ID, want.cells});
    }
    void Update(qsizetype row, const ResultRow& want)
    {
        QStringList& shown = w.m_resultShown[std::size_t(row)].texts;
        if (shown == want.cells)
            return;
        QTreeWidgetItem* item = w.ListBox2->topLevelItem(int(row));
        for (int c = 0; c < want.cells.size(); ++c) {
            const QString text = want.cells[c];
            if (c < shown.size() && shown[c] == text)
                continue;
            if (table.columns.value(c).autoSize) {
                if (c < shown.size())
                    w.CountTextWidth(c, shown[c], -1);
                w.CountTextWidth(c, text, 1);
            }
            item->setText(c, text);
        }
        shown = want.cells;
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
    ClearOpenList();
    ClearResultList();
}

void TZRGWettfahrt::ClearOpenList()
{
    ListBox1->clear();
    m_openShown.clear();
}

void TZRGWettfahrt::ClearResultList()
{
    ListBox2->clear();
    m_resultShown.clear();
    m_resultTextWidths.clear();
}

void TZRGWettfahrt::FillMeldungenOhneErgebnis()
{
    const int race = Wettfahrt();
    if (race < 1) {
        ClearOpenList();
        ListBox1->setEnabled(false);
        return;
    }
    const auto sort = OpenListSort(std::max(0, ComboBoxSort->currentIndex()));
    const QList<OpenListItem> items = m_finishing.FillMeldungenOhneErgebnis(race, sort, EditFilter->text());
    ListBox1->setEnabled(m_finishing.Meldeliste.anzahl() > 0);
    // As a refill leaves it: nothing chosen; the callers choose the row that follows.
    ListBox1->selectionModel()->clear();
    OpenRows rows{*this, SpinEditSpalten->value() > 1, CheckBoxHints->isChecked()};
    ShowRowsWithoutScrolling(ListBox1, rows, items);
    // Rows made, moved or removed are laid out now, not after the list has painted the change: it would
    // paint a second time then.
    if (rows.rowsChanged)
        ListBox1->doItemsLayout();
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
        ClearResultList();
        ListBox2->setEnabled(false);
        return;
    }
    const auto sort = ResultListSort(std::max(0, ComboBoxSortErg->currentIndex()));
    const ResultTable table = m_finishing.FillPlatzierteMeldungen(race, sort, ListBox2->viewport()->width());
    ListBox2->setEnabled(m_finishing.Meldeliste.anzahl() > 0);
    const QFont font = ListBox2->font();
    ApplyFontSize();
    // The widths counted were of the former font.
    if (ListBox2->font() != font)
        ClearResultList();

    QStringList captions;
    for (const ResultColumn& column : table.columns)
        captions << column.caption;
    // Other columns (another sort or mode) make every row anew.
    QStringList shown;
    for (int c = 0; c < ListBox2->columnCount(); ++c)
        shown << ListBox2->headerItem()->text(c);
    if (shown != captions) {
        ClearResultList();
        ListBox2->setColumnCount(int(captions.size()));
        ListBox2->setHeaderLabels(captions);
    }
    // Nothing chosen, as a refill leaves it; the current cell stays where it was, since its header
    // repaints every move of the current cell from one column to another (to none and back included).
    ListBox2->clearSelection();
    ResultRows rows{*this, table, CheckBoxHints->isChecked()};
    ShowRowsWithoutScrolling(ListBox2, rows, table.rows);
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
    // In the first column shown, where the current cell is kept (see CreateRacePage).
    int column = 0;
    while (column + 1 < ListBox2->columnCount() && ListBox2->isColumnHidden(column))
        ++column;
    ListBox2->setCurrentItem(ListBox2->topLevelItem(row), column);
    ListBox2->topLevelItem(row)->setSelected(true);
}

void TZRGWettfahrt::SelectPlatzierteMeldung(const QString& ID)
{
    ListBox2->clearSelection();
    // The rows as shown name their entries; read back from the widget only where they do not match it.
    if (qsizetype(m_resultShown.size()) != ListBox2->topLevelItemCount()) {
        for (int row = 0; row < ListBox2->topLevelItemCount(); ++row) {
            if (ListBox2->topLevelItem(row)->data(0, kIdRole).toString() == ID) {
                SelectResultRow(row);
                return;
            }
        }
        return;
    }
    for (std::size_t row = 0; row < m_resultShown.size(); ++row) {
        if (m_resultShown[row].ID == ID) {
            SelectResultRow(int(row));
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
    if (!EditFilter->text().isEmpty()) {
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
        m_rf.ui().InfoBox(racewindow::kMehrereBootePassen.arg(typed));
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
    racewindow::ColourHeader(list == 1 ? PanelMeldungen : PanelPlatzierte, racewindow::kActiveHeader);
    racewindow::ColourHeader(list == 1 ? PanelPlatzierte : PanelMeldungen, racewindow::kInactiveHeader);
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
            ClearOpenList();
        if (anew && results)
            ClearResultList();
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
