/*
 * Keeps the table of race officials: a panel lists them, and a dialog enters or edits one. The
 * panel holds the table in memory, and the grid is only a picture of it. Each change goes first
 * into that table, then into the grid through SetAnzahlRO, and last into the race file through
 * WriteTable, which also emits changed(). The dialog never touches the table; it hands back its
 * values when accepted. Its member search is a callback that the owner must put into the panel,
 * and without one the search button stays disabled.
 */
#include "app/zrg_raceofficials_window.h"

#include "app/stammdaten.h"
#include "core/coreui.h"
#include "core/errors.h"
#include "core/racefile.h"
#include "gui/windowhelpers.h"
#include "online/oesvconnector.h"
#include "online/zrg_oesvsuchemitglied.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Only suggestions: the combo box is editable, so an official may have a task that is not in this
// list.
const QStringList kTasks = {QStringLiteral("Schiedsobmann"), QStringLiteral("Schiedsgericht"),
                            QStringLiteral("Jury"),          QStringLiteral("Wettfahrtleiter"),
                            QStringLiteral("Computerauswertung"), QStringLiteral("Sicherungboot")};
// The column order is shared by this list, kInitialWidths and the cells array in SetAnzahlRO. A
// new column needs an entry in each, and the loop there that runs to 6 must grow too.
const QStringList kHeader = {QStringLiteral("Nr."),  QStringLiteral("Aufgabe"), QStringLiteral("Vorname"),
                             QStringLiteral("Name"), QStringLiteral("Club"),    QStringLiteral("Lizenznr")};
const int kInitialWidths[] = {30, 200, 150, 150, 80, 80};

QToolButton* SmallButton(const QString& text, const QString& hint, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(hint);
    return button;
}

} // namespace

TFormRaceOffice::TFormRaceOffice(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormRaceOffice"));
    setWindowTitle(QStringLiteral("Ostrel RS Race Office"));
    resize(265, 177);

    ComboBoxAufgabe = new QComboBox(this);
    ComboBoxAufgabe->setEditable(true);
    ComboBoxAufgabe->addItems(kTasks);
    // Starts with an empty task; otherwise the first suggestion would be stored for anyone who
    // leaves the field alone.
    ComboBoxAufgabe->setCurrentIndex(-1);
    EditVorname = new QLineEdit(this);
    EditName = new QLineEdit(this);
    EditClub = new QLineEdit(this);
    EditLizenznr = new QLineEdit(this);
    SpeedButtonOeSV = SmallButton(QStringLiteral("..."), QStringLiteral("OeSV Mitgleid suchen"), this);
    // Stays off until SetMemberSearch brings a function to call.
    SpeedButtonOeSV->setEnabled(false);
    ButtonOK = new QPushButton(QStringLiteral("OK"), this);
    ButtonOK->setDefault(true);
    ButtonAbbruch = new QPushButton(QStringLiteral("Abbruch"), this);

    auto* taskRow = new QHBoxLayout;
    taskRow->addWidget(ComboBoxAufgabe, 1);
    taskRow->addWidget(SpeedButtonOeSV);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Aufgabe"), taskRow);
    form->addRow(QStringLiteral("Vorname"), EditVorname);
    form->addRow(QStringLiteral("Name"), EditName);
    form->addRow(QStringLiteral("Club"), EditClub);
    form->addRow(QStringLiteral("Lizenznr."), EditLizenznr);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonOK);
    buttons->addWidget(ButtonAbbruch);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonAbbruch, &QPushButton::clicked, this, &QDialog::reject);
    connect(SpeedButtonOeSV, &QToolButton::clicked, this, &TFormRaceOffice::SpeedButtonOeSVClick);
}

// The braces fill the record by position, so the order here must follow the order of its fields.
// The texts are taken as typed, without trimming or a check for empty ones.
TRaceOfficial TFormRaceOffice::Values() const
{
    return {ComboBoxAufgabe->currentText(), EditVorname->text(), EditName->text(), EditClub->text(),
            EditLizenznr->text()};
}

void TFormRaceOffice::SetValues(const TRaceOfficial& values)
{
    // Sets the text and not a list index, so a task outside the suggestions is shown unchanged.
    ComboBoxAufgabe->setEditText(values.Aufgabe);
    EditVorname->setText(values.Vorname);
    EditName->setText(values.Name);
    EditClub->setText(values.Club);
    EditLizenznr->setText(values.Lizenznr);
}

std::optional<TFederationMember> FederationMemberSearch(CoreUi& ui, const QString& user, const QString& storedPassword)
{
    // The active modal widget becomes the parent, so a search started from the officials dialog
    // opens on top of it.
    const std::optional<TOeSVMember> member =
        RunOeSVMemberSearch(ui, QApplication::activeModalWidget(), user, OeSVStoredPassword(storedPassword));
    if (!member)
        return std::nullopt;
    return TFederationMember{member->Name, member->Vorname, member->Lizenzen};
}

