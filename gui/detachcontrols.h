#pragma once
// QWidget takes a window's controls down only after the window's own destructor has run, and hides the
// window first: a focus leaving a field then ("editingFinished") would reach handlers of a window whose
// members no longer exist. A window whose handlers read its members calls this in its destructor.

#include <QObject>
#include <QWidget>

inline void DetachControls(QWidget* window)
{
    for (QObject* control : window->findChildren<QObject*>())
        QObject::disconnect(control, nullptr, window, nullptr);
}
