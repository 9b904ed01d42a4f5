/*
 * Makes a window's commands reachable from the keyboard: it attaches shortcuts to actions and
 * buttons, writes the keys into their tooltips, steps through tab pages and closes a window on
 * Esc. The attaching functions first settle the plain tooltip, kept as a property on the object,
 * and build the new tooltip from it, so a repeated call replaces the keys named there. Button and
 * page shortcuts are QShortcut objects whose signal runs a small lambda, while Esc goes through an
 * event filter.
 */
#include "gui/keyboardcommands.h"

#include "gui/commitrule.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QWidget>

namespace {

// A caption's tooltip lost its plain form once the keys were added; the keys are added only once.
const char* const kPlainToolTip = "zrgPlainToolTip";

QString PlainToolTip(QObject* object, const QString& toolTip, const QString& caption)
{
    const QVariant kept = object->property(kPlainToolTip);
    // The stored form wins over the tooltip passed in, which by then holds keys already: without
    // it a second call would turn "Neu (Ctrl+N)" into "Neu (Ctrl+N) (Ctrl+N)".
    if (kept.isValid())
        return kept.toString();
    const QString plain = toolTip.isEmpty() ? WithoutMnemonic(caption) : toolTip;
    object->setProperty(kPlainToolTip, plain);
    return plain;
}

QTabWidget* TabWidgetAtFocus(QWidget* window)
{
    QWidget* focus = QApplication::focusWidget();
    // The focus widget is the application's, so it may sit in another window; then, as with no tab
    // widget above the focus, the first visible one found is used.
    if (focus && (focus == window || window->isAncestorOf(focus)))
        for (QWidget* w = focus; w && w != window; w = w->parentWidget()) {
            if (auto* pages = qobject_cast<QTabWidget*>(w))
                return pages;
        }
    for (QTabWidget* pages : window->findChildren<QTabWidget*>())
        if (pages->isVisible())
            return pages;
    return nullptr;
}

void StepPage(QWidget* window, int step)
{
    QTabWidget* pages = TabWidgetAtFocus(window);
    if (!pages || pages->count() < 2)
        return;
    const int count = pages->count();
    int index = pages->currentIndex();
    for (int pass = 1; pass < count; ++pass) {
        // Adding count keeps the sum from going negative: on page 0 of 3, step -1 gives (0 - 1 +
        // 3) % 3 = 2. With count - 1 passes the current page itself is not tried.
        index = (index + step + count) % count;
        if (pages->isTabVisible(index) && pages->isTabEnabled(index)) {
            pages->setCurrentIndex(index);
            return;
        }
    }
}

// Watches the window's own events, so an Esc that a control accepted does not arrive here. As a
// child of the window it is deleted with it.
class EscapeCloser : public QObject {
public:
    explicit EscapeCloser(QWidget* window) : QObject(window), m_window(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_window || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier)
            return false;
        // The value typed into the open editor is taken (or refused) as when the window is left.
        if (CommitOpenEditor(m_window))
            m_window->close();
        // Consumed even when the value was refused, so that the window's own handling of Esc, such
        // as QDialog's reject, does not close it after all.
        return true;
    }

private:
    QPointer<QWidget> m_window;
};

} // namespace

QString CaptionWithKeys(const QString& caption, const QKeySequence& keys)
{
    const QString named = keys.toString(QKeySequence::NativeText);
    return caption.isEmpty() ? named : QStringLiteral("%1 (%2)").arg(caption, named);
}

void GiveShortcut(QAction* action, const QKeySequence& keys)
{
    const QString plain = PlainToolTip(action, action->toolTip(), action->text());
    action->setShortcut(keys);
    action->setShortcutVisibleInContextMenu(true);
    action->setToolTip(CaptionWithKeys(plain, keys));
}

namespace {

// The button's tooltip names its keys; the shortcut belongs to the button's bar, so a button on a page
// not shown takes no keys, one the bar folded away does.
QShortcut* KeysOfButton(QAbstractButton* button, const QKeySequence& keys)
{
    const QString plain = PlainToolTip(button, button->toolTip(), button->text());
    button->setToolTip(CaptionWithKeys(plain, keys));
    QWidget* owner = button->parentWidget() ? button->parentWidget() : button;
    auto* shortcut = new QShortcut(keys, owner);
    shortcut->setContext(Qt::WindowShortcut);
    return shortcut;
}

} // namespace

void GiveShortcut(QAbstractButton* button, const QKeySequence& keys)
{
    // The button as context ends the connection with it, since the shortcut belongs to the
    // button's parent and can outlive the button.
    QObject::connect(KeysOfButton(button, keys), &QShortcut::activated, button, [button] {
        if (button->isEnabled() && !button->isHidden())
            button->click();
    });
}

void GiveMenuShortcut(QToolButton* button, const QKeySequence& keys)
{
    QObject::connect(KeysOfButton(button, keys), &QShortcut::activated, button, [button] {
        if (button->isEnabled() && !button->isHidden() && button->menu())
            button->showMenu();
    });
}

void SwitchPagesByKeyboard(QWidget* window)
{
    const struct {
        QKeySequence keys;
        int step;
    } moves[] = {// Shift+Tab arrives as Backtab, which the shortcut map matches as Shift+Tab too.
                 {QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
                 {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1},
                 {QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
                 {QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1}};
    for (const auto& move : moves) {
        auto* shortcut = new QShortcut(move.keys, window);
        shortcut->setContext(Qt::WindowShortcut);
        const int step = move.step;
        QObject::connect(shortcut, &QShortcut::activated, window, [window, step] { StepPage(window, step); });
    }
}

void CloseOnEscape(QWidget* window)
{
    new EscapeCloser(window);
}

QString WithoutMnemonic(const QString& caption)
{
    QString plain;
    plain.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // The character after a marker is copied unchecked, so "A && B" gives "A & B"; a lone "&"
        // at the very end stays.
        if (caption[i] == u'&' && i + 1 < caption.size())
            ++i;
        plain.append(caption[i]);
    }
    return plain;
}
