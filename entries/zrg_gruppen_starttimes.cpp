// The scoring-group window's start-time grid: a start date, time and offset per group and race, built
// from the file, committed cell by cell, reset and copied along a row or a column.

#include "entries/zrg_gruppen.h"

#include "core/coreui.h"
#include "core/racefile.h"
#include "gui/windowhelpers.h"
#include "scoring/racelabels.h"

#include <QKeyEvent>
#include <QPalette>
#include <QSignalBlocker>
#include <QTableWidget>

void TZRGGruppen::TabSheetStartzeitShow()
{
    m_grid.Build(m_rf, m_rules.GroupIDs(), RaceLabel);
    const QSignalBlocker blocker(StringGridStartzeit);
    if (m_grid.IsEmpty()) {
        StringGridStartzeit->setHidden(true);
        StringGridStartzeit->setRowCount(0);
        StringGridStartzeit->setColumnCount(0);
        return;
    }
    StringGridStartzeit->setHidden(false);
    StringGridStartzeit->clearContents();
    StringGridStartzeit->setRowCount(m_grid.RowCount());
    StringGridStartzeit->setColumnCount(m_grid.ColumnCount());
    for (int r = 0; r < m_grid.RowCount(); ++r) {
        for (int c = 0; c < m_grid.ColumnCount(); ++c) {
            auto* item = new QTableWidgetItem;
            // Labels and captions cannot be selected, so the current cell never lands on them.
            item->setFlags(m_grid.IsEditable(r, c) ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                                                   : Qt::ItemIsEnabled);
            StringGridStartzeit->setItem(r, c, item);
        }
    }
    RefreshGridCells();
    StringGridStartzeit->setCurrentCell(TStartTimeGrid::kTimeRow, 1);
    AutoSizeStringGrid(StringGridStartzeit, true);
}

void TZRGGruppen::RefreshGridCells()
{
    const QSignalBlocker blocker(StringGridStartzeit);
    const QPalette pal = palette();
    const QBrush labelBrush = pal.brush(QPalette::Button);        // the menu colour
    const QBrush startBrush = pal.brush(QPalette::ToolTipBase);   // the info colour
    const QBrush groupBrush = QBrush(QColor(0xD7, 0xE4, 0xF2));   // an inactive caption's gradient
    for (int r = 0; r < m_grid.RowCount(); ++r) {
        const QBrush& background = r <= TStartTimeGrid::kNameRow ? labelBrush
                                   : r < TStartTimeGrid::kFirstGroupRow ? startBrush
                                                                        : groupBrush;
        for (int c = 0; c < m_grid.ColumnCount(); ++c) {
            QTableWidgetItem* item = StringGridStartzeit->item(r, c);
            if (!item)
                continue;
            item->setText(m_grid.Cell(r, c));
            if (c > 0 || r <= TStartTimeGrid::kNameRow)
                item->setBackground(background);
            item->setForeground(m_grid.IsMarked(r, c) ? QBrush(Qt::red) : QBrush(Qt::black));
        }
    }
}

void TZRGGruppen::StringGridStartzeitSetEditText(int row, int column, const QString& text)
{
    // The cell's editor refused what the grid cannot take before it hands the text over.
    if (m_grid.CommitCell(row, column, text))
        GlobalChange(StringGridStartzeit);
    RefreshGridCells();
}

void TZRGGruppen::ButtonResetClick()
{
    const int row = StringGridStartzeit->currentRow();
    const int column = StringGridStartzeit->currentColumn();
    if (!m_grid.IsEditable(row, column))
        return;
    m_grid.ClearCell(row, column);
    GlobalChange(StringGridStartzeit);
    RefreshGridCells();
}

void TZRGGruppen::ActionCopyColExecute()
{
    if (m_grid.RowCount() <= TStartTimeGrid::kFirstGroupRow)
        return;
    const int row = StringGridStartzeit->currentRow();
    const int column = StringGridStartzeit->currentColumn();
    if (row == TStartTimeGrid::kDateRow || row == TStartTimeGrid::kTimeRow) {
        m_rf.ui().InfoBox(TStartTimeGrid::CopyColumnOnlyInGroupRowsMessage());
        return;
    }
    if (m_grid.CopyToColumn(row, column)) {
        GlobalChange(StringGridStartzeit);
        RefreshGridCells();
    }
}

void TZRGGruppen::ActionCopyRowExecute()
{
    const int row = StringGridStartzeit->currentRow();
    if (row <= 0)
        return;
    if (m_grid.CopyToRow(row, StringGridStartzeit->currentColumn())) {
        GlobalChange(StringGridStartzeit);
        RefreshGridCells();
    }
}

bool TZRGGruppen::eventFilter(QObject* watched, QEvent* e)
{
    // While a cell is edited its keys go to the editor, so this sees only the grid's own keys.
    if (watched == StringGridStartzeit && e->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(e);
        const bool keypadDecimal = key->modifiers().testFlag(Qt::KeypadModifier)
                                   && (key->key() == Qt::Key_Period || key->key() == Qt::Key_Comma);
        if (key->key() == Qt::Key_Delete || keypadDecimal) {
            ButtonResetClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}
