/*
 * Shows the entries of a RaceOffice event and writes them into the race file. The entry file comes
 * either from disk or from the service, and both roads parse it into a TRofFile that ShowRof
 * spreads over three grids. ShowRof also keeps the entry rows in m_rows, and the import works from
 * those rows, not from the grid's cells. ClearGrids empties rows and grids together, so with
 * nothing loaded the import button does nothing. The window lives for one modal call of
 * OpenImportWFNETWindow, and its done() flushes the race file on the way out.
 */
#include "imports/zrg_importwfnet.h"

#include "core/coreui.h"
#include "core/errors.h"
#include "core/racefile.h"
#include "core/zrg_tools.h"
#include "gui/activationwatch.h"
#include "gui/filedialogs.h"
#include "gui/modaldialogs.h"
#include "gui/windowhelpers.h"
#include "core/zrgsettings.h"
#include "gui/transferprogress.h"
#include "gui/keyboardcommands.h"
#include "online/httpdownloader.h"

#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

// As a QPointer it turns null by itself when OpenImportWFNETWindow deletes the window, so no
// dangling address stays behind for the next opening.
QPointer<TZRGImportWFNET> ZRGImportWFNET;

namespace {

// Section and key under which the chosen file's path is kept: BitBtnDateiWFNETClick writes it,
// FormActivate reads it back.
const QString kSettingsSection = QStringLiteral("IMPORTPORTAL");
const QString kSettingsKey = QStringLiteral("WFNET (CSV)");
// The service answers a busy moment slowly; the uploader's three seconds would be too short for a
// whole regatta's entries.
constexpr int kFetchTimeoutMs = 15000;

// The table is made without a parent; the layout each caller adds it to takes it over. Editing is
// off because the import reads m_rows: text typed into a cell would be seen but not imported.
QTableWidget* Grid()
{
    auto* grid = new QTableWidget;
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return grid;
}

} // namespace

