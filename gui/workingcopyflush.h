#pragma once
// What the officer commits in a window reaches the working copy at once, so a crash a moment later takes
// nothing he entered: the race file is flushed when a field of the window is left, on Enter or Esc in a
// field, and after every other key or click in the window (a box ticked, a choice picked in an open
// list, an entry made, a grid cell committed, a command run by its keys). One write per committed value, never one per typed key: the keys typed into a
// field reach only the store's memory, and a flush with nothing changed writes nothing. It writes only
// while the window is the active one: a commit that lets the window go (to another window, or to a
// dialog the command opened) is written by the window's own flush at its deactivation, or at each
// activation of the window, after the command is through.

#include <QObject>
#include <QPointer>

class QEvent;
class QWidget;
class TData_RaceFile;

class TWorkingCopyFlush : public QObject {
public:
    // Watches `window` (and becomes its child); `raceFile` outlives the window.
    TWorkingCopyFlush(QWidget* window, TData_RaceFile& raceFile);

    // The flush for the window `widget` belongs to (a popup counted to the window it opened from).
    static TWorkingCopyFlush* For(QWidget* widget);
    // Looks at a key or click before the window's control gets it; a commit it may make is flushed
    // after it.
    void NoteInput(const QEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Flushes once control is back in the event loop, after the handlers of the event have written.
    void FlushSoon();
    void Flush();

    QPointer<QWidget> m_window;
    TData_RaceFile& m_raceFile;
    bool m_queued = false;
};
