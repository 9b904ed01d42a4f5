/*
 * Searches, manages and extends the table of yardstick records, which are grouped by keyword. The
 * table is not kept in memory: each search, key list, edit and import loads it afresh, and changes
 * are saved at once, after which the visible tab is read again. Records come in by two roads, a
 * text file with a preview and the federation's download, and both end in AppendRecords. The
 * download answers later on the event loop, so it is tracked in m_download and cancelled when the
 * window closes. The filter position and the import's first line are kept in the settings.
 */
#include "imports/zrg_yardstick.h"

#include "core/coreui.h"
#include "core/errors.h"
#include "core/keynames.h"
#include "core/programclock.h"
#include "core/racefile.h"
#include "gui/activationwatch.h"
#include "gui/choicerefill.h"
#include "gui/filedialogs.h"
#include "gui/helpclosebar.h"
#include "gui/modaldialogs.h"
#include "gui/transferprogress.h"
#include "gui/windowhelpers.h"
#include "gui/keyboardcommands.h"
#include "core/zrgsettings.h"
#include "imports/yardsticktable.h"
#include "online/oesvconnector.h"

#include <QApplication>
#include <QShowEvent>
#include <QButtonGroup>
#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

QPointer<TZRGYardstick> ZRGYardstick;

namespace {

const QString kSettings = QStringLiteral("YardstickDB");
const QString kFilter = QStringLiteral("Filter");
const QString kEditImport = QStringLiteral("EditImport");
// First entry of the filter box; Search recognises it by its index 0, not by its text.
const QString kNoFilter = QStringLiteral("no");
const QString kAllFields = QStringLiteral("all");
const QString kImportDone = QStringLiteral("Import erfolgreich!");
// SpeedButton2Click takes a table keyword beginning with this as a sign that a federation list was
// imported before.
const QString kFederationPrefix = QStringLiteral("ÖSV-");
// The position in this list is the id of the radio button. FederationListArrived takes id 0 for
// deep water, so the order must stay.
const QStringList kListNames{QStringLiteral("YS Tiefwasser"), QStringLiteral("YS NeusiedlerSee")};

// Why the federation's list did not come, as the connector knows it: the officer can tell a missing
// connection from a refused login or an answer that was no list.
QString YardstickDownloadCause(int code, const QString& errorText)
{
    // The connector's own message goes first. An empty one leads to the two refusals known by
    // their code, and whatever remains counts as an answer without a list.
    const QString failure = OeSVFailureMessage(code, errorText);
    if (!failure.isEmpty())
        return failure;
    if (code == OeSVLoginRefused)
        return QStringLiteral("Der OeSV hat die Anmeldung abgelehnt (Benutzername oder Passwort).");
    if (code == OeSVParametersRefused)
        return QStringLiteral("Der OeSV hat die Anfrage abgelehnt.");
    return QStringLiteral("Der OeSV-Server hat keine Liste geliefert.");
}

// A record row drawn as six cells side by side at fixed positions, each clipped to its cell.
class RecordDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Six cells need seven values, the last being the right edge. Cell 1 lies between 260 and
        // 500; with 2 pixels left free at each side its text starts at 262 and is 236 wide. The
        // last value matches the width in sizeHint.
        static constexpr int kStarts[] = {0, 260, 500, 560, 720, 940, 1000};
        painter->save();
        if (option.state & QStyle::State_Selected) {
            painter->fillRect(option.rect, option.palette.highlight());
            painter->setPen(option.palette.highlightedText().color());
        } else {
            painter->setPen(option.palette.text().color());
        }
        // Missing cells are drawn empty, and parts beyond the sixth are not drawn.
        const QStringList cells = index.data().toString().split(u';');
        for (int i = 0; i < 6; ++i) {
            const QRect cell(option.rect.left() + kStarts[i] + 2, option.rect.top(), kStarts[i + 1] - kStarts[i] - 4,
                             option.rect.height());
            // Saved for each cell so that the clip ends with its text. The dividing line stands
            // just right of the clipped area, for cell 0 at 258 where the clip covers 2 to 257,
            // and would be cut away otherwise.
            painter->save();
            painter->setClipRect(cell);
            painter->drawText(cell, Qt::AlignVCenter | Qt::AlignLeft, i < cells.size() ? cells[i] : QString());
            painter->restore();
            if (i < 5) {
                const int x = option.rect.left() + kStarts[i + 1] - 2;
                painter->drawLine(x, option.rect.top(), x, option.rect.bottom());
            }
        }
        painter->restore();
    }
    // The same size for each row, which setUniformItemSizes on the list relies on.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {1000, 20}; }
};