TZRGImportWFNET::TZRGImportWFNET(TData_RaceFile& raceFile, QWidget* parent) : QDialog(parent), m_rf(raceFile)
{
    setObjectName(QStringLiteral("ZRGImportWFNET"));
    setWindowTitle(QStringLiteral("Ostrel RS Import RaceOffice"));
    m_activation = new TActivationWatch(this);
    // The return from its own message boxes is no new activation: the import button the import hid
    // stays hidden, so the entries just imported are not offered for import again at once.
    m_activation->OnActivation([this] { FormActivate(); }, TActivationWatch::RefreshWhen::OtherWindowActive,
                               TActivationWatch::Keep::Nothing);
    auto* layout = new QVBoxLayout(this);
    PageControl = new QTabWidget;
    SwitchPagesByKeyboard(this);
    TabSheetEvent = new QWidget;
    TabSheetEvent->setObjectName(QStringLiteral("TabSheetEvent"));
    auto* page = new QGridLayout(TabSheetEvent);

    auto* file = new QHBoxLayout;
    file->addWidget(new QLabel(QStringLiteral("Datei wählen")));
    EditDateiWFNET = new QLineEdit;
    EditDateiWFNET->setObjectName(QStringLiteral("EditDateiWFNET"));
    EditDateiWFNET->setReadOnly(true);
    BitBtnDateiWFNET = NewPlainButton(QStringLiteral("..."), QStringLiteral("Datei laden"));
    BitBtnDateiWFNET_aktuell = NewPlainButton(QStringLiteral("Aktualisieren"), QStringLiteral("Datei aktualisieren"));
    BitBtnRaceOfficeLaden =
        NewPlainButton(QStringLiteral("Von RaceOffice laden"), QStringLiteral("Meldungen der Event ID von RaceOffice laden"));
    file->addWidget(EditDateiWFNET, 1);
    file->addWidget(BitBtnDateiWFNET);
    file->addWidget(BitBtnDateiWFNET_aktuell);
    file->addWidget(BitBtnRaceOfficeLaden);
    ProgressBarLaden = new QProgressBar;
    ProgressBarLaden->setMaximumWidth(120);
    ProgressBarLaden->hide();
    file->addWidget(ProgressBarLaden);
    page->addLayout(file, 0, 0, 1, 2);

    LabelAnzahlKlassen = new QLabel(QStringLiteral("Anzahl Klassen:"));
    LabelAnzahlSegler = new QLabel(QStringLiteral("Anzahl Segler:"));
    auto* counts = new QHBoxLayout;
    counts->addWidget(LabelAnzahlKlassen);
    counts->addWidget(LabelAnzahlSegler);
    counts->addStretch();
    page->addLayout(counts, 1, 0, 1, 2);

    GroupBoxEvent = new QGroupBox(QStringLiteral("Event:"));
    StringGridStammdaten = Grid();
    (new QVBoxLayout(GroupBoxEvent))->addWidget(StringGridStammdaten);
    GroupBoxGruppen = new QGroupBox(QStringLiteral("Klassen / Gruppen"));
    StringGridGruppen = Grid();
    (new QVBoxLayout(GroupBoxGruppen))->addWidget(StringGridGruppen);
    page->addWidget(GroupBoxEvent, 2, 0);
    page->addWidget(GroupBoxGruppen, 2, 1);
    GroupBoxMeldungen = new QGroupBox(QStringLiteral("Meldungen"));
    ImportGrid = Grid();
    ImportGrid->setObjectName(QStringLiteral("ImportGrid"));
    (new QVBoxLayout(GroupBoxMeldungen))->addWidget(ImportGrid);
    page->addWidget(GroupBoxMeldungen, 3, 0, 1, 2);
    page->setRowStretch(3, 1);
    PageControl->addTab(TabSheetEvent, QStringLiteral("&Import Meldungen RO"));
    layout->addWidget(PageControl, 1);

    auto* bottom = new QHBoxLayout;
    BitBtnClose = NewPlainButton(QStringLiteral("&Schließen"));
    BitBtnImport = NewPlainButton(QStringLiteral("Import Ostrel Regatta"));
    bottom->addWidget(BitBtnClose);
    bottom->addStretch();
    bottom->addWidget(BitBtnImport);
    layout->addLayout(bottom);

    m_downloader = new CHttpDownloader(this);
    m_downloader->setTimeOut(kFetchTimeoutMs);
    // The bar is the context object, so the connection ends with it. The lambda needs the dialog
    // only to reach the bar.
    connect(m_downloader, &CHttpLoader::progress, ProgressBarLaden,
            [this](qint64 done, qint64 total) { ShowTransferProgress(ProgressBarLaden, done, total); });

    connect(BitBtnDateiWFNET, &QPushButton::clicked, this, [this] { BitBtnDateiWFNETClick(); });
    connect(BitBtnDateiWFNET_aktuell, &QPushButton::clicked, this, [this] { BitBtnDateiWFNET_aktuellClick(); });
    connect(BitBtnRaceOfficeLaden, &QPushButton::clicked, this, [this] { BitBtnRaceOfficeLadenClick(); });
    connect(BitBtnImport, &QPushButton::clicked, this, [this] { BitBtnImportClick(); });
    // QDialog::reject() ends in the virtual done(), so this button, like the Escape key, goes
    // through the flush and the saving of the placement.
    connect(BitBtnClose, &QPushButton::clicked, this, [this] { reject(); });
    RestoreFormPlacement(this);
}

TZRGImportWFNET::~TZRGImportWFNET() = default;

// True from the start of a download until the downloader is idle again; BitBtnRaceOfficeLadenClick
// uses it to refuse a second request.
bool TZRGImportWFNET::FetchRunning() const
{
    return m_downloader->busy();
}

// The login rule is applied once per window, while FormActivate runs at each show. The flag is set
// before the call, so a further show event cannot start the rule a second time.
void TZRGImportWFNET::showEvent(QShowEvent* e)
{
    if (!m_loginChecked) {
        m_loginChecked = true;
        TabSheetEventEnter();
    }
    PageControl->setCurrentWidget(TabSheetEvent);
    FormActivate();
    QDialog::showEvent(e);
}

