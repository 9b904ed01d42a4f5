// The results window's "zum OeSV senden": the federation results XML of the series scored as it is sent,
// written beside the page, and the federation window opened on its send page. The page path stays the
// page's, so printing, saving and the RaceOffice upload keep using the list page.

#include "view/zrg_view.h"

#include "core/coreui.h"
#include "core/programclock.h"
#include "core/racefile.h"
#include "online/oesvresultsxml.h"
#include "view/listgenerator.h"
#include "view/viewoptions.h"

#include <QDateTime>
#include <QListWidget>

void TZRGView::ActionSendtoOeSVExecute()
{
    CoreUi& ui = m_racefile.ui();
    if (gdata.gesamtzahl == 0) {
        ui.InfoBox(QStringLiteral("Bitte zuerste eine Ergebnisliste erzeugen!"));
        return;
    }
    TOeSVResultsSource source;
    if (m_selection.entryMode != ModeAlleMeldungen) {
        QListWidgetItem* ticked = nullptr;
        int count = 0;
        for (int i = 0; i < CheckListBoxgruppen->count(); ++i) {
            if (CheckListBoxgruppen->item(i)->checkState() == Qt::Checked) {
                ticked = CheckListBoxgruppen->item(i);
                ++count;
            }
        }
        if (count != 1) {
            ui.InfoBox(QStringLiteral("Es darf nur einen Gruppe markiert sein!"));
            return;
        }
        // The line carries the group's ID ahead of the text it shows.
        const QString line = ticked->data(Qt::UserRole).toString();
        source.GroupID = LineID(line);
        if (source.GroupID.isEmpty()) {
            ui.InfoBox(QStringLiteral("GruppenID ist leer, Übertragung nicht möglich!"));
            return;
        }
        if (!ui.QuestionYesNo(QStringLiteral("Die Gruppe: ") + line.mid(line.indexOf(u';') + 1) +
                              QStringLiteral(" soll zum OeSV übertragen werden!")))
            return;
    }
    try {
        // The group named is scored now: the window's last list may have been of other groups, or of
        // results edited since.
        const ScoredSeries series = ScoreSeriesNow(CurrentOptions(), m_racefile, source.GroupID);
        if (!series.errText.isEmpty()) {
            ui.ErrorBox(QStringLiteral("Create OeSV Info-View\n") + series.errText);
            return;
        }
        if (series.gdata.gesamtzahl == 0) {
            ui.InfoBox(QStringLiteral("Bitte zuerste eine Ergebnisliste erzeugen!"));
            return;
        }
        const TOeSVResultsXml xml = BuildOeSVResultsXml(m_racefile, source, series.gdata, series.gerg);
        const QString path = WriteOeSVResultsXml(m_racefile.ProgramPath() + QStringLiteral("oesv"),
                                                 m_racefile.WorkFileName().isEmpty() ? m_racefile.filename()
                                                                                     : m_racefile.WorkFileName(),
                                                 ProgramNow(), xml.Lines);
        xmlDateiName = path;
        m_racefile.flushfile();
        if (OpenFederationSend)
            OpenFederationSend(path, xml.RH_NULL);
    } catch (const std::exception& e) {
        ui.ErrorBox(QStringLiteral("Create OeSV Info-View\n") + QString::fromUtf8(e.what()));
    }
}