void TFormRaceOffice::SetMemberSearch(TMemberSearch search)
{
    // An empty function is allowed and disables the button again.
    m_memberSearch = std::move(search);
    SpeedButtonOeSV->setEnabled(static_cast<bool>(m_memberSearch));
}

void TFormRaceOffice::SpeedButtonOeSVClick()
{
    if (!m_memberSearch)
        return;
    // A search that was cancelled or found nobody must not wipe what was typed.
    if (const std::optional<TFederationMember> member = m_memberSearch(OeSVUser, OeSVPW)) {
        // Task and club are left as they were; the search fills in only the names and the
        // licences.
        EditName->setText(member->Name);
        EditVorname->setText(member->Vorname);
        EditLizenznr->setText(member->Lizenzen);
    }
    // Runs after a cancelled search too: it depends only on whether the race file has unwritten
    // changes. A failed write is reported, and the dialog stays open with its values.
    if (RaceFile && RaceFile->IsChangedSinceLastFlush()) {
        try {
            RaceFile->flushfile();
        } catch (const EZrgError& e) {
            RaceFile->ui().ErrorBox(e.message());
        }
    }
}

// The panel keeps a reference to the race file, so the file must outlive it.
TRaceOfficialsPanel::TRaceOfficialsPanel(TData_RaceFile& raceFile, QWidget* parent)
    : QGroupBox(QStringLiteral("Race Officals"), parent), m_raceFile(raceFile)
{
    // A replaceable step: whoever sets another function must return true only if the values are to
    // be taken, because the callers treat false as a cancel.
    RunDialog = [](TFormRaceOffice& dialog) { return dialog.exec() == QDialog::Accepted; };

    ButtonDelete = SmallButton(QStringLiteral("-"), QStringLiteral("Race Offical Löschen"), this);
    ButtonAdd = SmallButton(QStringLiteral("+"), QStringLiteral("Race Offical hizufügen"), this);
    ButtonEdit = SmallButton(QStringLiteral("..."), QStringLiteral("Race Offical bearbeiten"), this);
    ButtonDown = SmallButton(QStringLiteral("v"), QStringLiteral("v"), this);
    ButtonUp = SmallButton(QStringLiteral("^"), QStringLiteral("Zeile nach oben schieben"), this);

    Grid = new QTableWidget(0, static_cast<int>(kHeader.size()), this);
    Grid->setHorizontalHeaderLabels(kHeader);
    Grid->verticalHeader()->hide();
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells cannot be edited in place. Text typed into the grid would never reach m_table and
    // would be lost at the next redraw.
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    Grid->setToolTip(QStringLiteral("Race Officals sind Wettfahrtleiter, Jury, Organisation ,...."));
    for (int c = 0; c < Grid->columnCount(); ++c)
        Grid->setColumnWidth(c, kInitialWidths[c]);

    auto* buttons = new QHBoxLayout;
    for (QToolButton* button : {ButtonDelete, ButtonAdd, ButtonEdit, ButtonDown, ButtonUp})
        buttons->addWidget(button);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(Grid);

    connect(ButtonDelete, &QToolButton::clicked, this, &TRaceOfficialsPanel::DeleteClick);
    connect(ButtonAdd, &QToolButton::clicked, this, &TRaceOfficialsPanel::AddClick);
    connect(ButtonEdit, &QToolButton::clicked, this, &TRaceOfficialsPanel::EditClick);
    connect(ButtonDown, &QToolButton::clicked, this, &TRaceOfficialsPanel::DownClick);
    connect(ButtonUp, &QToolButton::clicked, this, &TRaceOfficialsPanel::UpClick);
    // The clicked cell's position is dropped, since EditClick works on the selected row, which the
    // double click has already selected.
    connect(Grid, &QTableWidget::cellDoubleClicked, this, [this] { EditClick(); });
}

// Reads the table again from the race file and drops the one in memory. The widths are reset first
// because SetAnzahlRO fits them only when there are rows; an empty table would otherwise keep
// those of the previous content.
void TRaceOfficialsPanel::Fill()
{
    m_table = TRaceOfficials::Read(m_raceFile);
    for (int c = 0; c < Grid->columnCount(); ++c)
        Grid->setColumnWidth(c, kInitialWidths[c]);
    SetAnzahlRO(-1);
}