// A flush that fails is reported but does not hold the window open: the placement is still saved
// and the dialog still closes.
void TZRGImportWFNET::done(int result)
{
    try {
        m_rf.flushfile();
    } catch (const EZrgError& e) {
        m_rf.ui().ErrorBox(e.message());
    }
    SaveFormPlacement(this, m_rf.ui());
    QDialog::done(result);
}

void TZRGImportWFNET::TabSheetEventEnter()
{
    ApplyRaceOfficeLoginRule(m_rf);
}

// Runs at each show and when the user comes back from another window. It offers the import button
// again after an import hid it, and replaces the field's text with the stored path. A path that
// import_textdatei cleared therefore returns here, since only the field was emptied and not the
// setting.
void TZRGImportWFNET::FormActivate()
{
    BitBtnImport->show();
    EditDateiWFNET->setText(ZrgSettings().ReadString(kSettingsSection, kSettingsKey));
}

void TZRGImportWFNET::BitBtnDateiWFNETClick()
{
    TFileDialogRequest request;
    request.kind = TFileDialogRequest::Kind::Open;
    request.filter = RofTexte::DateiFilter;
    request.folder = EditDateiWFNET->text();
    const QString chosen = FileDialogs().ChooseFile(request);
    // An empty answer empties the field and ends the handler, but the stored path and the grids
    // stay as they were.
    EditDateiWFNET->setText(chosen);
    if (chosen.isEmpty())
        return;
    ZrgSettings settings;
    settings.WriteString(kSettingsSection, kSettingsKey, chosen);
    // Failing to save the path costs only the memory of it: the error is shown and the chosen file
    // is read all the same.
    try {
        settings.UpdateFile();
    } catch (const EZrgError& e) {
        m_rf.ui().ErrorBox(e.message());
    }
    import_textdatei();
}

void TZRGImportWFNET::BitBtnDateiWFNET_aktuellClick()
{
    // isFile() is false for an empty path, a missing file and a folder alike. The check stands
    // here to give the user a message, because import_textdatei passes over these cases in
    // silence.
    if (!QFileInfo(EditDateiWFNET->text()).isFile()) {
        m_rf.ui().InfoBox(RofTexte::DateiFehlt);
        return;
    }
    import_textdatei();
}

// Reads the file named in the field. An empty path returns before ClearGrids, so what is shown
// stays; from there on the old entries are gone even if the file is missing or cannot be read, and
// m_rows is then empty, so nothing stale can be imported.
void TZRGImportWFNET::import_textdatei()
{
    const QString fileName = EditDateiWFNET->text();
    if (fileName.isEmpty())
        return;
    ClearGrids();
    if (!QFileInfo(fileName).isFile()) {
        EditDateiWFNET->clear();
        return;
    }
    TRofFile rof;
    QString error;
    if (!ReadRofFile(fileName, rof, error)) {
        m_rf.ui().ErrorBox(error);
        return;
    }
    ShowRof(rof);
}

void TZRGImportWFNET::BitBtnRaceOfficeLadenClick()
{
    if (FetchRunning())
        return;
    const TRaceOfficeLogin login = StoredRaceOfficeLogin(m_rf);
    const QString eventID = RaceOfficeEventID(m_rf);
    const QString url = RaceOfficeEntriesUrl();
    // The conditions are tried in order and only the first that fails is named: without a login
    // and without an event ID, the user hears of the login first. User and password made of blanks
    // count as missing, matching the trimmed values sent below.
    QString refusal;
    if (login.user.trimmed().isEmpty() || login.password.trimmed().isEmpty())
        refusal = RofTexte::LoginFehlt;
    else if (eventID.isEmpty())
        refusal = RofTexte::KeineEventID;
    else if (url.isEmpty())
        refusal = RofTexte::KeinServer;
    if (!refusal.isEmpty()) {
        m_rf.ui().InfoBox(refusal);
        return;
    }
    BitBtnRaceOfficeLaden->setEnabled(false);
    // A range of 0 to 0 makes Qt show a moving busy bar, which fits the time before the size of
    // the answer is known.
    ProgressBarLaden->setRange(0, 0);
    ProgressBarLaden->show();
    m_downloader->download(url, Base64EncodeText(login.user.trimmed()), Base64EncodeText(login.password.trimmed()),
                           eventID, [this](bool ok) { FinishFetch(ok); });
}