QString HeadingRow()
{
    // Built with semicolons like a record, because RecordDelegate draws it too. It takes row 0 of
    // the search list, which is why SelectedRecord leaves that row out.
    return QStringLiteral("Schlüsselwort;") + YardstickFieldNames().join(u';');
}

} // namespace

TZRGYardstick::TZRGYardstick(TData_RaceFile& raceFile, QWidget* parent) : QDialog(parent), m_rf(raceFile)
{
    setObjectName(QStringLiteral("ZRGYardstick"));
    setWindowTitle(QStringLiteral("Ostrel RS Yardstick"));
    InputQuery = InputBoxOver(this);
    // Both callbacks use the controls made by CreateControls, so they must not run before the
    // constructor has got past that call.
    m_activation = new TActivationWatch(this, raceFile);
    // Back from its own question, message or input box the window stays as it is: the keyword chosen
    // stays chosen, the search found stays found.
    m_activation->OnActivation([this] { FormActivate(); });
    m_activation->OnDeactivation([this] { FormDeactivate(); });
    CreateControls();
    RestoreFormPlacement(this);
}

void TZRGYardstick::CreateControls()
{
    auto* layout = new QVBoxLayout(this);
    PageControl = new QTabWidget;
    SwitchPagesByKeyboard(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // RefreshTab compares the current page with these pointers and not with an index, so the order
    // of the tabs can change without touching it.
    TabSheetSuchen = CreateSearchTab();
    TabSheetVerwalten = CreateManageTab();
    TabSheetImport = CreateImportTab();
    TabSheetOeSV = CreateFederationTab();
    PageControl->addTab(TabSheetSuchen, QStringLiteral("&Suchen"));
    PageControl->addTab(TabSheetVerwalten, QStringLiteral("&Verwalten"));
    PageControl->addTab(TabSheetImport, QStringLiteral("&Import"));
    PageControl->addTab(TabSheetOeSV, QStringLiteral("O&eSV Import"));
    layout->addWidget(PageControl, 1);

    const HelpCloseBar bottom = AddHelpCloseBar(layout, this);
    BitBtnHilfe = bottom.help;
    BitBtnHilfe->setAutoDefault(false);
    BitBtnHilfe->setEnabled(false); // no help page belongs to this window
    BitBtnClose = bottom.close;
    BitBtnClose->setAutoDefault(false);
    BitBtnOK = new QPushButton(QStringLiteral("Übernehmen"), this);
    // Enter in the search field therefore accepts the window; a search is started by its button or
    // by picking a filter.
    BitBtnOK->setDefault(true);
    bottom.row->addWidget(BitBtnOK);
    resize(1060, 560);

    // Connected after the pages are in, because adding the first page already emits currentChanged
    // and would load the table during construction.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { RefreshTab(); });
    // Both buttons end in done(), so the settings and the placement are saved either way; just the
    // result code differs.
    connect(BitBtnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtnOK, &QPushButton::clicked, this, &QDialog::accept);
}

QWidget* TZRGYardstick::CreateSearchTab()
{
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("TabSheetSuchen"));
    auto* layout = new QVBoxLayout(tab);
    auto* row = new QHBoxLayout;
    ComboBoxFilter = new QComboBox;
    ComboBoxFilter->setObjectName(QStringLiteral("ComboBoxFilter"));
    EditSuchen = new QLineEdit;
    EditSuchen->setObjectName(QStringLiteral("EditSuchen"));
    ComboBoxSort = new QComboBox;
    ComboBoxSort->setObjectName(QStringLiteral("ComboBoxSort"));
    ButtonSuchen = new QPushButton(QStringLiteral("Suchen"));
    ButtonSuchen->setAutoDefault(false);
    row->addWidget(new QLabel(QStringLiteral("Filter:")));
    row->addWidget(ComboBoxFilter, 1);
    row->addWidget(new QLabel(QStringLiteral("Suchen")));
    row->addWidget(EditSuchen, 1);
    row->addWidget(new QLabel(QStringLiteral("in")));
    row->addWidget(ComboBoxSort);
    row->addWidget(ButtonSuchen);
    layout->addLayout(row);
    ListBoxSuchen = new QListWidget;
    ListBoxSuchen->setObjectName(QStringLiteral("ListBoxSuchen"));
    // A view does not own its delegate, so the list is given as parent to free it.
    ListBoxSuchen->setItemDelegate(new RecordDelegate(ListBoxSuchen));
    ListBoxSuchen->setUniformItemSizes(true);
    layout->addWidget(ListBoxSuchen, 1);

    connect(ButtonSuchen, &QPushButton::clicked, this, [this] { Search(); });
    // activated comes from a choice by the user, not from code, so refilling the box in
    // RefreshSearchTab starts no extra search.
    connect(ComboBoxFilter, &QComboBox::activated, this, [this] { Search(); });
    // A double click on the heading row accepts too; SelectedRecord is then empty.
    connect(ListBoxSuchen, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    return tab;
}

QWidget* TZRGYardstick::CreateManageTab()
{
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("TabSheetVerwalten"));
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(new QLabel(QStringLiteral("Liste der Schlüsselwörter")));
    ListBoxKeys = new QListWidget;
    ListBoxKeys->setObjectName(QStringLiteral("ListBoxKeys"));
    layout->addWidget(ListBoxKeys, 1);
    auto* buttons = new QHBoxLayout;
    SpeedButtonLoeschen = new QToolButton;
    SpeedButtonLoeschen->setText(QStringLiteral("Löschen"));
    SpeedButtonAendern = new QToolButton;
    SpeedButtonAendern->setText(QStringLiteral("Ändern"));
    buttons->addWidget(SpeedButtonLoeschen);
    buttons->addWidget(SpeedButtonAendern);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(SpeedButtonLoeschen, &QToolButton::clicked, this, [this] { SpeedButtonLoeschenClick(); });
    connect(SpeedButtonAendern, &QToolButton::clicked, this, [this] { SpeedButtonAendernClick(); });
    return tab;
}

