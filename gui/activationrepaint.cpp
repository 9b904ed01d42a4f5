#include "gui/activationrepaint.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFocusEvent>
#include <QObject>
#include <QPalette>
#include <QRegion>
#include <QWidget>

namespace {

// A view's state (editing, dragging) is for its subclasses; a pointer to the member reads it.
struct ViewState : QAbstractItemView {
    static constexpr auto Of = &ViewState::state;
    static constexpr State None = NoState;
};

class ActivationRepaintFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::WindowActivate && type != QEvent::WindowDeactivate && type != QEvent::FocusIn
            && type != QEvent::FocusOut)
            return false;
        auto* view = static_cast<QAbstractItemView*>(watched);
        // Nothing in the view looks different when both colour groups are alike.
        if (!view->palette().isEqual(QPalette::Active, QPalette::Inactive))
            return false;
        if (type == QEvent::WindowActivate || type == QEvent::WindowDeactivate)
            return true;
        return static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason
               && RepaintFocusOnly(view, type == QEvent::FocusIn);
    }

private:
    // The view's own handling of the focus change, but for its repaint of every row: what it keeps of
    // the focus is whether typing goes to an editor of the current item (none is open here, nor a drag
    // going on, and the current item stays). False where the view has to handle the change itself.
    static bool RepaintFocusOnly(QAbstractItemView* view, bool focusIn)
    {
        if ((view->*ViewState::Of)() != ViewState::None)
            return false;
        // Without a current row the view may choose one as it gains the focus, unless it has no rows.
        const QModelIndex current = view->currentIndex();
        if (!current.isValid() && (!view->model() || view->model()->rowCount(view->rootIndex()) > 0))
            return false;
        view->setAttribute(Qt::WA_InputMethodEnabled,
                           focusIn && current.isValid() && (current.flags() & Qt::ItemIsEditable));
        // The frame (a style may mark the focus there) and the current row, which shows the focus.
        view->update(QRegion(view->rect()).subtracted(QRegion(view->contentsRect())));
        if (!current.isValid())
            return true;
        QWidget* viewport = view->viewport();
        const QRect cell = view->visualRect(current);
        if (cell.isValid())
            viewport->update(QRect(0, cell.top(), viewport->width(), cell.height()));
        return true;
    }
};

} // namespace

void SkipActivationRepaints(QWidget* window)
{
    auto* filter = new ActivationRepaintFilter(window);
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>())
        view->installEventFilter(filter);
}
