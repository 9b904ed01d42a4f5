/*
 * Turns a help page name, with an optional "#anchor", into a local file address and opens it,
 * telling the user when that fails.
 */
#include "gui/helppages.h"

#include "core/coreui.h"
#include "gui/urlopener.h"
#include "core/zrgsettings.h"

QUrl HelpPageUrl(const QString& programFolder, const QString& Page)
{
    QString page = Page.isEmpty() ? QStringLiteral("index.htm") : Page;
    QString anchor;
    // Split at the first "#": "index.htm#print" gives page "index.htm" and anchor "print".
    const qsizetype hash = page.indexOf(u'#');
    if (hash >= 0) {
        anchor = page.mid(hash + 1);
        page.truncate(hash);
    }
    QString folder = programFolder;
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    // A local file address encodes the blanks as %20, and also the "#" or "%" a folder name may hold.
    QUrl url = QUrl::fromLocalFile(ShippedFilePath(folder, QStringLiteral("documentation/german/") + page));
    // The anchor is set apart from the path, where its "#" would be encoded as part of the file
    // name.
    if (hash >= 0)
        url.setFragment(anchor);
    return url;
}

QString NoBrowserMessage()
{
    return QStringLiteral("No browser found to display help (Mozilla, Netscape or IExplorer)!");
}

void ShowHelpPage(const QString& Page, CoreUi& ui)
{
    if (!OpenUrl(HelpPageUrl(ProgramFolder(), Page)))
        ui.InfoBox(NoBrowserMessage());
}
