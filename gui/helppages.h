#pragma once
// The local help pages: files of the installation in the program folder's "documentation/german",
// shown in the system's web browser.

#include <QString>
#include <QUrl>

class CoreUi;

// The address of `Page` ("index.htm" when empty; it may end in "#" and an anchor) under
// `programFolder` ("/" at the end). Blanks and other characters of the folder are percent-encoded.
QUrl HelpPageUrl(const QString& programFolder, const QString& Page);

// Opens the page of the program folder in the browser (through OpenUrl); when no browser takes it, says
// so through `ui`. Whether the page exists is the browser's to show.
void ShowHelpPage(const QString& Page, CoreUi& ui);

// The message when no browser could be started.
QString NoBrowserMessage();
