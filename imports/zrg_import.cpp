/*
 * Imports entries into the open race file from one of three sources, each on its own tab: a
 * delimited text file, an entry-portal file, or entries searched out of other race files. The text
 * and portal pages parse their file into a preview kept in m_grid or m_portal, show it in a table
 * and import from that preview, not from the table. The race-file page keeps each entry's lines on
 * its list row and copies the selected rows. OpenImportWindow picks the page before showing the
 * window; showEvent then enters that page, and the Import button acts on the current one.
 */
#include "imports/zrg_import.h"

#include "core/coreui.h"
#include "core/errors.h"
#include "core/racefile.h"
#include "gui/filedialogs.h"
#include "gui/helpclosebar.h"
#include "gui/localesortedtreeitem.h"
#include "gui/modaldialogs.h"
#include "gui/windowhelpers.h"
#include "gui/keyboardcommands.h"
#include "core/zrgsettings.h"
#include "imports/racefileimport.h"
#include "imports/zrg_zrgfiles.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

// A QPointer turns null by itself once OpenImportWindow deletes the window, so no dangling pointer
// stays behind.
QPointer<TZRGImport> ZRGImport;

namespace {

const int kColumnWidth = 120;
// The entry's key lines travel with its row of the race-file list.
const int kLinesRole = Qt::UserRole;

// Sources of the race-file list's columns after the file name.
const char16_t* const kListKeys[] = {u"Nation", u"Segelnr", u"Steuermann", u"Bootsname", u"Bootsklasse"};

// %1 takes the file name and %2 the reason. Both are filled by one arg(fileName, error) call,
// which replaces in a single pass; with two chained calls a file name that contains "%2" would
// swallow the reason.
const QString kMsgUnreadable = QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2");

// A CSV or text file to import, as the user chooses it; empty when the choice is cancelled.
QString ChooseImportTextFile()
{
    TFileDialogRequest request;
    request.kind = TFileDialogRequest::Kind::Open;
    request.filter = QStringLiteral("CSV Import (*.csv);;TXT Import (*.txt);;All files (*)");
    return FileDialogs().ChooseFile(request);
}

// The file the edit names; a name that is no file is cleared from the edit, and the result is empty.
QString ExistingFileIn(QLineEdit* edit)
{
    // An empty edit is passed through untouched. The check runs at each read, so a path from the
    // settings whose file has since been moved or deleted disappears from the edit instead of
    // leading to a read error.
    if (!edit->text().isEmpty() && !QFileInfo(edit->text()).isFile())
        edit->clear();
    return edit->text();
}

} // namespace

// CreateControls has to come first, as the lines after it use the widgets it creates. No import
// file is read here: that waits for showEvent, when the opener has chosen the page.
TZRGImport::TZRGImport(TData_RaceFile& raceFile, QWidget* parent) : QDialog(parent), m_rf(raceFile)
{
    setObjectName(QStringLiteral("ZRGImport"));
    setWindowTitle(QStringLiteral("Ostrel NG Import"));
    CreateControls();
    PageControl->setCurrentWidget(TabSheetText);
    PanelSuche->hide();
    RestoreFormPlacement(this);
}

