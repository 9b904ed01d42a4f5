#pragma once
// Tells a window's activation after a dialog or message box it opened itself from a real return from
// another window. Windows that refresh themselves from the race file at every activation (other windows
// may have changed it) skip that refresh after their own dialogs: nothing else can have changed the file
// then, and the refresh would throw away the page and the choices the user had made.

#include <QObject>
#include <QPointer>

class QWidget;
class QWindow;

class TActivationWatch : public QObject {
public:
    // Watches `window` (and becomes its child).
    explicit TActivationWatch(QWidget* window);

    // True when, since the window's last deactivation, only its own dialogs and message boxes (modal
    // windows, or windows it is the parent of) and drop-down lists were active. False at the first
    // activation and after any other window of the program was active. Meant for the window's activation
    // handler.
    bool ReturnFromOwnDialog() const { return m_deactivated && !m_otherWindowActive; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Note(QWidget* active);

    QPointer<QWidget> m_window;
    bool m_deactivated = false;
    bool m_otherWindowActive = false;
};
