#pragma once
// The modal dialogs of the application shell (club address, logos, about, language, font size) run
// through one replaceable function: the program runs them with exec(), tests script what the user does
// and close them, so no test waits on a modal dialog.

#include <functional>

#include "core/coreui.h"
class QDialog;

using DialogRunner = std::function<int(QDialog& dialog)>;
// Runs `dialog` modally (or as the runner set by SetDialogRunner does) and gives its result.
int RunModalDialog(QDialog& dialog);
// An empty function restores exec().
void SetDialogRunner(DialogRunner runner);

// The message boxes these dialogs show: real ones unless SetDialogUi put others (not owned) in their
// place; nullptr restores the real ones.
CoreUi& DialogUi();
void SetDialogUi(CoreUi* ui);