void TZRGImport::CreateControls()
{
    auto* layout = new QVBoxLayout(this);
    // The search panel sits above the tabs and not inside the race-file page, so its visibility
    // does not follow the tabs by itself; PageControlEnter and PageControlChange switch it.
    PanelSuche = CreateSearchPanel();
    layout->addWidget(PanelSuche);
    PageControl = new QTabWidget;
    SwitchPagesByKeyboard(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    TabSheetText = CreateTextPage();
    PageControl->addTab(TabSheetText, QStringLiteral("&Text/CSV"));
    TabSheetPortal = CreatePortalPage();
    PageControl->addTab(TabSheetPortal, QStringLiteral("&AT-Portal"));
    TabSheetZRG = CreateRaceFilePage();
    PageControl->addTab(TabSheetZRG, QStringLiteral("&OstrelNG (*.ZRG)"));
    layout->addWidget(PageControl, 1);

    BitBtnImport = NewPlainButton(QStringLiteral("Import"));
    const HelpCloseBar bottom =
        AddHelpCloseBar(layout, this, {.close = QStringLiteral("&Schließen")}, {BitBtnImport});
    BitBtnHelp = bottom.help;
    BitBtnClose = bottom.close;
    // In a QDialog, Return can press an auto-default button. Return in the search fields starts
    // the search, so it must not press Help or Close as well.
    for (QPushButton* button : {BitBtnHelp, BitBtnClose})
        button->setAutoDefault(false);
    // Help stays disabled until showEvent, because the opener sets ShowHelpPage only after
    // construction.
    BitBtnHelp->setEnabled(false);

    // Connected after the tabs are added: adding the first tab to an empty QTabWidget already
    // emits currentChanged.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageControlChange(); });
    connect(BitBtnImport, &QPushButton::clicked, this, [this] { BitBtnImportClick(); });
    connect(BitBtnClose, &QPushButton::clicked, this, [this] { reject(); });
    ConnectHelpPage(BitBtnHelp, ShowHelpPage, QStringLiteral("yachts.htm#import"));
}

QWidget* TZRGImport::CreateTextPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheetText"));
    auto* layout = new QGridLayout(page);

    auto* file = new QHBoxLayout;
    EditTextDatei = new QLineEdit;
    EditTextDatei->setObjectName(QStringLiteral("EditTextDatei"));
    EditTextDatei->setReadOnly(true);
    BitBtnPfadText = NewPlainButton(QStringLiteral("..."));
    BitBtnPfadText->setObjectName(QStringLiteral("BitBtnPfadText"));
    file->addWidget(EditTextDatei, 1);
    file->addWidget(BitBtnPfadText);
    layout->addLayout(file, 0, 0, 1, 2);

    auto* options = new QHBoxLayout;
    RadioGroupTrennzeichen = new QGroupBox(QStringLiteral("Texttrennzeichen"));
    auto* radios = new QHBoxLayout(RadioGroupTrennzeichen);
    // The button group gives the radio buttons their ids and has the window as its parent, since
    // it is no widget and no layout would own it.
    Trennzeichen = new QButtonGroup(this);
    const QString captions[] = {QStringLiteral("Tab"), QStringLiteral("Komma"), QStringLiteral("Semikolon"),
                                QStringLiteral("Leer")};
    // The id is the position in captions: 0 Tab, 1 Komma, 2 Semikolon, 3 Leer. It is stored in the
    // settings as separatorIndex and handed to TextImportSeparator, so a new order here would
    // change what stored settings mean.
    for (int i = 0; i < 4; ++i) {
        auto* radio = new QRadioButton(captions[i]);
        Trennzeichen->addButton(radio, i);
        radios->addWidget(radio);
    }
    Trennzeichen->button(2)->setChecked(true);
    options->addWidget(RadioGroupTrennzeichen);
    auto* form = new QFormLayout;
    EditTexterkennung = new QLineEdit;
    EditTexterkennung->setObjectName(QStringLiteral("EditTexterkennung"));
    EditTexterkennung->setMaxLength(1);
    EditTexterkennung->setMaximumWidth(40);
    // The filter lets a mouse press in this edit read the file again; see eventFilter.
    EditTexterkennung->installEventFilter(this);
    form->addRow(QStringLiteral("Texterkennungszeichen: "), EditTexterkennung);
    SpinEditabZeile = new QSpinBox;
    SpinEditabZeile->setObjectName(QStringLiteral("SpinEditabZeile"));
    SpinEditabZeile->setRange(1, 999);
    form->addRow(QStringLiteral("Datenimport ab Zeile:"), SpinEditabZeile);
    options->addLayout(form);
    CheckBoxSpaletenueberschrift = new QCheckBox(QStringLiteral("Spaltenüberschrift"));
    CheckBoxSpaletenueberschrift->setChecked(true);
    options->addWidget(CheckBoxSpaletenueberschrift);
    options->addStretch();
    layout->addLayout(options, 1, 0, 1, 2);

    ImportGrid = new QTableWidget;
    ImportGrid->setObjectName(QStringLiteral("ImportGrid"));
    ImportGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ImportGrid->verticalHeader()->hide();
    layout->addWidget(ImportGrid, 2, 0);

    auto* names = new QVBoxLayout;
    Spaltenauswahl = new QListWidget;
    Spaltenauswahl->setObjectName(QStringLiteral("Spaltenauswahl"));
    names->addWidget(Spaltenauswahl, 1);
    auto* moves = new QHBoxLayout;
    hoch = NewPlainButton(QStringLiteral("hoch"));
    runter = NewPlainButton(QStringLiteral("runter"));
    moves->addWidget(hoch);
    moves->addWidget(runter);
    names->addLayout(moves);
    ButtonSpaltenzuweisen = NewPlainButton(QStringLiteral("Spaltenüberschrift den Spalten zuweisen"));
    names->addWidget(ButtonSpaltenzuweisen);
    layout->addLayout(names, 2, 1);
    layout->setColumnStretch(0, 1);
    layout->setRowStretch(2, 1);

    connect(BitBtnPfadText, &QPushButton::clicked, this, [this] { BitBtnPfadTextClick(); });
    // idClicked, clicked and textEdited report what the user does and stay silent on setChecked
    // and setText. LoadTextSettings can therefore fill the controls without starting a read for
    // each of them, and code that sets the box itself has to call the handler as well.
    connect(Trennzeichen, &QButtonGroup::idClicked, this, [this] { CheckBoxSpaletenueberschriftClick(); });
    connect(CheckBoxSpaletenueberschrift, &QCheckBox::clicked, this, [this] { CheckBoxSpaletenueberschriftClick(); });
    connect(EditTexterkennung, &QLineEdit::textEdited, this, [this] { EditTexterkennungClick(); });
    connect(ButtonSpaltenzuweisen, &QPushButton::clicked, this, [this] { SpaltenzuweisenClick(); });
    connect(hoch, &QPushButton::clicked, this, [this] { MoveColumnName(-1); });
    connect(runter, &QPushButton::clicked, this, [this] { MoveColumnName(1); });
    return page;
}

