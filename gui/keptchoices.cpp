#include "gui/keptchoices.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QRegion>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QWidget>

namespace {

QString ItemKey(const QModelIndex& index)
{
    const QModelIndex first = index.siblingAtColumn(0);
    const QVariant data = first.data(kIdRole);
    return data.isValid() && !data.toString().isEmpty() ? data.toString() : first.data(Qt::DisplayRole).toString();
}

QModelIndex FindItem(QAbstractItemModel* model, const QString& key)
{
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (ItemKey(index) == key)
            return index;
    }
    return {};
}

// The rows of `indexes` in `view` repainted across the view's width; the whole view where they are many.
void RepaintRows(QAbstractItemView* view, const QModelIndexList& indexes)
{
    QWidget* viewport = view->viewport();
    if (indexes.size() > 64) {
        viewport->update();
        return;
    }
    QRegion rows;
    for (const QModelIndex& index : indexes) {
        const QRect cell = index.isValid() ? view->visualRect(index) : QRect();
        if (cell.isValid())
            rows += QRect(0, cell.top(), viewport->width(), cell.height());
    }
    if (!rows.isEmpty())
        viewport->update(rows);
}

bool IsComboList(QAbstractItemView* view)
{
    for (QObject* p = view->parent(); p; p = p->parent())
        if (qobject_cast<QComboBox*>(p))
            return true;
    return false;
}

} // namespace

TKeptChoices::TKeptChoices(QWidget* window) : m_window(window), m_focus(QApplication::focusWidget())
{
    // While the window's activation is handled the application may not have handed it its focus back
    // yet: then the widget the window gives the focus to is the one the user left.
    if (!m_focus || m_focus->window() != window)
        m_focus = window->focusWidget();
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
        if (IsComboList(view) || !view->model())
            continue;
        View kept{view, {}, 0, {}, false};
        const QModelIndex current = view->currentIndex();
        if (current.isValid()) {
            kept.hadCurrent = true;
            kept.current = ItemKey(current);
            kept.currentColumn = current.column();
        }
        if (view->selectionModel())
            for (const QModelIndex& index : view->selectionModel()->selectedRows(0))
                kept.selected << ItemKey(index);
        m_views.push_back(kept);
    }
    for (QTabWidget* pages : window->findChildren<QTabWidget*>())
        m_pages.push_back({pages, pages->currentWidget()});
}

TKeptChoices::~TKeptChoices()
{
    if (!m_window)
        return;
    for (const Pages& kept : m_pages) {
        if (!kept.pages || !kept.page || kept.pages->indexOf(kept.page) < 0)
            continue;
        const QSignalBlocker blocker(kept.pages);
        kept.pages->setCurrentWidget(kept.page);
    }
    for (const View& kept : m_views) {
        if (!kept.view || !kept.view->model() || !kept.view->selectionModel())
            continue;
        QAbstractItemModel* model = kept.view->model();
        QItemSelectionModel* selection = kept.view->selectionModel();
        const QModelIndex currentBefore = selection->currentIndex();
        const QModelIndexList selectedBefore = selection->selectedIndexes();
        const QSignalBlocker blocker(selection);
        // The current cell comes back in its own column: a view whose first column is hidden would
        // otherwise have its current cell off the screen, and the arrow keys select from there.
        QModelIndex current = kept.hadCurrent ? FindItem(model, kept.current) : QModelIndex();
        if (current.isValid() && kept.currentColumn < model->columnCount(current.parent()))
            current = current.siblingAtColumn(kept.currentColumn);
        if (current.isValid())
            selection->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
        selection->clearSelection();
        for (const QString& key : kept.selected) {
            const QModelIndex index = FindItem(model, key);
            if (index.isValid())
                selection->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        // With its signals blocked the view does not hear of the choices put back: the rows they left
        // and the rows they came back to are repainted (all of it where they are many).
        QModelIndexList rows = selectedBefore + selection->selectedIndexes();
        rows << currentBefore << selection->currentIndex();
        RepaintRows(kept.view, rows);
    }
    if (m_focus && m_focus->isVisible() && m_focus->isEnabled())
        m_focus->setFocus(Qt::OtherFocusReason);
}
