#include "gui/helppages.h"

#include "core/coreui.h"
#include "gui/urlopener.h"
#include "core/zrgsettings.h"

#include <QFileInfo>

QUrl HelpPageUrl(const QString& programFolder, const QString& Page)
{
    QString page = Page.isEmpty() ? QStringLiteral("index.htm") : Page;
    QString anchor;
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
    if (hash >= 0)
        url.setFragment(anchor);
    return url;
}

QString NoBrowserMessage()
{
    return QStringLiteral("No browser found to display help (Mozilla, Netscape or IExplorer)!");
}

QString MissingHelpPageMessage(const QString& file)
{
    return QStringLiteral("Die Hilfe ist nicht installiert: Die Seite \"%1\" fehlt. Die Hilfeseiten gehören in den Ordner "
                          "\"documentation/german\" des Programmordners.")
        .arg(file);
}

void ShowHelpPage(const QString& Page, CoreUi& ui)
{
    const QUrl url = HelpPageUrl(ProgramFolder(), Page);
    // The browser would show its own page for a missing file, in its own language, or nothing at all.
    if (!QFileInfo(url.toLocalFile()).isFile()) {
        ui.InfoBox(MissingHelpPageMessage(url.toLocalFile()));
        return;
    }
    if (!OpenUrl(url))
        ui.InfoBox(NoBrowserMessage());
}
