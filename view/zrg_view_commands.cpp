// The results window's commands: show the chosen list, print it (scratch sheets one page at a time),
// save it as HTML, export it as CSV, choose the lists' language, open the help page.

#include "view/zrg_view.h"

#include "core/coreui.h"
#include "core/errors.h"
#include "core/racefile.h"
#include "core/safefile.h"
#include "core/zrgsettings.h"
#include "gui/filedialogs.h"
#include "gui/windowhelpers.h"
#include "view/browsercontrol.h"
#include "view/listgenerator.h"
#include "view/listwriter.h"
#include "view/viewsettings.h"
#include "view/zrg_viewfiles.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTabWidget>
#include <QWidget>

namespace {

const QString kMsgAnsichtenFehler = QStringLiteral("Fehler beim Erzeugen der Ansichten !");
const QString kMsgKanguru = QStringLiteral("Missing Data: Kanguru");
const QString kMsgScratchSheets = QStringLiteral("Error by creating Scratch Sheets");
const QString kMsgCsvSpecial = QStringLiteral("Export to csv for \"Special\" ist not possible");
const QString kMsgCsvFehler = QStringLiteral("Fehler beim Erzeugen des Exports csv !");
const QString kMsgBrowserTimeout =
    QStringLiteral("Die Seite konnte nicht rechtzeitig angezeigt werden:\n%1");

} // namespace

// Generates the list in HTML and writes its page; false when there is no page to show.
bool TZRGView::GenerateAndShow(int listType)
{
    GeneratedList list;
    return MakePage(listType, list);
}

bool TZRGView::MakePage(int listType, GeneratedList& list)
{
    ViewOptions options = CurrentOptions();
    options.listType = listType;
    list = GenerateList(options, m_racefile, ListOutput::Html);
    if (!list.available) {
        m_racefile.ui().InfoBox(NoListWriterMessage(listType));
        return false;
    }
    // A writer that refused (and said why) leaves no page.
    if (list.pageFileName.isEmpty())
        return false;
    htmlDateiName = SaveGeneratedPage(list, m_racefile.ProgramPath());
    pageBytes = list.pageBytes;
    if (!list.entryIDs.isEmpty() || listType == ListMeldeliste)
        MeldelisteIDs = list.entryIDs;
    if (listType == ListMeldeliste) {
        m_entryListOptions = options;
        m_entryListMade = true;
    }
    if (list.hasSeriesResult) {
        gerg = list.gerg;
        gdata = list.gdata;
    }
    return true;
}

void TZRGView::ShowGeneratedFile()
{
    if (htmlDateiName.isEmpty())
        return;
    // A page shown already takes only what changed: the officer waits for a few rows, not the whole page.
    m_browser->ShowPage(htmlDateiName, pageBytes);
    WaitForBrowser();
}

void TZRGView::WaitForBrowser()
{
    if (!BrowserReady())
        m_racefile.ui().ErrorBox(kMsgBrowserTimeout.arg(htmlDateiName));
}

bool TZRGView::BrowserReady()
{
    // Clicks are still handled while the page loads; the hourglass says the page is on its way.
    QWidget* view = m_browser->widget();
    view->setCursor(Qt::WaitCursor);
    const bool ready = m_browser->WaitReady(BrowserTimeoutMilliseconds);
    view->unsetCursor();
    return ready;
}

void TZRGView::ActionRefreshExecute()
{
    {
        // The settings as shown, each change of them stored when it was made: looking at a list is no
        // change of the regatta.
        const TData_RaceFile::DerivedWrites derived(m_racefile);
        SaveViewSettings(CurrentProfile());
    }
    FillGroupList();
    Kaenguruh = false;
    PressePrint = false;
    bool show = true;
    if (PageControlSelect->currentWidget() == TabSheetSpezial) {
        PageControlView->setCurrentWidget(TabSheetView);
        Kaenguruh = true;
        if (KangarooDataComplete(CurrentOptions(), ComboBoxWfSpezial->currentIndex() >= 0)) {
            try {
                show = GenerateAndShow(ListMeldeliste);
            } catch (const EZrgError& e) {
                m_racefile.ui().ErrorBox(kMsgAnsichtenFehler + u'\n' + e.message());
            }
        } else {
            m_racefile.ui().InfoBox(kMsgKanguru);
        }
    } else {
        PageControlView->setCurrentWidget(TabSheetView);
        if (m_selection.listType < 0) {
            m_selection.listType = ListMeldeliste;
            RunListHandling();
        }
        try {
            show = GenerateAndShow(m_selection.listType);
        } catch (const EZrgError& e) {
            m_racefile.ui().ErrorBox(kMsgAnsichtenFehler + u'\n' + e.message());
        }
    }
    if (show)
        ShowGeneratedFile();
    FillGroupList();
    ComboBoxSortMeldungenEnter();
}

