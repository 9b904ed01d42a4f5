#pragma once
// Drives windows as a race officer does: keys typed into whatever has the focus, Tab, Esc and Enter, the
// window's own modal dialogs and message boxes (the real ones) answered by key from a timer while they
// run, and the activation that follows a dialog's close delivered as a window manager does it, once the
// dialog has gone and control is back in the event loop.

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QList>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

namespace officer {

// The widget keys go to now: an open menu or list (it has the keyboard while it is up), the focus widget,
// else the active window.
inline QWidget* KeyTarget()
{
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    if (QWidget* focus = QApplication::focusWidget())
        return focus;
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

// One key to whatever has the focus, then the events it caused (a message box closing, a refresh).
inline void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = KeyTarget();
    ASSERT_TRUE(target) << "no widget has the focus";
    QTest::keyClick(target, key, modifiers);
    QCoreApplication::processEvents();
}

// Tab (or `key`, Backtab say) until `target` has the focus, as an officer moves through a window; fails
// naming where the focus is when the keys never reach it.
inline void TabTo(QWidget* target, Qt::Key key = Qt::Key_Tab)
{
    for (int i = 0; i < 80 && QApplication::focusWidget() != target; ++i)
        Press(key);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_EQ(focus, target) << target->metaObject()->className() << " not reached by Tab; the focus is in "
                             << (focus ? focus->metaObject()->className() : "nothing") << " "
                             << (focus ? focus->objectName().toStdString() : std::string());
}

// The Menu key as the window system delivers it: a keyboard context menu for the focus widget, at the
// place the widget names for its cursor (an item view: its current item).
inline void PressMenuKey()
{
    QWidget* target = QApplication::focusWidget();
    ASSERT_TRUE(target) << "no widget has the focus";
    const QPoint pos = target->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    QContextMenuEvent event(QContextMenuEvent::Keyboard, pos, target->mapToGlobal(pos));
    QCoreApplication::sendEvent(target, &event);
    QCoreApplication::processEvents();
}

// Types `text` key by key, each to the widget that has the focus at that moment, as a person types: the
// focus may move between two keys and the keys follow it.
inline void Type(const QString& text)
{
    for (const QChar c : text) {
        QWidget* target = KeyTarget();
        ASSERT_TRUE(target) << "no widget has the focus";
        QTest::keyClick(target, c.toLatin1());
        QCoreApplication::processEvents();
    }
}

// Types `text` as the keyboard sends each character, letters beyond Latin-1 as their text, each to the
// widget that has the focus at that moment.
inline void TypeLetters(const QString& text)
{
    for (const QChar c : text) {
        QWidget* target = KeyTarget();
        ASSERT_TRUE(target) << "no widget has the focus";
        QTest::sendKeyEvent(QTest::Press, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QCoreApplication::processEvents();
    }
}

// Types `text` and presses Enter.
inline void TypeAndEnter(const QString& text)
{
    Type(text);
    Press(Qt::Key_Return);
}

// Answers the program's modal dialogs and message boxes as they come up, in order, each with one step
// given in advance: the step gets the dialog (typing into it, pressing its keys). Every message box text
// met is kept. A dialog left over at destruction is a test failure and is closed.
class ModalAnswers {
public:
    using Step = std::function<void(QWidget* modal)>;

    ModalAnswers()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Look(); });
        m_timer.start();
    }
    ~ModalAnswers()
    {
        m_timer.stop();
        EXPECT_TRUE(m_steps.empty()) << m_steps.size() << " dialogs expected but not shown";
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "a modal window is still open: " << modal->metaObject()->className();
            modal->close();
        }
    }
    ModalAnswers(const ModalAnswers&) = delete;
    ModalAnswers& operator=(const ModalAnswers&) = delete;

    // The next modal window gets `step`.
    void Then(Step step) { m_steps.push_back(std::move(step)); }
    // The next one is a message box closed with Enter (its default button).
    void ThenMessageConfirmed() { Then([](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); }); }
    // The next one is a message box answered with Esc.
    void ThenMessageEscaped() { Then([](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); }); }
    // The next one is a question answered "Yes" on purpose: Tab to its Yes button, then Enter.
    void ThenMessageAnsweredYes()
    {
        Then([](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            QAbstractButton* yes = box->button(QMessageBox::Yes);
            ASSERT_NE(yes, nullptr);
            for (int i = 0; i < 4 && QApplication::focusWidget() != yes; ++i)
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : modal, Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), yes);
            QTest::keyClick(yes, Qt::Key_Return);
        });
    }

    // The texts of the message boxes answered so far.
    const QStringList& Messages() const { return m_messages; }
    // Whether every step given has been used.
    bool Done() const { return m_steps.empty() && m_running == 0; }
    // Waits (the event loop running) until every step given has been used.
    void WaitDone()
    {
        EXPECT_TRUE(QTest::qWaitFor([this] { return Done(); }, 5000)) << m_steps.size() << " dialogs not shown";
    }

