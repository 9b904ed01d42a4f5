#include "gui/workingcopyflush.h"

#include "core/coreui.h"
#include "core/errors.h"
#include "core/racefile.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QList>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace {

QList<QPointer<TWorkingCopyFlush>>& WorkingCopyFlushes()
{
    static QList<QPointer<TWorkingCopyFlush>> flushes;
    return flushes;
}

// A control whose keys are the letters of one value, written key by key into memory: the value is
// committed when the control is left (or by Enter or Esc), not at each key.
bool TypesAValue(const QWidget* widget)
{
    if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)
        || qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget))
        return true;
    const auto* combo = qobject_cast<const QComboBox*>(widget);
    return combo && combo->isEditable();
}

// The control being typed into: the focus widget, or the spin box or combo box whose line edit it is.
QWidget* FieldBeingTyped()
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !TypesAValue(focus))
        return nullptr;
    for (QWidget* outer = focus->parentWidget(); outer && !outer->isWindow(); outer = outer->parentWidget())
        if (qobject_cast<QAbstractSpinBox*>(outer) || qobject_cast<QComboBox*>(outer))
            return outer;
    return focus;
}

bool CommitsTheField(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}

// Hands every key and click of the program to the flush of the window it is made in, before the window
// itself sees it.
class TWorkingCopyInputs : public QObject {
public:
    using QObject::QObject;
    static void InstallOnce()
    {
        static QPointer<TWorkingCopyInputs> installed;
        if (installed || !qApp)
            return;
        installed = new TWorkingCopyInputs(qApp);
        qApp->installEventFilter(installed);
    }

protected:
    // The object the event goes to is never looked at: the browser engine's own items get keys and
    // clicks too, even while they are destroyed, and are objects of classes without type information.
    // A key or click counts for the window it is made in, the active one (or the one whose list or menu
    // is open).
    bool eventFilter(QObject*, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        // A key that runs a command (a shortcut, a mnemonic) comes as the command's event alone, never
        // as a key press.
        if (type != QEvent::KeyPress && type != QEvent::MouseButtonRelease && type != QEvent::Shortcut)
            return false;
        QWidget* window = QApplication::activePopupWidget();
        if (!window)
            window = QApplication::activeWindow();
        if (TWorkingCopyFlush* flush = TWorkingCopyFlush::For(window))
            flush->NoteInput(event);
        return false;
    }
};

} // namespace

TWorkingCopyFlush::TWorkingCopyFlush(QWidget* window, TData_RaceFile& raceFile)
    : QObject(window), m_window(window), m_raceFile(raceFile)
{
    TWorkingCopyInputs::InstallOnce();
    WorkingCopyFlushes().removeAll(nullptr);
    WorkingCopyFlushes().append(this);
    // A field left for another control of the window, by Tab, a click or a mnemonic: its value is
    // committed. Where the focus leaves the window, the window's own flush at its deactivation writes.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        const auto inWindow = [this](QWidget* w) {
            return w && m_window && (w == m_window || m_window->isAncestorOf(w));
        };
        if (inWindow(old) && inWindow(now))
            FlushSoon();
    });
    window->installEventFilter(this);
}

TWorkingCopyFlush* TWorkingCopyFlush::For(QWidget* widget)
{
    QWidget* window = widget ? widget->window() : nullptr;
    // A drop-down list or menu belongs to the window of the control it opened from.
    while (window && window->windowType() == Qt::Popup && window->parentWidget())
        window = window->parentWidget()->window();
    for (const QPointer<TWorkingCopyFlush>& flush : WorkingCopyFlushes())
        if (flush && flush->m_window == window)
            return flush;
    return nullptr;
}

void TWorkingCopyFlush::NoteInput(const QEvent* event)
{
    QWidget* field = FieldBeingTyped();
    if (event->type() == QEvent::Shortcut) {
        // A command: what it writes is committed.
    } else if (event->type() == QEvent::KeyPress) {
        if (field && !CommitsTheField(static_cast<const QKeyEvent*>(event)->key()))
            return;
    } else if (field) {
        // A click into the field being typed (to place the cursor) commits nothing.
        const QPoint at = static_cast<const QMouseEvent*>(event)->globalPosition().toPoint();
        if (field->rect().contains(field->mapFromGlobal(at)))
            return;
    }
    FlushSoon();
}

bool TWorkingCopyFlush::eventFilter(QObject* watched, QEvent* event)
{
    // Back from one of its own dialogs (a name asked for, a question answered): what the command wrote
    // after it closed has had no key or click of its own. The flush its key or click asked for may have
    // run before the dialog took the activation, with nothing written yet.
    if (watched == m_window && event->type() == QEvent::WindowActivate)
        FlushSoon();
    return false;
}

void TWorkingCopyFlush::FlushSoon()
{
    if (m_queued)
        return;
    m_queued = true;
    QMetaObject::invokeMethod(this, [this] { Flush(); }, Qt::QueuedConnection);
}

void TWorkingCopyFlush::Flush()
{
    m_queued = false;
    // A dialog the command opened is up (its handler has not written yet), or the window was left and
    // its own flush wrote: the window's next activation flushes what is left.
    if (!m_window || !m_window->isActiveWindow())
        return;
    // A failure is told once by the store's flush, not again at every key until something new is
    // written.
    try {
        m_raceFile.flushfile();
    } catch (const EZrgError& e) {
        m_raceFile.ui().ErrorBox(e.message());
    }
}
