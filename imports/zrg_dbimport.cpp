/*
 * Runs the dialog that looks up clubs in the club lists and writes the chosen one into an entry,
 * with a second page for editing the individual club list. Showing or activating the window leads
 * through FormActivate, which copies the club of the entry and person in s_AssignToID and
 * i_AssignToPerson into the search fields and starts a search when that target has changed. The
 * rows found go into a tree, and taking one over passes its three texts to TakeOverClub and closes
 * the dialog. The list chosen for searching is kept in the race file under "dbland". The edit page
 * is separate from this: it loads its grid when it is switched to and writes it back on the save
 * button.
 */
#include "imports/zrg_dbimport.h"

#include "core/coreui.h"
#include "core/errors.h"
#include "core/keynames.h"
#include "core/racefile.h"
#include "gui/activationwatch.h"
#include "gui/helpclosebar.h"
#include "gui/localesortedtreeitem.h"
#include "gui/keyboardcommands.h"
#include "core/clublists.h"

#include <QComboBox>
#include <QEvent>
#include <QShowEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// A QPointer becomes null by itself when the dialog is destroyed, so test it before use.
QPointer<TZRGDBImport> ZRGDBImport;

namespace {

const QString kDbLand = QStringLiteral("dbland");
// Both an entry of the list choice and the name handed to SearchClubLists, used when no list is
// selected.
const QString kAll = QStringLiteral("All");

} // namespace

// The controls must exist before FillListChoice runs and before the first activation, as both
// write into them.
TZRGDBImport::TZRGDBImport(TData_RaceFile& raceFile, QWidget* parent) : QDialog(parent), m_rf(raceFile)
{
    setObjectName(QStringLiteral("ZRGDBImport"));
    setWindowTitle(QStringLiteral("Ostrel RS Clubs"));
    m_activation = new TActivationWatch(this, raceFile);
    // Back from its own message the window stays as it is: the list chosen, the rows found.
    m_activation->OnActivation([this] { FormActivate(); });
    m_activation->OnDeactivation([this] { FlushFile(); });
    CreateControls();
    PageControl->setCurrentIndex(0);
    FillListChoice();
}

