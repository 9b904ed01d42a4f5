/*
 * Holds one replaceable dialog runner and one replaceable message box interface for the whole
 * process, both looked up at each call, so a replacement counts from the next dialog on.
 */
#include "app/dialogrunner.h"

#include "gui/messageboxui.h"

#include <QApplication>
#include <QDialog>

namespace {
DialogRunner& Runner()
{
    static DialogRunner runner;
    return runner;
}
CoreUi* g_ui = nullptr;
} // namespace

CoreUi& DialogUi()
{
    static MessageBoxUi real;
    if (g_ui)
        return *g_ui;
    // Set again at each call, because the active window changes between calls.
    real.SetParent(QApplication::activeWindow());
    return real;
}

void SetDialogUi(CoreUi* ui)
{
    g_ui = ui;
}

int RunModalDialog(QDialog& dialog)
{
    if (Runner())
        return Runner()(dialog);
    return dialog.exec();
}

void SetDialogRunner(DialogRunner runner)
{
    Runner() = std::move(runner);
}
