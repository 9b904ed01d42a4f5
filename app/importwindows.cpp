/*
 * Connects the entry list and its detail editor to the certificate, yardstick and import windows,
 * and opens the RMS file list. The callbacks look at the entry list through a guarded pointer,
 * because they can outlive it, and take its font size at the moment of opening; 0 is passed when
 * it is gone. Searches hand their choice back as text or a result object, where an empty or
 * unapplied one means that nothing was chosen.
 */
#include "app/importwindows.h"

#include "core/certificates.h"
#include "core/coreui.h"
#include "core/errors.h"
#include "core/racefile.h"
#include "entries/entrycertificates.h"
#include "entries/meldungdetail.h"
#include "entries/zrg_meldeliste.h"
#include "gui/helppages.h"
#include "gui/modaldialogs.h"
#include "gui/windowhelpers.h"
#include "imports/zrg_import.h"
#include "imports/zrg_imsorcedit.h"
#include "imports/zrg_ircsearch.h"
#include "imports/zrg_messbrief07.h"
#include "imports/zrg_rmsfileaddremove.h"
#include "imports/zrg_swisssailing.h"

#include <QLineEdit>

void LinkEntryListCertificates(TZRGMeldeliste& window, TData_RaceFile& rf)
{
    QPointer<TZRGMeldeliste> list(&window);
    window.DetailEditor()->OrcCertificateSearch = [&rf, list](const TOrcSearchRequest& request) {
        const TRmsSearch presets{request.nat,       request.fileID,    request.certno,
                                 request.segelnr,   request.bootsname, request.klasse};
        return OpenOrcCertificateSearch(rf, presets, true, list ? FormFontSize(list) : 0);
    };
    window.DetailEditor()->OrcCertificateEditor = [&rf, list](const QString& ID, const QString& caption, bool view) {
        try {
            OpenOrcCertificateEditor(rf, ID, caption, view, list ? FormFontSize(list) : 0);
        } catch (const EZrgError& e) {
            rf.ui().ErrorBox(QStringLiteral("Create Ergebnisse: ") + e.message());
        }
    };
    window.SearchOrcCertificate = [&rf, list](const QString& ID, bool) {
        const QString line = OpenOrcCertificateSearch(rf, TRmsSearch{}, true, list ? FormFontSize(list) : 0);
        // An empty line means no certificate was chosen; returning here keeps the entry's stored
        // data from being overwritten with a blank record.
        if (line.isEmpty())
            return;
        RMSdatatype rms;
        ParseRMSLine(line, rms);
        rf.SetRMSDataToID(rms, ID);
    };
}

void LinkEntryListImports(TZRGMeldeliste& window, TData_RaceFile& rf, const TYardstickRequest& requestYardstick)
{
    QPointer<TZRGMeldeliste> list(&window);
    window.OpenImport = [&rf, list](TImportPage page) {
        // The help callback is read from the list at each opening, so one set after linking is
        // still used.
        OpenImportWindow(rf, page, list ? FormFontSize(list) : 0, list ? list->ShowHelpPage : nullptr);
    };
    // Not modal, and nothing to do afterwards: the import window writes into the race file itself.
    window.OpenSwissSailingImport = [&rf] { ShowSwissSailingWindow(rf); };
    window.EnableImportCommands();
    window.DetailEditor()->YardstickSearch = [&rf, list, requestYardstick](const QString& klasse) {
        // The table is tied to the list below, so without the list the search ends as if nothing
        // had been chosen.
        if (!list)
            return QString();
        QPointer<TZRGYardstick> table;
        FindOrCreateForm(table, rf);
        // Set before the dialog runs, so the list knows the table while it is open.
        list->YardstickTable = table.data();
        table->RequestYardstick = requestYardstick;
        if (!klasse.isEmpty())
            table->EditSuchen->setText(klasse);
        // A runner set on the list replaces exec() and must give the same kind of result: anything
        // but Accepted counts as cancelled.
        const int result = list->RunYardstickDialog ? list->RunYardstickDialog(*table) : table->exec();
        // Row 0 is the list's heading and never a record.
        if (result != QDialog::Accepted || table->SelectedIndex() <= 0)
            return QString();
        return table->SelectedRecord();
    };
    window.DetailEditor()->IrcCertificateSearch = [&rf](const TIrcSearchRequest& request) {
        TZRGIRCSearch* w = FindOrCreateForm(ZRGIRCSearch, rf);
        w->EditCertno->setText(request.certNo);
        w->EditSailno->setText(request.sailNo);
        w->EditBoatname->setText(request.boatName);
        TIrcSearchResult result;
        result.applied = ExecModal(*w) == QDialog::Accepted;
        // The line must be copied before the window is deleted, and only after Accepted; a
        // cancelled search returns it empty with `applied` false.
        if (result.applied)
            result.line = w->IRCLineOutput;
        delete w;
        return result;
    };
}

void ShowRmsFileList(TData_RaceFile& rf, QWidget* parent)
{
    try {
        RunRmsFileAddRemove(rf.ui(), parent);
        // Flushed once the dialog has closed; a failure here is reported under the same label as
        // one from the dialog.
        rf.flushfile();
    } catch (const EZrgError& e) {
        rf.ui().ErrorBox(QStringLiteral("Create Add/Remove IMS Files: ") + e.message());
    }
}