// Redraws the grid from m_table and then selects the given row. An index outside the table, such
// as -1, clears the selection.
void TRaceOfficialsPanel::SetAnzahlRO(int selectedRow)
{
    Grid->setRowCount(m_table.count());
    for (int i = 0; i < m_table.count(); ++i) {
        const TRaceOfficial& row = m_table.rows()[i];
        // The number is the row's position plus one and is not stored, so it is right again after
        // each move or deletion.
        const QString cells[] = {QString::number(i + 1), row.Aufgabe, row.Vorname, row.Name, row.Club, row.Lizenznr};
        for (int c = 0; c < 6; ++c) {
            QTableWidgetItem* item = Grid->item(i, c);
            // Rows just added have no items yet. Existing items are reused, and the grid owns the
            // new ones.
            if (!item) {
                item = new QTableWidgetItem;
                Grid->setItem(i, c, item);
            }
            item->setText(cells[c]);
        }
    }
    if (m_table.count() > 0)
        AutoSizeStringGrid(Grid, false);
    // With three officials and row 1 deleted, row 1 is still valid and selects the one that moved
    // up. With row 2 deleted, 2 is no longer below the count of 2, so nothing is selected.
    if (selectedRow >= 0 && selectedRow < m_table.count())
        Grid->selectRow(selectedRow);
    else
        Grid->clearSelection();
}

// Gives -1 without a selection. Single selection by whole rows means that the first range is the
// selected row.
int TRaceOfficialsPanel::SelectedRow() const
{
    const QList<QTableWidgetSelectionRange> ranges = Grid->selectedRanges();
    return ranges.isEmpty() ? -1 : ranges.first().topRow();
}

// Account and password are read anew for each dialog, so a change in the master data counts at
// once. A font size of 0 leaves the dialog's own font.
void TRaceOfficialsPanel::PrepareDialog(TFormRaceOffice& dialog)
{
    const TStammdaten stammdaten(m_raceFile);
    dialog.OeSVUser = stammdaten.Get(StammdatenKeys::OeSVAccount);
    dialog.OeSVPW = stammdaten.Get(StammdatenKeys::OeSVPassword);
    dialog.RaceFile = &m_raceFile;
    dialog.SetMemberSearch(MemberSearch);
    if (DialogFontSize > 0)
        SetFormFontSize(&dialog, DialogFontSize);
}

// Call it after m_table has changed. On an error the message appears, the change stays in memory,
// and changed() is emitted all the same.
void TRaceOfficialsPanel::WriteTable()
{
    try {
        m_table.Write(m_raceFile);
        m_raceFile.flushfile();
    } catch (const EZrgError& e) {
        m_raceFile.ui().ErrorBox(e.message());
    }
    Q_EMIT changed();
}

void TRaceOfficialsPanel::AddClick()
{
    TFormRaceOffice dialog(window());
    const bool clubKnown = TStammdaten(m_raceFile).HasFederationClub();
    // Without a federation club the search button is hidden, not just disabled. The signal passes
    // the same finding on to the panel's owner.
    dialog.SpeedButtonOeSV->setVisible(clubKnown);
    Q_EMIT federationClubKnown(clubKnown);
    PrepareDialog(dialog);
    if (!RunDialog(dialog))
        return;
    m_table.Append(dialog.Values());
    // The new official is at the end, so the last index selects it.
    SetAnzahlRO(m_table.count() - 1);
    WriteTable();
}

void TRaceOfficialsPanel::EditClick()
{
    if (m_table.count() == 0) {
        m_raceFile.ui().InfoBox(QStringLiteral("Keiner Markiert"));
        return;
    }
    const int row = SelectedRow();
    if (row < 0)
        return;
    TFormRaceOffice dialog(window());
    dialog.SetValues(m_table.rows()[row]);
    // Needed for editing as well: without it the dialog would have no search function and no
    // account.
    PrepareDialog(dialog);
    if (!RunDialog(dialog))
        return;
    m_table.Replace(row, dialog.Values());
    SetAnzahlRO(row);
    WriteTable();
}

void TRaceOfficialsPanel::DeleteClick()
{
    // SelectedRow may give -1 here; a false from Remove ends the command with nothing redrawn or
    // written.
    const int row = SelectedRow();
    if (!m_table.Remove(row))
        return;
    SetAnzahlRO(row);
    WriteTable();
}

void TRaceOfficialsPanel::DownClick()
{
    // Without a selection the first click only selects the top row and writes nothing. With A, B,
    // C and row 0 selected, the next gives B, A, C and leaves row 0 selected, which is now B; one
    // more click therefore restores A, B, C.
    const int row = SelectedRow();
    if (row < 0) {
        SetAnzahlRO(0);
        return;
    }
    // The selection keeps its position, as in the table the officials were always edited in.
    if (m_table.MoveDown(row)) {
        SetAnzahlRO(row);
        WriteTable();
    }
}

void TRaceOfficialsPanel::UpClick()
{
    // Unlike Down, this does not select a row when none is selected; MoveUp's answer alone decides
    // whether the grid and the file are updated.
    const int row = SelectedRow();
    if (m_table.MoveUp(row)) {
        SetAnzahlRO(row);
        WriteTable();
    }
}
