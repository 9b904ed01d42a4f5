#pragma once
// Modal dialogs run through one replaceable service: the program runs their own event loop, tests put
// a function in its place that drives the dialog like a user and closes it, so no test blocks.

#include <QDialog>
#include <QString>
#include <functional>

// Shows `dialog` modally and gives its result (QDialog::Accepted or Rejected).
int ExecModal(QDialog& dialog);

// Takes `runner` for every following dialog; an empty function restores QDialog::exec.
using ModalRunner = std::function<int(QDialog& dialog)>;
void SetModalRunner(ModalRunner runner);

// The dialog at least as wide as the window system's title bar needs to show `dialog`'s title whole
// (its text beside the bar's icon and buttons), however short the dialog's own text is.
void KeepTitleWhole(QDialog& dialog);
int TitleBarWidth(const QString& title);

// An input box: `text` is offered for editing and replaced by the answer when the user confirms; false
// when the user cancels. Windows keep one as a replaceable member, so tests answer it without a dialog.
using InputQueryFunction = std::function<bool(const QString& caption, const QString& prompt, QString& text)>;
// The program's input box (one line of text) over `parent`.
InputQueryFunction InputBoxOver(QWidget* parent);