QWidget* TZRGYardstick::CreateImportTab()
{
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("TabSheetImport"));
    auto* layout = new QVBoxLayout(tab);
    auto* fileBox = new QGroupBox(QStringLiteral("Import Datei"));
    auto* fileRow = new QHBoxLayout(fileBox);
    EditFileName = new QLineEdit;
    EditFileName->setObjectName(QStringLiteral("EditFileName"));
    EditFileName->setReadOnly(true);
    SpeedButtonDir = new QToolButton;
    SpeedButtonDir->setText(QStringLiteral("..."));
    fileRow->addWidget(EditFileName, 1);
    fileRow->addWidget(SpeedButtonDir);
    layout->addWidget(fileBox);

    PanelZentral = new QWidget;
    PanelZentral->setObjectName(QStringLiteral("PanelZentral"));
    auto* central = new QHBoxLayout(PanelZentral);
    auto* options = new QVBoxLayout;
    auto* separators = new QGroupBox(QStringLiteral("Texttrennzeichen"));
    auto* separatorLayout = new QVBoxLayout(separators);
    RadioGroupTextTrennzeichen = new QButtonGroup(this);
    const QStringList separatorNames{QStringLiteral("Tab"), QStringLiteral("Semikolon"), QStringLiteral("Komma"),
                                     QStringLiteral("Blank")};
    for (int i = 0; i < separatorNames.size(); ++i) {
        auto* button = new QRadioButton(separatorNames[i]);
        // The id is the index into kSeparators in LoadPreview, so both lists must keep the same
        // order.
        RadioGroupTextTrennzeichen->addButton(button, i);
        separatorLayout->addWidget(button);
    }
    RadioGroupTextTrennzeichen->button(0)->setChecked(true);
    options->addWidget(separators);
    options->addWidget(new QLabel(QStringLiteral("Datenimport ab Zeile:")));
    SpinEditImport = new QSpinBox;
    SpinEditImport->setObjectName(QStringLiteral("SpinEditImport"));
    SpinEditImport->setRange(1, 999);
    SpinEditImport->setValue(1);
    options->addWidget(SpinEditImport);
    CheckListBoxFelder = new QListWidget;
    CheckListBoxFelder->setObjectName(QStringLiteral("CheckListBoxFelder"));
    // Row i of this list stands for field i. LoadPreview and BitBtnImportClick read the ticks by
    // that index, so the items must stay unsorted and complete.
    for (const QString& name : YardstickFieldNames()) {
        auto* item = new QListWidgetItem(name, CheckListBoxFelder);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    options->addWidget(CheckListBoxFelder);
    options->addWidget(new QLabel(QStringLiteral("Schlüsselwort:")));
    EditKeywort = new QLineEdit;
    EditKeywort->setObjectName(QStringLiteral("EditKeywort"));
    options->addWidget(EditKeywort);
    BitBtnImport = new QPushButton(QStringLiteral("Import"));
    BitBtnImport->setAutoDefault(false);
    // Enabled by choosing a file and disabled again by AppendRecords after a successful import, so
    // a second click does not append the same records again.
    BitBtnImport->setEnabled(false);
    options->addWidget(BitBtnImport);
    options->addStretch();
    central->addLayout(options);
    StringGridImport = new QTableWidget;
    StringGridImport->setObjectName(QStringLiteral("StringGridImport"));
    StringGridImport->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGridImport->horizontalHeader()->hide();
    StringGridImport->verticalHeader()->hide();
    central->addWidget(StringGridImport, 1);
    layout->addWidget(PanelZentral, 1);
    // Shown once a file is chosen; RefreshTab ties it to a filled EditFileName.
    PanelZentral->hide();

    connect(SpeedButtonDir, &QToolButton::clicked, this, [this] { SpeedButtonDirClick(); });
    connect(RadioGroupTextTrennzeichen, &QButtonGroup::idClicked, this, [this] { LoadPreview(); });
    // Connected after the items are made, since setting flags and check states on them emits
    // itemChanged as well.
    connect(CheckListBoxFelder, &QListWidget::itemChanged, this, [this] { LoadPreview(); });
    connect(BitBtnImport, &QPushButton::clicked, this, [this] { BitBtnImportClick(); });
    return tab;
}