void TZRGView::ActionDruckenExecute()
{
    if (m_selection.listType == ListScratchSheets) {
        PrintScratchSheets();
        return;
    }
    // The browser shows this window's own page, whatever another results window wrote since.
    if (htmlDateiName.isEmpty() || pageBytes.isEmpty())
        return;
    m_browser->PrintPreview(BrowserTimeoutMilliseconds);
    // A print into a file that could not be written is told, as every export's failure is.
    const QString failure = m_browser->TakePrintFailure();
    if (!failure.isEmpty())
        m_racefile.ui().ErrorBox(failure);
}

void TZRGView::PrintScratchSheets()
{
    try {
        if (htmlDateiName.isEmpty() || pageBytes.isEmpty())
            throw EZrgError(QStringLiteral("Es wurde noch keine Liste erzeugt."));
        const QList<QByteArray> pieces = ScratchSheetPieces(pageBytes);
        QStringList names;
        for (int k = 1; k <= pieces.size(); ++k) {
            const QString name = ScratchSheetPieceName(htmlDateiName, k);
            WriteFileSafely(name, pieces[k - 1]);
            names.append(name);
        }
        m_browser->PageSetup();
        for (const QString& name : names) {
            m_browser->Navigate(name);
            if (!BrowserReady())
                throw EZrgError(kMsgBrowserTimeout.arg(name));
            m_browser->Print(BrowserTimeoutMilliseconds);
            const QString failure = m_browser->TakePrintFailure();
            if (!failure.isEmpty())
                throw EZrgError(failure);
        }
    } catch (const EZrgError& e) {
        m_racefile.ui().ErrorBox(kMsgScratchSheets + u'\n' + e.message());
    }
    ActionRefreshExecute();
}

void TZRGView::ActionhtmlExecute()
{
    TFileDialogRequest request;
    request.kind = TFileDialogRequest::Kind::SaveAs;
    request.title = QStringLiteral("Speichern unter");
    request.folder = DialogStartFolder(QString());
    request.filter = QStringLiteral("WEB; html (*.html)");
    request.defaultSuffix = QStringLiteral("html");
    const QString target = FileDialogs().ChooseFile(request);
    if (target.isEmpty())
        return;
    if (htmlDateiName.isEmpty() || pageBytes.isEmpty()) {
        m_racefile.ui().ErrorBox(QStringLiteral("Es wurde noch keine Liste erzeugt."));
        return;
    }
    const ViewOptions options = CurrentOptions();
    LogoChoice logos;
    logos.oben = options.logoOben;
    logos.unten = options.logoUnten;
    logos.links = options.logoLinks;
    logos.rechts = options.logoRechts;
    const SaveAsHtmlResult result = SavePageAs(pageBytes, target, logos, m_racefile.SettingsFileName());
    if (!result.savedPage.isEmpty())
        m_racefile.ui().InfoBox(SaveAsHtmlNote(result, m_racefile.ProgramPath()));
    if (!result.failures.isEmpty())
        m_racefile.ui().ErrorBox(result.failures.join(u'\n'));
}

void TZRGView::ActioncsvExecute()
{
    PageControlView->setCurrentWidget(TabSheetView);
    if (PageControlSelect->currentWidget() == TabSheetSpezial) {
        m_racefile.ui().InfoBox(kMsgCsvSpecial);
        return;
    }
    if (m_selection.listType < 0 || m_selection.listType == ListTeamErgebnis) {
        m_selection.listType = ListMeldeliste;
        RunListHandling();
    }
    try {
        const GeneratedList list = GenerateList(CurrentOptions(), m_racefile, ListOutput::Csv);
        if (!list.available) {
            m_racefile.ui().InfoBox(NoListWriterMessage(m_selection.listType));
            return;
        }
        // A writer that refused has said why; there is nothing to write.
        if (list.csvLines.isEmpty())
            return;
        TFileDialogRequest request;
        request.kind = TFileDialogRequest::Kind::SaveAs;
        request.title = QStringLiteral("CSV-Export");
        // Beside the regatta's own file, where the officer looks for what belongs to it.
        request.folder = QFileInfo(m_racefile.filename()).absolutePath();
        request.filter = QStringLiteral("CSV-Export (*.csv)");
        request.defaultSuffix = QStringLiteral("csv");
        const QString target = FileDialogs().ChooseFile(request);
        if (target.isEmpty())
            return;
        if (QFileInfo::exists(target) &&
            !m_racefile.ui().QuestionYesNo(QStringLiteral("Overwrite existing file:\n") + target))
            return;
        SaveCsvFile(list, target);
        m_racefile.ui().InfoBox(QStringLiteral("Export erfolgreich:") + u'\n' + QDir::toNativeSeparators(target));
    } catch (const EZrgError& e) {
        m_racefile.ui().ErrorBox(kMsgCsvFehler + u'\n' + e.message());
    }
}

void TZRGView::ActionLanExecute()
{
    if (!LanguageDialog)
        return;
    const int chosen = LanguageDialog(m_store.ListLanguageIndex(), FormFontSize(this));
    try {
        m_store.StoreListLanguageIndex(chosen);
    } catch (const EZrgError& e) {
        m_racefile.ui().ErrorBox(e.message());
    }
}

void TZRGView::ActionHilfeExecute()
{
    if (ShowHelpPage)
        ShowHelpPage(QStringLiteral("view.htm"));
}