QWidget* TZRGImport::CreatePortalPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheetPortal"));
    auto* layout = new QVBoxLayout(page);
    auto* file = new QHBoxLayout;
    EditPortalDatei = new QLineEdit;
    EditPortalDatei->setReadOnly(true);
    BitBtnOpenPortalDatei = NewPlainButton(QStringLiteral("..."));
    file->addWidget(EditPortalDatei, 1);
    file->addWidget(BitBtnOpenPortalDatei);
    layout->addLayout(file);
    auto* group = new QGroupBox(QStringLiteral("Import"));
    auto* radios = new QHBoxLayout(group);
    RadioAlle = new QRadioButton(QStringLiteral("alle"));
    RadioNurNeu = new QRadioButton(QStringLiteral("nur Neu"));
    RadioAlle->setChecked(true);
    radios->addWidget(RadioAlle);
    radios->addWidget(RadioNurNeu);
    radios->addStretch();
    layout->addWidget(group);
    StringGridImportPortal = new QTableWidget;
    StringGridImportPortal->setObjectName(QStringLiteral("StringGridImportPortal"));
    StringGridImportPortal->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGridImportPortal->verticalHeader()->hide();
    StringGridImportPortal->horizontalHeader()->hide();
    layout->addWidget(StringGridImportPortal, 1);
    connect(BitBtnOpenPortalDatei, &QPushButton::clicked, this, [this] { BitBtnOpenPortalDateiClick(); });
    return page;
}

QFrame* TZRGImport::CreateSearchPanel()
{
    auto* panel = new QFrame;
    panel->setObjectName(QStringLiteral("PanelSuche"));
    auto* layout = new QHBoxLayout(panel);
    layout->addWidget(new QLabel(QStringLiteral("Suchen von (und):")));
    // Adds one captioned search field. The edit is taken as a reference to the member pointer, so
    // the call itself sets that member; a maxLength of 0 leaves Qt's default limit in place.
    const auto field = [&](const QString& caption, QLineEdit*& edit, int maxLength) {
        auto* column = new QVBoxLayout;
        column->addWidget(new QLabel(caption));
        edit = new QLineEdit;
        if (maxLength > 0)
            edit->setMaxLength(maxLength);
        column->addWidget(edit);
        layout->addLayout(column);
    };
    field(QStringLiteral("Nat"), EditNat, 3);
    field(QStringLiteral("Segelnr"), EditSegelnr, 0);
    field(QStringLiteral("Steuermann"), EditSteuermann, 0);
    field(QStringLiteral("Bootstyp"), EditBootstyp, 0);
    field(QStringLiteral("Bootsname"), EditBootsname, 20);
    SpeedButtonOSTRELng = NewPlainButton(QStringLiteral("Import Dateien"));
    SpeedButtonOSTRELng->setToolTip(QStringLiteral("OSTREL ng Files"));
    layout->addWidget(SpeedButtonOSTRELng);
    // The nation field turns what is typed into capitals itself.
    connect(EditNat, &QLineEdit::textEdited, this, [this](const QString& text) {
        // setText does not emit textEdited, so this does not call itself again. It does move the
        // cursor to the end, hence the restore: "g" typed in front of "ER" gives "gER", which
        // becomes "GER" with the cursor still at position 1.
        if (text != text.toUpper()) {
            const int cursor = EditNat->cursorPosition();
            EditNat->setText(text.toUpper());
            EditNat->setCursorPosition(cursor);
        }
    });
    for (QLineEdit* edit : {EditNat, EditSegelnr, EditSteuermann, EditBootstyp, EditBootsname})
        connect(edit, &QLineEdit::returnPressed, this, [this] { BitBtnAktualisierenClick(); });
    connect(SpeedButtonOSTRELng, &QPushButton::clicked, this, [this] { SpeedButtonOSTRELngClick(); });
    return panel;
}

