#pragma once
// The open and save dialogs of GPS course files. Both start in the folder "zrg.ini" keeps under [Pfade]
// GPS (the program folder until one was chosen) and keep the folder of the file chosen there.

#include <QString>
#include <functional>

class CoreUi;

// The file to load; empty when cancelled.
QString ChooseCourseFileToLoad(const QString& programFolder, CoreUi& ui);
// The file to write; empty when cancelled or when the user does not want an existing file overwritten.
QString ChooseCourseFileToSave(const QString& programFolder, CoreUi& ui);

// Asks a text of the user: caption, prompt, the text shown first and given back; false when cancelled.
using TCourseInputQuery = std::function<bool(const QString& caption, const QString& prompt, QString& text)>;
// The angle to turn a course by ("Rotate course by angle"); false when cancelled or no whole number.
bool AskRotationAngle(const TCourseInputQuery& ask, int& angle);
// The factor to scale a course's leg lengths by ("Scale length by factor"); false when cancelled or no
// number.
bool AskScaleFactor(const TCourseInputQuery& ask, double& factor);
