#pragma once
// Opening the shell's own dialogs: the club address, the printout logos, the split dialog, and the
// results window's logo and font buttons.

#include <QString>
#include <functional>

class QWidget;
class TData_RaceFile;
class TZRGView;

// Runs the club-address dialog modally with the regatta's club name.
void RunClubAddressDialog(const QString& clubName, int fontSize);
// Runs the logo dialog modally at its designed font size.
void RunLogosDialog();
// Shows the split dialog (not modal); `mainWindow` is kept open, and `refreshMainWindow` runs after a
// split (the main window hands it in, so this file never needs the main window's class).
void ShowFileSplitWindow(TData_RaceFile& rf, QWidget* mainWindow, std::function<void()> refreshMainWindow);
// The results window's logo and font buttons.
void LinkResultsWindow(TZRGView& window);