void TZRGDBImport::CreateControls()
{
    auto* layout = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    SwitchPagesByKeyboard(this);
    layout->addWidget(PageControl);

    TabSheetClub = new QWidget;
    TabSheetClub->setObjectName(QStringLiteral("TabSheetClub"));
    auto* clubLayout = new QVBoxLayout(TabSheetClub);
    auto* search = new QFormLayout;
    ComboBoxClubDatabase = new QComboBox;
    ComboBoxClubDatabase->setObjectName(QStringLiteral("ComboBoxClubDatabase"));
    EditNr = new QLineEdit;
    EditNr->setObjectName(QStringLiteral("EditNr"));
    EditKz = new QLineEdit;
    EditKz->setObjectName(QStringLiteral("EditKz"));
    EditName = new QLineEdit;
    EditName->setObjectName(QStringLiteral("EditName"));
    search->addRow(QStringLiteral("Datenbank:"), ComboBoxClubDatabase);
    search->addRow(QStringLiteral("ClubID:"), EditNr);
    search->addRow(QStringLiteral("Abk:"), EditKz);
    search->addRow(QStringLiteral("Name:"), EditName);
    clubLayout->addLayout(search);
    BitBtnAktualisierenClub = new QPushButton(QStringLiteral("Aktualisieren"));
    // Push buttons in a QDialog are auto-default otherwise, and Enter in a search field would then
    // press one of them as well.
    BitBtnAktualisierenClub->setAutoDefault(false);
    clubLayout->addWidget(BitBtnAktualisierenClub);
    ListViewClub = new QTreeWidget;
    ListViewClub->setObjectName(QStringLiteral("ListViewClub"));
    ListViewClub->setRootIsDecorated(false);
    ListViewClub->setColumnCount(3);
    // The column order is the one in which BitBtnUebernehmenClubClick reads the texts back:
    // number, abbreviation, name.
    ListViewClub->setHeaderLabels({QStringLiteral("ClubNO"), QStringLiteral("ClubABK"), QStringLiteral("ClubNAME")});
    ListViewClub->setColumnWidth(0, 80);
    ListViewClub->setColumnWidth(1, 80);
    ListViewClub->setColumnWidth(2, 300);
    ListViewClub->setSelectionMode(QAbstractItemView::SingleSelection);
    ListViewClub->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListViewClub->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The header reports sectionClicked only when its sections are clickable, and the sorting
    // depends on that signal.
    ListViewClub->header()->setSectionsClickable(true);
    clubLayout->addWidget(ListViewClub, 1);
    auto* takeOver = new QHBoxLayout;
    BitBtnUebernehmenClub = new QPushButton(QStringLiteral("Übernehmen"));
    BitBtnUebernehmenClub->setAutoDefault(false);
    BitBtnUebernehmenYardstick = new QPushButton(QStringLiteral("Yardstick übernehmen"));
    BitBtnUebernehmenYardstick->setAutoDefault(false);
    BitBtnUebernehmenYardstick->setEnabled(false);
    takeOver->addWidget(BitBtnUebernehmenClub);
    takeOver->addWidget(BitBtnUebernehmenYardstick);
    takeOver->addStretch();
    clubLayout->addLayout(takeOver);
    PageControl->addTab(TabSheetClub, QStringLiteral("&Club Namen"));

    TabSheetEditClub = new QWidget;
    TabSheetEditClub->setObjectName(QStringLiteral("TabSheetEditClub"));
    auto* editLayout = new QVBoxLayout(TabSheetEditClub);
    auto* editButtons = new QHBoxLayout;
    SpeedButtonADD = new QToolButton;
    SpeedButtonADD->setText(QStringLiteral("+"));
    SpeedButtonADD->setToolTip(QStringLiteral("Hinzufügen"));
    BitBtnSave = new QPushButton(QStringLiteral("Speichern"));
    BitBtnSave->setAutoDefault(false);
    editButtons->addWidget(SpeedButtonADD);
    editButtons->addWidget(BitBtnSave);
    editButtons->addStretch();
    editLayout->addLayout(editButtons);
    StringGridClub = new QTableWidget;
    StringGridClub->setObjectName(QStringLiteral("StringGridClub"));
    StringGridClub->verticalHeader()->hide();
    StringGridClub->horizontalHeader()->hide();
    editLayout->addWidget(StringGridClub, 1);
    OstrelMemo = new QPlainTextEdit;
    OstrelMemo->setObjectName(QStringLiteral("OstrelMemo"));
    OstrelMemo->hide();
    editLayout->addWidget(OstrelMemo);
    PageControl->addTab(TabSheetEditClub, QStringLiteral("Club &Liste bearbeiten"));

    const HelpCloseBar bottom = AddHelpCloseBar(layout, this, {.close = QStringLiteral("&Schließen")});
    BitBtnHelp = bottom.help;
    BitBtnHelp->setAutoDefault(false);
    BitBtnHelp->setEnabled(false);
    BitBtnClose = bottom.close;
    BitBtnClose->setAutoDefault(false);

    // The signal activated comes only from a choice by the user. With currentIndexChanged, the
    // fallback to "All" during a search would be stored as "dbland" too.
    connect(ComboBoxClubDatabase, &QComboBox::activated, this, [this] { ComboBoxClubDatabaseChange(); });
    connect(BitBtnAktualisierenClub, &QPushButton::clicked, this, [this] { BitBtnAktualisierenClubClick(); });
    connect(EditNr, &QLineEdit::returnPressed, this, [this] { BitBtnAktualisierenClubClick(); });
    for (QLineEdit* edit : {EditNr, EditKz, EditName})
        edit->installEventFilter(this);
    connect(ListViewClub->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { ListViewClubColumnClick(column); });
    connect(ListViewClub, &QTreeWidget::itemDoubleClicked, this, [this] { BitBtnUebernehmenClubClick(); });
    connect(BitBtnUebernehmenClub, &QPushButton::clicked, this, [this] { BitBtnUebernehmenClubClick(); });
    // The individual list is read again at each switch to its page, so grid changes not saved
    // before are replaced by the file's content.
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int index) {
        if (PageControl->widget(index) == TabSheetEditClub)
            TabSheetEditClubShow();
    });
    connect(SpeedButtonADD, &QToolButton::clicked, this, [this] { SpeedButtonADDClick(); });
    connect(BitBtnSave, &QPushButton::clicked, this, [this] { BitBtnSaveClick(); });
    connect(BitBtnClose, &QPushButton::clicked, this, [this] { reject(); });
    ConnectHelpPage(BitBtnHelp, ShowHelpPage, QStringLiteral("yachts.htm#dbimport"));
}