// Called by the downloader at the end of a fetch. The button and the bar are put back before
// anything else, so each way out, failed or not, leaves the window ready for another try.
void TZRGImportWFNET::FinishFetch(bool ok)
{
    BitBtnRaceOfficeLaden->setEnabled(true);
    ProgressBarLaden->hide();
    if (!ok) {
        // Builds the detail from what is known. Status 404 without a socket error and with the
        // text "Not Found" gives "HTTP-Status 404 (Not Found)"; status 0 with socket error 5 and
        // no text gives "HTTP-Status 0, Fehler 5".
        QString detail = QStringLiteral("HTTP-Status %1").arg(m_downloader->LastHttpResult());
        if (m_downloader->LastIdSocketErrorCode() != 0)
            detail += QStringLiteral(", Fehler %1").arg(m_downloader->LastIdSocketErrorCode());
        if (!m_downloader->LastErrorText().isEmpty())
            detail += QStringLiteral(" (") + m_downloader->LastErrorText() + u')';
        m_rf.ui().ErrorBox(RofTexte::LadenFehlgeschlagen.arg(detail));
        return;
    }
    TRofFile rof;
    QString error;
    // The answer is parsed before ClearGrids, so an unreadable one leaves the entries shown so far
    // in place, unlike import_textdatei, which clears first. The path field is not touched:
    // "Aktualisieren" afterwards reads the disk file again, not the service.
    if (!ReadRofBytes(m_downloader->LastHttpResponseBytes(), rof, error)) {
        m_rf.ui().ErrorBox(error);
        return;
    }
    ClearGrids();
    ShowRof(rof);
}

// Rows, long-record text, grids and counts are reset together. Clearing only the grids would leave
// m_rows importable although nothing is shown.
void TZRGImportWFNET::ClearGrids()
{
    m_rows = TPreviewCells();
    m_longRecords.clear();
    for (QTableWidget* grid : {StringGridStammdaten, StringGridGruppen, ImportGrid}) {
        grid->clear();
        grid->setRowCount(0);
        grid->setColumnCount(0);
    }
    LabelAnzahlKlassen->setText(QStringLiteral("Anzahl Klassen:"));
    LabelAnzahlSegler->setText(QStringLiteral("Anzahl Segler:"));
}

void TZRGImportWFNET::ShowRof(const TRofFile& rof)
{
    LabelAnzahlKlassen->setText(QStringLiteral("Anzahl Klassen: ") + QString::number(rof.classLines.size()));
    LabelAnzahlSegler->setText(QStringLiteral("Anzahl Segler: ") + QString::number(rof.entryLines.RowCount()));
    ShowRofEvent(rof);
    ShowRofClasses(rof);
    // m_rows must be set before ShowRofEntries, which takes no argument and draws from it. The
    // long-record text is only kept here; BitBtnImportClick shows it with the result.
    m_rows = RofEntryRows(rof);
    m_longRecords = RofLongRecordsText(rof);
    ShowRofEntries();
}

void TZRGImportWFNET::ShowRofEvent(const TRofFile& rof)
{
    QTableWidget* grid = StringGridStammdaten;
    grid->setRowCount(4);
    grid->setColumnCount(2);
    grid->setColumnWidth(0, 120);
    grid->setColumnWidth(1, 400);
    const QString labels[] = {QStringLiteral("eid: "), QStringLiteral("Regatta: "), QStringLiteral("Datum von: "),
                              QStringLiteral("Datum bis: ")};
    const QStringList values = RofEventValues(rof.eventLine);
    for (int r = 0; r < 4; ++r) {
        grid->setItem(r, 0, new QTableWidgetItem(labels[r]));
        // value(r) gives an empty string past the end of the list, so an event line with only two
        // values leaves both date cells blank instead of failing.
        grid->setItem(r, 1, new QTableWidgetItem(values.value(r)));
    }
    // The event ID is for the service, not for the reader.
    grid->setRowHidden(0, true);
}

