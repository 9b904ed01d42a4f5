/*
 * Tells a window's return from its own dialogs apart from a return from some other window, and
 * runs the registered refresh accordingly. An event filter on the window and the application's
 * focus changes both feed Note, which records whether a foreign window was active since the last
 * deactivation. Activated then chooses between the refresh and the returned callback. Leaving
 * commits text still being typed; a refusal is remembered in m_refusedAway and reported on return.
 * The revisions recorded by NoteRead keep the window's own writes from counting as changes.
 */
#include "gui/activationwatch.h"

#include "core/racefile.h"
#include "gui/commitacrosswindows.h"
#include "gui/commitrule.h"
#include "gui/keptchoices.h"
#include "gui/workingcopyflush.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTimer>
#include <QSignalBlocker>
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

// Each watch is a child of its window and dies with it, which leaves a null pointer here. The next
// constructor removes such entries, and All skips those still present.
QList<QPointer<TActivationWatch>>& Watches()
{
    static QList<QPointer<TActivationWatch>> watches;
    return watches;
}

} // namespace

TActivationWatch::TActivationWatch(QWidget* window, std::function<quint64()> revision)
    : QObject(window), m_window(window), m_revision(std::move(revision))
{
    window->installEventFilter(this);
    InstallCommitAcrossWindows();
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
    // Asked before the comparison so that NoteRead runs in both cases. Example: read at revision
    // 7, the file is at 8 on return from an own dialog: the result is false, yet 8 is recorded, so
    // a later return at 8 does not refresh either.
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
    // The result is true when nothing is left refused. A quiet attempt that fails leaves
    // m_refusedAway to the caller, while one that shows the refusal clears it, so the officer is
    // told once.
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
    // While a window is being destroyed, metaObject() already answers for the base class whose
    // destructor is running. It then no longer inherits the class noted at registration, and
    // callbacks that use the derived part's members stay uncalled.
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
        // Only a non-empty pending text is put back after the refresh; a field the officer emptied
        // shows the file's value again.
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
            // Checked again because the window may have lost the activation, or the value may have
            // been stored, before the event loop got here.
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
        // The leaving callback may write to the file itself, so the revision is taken again. A
        // window that has not read yet stays unread, and its first activation still refreshes.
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
        // Cleared before Note, which may set it again at once for the window that is active now.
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