void TZRGDBImport::FillListChoice()
{
    // Filled in code: no write of "dbland" follows from it.
    const QSignalBlocker blocker(ComboBoxClubDatabase);
    ComboBoxClubDatabase->clear();
    ComboBoxClubDatabase->addItems({ClubListName(TClubList::Germany), ClubListName(TClubList::Austria),
                                    ClubListName(TClubList::Switzerland), ClubListName(TClubList::IndividualFile),
                                    kAll});
    // A stored text that matches no item gives index -1, which leaves the choice empty until the
    // next search selects "All".
    ComboBoxClubDatabase->setCurrentIndex(ComboBoxClubDatabase->findText(m_rf.Getkey(kStammdaten, kDbLand, 0, 0)));
}

// Runs on opening and on activation. The search fields are refilled only for a new target, so
// criteria typed by the user survive a change to another window and back. Going from person 0 to
// person 1 of the same entry counts as new, since either difference is enough.
void TZRGDBImport::FormActivate()
{
    FillListChoice();
    if (!s_AssignToID.isEmpty() && (s_AssignToID != s_AssignToIDOld || i_AssignToPerson != i_AssignToPersonOld)) {
        // All three are cleared first because the branch for persons above 0 sets no name; the
        // previous target's name would otherwise go into the search.
        EditNr->clear();
        EditKz->clear();
        EditName->clear();
        if (i_AssignToPerson == 0) {
            EditNr->setText(m_rf.Getkey(s_AssignToID, QStringLiteral("Club"), 0, 0));
            EditKz->setText(m_rf.Getkey(s_AssignToID, QStringLiteral("ClubKz"), 0, 0));
            EditName->setText(m_rf.Getkey(s_AssignToID, QStringLiteral("ClubLangname"), 0, 0));
        } else {
            EditNr->setText(m_rf.Getkey(s_AssignToID, QStringLiteral("VorschoterClub"), i_AssignToPerson, 0));
            EditKz->setText(m_rf.Getkey(s_AssignToID, QStringLiteral("VorschoterClubKz"), i_AssignToPerson, 0));
        }
        BitBtnAktualisierenClubClick();
    }
    // Also noted when the ID is empty: after entry 5, no entry and entry 5 again, the fields are
    // filled anew.
    s_AssignToIDOld = s_AssignToID;
    i_AssignToPersonOld = i_AssignToPerson;
}

void TZRGDBImport::ComboBoxClubDatabaseChange()
{
    m_rf.Setkey(kStammdaten, kDbLand, 0, 0, ComboBoxClubDatabase->currentText());
    BitBtnAktualisierenClubClick();
}

// Rebuilds the tree from the list choice and the three search fields. It stays hidden while it is
// filled, so it is not repainted in between.
void TZRGDBImport::BitBtnAktualisierenClubClick()
{
    ListViewClub->clear();
    ListViewClub->hide();
    if (ComboBoxClubDatabase->currentIndex() < 0)
        ComboBoxClubDatabase->setCurrentIndex(ComboBoxClubDatabase->findText(kAll));
    const QList<TClubRow> rows = SearchClubLists(m_rf.ProgramPath(), m_rf.ui(), ComboBoxClubDatabase->currentText(),
                                                 EditNr->text(), EditKz->text(), EditName->text());
    // Keeps the tree from sorting while rows are added. They stay in the order SearchClubLists
    // gave unless a column was chosen, which is then sorted once at the end.
    ListViewClub->setSortingEnabled(false);
    for (const TClubRow& row : rows)
        new TLocaleSortedTreeItem(ListViewClub, {row.number, row.abbreviation, row.name});
    if (clubColumnToSort >= 0)
        ListViewClub->sortItems(clubColumnToSort, Qt::AscendingOrder);
    ListViewClub->show();
}

// Remembers the column so that later searches sort by it as well. The order is ascending each
// time; a second click does not reverse it.
void TZRGDBImport::ListViewClubColumnClick(int column)
{
    clubColumnToSort = column;
    ListViewClub->sortItems(column, Qt::AscendingOrder);
}

void TZRGDBImport::BitBtnUebernehmenClubClick()
{
    QTreeWidgetItem* row = ListViewClub->currentItem();
    // The current row need not be selected: keyboard focus alone can make a row current, so both
    // are checked.
    if (!row || !row->isSelected()) {
        m_rf.ui().ErrorBox(QStringLiteral("Error"));
    } else if (s_AssignToID.isEmpty()) {
        m_rf.ui().ErrorBox(QStringLiteral("IDS_NoID"));
    } else {
        TakeOverClub(m_rf, s_AssignToID, i_AssignToPerson, {row->text(0), row->text(1), row->text(2)});
    }
    // Closes the dialog after either message too, so an accepted result does not tell the caller
    // that a club was written.
    accept();
}

