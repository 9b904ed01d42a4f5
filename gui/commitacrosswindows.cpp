#include "gui/commitacrosswindows.h"

#include "gui/activationwatch.h"

#include <QApplication>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QWidget>

class TActivationWatchAccess {
public:
    static void OtherWindowActivating(TActivationWatch& watch, QWidget* other) { watch.OtherWindowActivating(other); }
};

namespace {

// Sees every window's activation before the window itself does: the window being activated may read
// the file at once, so what another window holds typed is committed first. Qt delivers the activation of
// the new window before the deactivation of the old one.
class TActivationOrder : public QObject {
public:
    using QObject::QObject;
    static void InstallOnce()
    {
        static QPointer<TActivationOrder> installed;
        if (installed || !qApp)
            return;
        installed = new TActivationOrder(qApp);
        qApp->installEventFilter(installed);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

bool TActivationOrder::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::WindowActivate || !watched->isWidgetType())
        return false;
    auto* activated = static_cast<QWidget*>(watched);
    if (!activated->isWindow())
        return false;
    // A commit runs the window's own handlers: each watch is asked only while it lives.
    const QList<TActivationWatch*> all = TActivationWatch::All();
    for (const QPointer<TActivationWatch>& watch : QList<QPointer<TActivationWatch>>(all.begin(), all.end()))
        if (watch)
            TActivationWatchAccess::OtherWindowActivating(*watch, activated);
    return false;
}

} // namespace

void InstallCommitAcrossWindows()
{
    TActivationOrder::InstallOnce();
}

bool CommitTypedInEveryWindow()
{
    for (TActivationWatch* watch : TActivationWatch::All()) {
        auto* window = qobject_cast<QWidget*>(watch->parent());
        if (!window || !window->isVisible())
            continue;
        if (!watch->CommitTyped(true)) {
            window->raise();
            window->activateWindow();
            return false;
        }
    }
    return true;
}