QWidget* TZRGYardstick::CreateFederationTab()
{
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("TabSheetOeSV"));
    auto* layout = new QVBoxLayout(tab);
    auto* row = new QHBoxLayout;
    auto* lists = new QGroupBox(QStringLiteral("YS"));
    auto* listLayout = new QVBoxLayout(lists);
    RadioGroupYS = new QButtonGroup(this);
    for (int i = 0; i < kListNames.size(); ++i) {
        auto* button = new QRadioButton(kListNames[i]);
        // The id is the index into kListNames, which ChosenListName uses to get the name back.
        RadioGroupYS->addButton(button, i);
        listLayout->addWidget(button);
    }
    RadioGroupYS->button(0)->setChecked(true);
    row->addWidget(lists);
    SpeedButton2 = new QToolButton;
    SpeedButton2->setText(QStringLiteral("OeSV aktualisieren"));
    row->addWidget(SpeedButton2);
    ProgressBarOeSV = new QProgressBar;
    ProgressBarOeSV->hide();
    row->addWidget(ProgressBarOeSV);
    row->addStretch();
    layout->addLayout(row);
    StringGridOeSV = new QTableWidget;
    StringGridOeSV->setObjectName(QStringLiteral("StringGridOeSV"));
    StringGridOeSV->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGridOeSV->horizontalHeader()->hide();
    StringGridOeSV->verticalHeader()->hide();
    layout->addWidget(StringGridOeSV, 1);
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    return tab;
}

void TZRGYardstick::showEvent(QShowEvent* e)
{
    // RequestYardstick has to be set before the window is shown, or the button stays off. It also
    // stays off while a download is running.
    SpeedButton2->setEnabled(bool(RequestYardstick) && !m_download);
    {
        // Without the blocker the change of page would run RefreshTab here, and FormActivate would
        // run it a second time just below.
        const QSignalBlocker blocker(PageControl);
        PageControl->setCurrentWidget(TabSheetSuchen);
    }
    // Each opening starts from the table and the settings as they are now.
    if (!e->spontaneous()) {
        // A spontaneous show event comes from the window system, as when a minimised window is
        // restored, and leaves the user's choices alone.
        FormActivate();
        m_activation->NoteRead();
    }
    QDialog::showEvent(e);
}

TZRGYardstick::~TZRGYardstick()
{
    // Covers a window that is deleted without passing through done(), for example together with
    // its parent.
    CancelDownload();
}

void TZRGYardstick::CancelDownload()
{
    // An answer with the code OeSVCancelled ends in FederationListArrived without a message.
    if (m_download)
        m_download->cancel();
}

void TZRGYardstick::done(int result)
{
    // A list that arrives after the window closed is not wanted any more.
    CancelDownload();
    FormDeactivate();
    SaveFormPlacement(this, m_rf.ui());
    QDialog::done(result);
}

void TZRGYardstick::FormActivate()
{
    const ZrgSettings settings;
    // The filter is remembered as a position in the box and not as a keyword. RefreshSearchTab
    // uses this value while the box is still empty; later the box's own position counts.
    m_filterPosition = settings.ReadInteger(kSettings, kFilter, 0);
    SpinEditImport->setValue(settings.ReadInteger(kSettings, kEditImport, 1));
    RefreshTab();
}

void TZRGYardstick::FormDeactivate()
{
    ZrgSettings settings;
    // An empty box has index -1, which is stored as 0, no filter.
    const int filter = std::max(0, ComboBoxFilter->currentIndex());
    // The file is written when a value differs or a key is absent. The ValueExists tests are
    // needed because an absent key reads as the default and would look unchanged at 0 or 1.
    if (settings.ReadInteger(kSettings, kFilter, 0) == filter
        && settings.ReadInteger(kSettings, kEditImport, 1) == SpinEditImport->value()
        && settings.ValueExists(kSettings, kFilter) && settings.ValueExists(kSettings, kEditImport))
        return;
    settings.WriteInteger(kSettings, kFilter, filter);
    settings.WriteInteger(kSettings, kEditImport, SpinEditImport->value());
    try {
        settings.UpdateFile();
    } catch (const EZrgError& e) {
        m_rf.ui().ErrorBox(e.message());
    }
}

