#pragma once
// The local help pages: files of the installation in the program folder's "documentation/german",
// shown in the system's web browser. The pages are not shipped with the program; an installation
// without them says so instead of opening a missing file.

#include <QString>
#include <QUrl>

class CoreUi;

// The address of `Page` ("index.htm" when empty; it may end in "#" and an anchor) under
// `programFolder` ("/" at the end). Blanks and other characters of the folder are percent-encoded.
QUrl HelpPageUrl(const QString& programFolder, const QString& Page);

// Opens the page of the program folder in the browser (through OpenUrl); when the page's file is not
// there, or no browser takes it, says so through `ui`.
void ShowHelpPage(const QString& Page, CoreUi& ui);

// The message when no browser could be started.
QString NoBrowserMessage();
// The message when the page's file `file` is not installed.
QString MissingHelpPageMessage(const QString& file);
