#pragma once
// The keyboard's way to every command of a window: shortcuts that the tooltips name (tool-bar buttons
// are not reached by Tab), the pages of its tab widgets switched by Ctrl+Tab wherever the focus is, and
// Esc closing a window that has a close button.

#include <QString>

class QAbstractButton;
class QAction;
class QKeySequence;
class QToolButton;
class QWidget;

// Gives `action` the shortcut `keys`, shown in its menu entries (also in context menus) and named in
// its tooltip.
void GiveShortcut(QAction* action, const QKeySequence& keys);
// `keys` click `button` while it is shown and enabled in its window; its tooltip names them.
void GiveShortcut(QAbstractButton* button, const QKeySequence& keys);

// `keys` open the menu of `button` (a tool button whose own click runs its first command).
void GiveMenuShortcut(QToolButton* button, const QKeySequence& keys);

// The text a tooltip shows for a command of `caption` reached by `keys`: "Neu (Ctrl+N)".
QString CaptionWithKeys(const QString& caption, const QKeySequence& keys);

// Ctrl+Tab and Ctrl+PgDown go to the next page, Ctrl+Shift+Tab and Ctrl+PgUp to the one before, in the
// tab widget that holds the focus (the innermost one); with the focus outside every tab widget, in the
// window's first shown one. Hidden and disabled pages are passed over; the last page is followed by
// the first.
void SwitchPagesByKeyboard(QWidget* window);

// An Esc that no control of `window` took (an open editor or a field takes it to put its stored value
// back) closes the window, after the open editor's value has gone through the commit rule; a refused
// value keeps the window open. Windows whose Esc has another meaning are not given this.
void CloseOnEscape(QWidget* window);

// `caption` as it reads without its mnemonic marker: the "&" before a letter goes, "&&" becomes "&".
QString WithoutMnemonic(const QString& caption);
