#pragma once
// Every window opens with the focus in its first input field (in Tab order): what the officer types
// first lands there, never on a button that happened to come first, which a typed blank would press.
// A window that puts the focus into an input field of its choice keeps it.
//
// In a window with input fields a button keeps the focus only when the officer moved it there by Tab:
// clicked, it hands the focus back to the field it came from, so what is typed next goes on in that field
// and a blank never presses the button again. The click itself still leaves the field as before (what
// was typed there is committed first, and a refused value stops the click). Tab and the button's keyboard
// shortcut reach it as ever.

class QObject;
class QWidget;

// Whether the officer types into `widget`: an editable line, number, date or text field, a combo box, or
// a grid whose cells are edited by typing.
bool IsInputField(const QWidget* widget);
// The first input field of `window` the Tab key reaches (shown and enabled), or none.
QWidget* FirstInputField(QWidget* window);
// Puts the focus of `window` into its first input field unless it is in an input field already.
void FocusFirstInputField(QWidget* window);
// Makes the push buttons of `window` follow the rule above, when it has an input field.
void KeepClickedButtonsOutOfTyping(QWidget* window);
// Does both for every window of the program each time it is shown (message boxes keep their buttons),
// and lets Enter press a focused push or tool button as Space does, in every window and dialog (a
// button that takes Enter itself, as a dialog's default, keeps it). Called once, with the application.
void FocusFirstInputFieldOfEveryWindow(QObject* application);
