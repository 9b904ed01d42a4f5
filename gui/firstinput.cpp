#include "gui/firstinput.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QWidget>

namespace {

bool InsideComboBox(const QWidget* widget)
{
    for (const QObject* p = widget->parent(); p; p = p->parent())
        if (qobject_cast<const QComboBox*>(p))
            return true;
    return false;
}

// Sees the showing of every window before the window itself handles it, so that a window that places
// its focus in its own show handler still has the last word.
class TFirstInputFocus : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto* window = static_cast<QWidget*>(watched);
        if (!window->isWindow() || qobject_cast<QMessageBox*>(window))
            return false;
        const Qt::WindowType type = window->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen)
            return false;
        FocusFirstInputField(window);
        return false;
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

void FocusFirstInputFieldOfEveryWindow(QObject* application)
{
    static QPointer<TFirstInputFocus> installed;
    if (installed || !application)
        return;
    installed = new TFirstInputFocus(application);
    application->installEventFilter(installed);
}
