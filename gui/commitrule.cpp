#include "gui/commitrule.h"

#include "core/coreui.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QTimer>

TFieldCommit::TFieldCommit(QLineEdit* field, CoreUi& ui, Stored stored, Commit commit)
    : QObject(field), m_field(field), m_ui(ui), m_stored(std::move(stored)), m_commit(std::move(commit))
{
    setObjectName(QStringLiteral("TFieldCommit"));
    field->installEventFilter(this);
}

TFieldCommit* TFieldCommit::Of(QWidget* field)
{
    return field ? field->findChild<TFieldCommit*>(QStringLiteral("TFieldCommit"), Qt::FindDirectChildrenOnly)
                 : nullptr;
}

bool TFieldCommit::CommitNow()
{
    if (!m_field || m_refusing)
        return !m_refusing;
    if (!Pending())
        return true;
    const QString refusal = m_commit(m_field->text());
    if (refusal.isEmpty())
        return true;
    m_refusing = true;
    m_ui.ErrorBox(refusal);
    m_refusing = false;
    if (m_field) {
        m_field->setFocus(Qt::OtherFocusReason);
        // Leaving by Tab or a click has already moved the focus on by the time the box was closed.
        QTimer::singleShot(0, m_field, [field = m_field] {
            if (field)
                field->setFocus(Qt::OtherFocusReason);
        });
    }
    return false;
}

QString TFieldCommit::CommitQuietly()
{
    if (!m_field || m_refusing || !Pending())
        return QString();
    return m_commit(m_field->text());
}

void TFieldCommit::Revert()
{
    if (!m_field)
        return;
    m_field->setText(m_stored());
    m_field->selectAll();
}

bool TFieldCommit::Pending() const
{
    return m_field && m_field->text() != m_stored();
}

bool TFieldCommit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_field)
        return false;
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && Pending()) {
            Revert();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // A refused text keeps the key; an accepted one lets the window's own Enter handling go on.
            return !CommitNow();
        }
    } else if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // The focus going to a message box, a list or another window is no leaving of the field.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !m_refusing)
            CommitNow();
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------------

TCommittingDelegate::TCommittingDelegate(CoreUi& ui, QObject* parent) : QStyledItemDelegate(parent), m_ui(ui) {}

QString TCommittingDelegate::EditorText(QWidget* editor) const
{
    const auto* edit = qobject_cast<QLineEdit*>(editor);
    return edit ? edit->text() : QString();
}

void TCommittingDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    // The keys and the focus are checked before the editor closes (eventFilter); a view that closes an
    // editor on its own still writes nothing refused.
    const QString text = EditorText(editor);
    if (!Refusal(index, text).isEmpty())
        return;
    Write(model, index, text);
}

void TCommittingDelegate::ShowRefusal(const QString& message) const
{
    if (m_refusing)
        return;
    m_refusing = true;
    m_ui.ErrorBox(message);
    m_refusing = false;
}

bool TCommittingDelegate::eventFilter(QObject* object, QEvent* event)
{
    auto* editor = qobject_cast<QWidget*>(object);
    if (!editor)
        return QStyledItemDelegate::eventFilter(object, event);
    const auto refused = [this, editor] {
        // The index the editor stands for is the view's current one.
        auto* view = qobject_cast<QAbstractItemView*>(editor->parentWidget() ? editor->parentWidget()->parentWidget()
                                                                             : nullptr);
        if (!view || m_refusing)
            return false;
        const QString text = EditorText(editor);
        const QModelIndex index = view->currentIndex();
        if (!index.isValid())
            return false;
        const QString refusal = Refusal(index, text);
        if (refusal.isEmpty())
            return false;
        ShowRefusal(refusal);
        editor->setFocus(Qt::OtherFocusReason);
        return true;
    };
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab) && refused())
            return true;
    } else if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || m_refusing)
            return false;
        if (refused())
            return true;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

bool CommitOpenEditor(QWidget* window, bool quietly)
{
    if (!window)
        return true;
    bool accepted = true;
    // While another window is active the application's focus is there; the window keeps its own.
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !window->isAncestorOf(focus))
        focus = window->focusWidget();
    if (focus && window->isAncestorOf(focus))
        if (TFieldCommit* commit = TFieldCommit::Of(focus))
            accepted = (quietly ? commit->CommitQuietly().isEmpty() : commit->CommitNow()) && accepted;
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
        // The open editor of a grid is the widget of its current cell.
        QWidget* editor = view->indexWidget(view->currentIndex());
        if (!editor || !editor->isVisible())
            continue;
        if (auto* delegate = dynamic_cast<TCommittingDelegate*>(view->itemDelegateForIndex(view->currentIndex()))) {
            const QString refusal = delegate->Refusal(view->currentIndex(), delegate->EditorText(editor));
            if (!refusal.isEmpty()) {
                if (!quietly) {
                    delegate->ShowRefusal(refusal);
                    editor->setFocus(Qt::OtherFocusReason);
                }
                accepted = false;
                continue;
            }
        }
        const QPersistentModelIndex cell = view->currentIndex();
        QMetaObject::invokeMethod(view, "commitData", Qt::DirectConnection, Q_ARG(QWidget*, editor));
        QMetaObject::invokeMethod(view, "closeEditor", Qt::DirectConnection, Q_ARG(QWidget*, editor),
                                  Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
        // Closed while another window is being activated, the editor still has the application's focus
        // as it is hidden, and the grid takes the focus's move on as a Tab to the next cell: the cell the
        // value was typed into stays the chosen one.
        if (cell.isValid() && view->currentIndex() != cell && view->selectionModel()) {
            const auto cellOnly = view->selectionBehavior() == QAbstractItemView::SelectRows
                                      ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                                      : QItemSelectionModel::ClearAndSelect;
            view->selectionModel()->setCurrentIndex(cell, cellOnly);
        }
    }
    return accepted;
}