void TZRGYardstick::RefreshTab()
{
    // The federation tab has no branch, as its grid is filled by the download and has nothing to
    // read again.
    QWidget* current = PageControl->currentWidget();
    if (current == TabSheetSuchen)
        RefreshSearchTab();
    else if (current == TabSheetImport)
        PanelZentral->setVisible(!EditFileName->text().isEmpty());
    else if (current == TabSheetVerwalten)
        RefreshKeyList();
}

bool TZRGYardstick::LoadTable(TYardstickTable& table)
{
    QString error;
    // The table comes with the program until the officer's own copy, written on its first change, is there.
    if (!table.Load(ShippedFilePath(ProgramFolder(), YardstickTableFileName(QString())), &error)) {
        m_rf.ui().ErrorBox(error);
        return false;
    }
    const QList<int> unreadable = table.UnreadableLines();
    // The table is loaded at each search, so the flag limits this message to once in the window's
    // life. Such lines do not make the load fail.
    if (!unreadable.isEmpty() && !m_unreadableReported) {
        m_unreadableReported = true;
        QStringList numbers;
        for (int line : unreadable)
            numbers.append(QString::number(line));
        m_rf.ui().ErrorBox(QStringLiteral("Die Yardstick-Tabelle enthält Zeilen ohne Eintrag (Zeile %1); sie "
                                          "werden übergangen.")
                               .arg(numbers.join(QStringLiteral(", "))));
    }
    return true;
}

bool TZRGYardstick::SaveTable(const TYardstickTable& table, QStringView recordLines)
{
    // Renaming and deleting pass the changed table with no record lines; an import passes the
    // table as loaded together with the new lines.
    try {
        table.SaveAppending(YardstickTableFileName(ProgramFolder()), recordLines);
        return true;
    } catch (const EZrgError& e) {
        m_rf.ui().ErrorBox(e.message());
        return false;
    }
}

void TZRGYardstick::RefreshSearchTab()
{
    // Keeps the present choice before the box is cleared. On the first fill the index is -1, and
    // the position read by FormActivate stands.
    if (ComboBoxFilter->currentIndex() >= 0)
        m_filterPosition = ComboBoxFilter->currentIndex();
    TYardstickTable table;
    LoadTable(table);
    {
        const QSignalBlocker filterBlocker(ComboBoxFilter);
        ComboBoxFilter->clear();
        ComboBoxFilter->addItem(kNoFilter);
        ComboBoxFilter->addItems(table.Keywords());
        // The table may hold fewer keywords than when the position was stored. With three keywords
        // the box has four entries, so position 3 is still valid and 4 falls back to no filter.
        ComboBoxFilter->setCurrentIndex(m_filterPosition < ComboBoxFilter->count() ? m_filterPosition : 0);
    }
    // The field searched in stays chosen when the tab is refreshed at activation.
    RefillKeepingChoice(ComboBoxSort, QStringList{kAllFields} + YardstickFieldNames(), 0);
    Search();
}

void TZRGYardstick::Search()
{
    const QString fileName = ShippedFilePath(ProgramFolder(), YardstickTableFileName(QString()));
    // With no table file the search ends without a message and leaves the list as it is.
    if (!QFileInfo::exists(fileName))
        return;
    TYardstickTable table;
    if (!LoadTable(table))
        return;
    // Cleared after the table has been read, so a failed load leaves the earlier results standing.
    ListBoxSuchen->clear();
    ListBoxSuchen->addItem(HeadingRow());
    // Index 0 is the entry for no filter and becomes an empty keyword.
    const QString keyword = ComboBoxFilter->currentIndex() > 0 ? ComboBoxFilter->currentText() : QString();
    // The field goes over as a number: 0 for all fields, then 1 for the first name of
    // YardstickFieldNames and so on, in the order in which RefreshSearchTab fills the box.
    ListBoxSuchen->addItems(table.Search(keyword, EditSuchen->text(), std::max(0, ComboBoxSort->currentIndex())));
}

int TZRGYardstick::SelectedIndex() const
{
    return ListBoxSuchen->currentRow();
}

QString TZRGYardstick::SelectedRecord() const
{
    // Row -1 means nothing is selected and row 0 is the heading; both give an empty record.
    const int row = SelectedIndex();
    return row > 0 ? ListBoxSuchen->item(row)->text() : QString();
}