// Column 0 takes the whole line, column 1 its first field and column 2 its second; only the last
// is visible. A line with fields "7" and "Laser" thus shows as "Laser", and one with a single
// field shows an empty cell.
void TZRGImportWFNET::ShowRofClasses(const TRofFile& rof)
{
    QTableWidget* grid = StringGridGruppen;
    grid->setColumnCount(3);
    grid->setRowCount(int(rof.classLines.size()));
    for (int r = 0; r < rof.classLines.size(); ++r) {
        const QString& line = rof.classLines[r];
        const QStringList fields = SplitRofFields(line);
        grid->setItem(r, 0, new QTableWidgetItem(line));
        grid->setItem(r, 1, new QTableWidgetItem(fields.value(0)));
        grid->setItem(r, 2, new QTableWidgetItem(fields.value(1)));
    }
    grid->setColumnHidden(0, true);
    grid->setColumnHidden(1, true);
    grid->setColumnWidth(2, 100);
}

// Draws m_rows anew, after loading and again after an import. Row 0 holds the column names and
// gets the button colour to stand out as a header.
void TZRGImportWFNET::ShowRofEntries()
{
    QTableWidget* grid = ImportGrid;
    grid->clear();
    grid->setColumnCount(RofEntryColumnCount);
    grid->setRowCount(int(m_rows.RowCount()));
    const QColor headerColour = palette().color(QPalette::Button);
    for (int r = 0; r < m_rows.RowCount(); ++r) {
        for (int c = 0; c < RofEntryColumnCount; ++c) {
            auto* item = new QTableWidgetItem(m_rows.Field(r, c).toString());
            item->setBackground(r == 0 ? headerColour : QColor(Qt::white));
            item->setForeground(Qt::black);
            grid->setItem(r, c, item);
        }
    }
    grid->resizeColumnsToContents();
    // Adds 15 pixels of air to the fitted width, so 60 becomes 75. Column 0 is left at its fitted
    // width.
    for (int c = 1; c < RofEntryColumnCount; ++c)
        grid->setColumnWidth(c, grid->columnWidth(c) + 15);
    grid->setColumnHidden(RofColumnID, true);
}

// The notice comes before anything is written. Afterwards the button is hidden until FormActivate
// shows it again, so the same rows are not imported twice by a second click.
void TZRGImportWFNET::BitBtnImportClick()
{
    if (m_rows.IsEmpty())
        return;
    CoreUi& ui = m_rf.ui();
    ui.InfoBox(RofTexte::Warnung);
    const int made = ImportRofEntries(m_rf, m_rows);
    ShowRofEntries();
    BitBtnImport->hide();
    ui.InfoBox(QString::number(made) + RofTexte::Importiert +
               (m_longRecords.isEmpty() ? QString() : QStringLiteral("\r") + m_longRecords));
    // An import that changed nothing skips the write. If the flush fails, the error is shown and
    // the window stays open; done() tries the flush again on closing.
    if (m_rf.IsChangedSinceLastFlush()) {
        try {
            m_rf.flushfile();
        } catch (const EZrgError& e) {
            ui.ErrorBox(e.message());
        }
    }
}

void OpenImportWFNETWindow(TData_RaceFile& raceFile, int fontSize)
{
    // A font size of 0 or less leaves the window's own font. ExecModal returns when the dialog is
    // closed, and only then is the window deleted.
    TZRGImportWFNET* w = FindOrCreateForm(ZRGImportWFNET, raceFile);
    if (fontSize > 0)
        SetFormFontSize(w, fontSize);
    ExecModal(*w);
    delete w;
}