private:
    void Look()
    {
        // A step may open the next dialog (a message box over the dialog it types into): the timer runs
        // on in that box's event loop, so steps nest.
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || m_handled.contains(modal))
            return;
        if (m_steps.empty()) {
            // Nobody would answer it: the test would hang in its event loop.
            const auto* box = qobject_cast<QMessageBox*>(modal);
            ADD_FAILURE() << "unexpected modal window " << modal->metaObject()->className() << ": "
                          << (box ? box->text().toStdString() : std::string());
            m_handled << modal;
            QTest::keyClick(modal, Qt::Key_Escape);
            return;
        }
        // A window system shows the window before the user can type into it.
        if (QApplication::activeWindow() != modal) {
            modal->activateWindow();
            return;
        }
        m_handled << modal;
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            m_messages << box->text();
        Step step = std::move(m_steps.front());
        m_steps.pop_front();
        // A timer does not fire again while its own slot runs: a nested dialog is looked for by another.
        QTimer nested;
        nested.setInterval(5);
        QObject::connect(&nested, &QTimer::timeout, [this] { Look(); });
        nested.start();
        ++m_running;
        step(modal);
        --m_running;
        // The dialog under a closed message box gets the activation back, as a window manager gives it.
        if (QWidget* under = QApplication::activeModalWidget(); under && under != modal && under->isVisible()) {
            under->activateWindow();
            // Where it does not come back, the step that looks for it next says so.
            static_cast<void>(QTest::qWaitFor([under] { return QApplication::activeWindow() == under; }, 2000));
        }
    }

    QTimer m_timer;
    std::deque<Step> m_steps;
    QStringList m_messages;
    QList<QPointer<QWidget>> m_handled;
    int m_running = 0;
};

// With the dialogs closed, the window under them gets the activation back as a window manager hands it
// over: from the event loop, after the handler that opened the dialog has returned.
inline void ActivationComesBack(QWidget* window)
{
    QCoreApplication::processEvents();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 5000))
        << window->metaObject()->className() << " got no activation back";
    QCoreApplication::processEvents();
}

// Another window of the program is turned to, `change` (when there is one) is made there as that window
// writes the race file, and the officer comes back to `window`.
inline void ChangeInAnotherWindow(QWidget* window, const std::function<void()>& change)
{
    QWidget other;
    other.setWindowTitle(QStringLiteral("another window"));
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&other] { return QApplication::activeWindow() == &other; }, 5000));
    if (change)
        change();
    other.close();
    ActivationComesBack(window);
}

// Another window of the program is turned to and left again, as when the officer looks at the results
// and comes back.
inline void VisitAnotherWindow(QWidget* window)
{
    ChangeInAnotherWindow(window, {});
}

// Opens `window` and waits until it is the active window with its focus placed.
inline void ShowActive(QWidget* window)
{
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 5000))
        << window->metaObject()->className();
    QCoreApplication::processEvents();
}

} // namespace officer
