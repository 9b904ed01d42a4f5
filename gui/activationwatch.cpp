#include "gui/activationwatch.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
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

} // namespace

TActivationWatch::TActivationWatch(QWidget* window) : QObject(window), m_window(window)
{
    window->installEventFilter(this);
    // The order of the focus window's change and the window's deactivation differs between platforms:
    // both are looked at.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* now) { Note(WidgetOf(now)); });
}

bool TActivationWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::WindowDeactivate) {
        m_deactivated = true;
        m_otherWindowActive = false;
        Note(QApplication::activeWindow());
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
