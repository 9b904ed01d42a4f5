#include "gui/activationwatch.h"

#include "core/racefile.h"
#include "gui/commitrule.h"
#include "gui/workingcopyflush.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTimer>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QWidget>
#include <QWindow>

namespace {

QWidget* WidgetOf(QWindow* window)
{
    if (!window)
        return nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowHandle() == window)
            return widget;
    }
    return nullptr;
}

QList<QPointer<TActivationWatch>>& Watches()
{
    static QList<QPointer<TActivationWatch>> watches;
    return watches;
}

// Sees every window's activation before the window itself does: the window being activated may read
// the file at once, so what another window holds typed is committed first. Qt delivers the activation of
// the new window before the deactivation of the old one.
class TActivationOrder : public QObject {
public:
    using QObject::QObject;
    static void InstallOnce()
    {
        static QPointer<TActivationOrder> installed;
        if (installed || !qApp)
            return;
        installed = new TActivationOrder(qApp);
        qApp->installEventFilter(installed);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace

class TActivationWatchAccess {
public:
    static void OtherWindowActivating(TActivationWatch& watch, QWidget* other) { watch.OtherWindowActivating(other); }
};

namespace {

bool TActivationOrder::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::WindowActivate || !watched->isWidgetType())
        return false;
    auto* activated = static_cast<QWidget*>(watched);
    if (!activated->isWindow())
        return false;
    for (const QPointer<TActivationWatch>& watch : QList<QPointer<TActivationWatch>>(Watches()))
        if (watch)
            TActivationWatchAccess::OtherWindowActivating(*watch, activated);
    return false;
}

} // namespace

TActivationWatch::TActivationWatch(QWidget* window, std::function<quint64()> revision)
    : QObject(window), m_window(window), m_revision(std::move(revision))
{
    window->installEventFilter(this);
    TActivationOrder::InstallOnce();
    Watches().removeAll(nullptr);
    Watches().append(this);
    // The order of the focus window's change and the window's deactivation differs between platforms:
    // both are looked at.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* now) { Note(WidgetOf(now)); });
}

TActivationWatch::TActivationWatch(QWidget* window, TData_RaceFile& raceFile)
    : TActivationWatch(window, [&raceFile] { return raceFile.MemIniFile.Revision(); })
{
    new TWorkingCopyFlush(window, raceFile);
}

bool TActivationWatch::ShouldRefresh()
{
    const bool own = ReturnFromOwnDialog();
    const bool changed = !m_read || Revision() != m_readRevision;
    NoteRead();
    return !own && changed;
}

void TActivationWatch::NoteRead()
{
    m_read = true;
    m_readRevision = Revision();
}

void TActivationWatch::OnActivation(std::function<void()> refresh, RefreshWhen when, Keep keep,
                                    std::function<void()> returned)
{
    m_windowClass = m_window->metaObject();
    m_refresh = std::move(refresh);
    m_when = when;
    m_keep = keep;
    m_returned = std::move(returned);
}

void TActivationWatch::OnDeactivation(std::function<void()> leaving)
{
    m_windowClass = m_window->metaObject();
    m_leaving = std::move(leaving);
}

QList<TActivationWatch*> TActivationWatch::All()
{
    QList<TActivationWatch*> all;
    for (const QPointer<TActivationWatch>& watch : Watches())
        if (watch)
            all << watch.data();
    return all;
}

bool TActivationWatch::CommitTyped(bool showRefusal)
{
    if (!WindowAlive())
        return true;
    const bool stored = CommitOpenEditor(m_window, !showRefusal);
    if (stored || showRefusal)
        m_refusedAway = false;
    return stored;
}

bool TActivationWatch::IsOwn(QWidget* other) const
{
    const Qt::WindowType type = other->windowType();
    return other == m_window || type == Qt::Popup || type == Qt::ToolTip || other->isModal()
           || m_window->isAncestorOf(other);
}

bool TActivationWatch::WindowAlive() const
{
    return m_window && (!m_windowClass || m_window->metaObject()->inherits(m_windowClass));
}

void TActivationWatch::OtherWindowActivating(QWidget* other)
{
    if (!WindowAlive() || !m_window->isVisible() || IsOwn(other))
        return;
    if (!CommitTyped(false))
        m_refusedAway = true;
}

void TActivationWatch::Activated()
{
    bool refresh = false;
    if (m_refresh)
        refresh = m_when == RefreshWhen::FileChanged ? ShouldRefresh() : !ReturnFromOwnDialog();
    if (refresh) {
        // A refused value still in its field is the officer's, not the file's: it stays for correction.
        QPointer<QLineEdit> typed = qobject_cast<QLineEdit*>(m_window->focusWidget());
        const TFieldCommit* commit = typed ? TFieldCommit::Of(typed) : nullptr;
        const QString text = commit && commit->Pending() ? typed->text() : QString();
        if (text.isEmpty())
            typed = nullptr;
        if (m_keep == Keep::Choices) {
            const TKeptChoices kept(m_window);
            m_refresh();
        } else {
            m_refresh();
        }
        if (typed && typed->text() != text) {
            const QSignalBlocker blocker(typed);
            typed->setText(text);
        }
    } else if (m_returned) {
        m_returned();
    }
    if (m_refusedAway) {
        // Said once the activation is through, so the message box does not come up inside it.
        QTimer::singleShot(0, this, [this] {
            if (m_refusedAway && m_window && m_window->isActiveWindow())
                CommitTyped(true);
        });
    }
}

void TActivationWatch::Deactivated()
{
    QWidget* active = QApplication::activeWindow();
    // Also towards another program: the officer may end this one from there.
    if (!active || !IsOwn(active))
        if (!CommitTyped(false))
            m_refusedAway = true;
    if (m_leaving) {
        m_leaving();
        if (m_read)
            NoteRead();
    }
}

bool TActivationWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window || !WindowAlive())
        return false;
    if (event->type() == QEvent::WindowDeactivate) {
        m_deactivated = true;
        m_otherWindowActive = false;
        // What the window shows now includes its own writes.
        if (m_read)
            NoteRead();
        Note(QApplication::activeWindow());
        Deactivated();
    } else if (event->type() == QEvent::WindowActivate) {
        Activated();
    }
    return false;
}

bool CommitTypedInEveryWindow()
{
    for (TActivationWatch* watch : TActivationWatch::All()) {
        auto* window = qobject_cast<QWidget*>(watch->parent());
        if (!window || !window->isVisible())
            continue;
        if (!watch->CommitTyped(true)) {
            window->raise();
            window->activateWindow();
            return false;
        }
    }
    return true;
}

void TActivationWatch::Note(QWidget* active)
{
    // No active window: the user is in another program, which cannot change what this window shows.
    if (!m_window || !m_deactivated || !active || active == m_window)
        return;
    const Qt::WindowType type = active->windowType();
    if (type == Qt::Popup || type == Qt::ToolTip)
        return;
    const bool own = active->isModal() || m_window->isAncestorOf(active);
    if (!own)
        m_otherWindowActive = true;
}

// ---------------------------------------------------------------------------------------------------------

namespace {

QString ItemKey(const QModelIndex& index)
{
    const QModelIndex first = index.siblingAtColumn(0);
    const QVariant data = first.data(Qt::UserRole);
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
        kept.view->viewport()->update();
    }
    if (m_focus && m_focus->isVisible() && m_focus->isEnabled())
        m_focus->setFocus(Qt::OtherFocusReason);
}
