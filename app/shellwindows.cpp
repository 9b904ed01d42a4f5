/*
 * Opens the shell's secondary windows and ties them to the main window by callbacks. The two modal
 * dialogs are local objects, gone when their run returns; the split window is found or created and
 * stays open beside the others. Before a split it calls back to close the other windows, and
 * afterwards to refresh the main window.
 */
#include "app/shellwindows.h"

#include "app/dialogrunner.h"
#include "app/zrg_filesplit.h"
#include "app/zrg_logos.h"
#include "app/zrg_vereinsdaten.h"
#include "gui/windowhelpers.h"
#include "view/zrg_view.h"

#include <QApplication>
#include <QFontDialog>
#include <QLineEdit>
#include <QPointer>
#include <utility>

void RunClubAddressDialog(const QString& clubName, int fontSize)
{
    TzrgDatenVerein dialog;
    dialog.EditVerein->setText(clubName);
    if (fontSize > 0)
        SetFormFontSize(&dialog, fontSize);
    RunModalDialog(dialog);
}

void RunLogosDialog()
{
    TzrgLogos dialog;
    RunModalDialog(dialog);
}

void ShowFileSplitWindow(TData_RaceFile& rf, QWidget* mainWindow, std::function<void()> refreshMainWindow)
{
    TZRGFileSplit* w = FindOrCreateForm(ZRGFileSplit, rf);
    // The callback can run long after this function has returned, so both windows are held weakly:
    // a deleted one reads as null.
    QPointer<QWidget> main(mainWindow);
    QPointer<TZRGFileSplit> split(w);
    w->CloseWorkWindows = [main, split] {
        // Every window closes with its close event, so it writes what it holds into the file still open.
        QList<QPointer<QWidget>> windows;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window != main && window != split && window->isVisible() && !window->parentWidget())
                windows.append(window);
        // Closing one window may delete another, so each is checked again. One refusal stops the
        // loop; windows already closed stay closed.
        for (const QPointer<QWidget>& window : windows)
            if (window && !window->close())
                return false;
        return true;
    };
    w->RaceFileChanged = std::move(refreshMainWindow);
    if (mainWindow)
        SetFormFontSize(w, FormFontSize(mainWindow));
    w->show();
    w->raise();
    w->activateWindow();
}

void LinkResultsWindow(TZRGView& window)
{
    window.LogosDialog = [] { RunLogosDialog(); };
    window.FontDialog = [](QString& fontName) {
        bool ok = false;
        const QFont font = QFontDialog::getFont(&ok, QFont(fontName));
        if (ok)
            fontName = font.family();
        return ok;
    };
}