void TZRGYardstick::RefreshKeyList()
{
    TYardstickTable table;
    LoadTable(table);
    ListBoxKeys->clear();
    ListBoxKeys->addItems(table.Keywords());
}

void TZRGYardstick::SpeedButtonAendernClick()
{
    QListWidgetItem* item = ListBoxKeys->currentItem();
    if (!item)
        return;
    const QString oldKeyword = item->text();
    // InputQuery gets the old keyword as its preset and puts the user's text in its place.
    // Cancelling and leaving the text unchanged both end here without touching the table.
    QString newKeyword = oldKeyword;
    if (!InputQuery(QStringLiteral("Schlüsselwort ändern"), QStringLiteral("Schlüsselwort"), newKeyword)
        || newKeyword == oldKeyword)
        return;
    if (!m_rf.ui().QuestionYesNo(QStringLiteral("Sollen das Schlüsselwort ersetzt werden ?")))
        return;
    // Loaded after the questions are answered, so the rename applies to the table as it is on disk
    // now.
    TYardstickTable table;
    if (!LoadTable(table))
        return;
    table.RenameKeyword(oldKeyword, newKeyword);
    SaveTable(table);
    // Reads the keywords from the file again, so after a failed save the list still shows what is
    // really stored.
    RefreshTab();
}

void TZRGYardstick::SpeedButtonLoeschenClick()
{
    QListWidgetItem* item = ListBoxKeys->currentItem();
    if (!item)
        return;
    const QString keyword = item->text();
    if (!m_rf.ui().QuestionYesNo(QStringLiteral("Sollen alle Einträge mit gelöscht werden ?")))
        return;
    // Works as the rename does: load afresh, change, save, and show what the file then holds.
    TYardstickTable table;
    if (!LoadTable(table))
        return;
    table.DeleteKeyword(keyword);
    SaveTable(table);
    RefreshTab();
}

void TZRGYardstick::SpeedButtonDirClick()
{
    TFileDialogRequest request;
    request.kind = TFileDialogRequest::Kind::Open;
    request.title = QStringLiteral("Import Yardstick");
    request.filter = QStringLiteral("Yardstick (*.csv)");
    const QString chosen = FileDialogs().ChooseFile(request);
    // With no file chosen the earlier choice is dropped too, and the import controls disappear
    // with it.
    if (chosen.isEmpty()) {
        EditFileName->clear();
        PanelZentral->hide();
        return;
    }
    EditFileName->setText(chosen);
    PanelZentral->show();
    LoadPreview();
    BitBtnImport->setEnabled(true);
    const QString name = QFileInfo(chosen).fileName();
    // The first dot ends the suggested keyword, not the last: "Yst2005.neu.csv" gives "Yst2005". A
    // name without a dot gives an empty suggestion, and BitBtnImportClick then asks for a keyword.
    const qsizetype dot = name.indexOf(u'.');
    EditKeywort->setText(dot < 0 ? QString() : name.left(dot));
}

void TZRGYardstick::LoadPreview()
{
    // Runs for a new file, another separator and each changed tick; with no file there is nothing
    // to show.
    const QString fileName = EditFileName->text();
    if (fileName.isEmpty())
        return;
    if (!QFileInfo::exists(fileName)) {
        m_rf.ui().ErrorBox(QStringLiteral("Datei exisistiert nicht !"));
        EditFileName->clear();
        return;
    }
    QString error;
    IniDocument::Encoding encoding;
    // The text stays in m_importText, and the import works on it without reading the file again.
    // What was previewed last is what gets imported, even if the file has changed since.
    if (!ReadTextListText(fileName, m_importText, encoding, &error)) {
        m_rf.ui().ErrorBox(error);
        EditFileName->clear();
        return;
    }
    // These are views into m_importText, which must not change while they are in use.
    const QList<QStringView> lines = TextLineViews(m_importText);
    static constexpr QChar kSeparators[] = {u'\t', u';', u',', u' '};
    // checkedId is -1 when no button is checked; that is treated as the first separator, the tab.
    m_importSeparator = kSeparators[std::max(0, RadioGroupTextTrennzeichen->checkedId())];
    std::array<bool, kYardstickFieldCount> ticked{};
    for (int i = 0; i < kYardstickFieldCount; ++i)
        ticked[i] = CheckListBoxFelder->item(i)->checkState() == Qt::Checked;

    StringGridImport->clear();
    StringGridImport->setColumnCount(1 + kYardstickFieldCount);
    StringGridImport->setRowCount(int(lines.size()) + 1);
    StringGridImport->setColumnWidth(0, 200);
    // Column 0 holds the whole line and column i + 1 holds field i. The columns keep their places
    // whatever is ticked; fields not ticked stay empty and are hidden below.
    for (int row = 0; row < lines.size(); ++row) {
        const QString line = lines[row].toString();
        StringGridImport->setItem(row, 0, new QTableWidgetItem(line));
        const auto cells = SplitYardstickImportLine(line, m_importSeparator, ticked);
        for (int i = 0; i < kYardstickFieldCount; ++i)
            if (ticked[i])
                StringGridImport->setItem(row, i + 1, new QTableWidgetItem(cells[i]));
    }
    for (int i = 0; i < kYardstickFieldCount; ++i) {
        StringGridImport->setColumnHidden(i + 1, !ticked[i]);
        if (ticked[i]) {
            StringGridImport->resizeColumnToContents(i + 1);
            // Keeps a ticked column at least 60 pixels wide, so one with short or no text can
            // still be seen.
            if (StringGridImport->columnWidth(i + 1) < 60)
                StringGridImport->setColumnWidth(i + 1, 60);
        }
    }
}

