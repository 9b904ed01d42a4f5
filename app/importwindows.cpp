#include "app/importwindows.h"

#include "core/certificates.h"
#include "core/coreui.h"
#include "core/errors.h"
#include "core/racefile.h"
#include "entries/entrycertificates.h"
#include "entries/meldungdetail.h"
#include "entries/zrg_meldeliste.h"
#include "gui/modaldialogs.h"
#include "gui/windowhelpers.h"
#include "imports/zrg_imsorcedit.h"
#include "imports/zrg_messbrief07.h"
#include "imports/zrg_rmsfileaddremove.h"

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
        if (line.isEmpty())
            return;
        RMSdatatype rms;
        ParseRMSLine(line, rms);
        rf.SetRMSDataToID(rms, ID);
    };
}

void ShowRmsFileList(TData_RaceFile& rf, QWidget* parent)
{
    try {
        RunRmsFileAddRemove(rf.ui(), parent);
        rf.flushfile();
    } catch (const EZrgError& e) {
        rf.ui().ErrorBox(QStringLiteral("Create Add/Remove IMS Files: ") + e.message());
    }
}
