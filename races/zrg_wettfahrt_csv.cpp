/*
 * Writes the open list or the result list to a CSV file and reads race results back from one. Both
 * exports pass through one routine that settles the race, the file and the messages, and differ
 * only in the function that builds the lines from the rows on screen. The import hands the CSV
 * reader a set of handlers. These choose a boat in the open list and then finish it or set its
 * status, so the selection of that list is the state they share, and a boat must be selected
 * before its result is entered.
 */
#include "races/zrg_wettfahrt.h"
#include "races/zrg_wettfahrt_parts.h"

#include "core/coreui.h"
#include "core/errors.h"
#include "core/racefile.h"
#include "races/correctedclock.h"
#include "gui/filedialogs.h"
#include "gui/supportcontact.h"
#include "races/raceresultcsv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QProgressBar>
#include <QSpinBox>
#include <QTreeWidget>

// ---------------------------------------------------------------------------------------------------------
// Race result CSV

QString TZRGWettfahrt::ChooseCsvFile(bool save)
{
    TFileDialogRequest request;
    request.kind = save ? TFileDialogRequest::Kind::SaveAs : TFileDialogRequest::Kind::Open;
    request.filter = QStringLiteral("Export *.csv (*.csv)");
    request.defaultSuffix = QStringLiteral("csv");
    return FileDialogs().ChooseFile(request);
}

void TZRGWettfahrt::ExportList(const std::function<QStringList(int race, bool placeMode)>& lines)
{
    const int race = Wettfahrt();
    if (race < 1)
        return;
    const QString fileName = ChooseCsvFile(true);
    if (fileName.isEmpty())
        return;
    try {
        // The lines are built only here, once a file is chosen, so a cancelled dialog costs no
        // work. Only a write error is caught, and it skips the success message.
        WriteCsvExport(fileName, lines(race, m_finishing.IsClassOnly() || m_finishing.IsKangarooStart(race)));
    } catch (const EFileWriteError& e) {
        m_rf.ui().ErrorBox(QStringLiteral("Datei kann nicht geschrieben werden: ") + fileName + u'\r' + e.message());
        return;
    }
    m_rf.ui().InfoBox(kCsvExportDone);
}

// Takes the rows as the widget holds them, so the filter and the chosen sort decide what is
// exported and in what order.
void TZRGWettfahrt::ActionExportRaceDataExecute()
{
    ExportList([this](int, bool placeMode) {
        QList<OpenListItem> items;
        for (int i = 0; i < ListBox1->count(); ++i) {
            QString text = ListBox1->item(i)->text();
            // With more than one column the list puts a bar before each text, so "|123" is
            // exported as "123". With one column a leading bar would belong to the entry's own
            // text and stays.
            if (SpinEditSpalten->value() > 1 && text.startsWith(u'|'))
                text.remove(0, 1);
            items.append({ListBox1->item(i)->data(kIdRole).toString(), text});
        }
        return ExportOpenListLines(OpenListSort(std::max(0, ComboBoxSort->currentIndex())), placeMode, items);
    });
}

void TZRGWettfahrt::SpeedButtonExportWfClick()
{
    ExportList([this](int race, bool placeMode) {
        QList<TCsvResultRow> rows;
        for (int i = 0; i < ListBox2->topLevelItemCount(); ++i) {
            const QString id = ListBox2->topLevelItem(i)->data(0, kIdRole).toString();
            // The sail number is read with race index 0, place and time with the index of the
            // chosen race.
            rows.append({id, m_rf.Getkey(id, QStringLiteral("Nat+Segelnr"), 0, 0), m_finishing.StatusText(id, race),
                         m_rf.Getkey(id, QStringLiteral("Zielplatz"), race, 0),
                         m_rf.Getkey(id, QStringLiteral("Zielzeit"), race, 0)});
        }
        return ExportResultListLines(placeMode, rows);
    });
}

void TZRGWettfahrt::ActionImportExecute()
{
    const int race = Wettfahrt();
    if (race < 1)
        return;
    const QString fileName = ChooseCsvFile(false);
    if (fileName.isEmpty())
        return;
    // An entry whose line holds no time of its own gets the one clock time of the import's start.
    const bool pcTime = CheckBoxPCZeit->isChecked();
    CheckBoxPCZeit->setChecked(true);

    TCsvImportHandlers h;
    h.clock = UhrKorrektur().KorrigierteUhrzeit();
    h.severalDays = !m_finishing.IsOneDayRace(race);
    h.IsEntry = [this](const QString& ID) { return ID.startsWith(u'M') && m_rf.MemIniFile.SectionExists(ID); };
    h.SelectOpenEntry = [this](const QString& ID) {
        // A refill selects the last remaining boat by itself. Without this, a line whose ID is not
        // listed would leave that boat selected for the handlers that follow.
        ListBox1->clearSelection();
        for (int i = 0; i < ListBox1->count(); ++i) {
            if (ListBox1->item(i)->data(kIdRole).toString().trimmed() == ID) {
                SelectOpenRow(i);
                return true;
            }
        }
        return false;
    };
    // A line's status goes to the boat its ID chose in the open list, whatever list the officer chose in
    // before the import; the import writes the file once at its end.
    h.SetzeStatus = [this, race](const QString& code) {
        const QString id = SelectedOpenID();
        if (id.isEmpty())
            return;
        m_finishing.SetzeStatus(id, race, code);
        FillMeldungenOhneErgebnis();
        FillPlatzierteMeldungen();
    };
    h.Finish = [this, race](const QDateTime& clock) {
        // Read before the refills below, which drop the selection.
        const QString id = SelectedOpenID();
        if (m_finishing.IsPlaceMode(race))
            m_finishing.FinishByPlace(id, race, SpinEditHighPoint->value());
        else
            m_finishing.FinishByClock(id, race, clock);
        FillMeldungenOhneErgebnis();
        FillPlatzierteMeldungen();
    };
    h.placeMode = m_finishing.IsPlaceMode(race);
    // Asked anew at each call, since places given during the import can raise it, while the mode
    // above is fixed at the start.
    h.HighestPlace = [this, race] { return m_finishing.HoechsterPlatz(race); };
    h.FinishAtPlace = [this, race](int place) {
        m_finishing.FinishAtPlace(SelectedOpenID(), race, place);
        FillMeldungenOhneErgebnis();
        FillPlatzierteMeldungen();
    };
    h.SelectedText = [this] {
        const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
        return selected.isEmpty() ? QString() : selected.first()->text();
    };
    h.StartProgress = [this](int maximum) {
        ProgressBarImport->setRange(0, std::max(0, maximum));
        ProgressBarImport->setValue(0);
        ProgressBarImport->setVisible(true);
    };
    h.Progress = [this](int position) { ProgressBarImport->setValue(position); };
    h.EndProgress = [this] { ProgressBarImport->setVisible(false); };
    try {
        ImportRaceResultCsv(fileName, m_rf.ui(), SupportContact(), h);
        m_rf.flushfile();
    } catch (const EZrgError& e) {
        m_rf.ui().ErrorBox(e.message());
    }
    // Also reached after a caught error, when the reader may not have ended its progress: the bar
    // goes, the officer's clock choice returns and the lists show what was entered.
    ProgressBarImport->setVisible(false);
    CheckBoxPCZeit->setChecked(pcTime);
    FillMeldungenOhneErgebnis();
    FillPlatzierteMeldungen();
}