void TZRGYardstick::AppendRecords(QStringView recordLines)
{
    // Existing records are kept: the same file imported twice gives its records twice.
    TYardstickTable table;
    // A table that could not be loaded is not saved, as that would write a file without the
    // records already there.
    bool written = LoadTable(table);
    if (written)
        written = SaveTable(table, recordLines);
    // The federation import arrives with a wait cursor set and the file import without one, hence
    // the test. It is taken back before the message and also when writing failed.
    if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    if (!written)
        return;
    BitBtnImport->setEnabled(false);
    m_rf.ui().InfoBox(kImportDone);
    // Coming from another tab, this change of page runs RefreshTab, which loads the table again
    // and so brings the new keyword into the filter box.
    PageControl->setCurrentWidget(TabSheetSuchen);
}

void TZRGYardstick::BitBtnImportClick()
{
    const QString keyword = EditKeywort->text();
    if (keyword.isEmpty()) {
        m_rf.ui().InfoBox(QStringLiteral("Bitte ein Schlüsselwort (Gruppierung) eingeben !\nz.B. Yst2005, "
                                         "Bodensee2005, ..."));
        EditKeywort->setFocus();
        return;
    }
    // The ticks are read from the list now, while the text and the separator are those LoadPreview
    // kept.
    std::array<bool, kYardstickFieldCount> ticked{};
    for (int i = 0; i < kYardstickFieldCount; ++i)
        ticked[i] = CheckListBoxFelder->item(i)->checkState() == Qt::Checked;
    // Grid row r shows file line r; row 0 is the fixed heading row, so the first line is never taken.
    AppendRecords(YardstickImportLines(keyword, m_importText, SpinEditImport->value(), m_importSeparator, ticked));
}

QString TZRGYardstick::ChosenListName() const
{
    // No checked button gives -1 and counts as the first list, matching the test for deep water in
    // FederationListArrived.
    return kListNames[std::max(0, RadioGroupYS->checkedId())];
}

void TZRGYardstick::SpeedButton2Click()
{
    if (!RequestYardstick)
        return;
    StringGridOeSV->clear();
    StringGridOeSV->setColumnCount(3);
    // Leaves just the heading row, so an earlier list is gone before the new one is asked for.
    // FederationListArrived adds its rows below it.
    StringGridOeSV->setRowCount(1);
    const QStringList headings{QStringLiteral("Klasse"), QStringLiteral("YS Tiefwasser"),
                               QStringLiteral("YS NeusiedlerSee")};
    const int widths[] = {300, 150, 150};
    for (int column = 0; column < 3; ++column) {
        StringGridOeSV->setItem(0, column, new QTableWidgetItem(headings[column]));
        StringGridOeSV->setColumnWidth(column, widths[column]);
    }

    TYardstickTable table;
    LoadTable(table);
    const QStringList keywords = table.Keywords();
    // Imports append and do not replace, so an earlier federation list would stand beside the new
    // one; the question below leaves that decision to the user.
    const bool federationListPresent = std::any_of(keywords.begin(), keywords.end(), [](const QString& keyword) {
        return keyword.startsWith(kFederationPrefix);
    });
    if (federationListPresent
        && !m_rf.ui().QuestionYesNo(
            QStringLiteral("ACHTUNG: Es gibt bereits Einträge in die YS-Liste mit ÖSV...! \n Bitte prüfen und vorher "
                           "ggf. im Tab \"Verwalten\" löschen, da sonst sind die Einträge doppelt sein können.\n"
                           "Weiter vorfahren und importieren?")))
        return;

    // The account belongs to the race file and is read at each click, so a change there counts for
    // the next download.
    OeSVUser = m_rf.Getkey(kStammdaten, QStringLiteral("OeSV_Account"), 0, 0);
    OeSVPW = m_rf.Getkey(kStammdaten, QStringLiteral("OeSV_PW"), 0, 0);
    if (OeSVUser.isEmpty()) {
        m_rf.ui().InfoBox(QStringLiteral("Sie sind nicht berechtigt die OeSV Liste zu laden."));
        return;
    }
    // The answer comes back on the event loop: the window may be closed (and freed) meanwhile, which ends
    // the request.
    SpeedButton2->setEnabled(false);
    // The callback holds this pointer and not the window itself. It becomes null when the window
    // is deleted, and a late answer then does nothing.
    QPointer<TZRGYardstick> guard(this);
    m_download = RequestYardstick(
        OeSVUser, OeSVPW, [guard](int code, const QString& errorText, const QList<TYardstickDownloadItem>& items) {
            if (guard)
                guard->FederationListArrived(code, errorText, items);
        });
    if (m_download) {
        ShowTransferProgress(ProgressBarOeSV, 0, -1);
        ProgressBarOeSV->show();
        // With the progress bar as context the connection ends when the bar is deleted. The bar
        // goes with the window, so the lambda cannot run on a freed one.
        connect(m_download, &TSoapCall::progress, ProgressBarOeSV,
                [this](qint64 done, qint64 total) { ShowTransferProgress(ProgressBarOeSV, done, total); });
    }
}