QWidget* TZRGImport::CreateRaceFilePage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheetZRG"));
    auto* layout = new QVBoxLayout(page);
    auto* buttons = new QHBoxLayout;
    BitBtnAktualisieren = NewPlainButton(QStringLiteral("Aktualisieren"));
    BitBtnMarkAll = NewPlainButton(QStringLiteral("Alle markieren"));
    BitBtnMarkNone = NewPlainButton(QStringLiteral("keine markieren"));
    buttons->addWidget(BitBtnAktualisieren);
    buttons->addWidget(BitBtnMarkAll);
    buttons->addWidget(BitBtnMarkNone);
    buttons->addStretch();
    layout->addLayout(buttons);
    ListViewZRG = new QTreeWidget;
    ListViewZRG->setObjectName(QStringLiteral("ListViewZRG"));
    ListViewZRG->setRootIsDecorated(false);
    // Several rows can be selected at once; the selection is what ImportRaceFiles copies.
    ListViewZRG->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListViewZRG->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListViewZRG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // sectionClicked, connected below, is emitted only for clickable header sections.
    ListViewZRG->header()->setSectionsClickable(true);
    layout->addWidget(ListViewZRG, 1);

    connect(BitBtnAktualisieren, &QPushButton::clicked, this, [this] { BitBtnAktualisierenClick(); });
    connect(BitBtnMarkAll, &QPushButton::clicked, this, [this] {
        if (PageControl->currentWidget() == TabSheetZRG)
            ListViewZRG->selectAll();
    });
    connect(BitBtnMarkNone, &QPushButton::clicked, this, [this] {
        if (PageControl->currentWidget() == TabSheetZRG)
            ListViewZRG->clearSelection();
    });
    connect(ListViewZRG->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        // The column is remembered so that the next search sorts its new rows the same way. A
        // second click on the same header sorts ascending again; the direction does not toggle.
        ColumnToSort = column;
        ListViewZRG->sortItems(column, Qt::AscendingOrder);
    });
    return page;
}

// ---------------------------------------------------------------------------------------------------------
// Pages

void TZRGImport::showEvent(QShowEvent* e)
{
    // ShowHelpPage is known by now, since the opener sets it before showing the window. The list
    // columns are set up before PageControlEnter, and the text file name is cleared because
    // LoadTextSettings fills it from the settings if the text page is the current one.
    BitBtnHelp->setEnabled(bool(ShowHelpPage));
    SetUpRaceFileList();
    EditTextDatei->clear();
    PageControlEnter();
    QDialog::showEvent(e);
}

// Enters the current page when the window shows. The race-file page needs only its search panel,
// as its list stays empty until a search. On the text page the settings come first, because they
// supply the file name that the checks below test; the empty grid is shown at once so that no
// earlier rows remain if there is no file to read.
void TZRGImport::PageControlEnter()
{
    QWidget* page = PageControl->currentWidget();
    PanelSuche->setVisible(page == TabSheetZRG);
    if (page == TabSheetPortal)
        TabSheetPortalEnter();
    if (page == TabSheetText) {
        LoadTextSettings();
        m_grid = TTextImportGrid{};
        ShowGrid();
        if (!EditTextDatei->text().isEmpty() && !QFileInfo(EditTextDatei->text()).isFile())
            EditTextDatei->clear();
        if (!EditTextDatei->text().isEmpty()) {
            EditTexterkennungClick();
            CheckBoxSpaletenueberschriftClick();
        }
    }
}

void TZRGImport::PageControlChange()
{
    // A page chosen before the window shows is entered when it shows: read twice, a file would tell its
    // faults twice.
    if (!isVisible())
        return;
    QWidget* page = PageControl->currentWidget();
    PanelSuche->setVisible(page == TabSheetZRG);
    if (page == TabSheetPortal)
        TabSheetPortalEnter();
    if (page == TabSheetText) {
        LoadTextSettings();
        // Switching to the text page turns the header row on, whatever the box said before.
        // setChecked emits no clicked signal, so the list, the buttons and the start row follow
        // through the handler called below.
        CheckBoxSpaletenueberschrift->setChecked(true);
        EditTexterkennungClick();
        CheckBoxSpaletenueberschriftClick();
    }
}

