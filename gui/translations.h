#pragma once
// The program speaks German: Qt's own texts (the buttons of message boxes, file dialogs, the print
// preview) come from Qt's German translations, and calendars show German month and day names.

#include <QLocale>

class QCoreApplication;
class QTranslator;

// The program's title in message boxes. Kept out of the application's display name: the window system
// would append that name to every window title, which already starts with it.
QString ProgramTitle();
// The version the program was built as ("1.0").
QString ProgramVersion();

// Loads Qt's German translations from Qt's translation folder and installs them into `app`, which owns
// them (deleting the returned translator takes them out again); nullptr, and the dialogs stay in Qt's
// English, when the translation files are not installed.
QTranslator* InstallGermanQtTranslations(QCoreApplication& app);

// The locale of calendars and date pickers.
QLocale ProgramLocale();