void TZRGYardstick::FederationListArrived(int code, const QString& errorText,
                                          const QList<TYardstickDownloadItem>& items)
{
    // The request is over whatever its outcome, so this is done before any return. Otherwise the
    // button would stay off, and closing the window would cancel a finished call.
    m_download = nullptr;
    SpeedButton2->setEnabled(true);
    ProgressBarOeSV->hide();
    // The cancel was this window's own doing, usually while closing, so no error is shown.
    if (code == OeSVCancelled)
        return;
    if (code != 0) {
        m_rf.ui().ErrorBox(QStringLiteral("Fehler beim laden der Liste.") + u'\n' + YardstickDownloadCause(code, errorText));
        return;
    }
    // The list is chosen by the radio button as it stands when the answer arrives, not as it stood
    // at the click.
    const bool deepWater = RadioGroupYS->checkedId() <= 0;
    StringGridOeSV->setRowCount(int(items.size()) + 1);
    // Item i goes to row i + 1, below the headings set by SpeedButton2Click. Both values are shown
    // whichever list is chosen.
    for (int i = 0; i < items.size(); ++i) {
        StringGridOeSV->setItem(i + 1, 0, new QTableWidgetItem(items[i].YS_Klasse));
        StringGridOeSV->setItem(i + 1, 1, new QTableWidgetItem(QString::number(items[i].YS_Tiefwasser)));
        StringGridOeSV->setItem(i + 1, 2, new QTableWidgetItem(QString::number(items[i].YS_NeusiedlerSee)));
    }
    const QString listName = ChosenListName();
    // Nothing has been stored up to here; a no to either question leaves the downloaded list on
    // view and the table untouched.
    if (!m_rf.ui().QuestionYesNo(QStringLiteral("Es soll folgende Yardstickliste importiert: ") + listName))
        return;
    if (!m_rf.ui().QuestionYesNo(QStringLiteral("Sollen die ÖSV-YST autom. gespeichert werden?")))
        return;

    const QString keyword =
        YardstickFederationKeyword(listName, GermanShortDate(ProgramToday()));
    // Puts the keyword and the rows into the import tab's controls for display. The records
    // written below are built from the items and not read back from this grid.
    EditKeywort->setText(keyword);
    StringGridImport->clear();
    StringGridImport->setColumnCount(3);
    StringGridImport->setRowCount(int(items.size()) + 1);
    for (int i = 0; i < items.size(); ++i) {
        StringGridImport->setItem(i + 1, 0, new QTableWidgetItem(keyword));
        StringGridImport->setItem(i + 1, 1, new QTableWidgetItem(items[i].YS_Klasse));
        StringGridImport->setItem(i + 1, 2, new QTableWidgetItem(YardstickFederationNumber(items[i], deepWater)));
    }
    // Joined into one text with each record ended by CR LF, the form in which AppendRecords passes
    // lines on to SaveTable.
    QString recordLines;
    for (const QString& record : YardstickFederationRecords(keyword, items, deepWater, SpinEditImport->value()))
        recordLines += record + QStringLiteral("\r\n");
    // Set after the last question so that it does not lie over the boxes. AppendRecords takes it
    // back, so this call must follow.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    AppendRecords(recordLines);
}