// Runs the import of the current page and closes the window. Only the text page can keep it open,
// by returning false when no column name is ticked; the other two close it even if nothing was
// imported.
void TZRGImport::BitBtnImportClick()
{
    SaveFormPlacement(this, m_rf.ui());
    QWidget* page = PageControl->currentWidget();
    bool close = true;
    if (page == TabSheetText)
        close = BitBtnImportTextClick();
    else if (page == TabSheetZRG)
        ImportRaceFiles();
    else if (page == TabSheetPortal)
        BitBtnImportPortalClick();
    if (close)
        accept();
}

// Only watches: the event goes on to the base class, so the click still places the cursor in the
// edit.
bool TZRGImport::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == EditTexterkennung && e->type() == QEvent::MouseButtonPress)
        EditTexterkennungClick();
    return QDialog::eventFilter(watched, e);
}

// ---------------------------------------------------------------------------------------------------------
// Text page

void TZRGImport::LoadTextSettings()
{
    ZrgSettings settings;
    const TTextImportSettings stored = ReadTextImportSettings(settings.document());
    // button() returns null for an id the group does not have. A stored index of 7, for example,
    // falls back to id 0, Tab, so one separator is always checked.
    if (QAbstractButton* radio = Trennzeichen->button(stored.separatorIndex))
        radio->setChecked(true);
    else
        Trennzeichen->button(0)->setChecked(true);
    EditTexterkennung->setText(stored.quote);
    EditTextDatei->setText(stored.fileName);
    SpinEditabZeile->setValue(std::max(stored.startRow, SpinEditabZeile->minimum()));
}

TTextImportSettings TZRGImport::TextSettingsFromControls() const
{
    TTextImportSettings settings;
    // checkedId() is -1 when no button is checked; the maximum turns that into 0, Tab, so a
    // negative index never reaches the settings.
    settings.separatorIndex = std::max(Trennzeichen->checkedId(), 0);
    settings.quote = EditTexterkennung->text();
    settings.fileName = EditTextDatei->text();
    settings.startRow = SpinEditabZeile->value();
    return settings;
}

// Reads the names from top to bottom with their ticks. The list widget itself holds the current
// order and ticks, so moves and ticks not yet stored are included.
QList<TColumnChoice> TZRGImport::ColumnChoices() const
{
    QList<TColumnChoice> choices;
    for (int i = 0; i < Spaltenauswahl->count(); ++i) {
        const QListWidgetItem* item = Spaltenauswahl->item(i);
        choices.append({item->text(), item->checkState() == Qt::Checked});
    }
    return choices;
}

// Replaces the whole list; clear() deletes the old items, and an item built with the list as its
// parent is appended to it.
void TZRGImport::ShowColumnChoices(const QList<TColumnChoice>& choices)
{
    Spaltenauswahl->clear();
    for (const TColumnChoice& choice : choices) {
        auto* item = new QListWidgetItem(choice.name, Spaltenauswahl);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // Needed for unticked names too: an item shows a check box only once it has a check state.
        item->setCheckState(choice.ticked ? Qt::Checked : Qt::Unchecked);
    }
}

// A cancelled choice returns an empty name, which empties the edit and leaves the grid empty as
// well. The old rows are removed before the file dialog opens.
void TZRGImport::BitBtnPfadTextClick()
{
    m_grid = TTextImportGrid{};
    ShowGrid();
    EditTextDatei->setText(ChooseImportTextFile());
    // Reads the file once, with the header row as the box says (a read before it showed every message twice).
    CheckBoxSpaletenueberschriftClick();
}

// The one place where the text file is read into m_grid; the other handlers of this page end up
// here. The grid is emptied first, so a missing or unreadable file leaves an empty table and
// nothing to import instead of the rows of the file before.
void TZRGImport::EditTexterkennungClick()
{
    m_grid = TTextImportGrid{};
    const QString fileName = ExistingFileIn(EditTextDatei);
    if (!fileName.isEmpty()) {
        QString text, error;
        if (!ReadImportText(fileName, text, error)) {
            m_rf.ui().ErrorBox(kMsgUnreadable.arg(fileName, error));
        } else {
            const QString quote = EditTexterkennung->text();
            // An empty quote field is passed on as a null QChar; otherwise its single character
            // counts. The box decides whether the grid is built with a header row.
            m_grid = BuildTextImportGrid(text, TextImportSeparator(Trennzeichen->checkedId()),
                                         quote.isEmpty() ? QChar() : quote[0], CheckBoxSpaletenueberschrift->isChecked());
            // Both limits are only reported; the grid as built is still shown and can be imported.
            if (m_grid.tooManyRows)
                m_rf.ui().ErrorBox(TextImportTexte::ZuVieleZeilen);
            if (m_grid.truncated)
                m_rf.ui().ErrorBox(TextImportTexte::ZuVieleSpalten);
            // The names stay on their columns when the file is read again.
            if (CheckBoxSpaletenueberschrift->isChecked())
                AssignHeaderNames(m_grid, TickedColumnNames(ColumnChoices()));
        }
    }
    ShowGrid();
}

