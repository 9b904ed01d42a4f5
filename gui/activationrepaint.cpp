#include "gui/activationrepaint.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QObject>
#include <QPalette>
#include <QWidget>

namespace {

class ActivationRepaintFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::WindowActivate && event->type() != QEvent::WindowDeactivate)
            return false;
        const auto* view = static_cast<QWidget*>(watched);
        // Nothing in the view looks different when both colour groups are alike.
        return view->palette().isEqual(QPalette::Active, QPalette::Inactive);
    }
};

} // namespace

void SkipActivationRepaints(QWidget* window)
{
    auto* filter = new ActivationRepaintFilter(window);
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>())
        view->installEventFilter(filter);
}
