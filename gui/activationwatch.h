#pragma once
// The one rule by which a window refreshes itself at its activation. Other windows may have changed the
// race file while this one was in the background, so a window that shows what the file holds reads it
// again when it comes back, but only when the file really changed since it last read it (the store's
// revision), and never on the return from one of its own dialogs or message boxes: nothing else can
// have changed the file then, and a refresh would throw away the page, the lists' current items and the
// focus the user had.
//
// A refresh that does happen keeps what the user had chosen: run it inside a TKeptChoices
// (gui/keptchoices.h).
//
// The watch is also the window's one activation handler: the window hands it what to do when it comes
// back (refresh) and when it goes (flush), so what differs between windows is said where they are made.
// Before that, the watch commits what was typed in its window and not stored yet, by the commit rule
// across windows (gui/commitacrosswindows.h).

#include <QObject>
#include <QPointer>
#include <functional>
#include <QList>

class QWidget;
class TData_RaceFile;

class TActivationWatch : public QObject {
public:
    // Watches `window` (and becomes its child). `revision` gives the store's revision; without it only
    // the return from the window's own dialogs is told apart.
    explicit TActivationWatch(QWidget* window, std::function<quint64()> revision = {});
    // Watches `window` for changes of `raceFile`, which outlives the window; what is committed in the
    // window reaches the working copy at once (TWorkingCopyFlush).
    TActivationWatch(QWidget* window, TData_RaceFile& raceFile);

    // True when, since the window's last deactivation, only its own dialogs and message boxes (modal
    // windows, or windows it is the parent of) and drop-down lists were active. False at the first
    // activation and after any other window of the program was active. Meant for the window's activation
    // handler.
    bool ReturnFromOwnDialog() const { return m_deactivated && !m_otherWindowActive; }

    // For the window's activation handler: whether to read the file again. True at the first activation
    // and when the revision moved on since the window last read the file; false on the return from its
    // own dialog or message box whatever it changed (the window that opened the dialog shows its result
    // itself). The answer counts as read: asked again before the next change, it is false.
    bool ShouldRefresh();
    // The window now shows the file as it stands (after a refresh of its own outside an activation, or
    // after writes it shows already). Deactivation notes it as well.
    void NoteRead();

    // When the window reads the file again at its activation.
    enum class RefreshWhen {
        FileChanged,      // only after another window changed the file (ShouldRefresh)
        OtherWindowActive // after any other window was active, changed or not (a search run again)
    };
    // Whether the refresh is run inside a TKeptChoices.
    enum class Keep { Choices, Nothing };
    // What the window does at its activation: `refresh` when the rule above says so, `returned` (when
    // given) at every other activation.
    void OnActivation(std::function<void()> refresh, RefreshWhen when = RefreshWhen::FileChanged,
                      Keep keep = Keep::Choices, std::function<void()> returned = {});
    // What the window does when it loses the activation (flushing its writes, keeping settings), after the
    // typed value is committed. What it writes there is its own and counts as read.
    void OnDeactivation(std::function<void()> leaving);

    // Commits the value typed in the window and not stored yet. True when there was none or it is
    // stored; on refusal false, with the message shown and the field given the focus when `showRefusal`.
    bool CommitTyped(bool showRefusal);

    // Every window a watch looks after, for the commands that must see all typed values stored first.
    static QList<TActivationWatch*> All();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TActivationWatchAccess; // the commit across windows
    void Note(QWidget* active);
    void Activated();
    void Deactivated();
    // Another window (not one of this window's own) is being activated: what was typed here goes first.
    void OtherWindowActivating(QWidget* other);
    bool IsOwn(QWidget* other) const;
    bool WindowAlive() const;
    quint64 Revision() const { return m_revision ? m_revision() : 0; }

    QPointer<QWidget> m_window;
    std::function<quint64()> m_revision;
    bool m_deactivated = false;
    bool m_otherWindowActive = false;
    bool m_read = false;
    quint64 m_readRevision = 0;
    std::function<void()> m_refresh;
    std::function<void()> m_returned;
    std::function<void()> m_leaving;
    RefreshWhen m_when = RefreshWhen::FileChanged;
    Keep m_keep = Keep::Choices;
    // A value typed here was refused while the officer was in another window.
    bool m_refusedAway = false;
    // The window's class as it handed over its handlers: a window whose own destructor has run (Qt
    // deactivates it while QWidget's destructor closes it) is no longer one, and nothing is run.
    const QMetaObject* m_windowClass = nullptr;
};