// Brings the page in line with the header box and reads the file again. The name list is rebuilt
// from the settings, so an order or tick that SpaltenzuweisenClick has not stored is lost here.
// Both branches end in a single read: with a header by way of SpaltenzuweisenClick, which also
// stores the settings, and without one directly.
void TZRGImport::CheckBoxSpaletenueberschriftClick()
{
    ZrgSettings settings;
    ShowColumnChoices(BuildColumnChoices(settings.document()));
    const bool header = CheckBoxSpaletenueberschrift->isChecked();
    for (QWidget* control : std::initializer_list<QWidget*>{hoch, runter, ButtonSpaltenzuweisen, Spaltenauswahl})
        control->setEnabled(header);
    // Rows count from 1. With the header in row 1 the data start at row 2, without it at row 1.
    // This has to be set before SpaltenzuweisenClick, which stores the start row along with the
    // other settings.
    SpinEditabZeile->setValue(header ? 2 : 1);
    if (header)
        SpaltenzuweisenClick();
    else
        EditTexterkennungClick();
}

void TZRGImport::SpaltenzuweisenClick()
{
    ZrgSettings settings;
    StoreColumnChoices(settings.document(), TextSettingsFromControls(), ColumnChoices());
    // If saving fails, the message is shown and the read below still uses the chosen names, since
    // it takes them from the list widget and not from the settings.
    try {
        settings.UpdateFile();
    } catch (const EZrgError& e) {
        m_rf.ui().ErrorBox(e.message());
    }
    EditTexterkennungClick();
    BitBtnImport->setEnabled(true);
}

// Moves the selected name by one place and does nothing at either end or without a selection,
// where currentRow is -1. The new order reaches the settings and the grid only through
// SpaltenzuweisenClick.
void TZRGImport::MoveColumnName(int step)
{
    const int row = Spaltenauswahl->currentRow();
    const int other = row + step;
    if (row < 0 || other < 0 || other >= Spaltenauswahl->count())
        return;
    // takeItem hands the item over with its tick, and insertItem gives it back to the list. The
    // target index holds after the removal: of four names, row 2 moved down goes to 3; three
    // remain once it is taken out, and inserting at 3 appends it.
    QListWidgetItem* item = Spaltenauswahl->takeItem(row);
    Spaltenauswahl->insertItem(other, item);
    Spaltenauswahl->setCurrentRow(other);
}

void TZRGImport::ShowGrid()
{
    ImportGrid->clear();
    ImportGrid->setRowCount(int(m_grid.RowCount()));
    // A grid that has rows gets at least one column even if columnCount is 0; an empty grid gets
    // none.
    ImportGrid->setColumnCount(std::max(m_grid.columnCount, m_grid.IsEmpty() ? 0 : 1));
    const bool header = CheckBoxSpaletenueberschrift->isChecked() && !m_grid.IsEmpty();
    for (int r = 0; r < m_grid.RowCount(); ++r) {
        // Rows may differ in length, so each is filled only up to its own field count; the cells
        // after that stay without an item.
        for (int c = 0; c < m_grid.FieldCount(r); ++c) {
            auto* item = new QTableWidgetItem(m_grid.Field(r, c).toString());
            if (r == 0 && header) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
                item->setBackground(palette().button());
            }
            ImportGrid->setItem(r, c, item);
        }
    }
    for (int c = 0; c < ImportGrid->columnCount(); ++c)
        ImportGrid->setColumnWidth(c, kColumnWidth);
}

