#pragma once
// The one rule by which a window refreshes itself at its activation. Other windows may have changed the
// race file while this one was in the background, so a window that shows what the file holds reads it
// again when it comes back, but only when the file really changed since it last read it (the store's
// revision), and never on the return from one of its own dialogs or message boxes: nothing else can
// have changed the file then, and a refresh would throw away the page, the lists' current items and the
// focus the user had.
//
// A refresh that does happen keeps what the user had chosen: run it inside a TKeptChoices.

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

class QWidget;
class QWindow;
class TData_RaceFile;
class QAbstractItemView;
class QComboBox;
class QTabWidget;

class TActivationWatch : public QObject {
public:
    // Watches `window` (and becomes its child). `revision` gives the store's revision; without it only
    // the return from the window's own dialogs is told apart.
    explicit TActivationWatch(QWidget* window, std::function<quint64()> revision = {});
    // Watches `window` for changes of `raceFile`, which outlives the window.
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Note(QWidget* active);
    quint64 Revision() const { return m_revision ? m_revision() : 0; }

    QPointer<QWidget> m_window;
    std::function<quint64()> m_revision;
    bool m_deactivated = false;
    bool m_otherWindowActive = false;
    bool m_read = false;
    quint64 m_readRevision = 0;
};

// What a refresh keeps: the focus widget, each tab widget's page and each list's current item and
// selection (by the first column's text, or its Qt::UserRole data where it has one), where they still
// exist afterwards. Taken at construction, put back at destruction with the signals of the pages and
// selections blocked, so putting back starts no handler. Combo boxes keep their choice through
// RefillKeepingChoice (gui/choicerefill.h); those that show a stored value show the file's.
class TKeptChoices {
public:
    explicit TKeptChoices(QWidget* window);
    ~TKeptChoices();
    TKeptChoices(const TKeptChoices&) = delete;
    TKeptChoices& operator=(const TKeptChoices&) = delete;

private:
    struct View {
        QPointer<QAbstractItemView> view;
        QString current;
        int currentColumn = 0;
        QStringList selected;
        bool hadCurrent = false;
    };
    struct Pages {
        QPointer<QTabWidget> pages;
        QPointer<QWidget> page;
    };
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_focus;
    std::vector<View> m_views;
    std::vector<Pages> m_pages;
};
