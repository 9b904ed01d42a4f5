#pragma once
// Modal dialogs run through one replaceable service: the program runs their own event loop, tests put
// a function in its place that drives the dialog like a user and closes it, so no test blocks.

#include <QDialog>
#include <functional>

// Shows `dialog` modally and gives its result (QDialog::Accepted or Rejected).
int ExecModal(QDialog& dialog);

// Takes `runner` for every following dialog; an empty function restores QDialog::exec.
using ModalRunner = std::function<int(QDialog& dialog)>;
void SetModalRunner(ModalRunner runner);