// Returns whether the window may close. An empty grid counts as done, without a message. If no
// name is ticked, the header box is switched on where needed, which enables the name list again,
// and the list gets the focus so that the user can tick names and retry.
bool TZRGImport::BitBtnImportTextClick()
{
    if (m_grid.IsEmpty())
        return true;
    if (TickedColumnNames(ColumnChoices()).isEmpty()) {
        m_rf.ui().InfoBox(TextImportTexte::KeineSpalten);
        if (!CheckBoxSpaletenueberschrift->isChecked()) {
            CheckBoxSpaletenueberschrift->setChecked(true);
            CheckBoxSpaletenueberschriftClick();
        }
        Spaltenauswahl->setFocus();
        return false;
    }
    const TTextImportResult result = ImportTextGrid(m_rf, m_grid, SpinEditabZeile->value());
    m_rf.ui().InfoBox(TextImportResultMessage(result));
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Entry-portal page

void TZRGImport::TabSheetPortalEnter()
{
    ZrgSettings settings;
    // The path last chosen on this page is kept in the settings, apart from the file name of the
    // text page.
    EditPortalDatei->setText(settings.ReadString(QStringLiteral("IMPORTPORTAL"), QStringLiteral("TEXTDATEI")));
    BitBtnPortalAktualisierenClick();
}

void TZRGImport::BitBtnOpenPortalDateiClick()
{
    const QString file = ChooseImportTextFile();
    EditPortalDatei->setText(file);
    // Only a real choice is stored. A cancelled one empties the edit and, through the refresh
    // below, the preview, but the stored path remains and returns when the page is next entered.
    if (!file.isEmpty()) {
        ZrgSettings settings;
        settings.WriteString(QStringLiteral("IMPORTPORTAL"), QStringLiteral("TEXTDATEI"), file);
        try {
            settings.UpdateFile();
        } catch (const EZrgError& e) {
            m_rf.ui().ErrorBox(e.message());
        }
    }
    BitBtnPortalAktualisierenClick();
}

// Builds the preview anew and draws it. m_portal is reset first, so after a failed read the table
// is empty and BitBtnImportPortalClick finds nothing to import.
void TZRGImport::BitBtnPortalAktualisierenClick()
{
    m_portal = TPortalPreview{};
    const QString fileName = ExistingFileIn(EditPortalDatei);
    if (!fileName.isEmpty()) {
        QString text, error;
        if (ReadPortalFileText(fileName, text, error))
            m_portal = BuildPortalPreviewOfText(m_rf, text);
        else
            m_rf.ui().ErrorBox(kMsgUnreadable.arg(fileName, error));
        // A file cut off inside a registration offers nothing to import.
        if (const QString cut = PortalCutLineText(m_portal); !cut.isEmpty()) {
            m_rf.ui().ErrorBox(kMsgUnreadable.arg(fileName, cut));
            m_portal = TPortalPreview{};
        }
    }
    StringGridImportPortal->clear();
    const TPreviewCells& cells = m_portal.cells;
    const int columns = int(cells.ColumnCount());
    StringGridImportPortal->setRowCount(int(cells.RowCount()));
    StringGridImportPortal->setColumnCount(columns);
    const QColor moneyGreen(0xC0, 0xDC, 0xC0);
    for (int r = 0; r < cells.RowCount(); ++r) {
        // Row 0 holds the column titles and is left out. The state is read from column 0, which is
        // hidden below, so the colours are what shows it to the user.
        const bool isNew = r > 0 && cells.Field(r, 0) == u"Neu";
        for (int c = 0; c < cells.FieldCount(r); ++c) {
            auto* item = new QTableWidgetItem(cells.Field(r, c).toString());
            if (r > 0) {
                // New registrations stand out; those already in the race file are greyed.
                if (isNew) {
                    item->setBackground(moneyGreen);
                    // The green background is fixed, so the text colour is fixed too; a palette
                    // with light text would be hard to read on it.
                    item->setForeground(Qt::black);
                } else {
                    item->setForeground(Qt::gray);
                }
            }
            StringGridImportPortal->setItem(r, c, item);
        }
    }
    StringGridImportPortal->resizeColumnsToContents();
    // The registration ID and the Info column are not shown.
    if (columns > 1) {
        StringGridImportPortal->setColumnHidden(0, true);
        StringGridImportPortal->setColumnHidden(1, true);
    }
}

// Imports the preview built at the last read, not the file again. With "nur Neu" chosen, that wish
// is passed on to ImportPortalPreview.
void TZRGImport::BitBtnImportPortalClick()
{
    if (m_portal.cells.IsEmpty())
        return;
    const TPortalImportResult result = ImportPortalPreview(m_rf, m_portal, RadioNurNeu->isChecked());
    m_rf.ui().InfoBox(PortalImportResultMessage(result));
}

// ---------------------------------------------------------------------------------------------------------
// Race-file page

void TZRGImport::SetUpRaceFileList()
{
    // Runs each time the window shows, so results of an earlier search are gone. Column 0 holds
    // the file path, columns 1 to 5 the values named in kListKeys, in that order.
    ListViewZRG->clear();
    ListViewZRG->setColumnCount(7);
    ListViewZRG->setHeaderLabels({QStringLiteral("Filename"), QStringLiteral("Nat"), QStringLiteral("Sailno"),
                                  QStringLiteral("Steuermann"), QStringLiteral("Yachtname"), QStringLiteral("Class"),
                                  QStringLiteral("DATA")});
    // The entry's data ride along with the row, never shown.
    ListViewZRG->setColumnHidden(6, true);
    ListViewZRG->header()->setSectionsClickable(true);
}

// Searches the race files with the five fields as filter. Return in a search field leads here too,
// so the page is checked first. Problems are gathered into one message, and the entries that were
// found are listed all the same.
void TZRGImport::BitBtnAktualisierenClick()
{
    if (PageControl->currentWidget() != TabSheetZRG)
        return;
    ListViewZRG->clear();
    ZrgSettings settings;
    TRaceFileFilter filter;
    filter.nat = EditNat->text();
    filter.segelnr = EditSegelnr->text();
    filter.steuermann = EditSteuermann->text();
    filter.bootstyp = EditBootstyp->text();
    filter.bootsname = EditBootsname->text();
    QStringList problems;
    const QList<TRaceFileEntry> entries = SearchRaceFiles(ReadImportFileList(settings.document()), filter, &problems);
    if (!problems.isEmpty())
        m_rf.ui().ErrorBox(problems.join(u'\r'));
    for (const TRaceFileEntry& entry : entries) {
        QStringList texts{entry.Path()};
        for (const char16_t* key : kListKeys)
            texts.append(entry.Column(QString::fromUtf16(key)));
        // Fills the hidden seventh column, after the path and five values. The lines themselves
        // are stored on column 0 under kLinesRole, where ImportRaceFiles looks for them.
        texts.append(QString());
        auto* item = new TLocaleSortedTreeItem(ListViewZRG, texts);
        item->setData(0, kLinesRole, entry.Lines());
    }
    ListViewZRG->sortItems(ColumnToSort, Qt::AscendingOrder);
    // Stops before column 6, which is hidden.
    for (int c = 0; c < 6; ++c)
        ListViewZRG->resizeColumnToContents(c);
}

// Opens the window for the race files to search, with this window's help handler and font size.
// The result list is not searched again afterwards; that takes "Aktualisieren" or Return in a
// search field.
void TZRGImport::SpeedButtonOSTRELngClick()
{
    try {
        TZRGzrgFiles* files = FindOrCreateForm(ZRGzrgFiles, m_rf.ui());
        files->ShowHelpPage = ShowHelpPage;
        SetFormFontSize(files, FormFontSize(this));
        ExecModal(*files);
        delete files;
        m_rf.flushfile();
    } catch (const EZrgError& e) {
        m_rf.ui().ErrorBox(QStringLiteral("Create Add/Remove ZRG Files: ") + e.message());
    }
}

// Rebuilds each selected entry from its path and the lines stored on its row, so the race files
// are not searched again and the shown columns play no part beyond the path. Going through the
// rows by index passes the entries on in the order shown.
void TZRGImport::ImportRaceFiles()
{
    QList<TRaceFileEntry> chosen;
    for (int i = 0; i < ListViewZRG->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = ListViewZRG->topLevelItem(i);
        if (!item->isSelected())
            continue;
        chosen.append(TRaceFileEntry::FromLines(item->text(0), item->data(0, kLinesRole).toStringList()));
    }
    const int copied = CopyRaceFileEntries(m_rf, chosen);
    m_rf.ui().InfoBox(QString::number(copied) + u' ' + RaceFileImportTexte::DatasetsImported);
}

// ---------------------------------------------------------------------------------------------------------

void OpenImportWindow(TData_RaceFile& raceFile, TImportPage page, int fontSize,
                      std::function<void(const QString& page)> showHelpPage)
{
    // The help handler and the page have to be set before ExecModal. While the window is hidden
    // PageControlChange does nothing, and showEvent then enters the chosen page and enables Help.
    TZRGImport* w = FindOrCreateForm(ZRGImport, raceFile);
    w->ShowHelpPage = std::move(showHelpPage);
    switch (page) {
    case TImportPage::First:
    case TImportPage::Text:
        w->PageControl->setCurrentWidget(w->TabSheetText);
        break;
    case TImportPage::RaceFiles:
        w->PageControl->setCurrentWidget(w->TabSheetZRG);
        break;
    case TImportPage::Portal:
        w->PageControl->setCurrentWidget(w->TabSheetPortal);
        break;
    }
    // A size of 0 or less leaves the window's font as it is.
    if (fontSize > 0)
        SetFormFontSize(w, fontSize);
    ExecModal(*w);
    delete w;
}
