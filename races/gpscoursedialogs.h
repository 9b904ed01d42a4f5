#pragma once
// The open and save dialogs of GPS course files. Both start in the folder "zrg.ini" keeps under [Pfade]
// GPS (the program folder until one was chosen) and keep the folder of the file chosen there.

#include <QString>

class CoreUi;

// The file to load; empty when cancelled.
QString ChooseCourseFileToLoad(const QString& programFolder, CoreUi& ui);
// The file to write; empty when cancelled or when the user does not want an existing file overwritten.
QString ChooseCourseFileToSave(const QString& programFolder, CoreUi& ui);
