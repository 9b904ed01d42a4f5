#include "gui/firstinput.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>

namespace {

bool InsideComboBox(const QWidget* widget)
{
    for (const QObject* p = widget->parent(); p; p = p->parent())
        if (qobject_cast<const QComboBox*>(p))
            return true;
    return false;
}

// Watches the push buttons that no longer take the focus by a click.
class TClickedButtonFocus : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* button = qobject_cast<QPushButton*>(watched);
        if (!button || !button->isEnabled())
            return false;
        if (event->type() == QEvent::MouseButtonPress
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            QWidget* window = button->window();
            QWidget* from = window->focusWidget();
            // A grid's cell editor closes as it is left: the grid gets the focus back.
            for (QWidget* p = from; p && p != window; p = p->parentWidget())
                if (auto* view = qobject_cast<QAbstractItemView*>(p); view && p != from) {
                    from = view;
                    break;
                }
            if (!from || from == button || !IsInputField(from))
                return false;
            m_from = from;
            // Leaving the field as a click always did: its typed value is committed (or refused) now.
            button->setFocus(Qt::MouseFocusReason);
            if (window->focusWidget() != button) {
                m_from.clear();
                return true; // refused: the field kept the focus and the click is void
            }
        } else if (event->type() == QEvent::MouseButtonRelease && m_from) {
            // After the click's own handling, which may open a dialog or put the focus elsewhere itself.
            QTimer::singleShot(0, button, [button, from = m_from] {
                if (from && button->window()->focusWidget() == button && from->isVisible() && from->isEnabled())
                    from->setFocus(Qt::OtherFocusReason);
            });
            m_from.clear();
        }
        return false;
    }

private:
    QPointer<QWidget> m_from;
};

// Sees the showing of every window before the window itself handles it, so that a window that places
// its focus in its own show handler still has the last word.
class TFirstInputFocus : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            return EnterPressesFocusedButton(watched, static_cast<QKeyEvent*>(event));
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto* window = static_cast<QWidget*>(watched);
        if (!window->isWindow() || qobject_cast<QMessageBox*>(window))
            return false;
        const Qt::WindowType type = window->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen)
            return false;
        KeepClickedButtonsOutOfTyping(window);
        FocusFirstInputField(window);
        return false;
    }

private:
    // Qt's push buttons take Enter only in a dialog, and not there where the dialog keeps Enter for the
    // fields that apply it; tool buttons never. A button the officer reached by Tab is pressed by Enter
    // as by Space.
    static bool EnterPressesFocusedButton(QObject* watched, const QKeyEvent* key)
    {
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || key->isAutoRepeat())
            return false;
        // Only the focus widget is looked at: keys also go to the browser engine's own items, objects of
        // classes without type information.
        if (!watched || watched != QApplication::focusWidget())
            return false;
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!button || !button->hasFocus() || !button->isEnabled()
            || !(qobject_cast<QPushButton*>(button) || qobject_cast<QToolButton*>(button)))
            return false;
        // Those that take Enter themselves keep it.
        if (const auto* push = qobject_cast<QPushButton*>(button); push && (push->autoDefault() || push->isDefault()))
            return false;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(button, &press);
        QCoreApplication::sendEvent(button, &release);
        return true;
    }
};

} // namespace

bool IsInputField(const QWidget* widget)
{
    if (!widget || !(widget->focusPolicy() & Qt::TabFocus))
        return false;
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return !line->isReadOnly() && !InsideComboBox(line);
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget))
        return !spin->isReadOnly();
    if (qobject_cast<const QComboBox*>(widget))
        return true;
    if (const auto* text = qobject_cast<const QTextEdit*>(widget))
        return !text->isReadOnly();
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(widget))
        return !text->isReadOnly();
    if (const auto* view = qobject_cast<const QAbstractItemView*>(widget))
        return !InsideComboBox(view) && (view->editTriggers() & QAbstractItemView::AnyKeyPressed);
    return false;
}

QWidget* FirstInputField(QWidget* window)
{
    if (!window)
        return nullptr;
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (w->window() == window && w->isVisibleTo(window) && w->isEnabled() && IsInputField(w))
            return w;
    }
    return nullptr;
}

void FocusFirstInputField(QWidget* window)
{
    if (!window)
        return;
    QWidget* focus = window->focusWidget();
    if (focus && focus->isVisibleTo(window) && focus->isEnabled() && IsInputField(focus))
        return;
    if (QWidget* first = FirstInputField(window))
        first->setFocus(Qt::OtherFocusReason);
}

void KeepClickedButtonsOutOfTyping(QWidget* window)
{
    if (!window || !FirstInputField(window))
        return;
    static QPointer<TClickedButtonFocus> watch;
    if (!watch)
        watch = new TClickedButtonFocus(QCoreApplication::instance());
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (button->focusPolicy() != Qt::StrongFocus || button->window() != window)
            continue;
        button->setFocusPolicy(Qt::TabFocus);
        button->installEventFilter(watch);
    }
}

void FocusFirstInputFieldOfEveryWindow(QObject* application)
{
    static QPointer<TFirstInputFocus> installed;
    if (installed || !application)
        return;
    installed = new TFirstInputFocus(application);
    application->installEventFilter(installed);
}