void TZRGDBImport::TabSheetEditClubShow()
{
    QList<QStringList> rows;
    QString error;
    const QString fileName = ClubListPath(m_rf.ProgramPath(), TClubList::IndividualFile);
    if (!LoadIndividualClubList(m_rf.ProgramPath(), rows, error))
        m_rf.ui().ErrorBox(QStringLiteral("Unexpected reading file ") + fileName + QStringLiteral(": ") + error);
    QStringList lines;
    for (const QStringList& row : rows)
        lines.append(row.join(u'\t'));
    OstrelMemo->setPlainText(lines.join(u'\n'));

    StringGridClub->clear();
    StringGridClub->setColumnCount(4);
    // Grid row 0 is the heading, as the built-in headers are hidden; three clubs make four rows,
    // and club n stands in row n.
    StringGridClub->setRowCount(int(rows.size()) + 1);
    const int widths[] = {30, 50, 50, 400};
    for (int c = 0; c < 4; ++c)
        StringGridClub->setColumnWidth(c, widths[c]);
    const QStringList heading{QString(), QStringLiteral("ClubNO"), QStringLiteral("ClubABK"), QStringLiteral("ClubNAME")};
    for (int c = 0; c < 4; ++c) {
        auto* item = new QTableWidgetItem(heading[c]);
        // Without the editable and selectable flags the heading cells cannot be changed or marked.
        item->setFlags(Qt::ItemIsEnabled);
        StringGridClub->setItem(0, c, item);
    }
    for (int r = 0; r < rows.size(); ++r) {
        StringGridClub->setItem(r + 1, 0, new QTableWidgetItem(QString::number(r + 1)));
        // value(c) gives an empty text where a line of the list has fewer than three fields;
        // indexing would run past its end.
        for (int c = 0; c < 3; ++c)
            StringGridClub->setItem(r + 1, c + 1, new QTableWidgetItem(rows[r].value(c)));
    }
}

// The old row count is both the new row's index and its number: heading and three clubs are four
// rows, so the new row has index 4 and shows "4". Its other cells get no item yet.
void TZRGDBImport::SpeedButtonADDClick()
{
    const int row = StringGridClub->rowCount();
    StringGridClub->setRowCount(row + 1);
    StringGridClub->setItem(row, 0, new QTableWidgetItem(QString::number(row)));
}

void TZRGDBImport::BitBtnSaveClick()
{
    QList<QStringList> rows;
    // Starts behind the heading row and the number column, neither of which belongs to the list.
    for (int r = 1; r < StringGridClub->rowCount(); ++r) {
        QStringList cells;
        for (int c = 1; c <= 3; ++c) {
            // A cell never filled, as in a row just added, has no item and is passed on as an
            // empty text.
            const QTableWidgetItem* item = StringGridClub->item(r, c);
            cells.append(item ? item->text() : QString());
        }
        rows.append(cells);
    }
    QString error;
    if (!SaveIndividualClubList(m_rf.ProgramPath(), rows, error))
        m_rf.ui().ErrorBox(QStringLiteral("Unexpected Writeing file ")
                           + ClubListPath(m_rf.ProgramPath(), TClubList::IndividualFile) + QStringLiteral(": ") + error);
    m_rf.ui().InfoBox(QStringLiteral("ready!"));
}

// Called on deactivation and on closing. An EZrgError ends here in a message, so it does not pass
// through Qt's event handling and closing goes on.
void TZRGDBImport::FlushFile()
{
    try {
        m_rf.flushfile();
    } catch (const EZrgError& e) {
        m_rf.ui().ErrorBox(e.message());
    }
}

void TZRGDBImport::showEvent(QShowEvent* e)
{
    // Checked at each showing, so a help function set after the dialog was made still enables the
    // button.
    BitBtnHelp->setEnabled(bool(ShowHelpPage));
    // Each opening starts from the entry it is opened for and the race file as they are now.
    if (!e->spontaneous()) {
        FormActivate();
        m_activation->NoteRead();
    }
    QDialog::showEvent(e);
}

// accept() and reject() both end here, so the file is flushed whichever way the dialog is closed.
void TZRGDBImport::done(int result)
{
    FlushFile();
    QDialog::done(result);
}

// Entering a search field searches with what the fields hold, so moving on from "Abk" or "Name"
// applies the text typed there; Enter does so only in "ClubID". The event is then passed on, and
// the field gets its focus as usual.
bool TZRGDBImport::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusIn && (watched == EditNr || watched == EditKz || watched == EditName))
        BitBtnAktualisierenClubClick();
    return QDialog::eventFilter(watched, e);
}
