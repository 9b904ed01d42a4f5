/*
 * Builds and runs the race window, in which an officer picks a race, sees the entries without a
 * result on the left and those with one on the right, and opens corrections. TActivationWatch
 * leads to FormActivate, which refills the race selector and then calls ComboBoxWettfahrtChange;
 * that clears and fills both lists and hands the race to the protocol and options tabs.
 * Wettfahrt() turns the selector's row into the race number they work with, 0 meaning none. Keys
 * in the lists pass through eventFilter first, so that a selection made by key can count as a
 * click. The race file is flushed before a sub-window opens, when the window is deactivated and
 * when it closes.
 */
#include "races/zrg_wettfahrt.h"
#include "races/zrg_wettfahrt_parts.h"

#include "core/coreui.h"
#include "core/errors.h"
#include "core/meldeliste.h"
#include "core/keptsettingsfile.h"
#include "core/racefile.h"
#include "gui/activationrepaint.h"
#include "gui/choicerefill.h"
#include "gui/commitrule.h"
#include "gui/keptchoices.h"
#include "gui/windowhelpers.h"
#include "gui/keyboardcommands.h"
#include "core/zrgsettings.h"
#include "races/correctedclock.h"
#include "races/raceprotocoltabs.h"
#include "races/raceselector.h"
#include "races/zrg_wettf_korrektur.h"
#include "races/zrg_wettfahrtdefinition.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

// A QPointer turns null by itself when the window is destroyed, which happens at closing because
// of WA_DeleteOnClose, so it does not dangle after that.
QPointer<TZRGWettfahrt> ZRGWettfahrt;

namespace {

// Both settings hold a row number counted from 0, not a name: the row of the sort box and the row
// of the race selector. Reordering either box changes what a stored number means.
const QString kSettingsSection = QStringLiteral("Wettfahrt");
const QString kSettingSort = QStringLiteral("Sort");
const QString kSettingWf = QStringLiteral("Wf");
const QString kRaceWindowHelpPage = QStringLiteral("races.htm");

} // namespace

// The controls must exist before the steps that follow: ApplyFontSize reaches straight for the two
// lists, and FormActivate and FormDeactivate, set up further down, read the selector and the tabs.
TZRGWettfahrt::TZRGWettfahrt(TData_RaceFile& raceFile, QWidget* parent)
    : QWidget(parent, Qt::Window), m_rf(raceFile), m_finishing(raceFile),
      Gruppenliste(std::make_unique<TData_Wertungsgruppenliste>(raceFile))
{
    setObjectName(QStringLiteral("ZRGWettfahrt"));
    setWindowTitle(QStringLiteral("Ostrel RS Wettfahrt"));
    // Closing destroys the window, so whatever is to outlast it has to be written in closeEvent;
    // the next opening starts with fresh members.
    setAttribute(Qt::WA_DeleteOnClose);
    // This function member starts with the window's own dialog but can be replaced. FormActivate
    // enables the COR button only while it holds a function.
    OpenCorrectionDialog = [this](const QString& ID, int wf, TData_Meldeliste& liste, const QString& klick) {
        OpenOwnCorrectionDialog(ID, wf, liste, klick);
    };
    // Running the dialog is a step of its own that can be replaced; by default exec() blocks here
    // until the dialog is closed.
    RunKorrekturDialog = [](TZRGWf_Korrektur& dialog) { dialog.exec(); };
    CreateControls();
    CreateContextMenus();
    ApplyFontSize();
    SkipActivationRepaints(this);
    m_activation = new TActivationWatch(this, m_rf);
    // The file is read again only when another window changed it; back from its own dialog or message
    // box the window stays as the officer left it.
    m_activation->OnActivation([this] { FormActivate(); }, TActivationWatch::RefreshWhen::FileChanged,
                               TActivationWatch::Keep::Nothing);
    // Leaving the window stores the chosen race and flushes the file, so that other windows find
    // both on disk.
    m_activation->OnDeactivation([this] { FormDeactivate(); });
    Timer.setInterval(1000);
    connect(&Timer, &QTimer::timeout, this, &TZRGWettfahrt::TimerTimer);
    Timer.start();
}

TZRGWettfahrt::~TZRGWettfahrt()
{
    // Deleting a null pointer does nothing, so this also holds for a window in which no correction
    // was opened.
    delete m_korrektur.data();
}

// ---------------------------------------------------------------------------------------------------------
// Layout

void TZRGWettfahrt::CreateControls()
{
    auto* layout = new QVBoxLayout(this);
    // The tool bar comes first because it makes the race selector, which Wettfahrt() reads. Its
    // Startzeit button needs the protocol tab, made further down; that works because the lambda
    // reads the pointer at the click, not now.
    layout->addWidget(CreateToolBar());

    PageControl = new QTabWidget(this);
    SwitchPagesByKeyboard(this);
    TabSheetWettfahrt = CreateRacePage();
    TabSheetProtokoll = new TRaceProtocolTab(m_rf, PageControl);
    TabSheetOptionen = new TRaceOptionsTab(m_rf, PageControl);
    // The first addTab makes its page current and emits currentChanged. The signal is connected
    // after the three pages are in, so building the window does not call RefreshTabs.
    PageControl->addTab(TabSheetWettfahrt, QStringLiteral("&Wettfahrt"));
    PageControl->addTab(TabSheetProtokoll, QStringLiteral("&Protokoll"));
    PageControl->addTab(TabSheetOptionen, QStringLiteral("&Optionen"));
    // Every change of tab shows the protocol and the options as stored now.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { RefreshTabs(); });
    layout->addWidget(PageControl, 1);

    auto* bottom = new QHBoxLayout;
    SpeedButtonHelp = new QPushButton(QStringLiteral("&Hilfe"), this);
    BitBtnClose = new QPushButton(QStringLiteral("Schließen"), this);
    ProgressBarImport = new QProgressBar(this);
    ProgressBarImport->setVisible(false);
    bottom->addWidget(SpeedButtonHelp);
    bottom->addWidget(BitBtnClose);
    bottom->addWidget(ProgressBarImport, 1);
    bottom->addStretch();
    layout->addLayout(bottom);

    connect(SpeedButtonHelp, &QPushButton::clicked, this, [this] {
        if (ShowHelpPage)
            ShowHelpPage(kRaceWindowHelpPage);
    });
    connect(BitBtnClose, &QPushButton::clicked, this, &QWidget::close);
    CloseOnEscape(this);
    // The lists and buttons side by side are taller than a laptop's scaled screen: the pages scroll, the
    // race selector above and the help and close buttons below stay in view.
    ScrollWindowContent(this, PageControl);
}

QWidget* TZRGWettfahrt::CreateToolBar()
{
    using namespace racewindow;
    auto* bar = new QFrame(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    ComboBoxWettfahrt = new QComboBox(bar);
    ComboBoxWettfahrt->setMinimumWidth(220);
    // Names and short names may have changed in another window.
    RefillOnEntry(ComboBoxWettfahrt, [this] { FillRaceSelector(); });
    // Whether the buttons for courses and groups are shown, and whether they can be pressed, is
    // set at every FormActivate; what is set here lasts until the first one.
    SpeedButtonWfDef = Button(bar, QStringLiteral("Wettfahrt Definition"));
    SpeedButtonIMSCourseSpez = Button(bar, QStringLiteral("ORCint"));
    SpeedButtonORCSpez = Button(bar, QStringLiteral("ORC Spez"));
    SpeedButtonYSSpez = Button(bar, QStringLiteral("YS"));
    SpeedButtonYSSpez->setVisible(false);
    SpeedButtonEditStartzeit = Button(bar, QStringLiteral("Startzeit"));
    BitBtnGruppen = Button(bar, QStringLiteral("Start Gruppen "));
    // Alt+F reaches the race from anywhere in the window ("W" is the page's letter).
    auto* raceLabel = new QLabel(QStringLiteral("Wett&fahrt:"), bar);
    raceLabel->setBuddy(ComboBoxWettfahrt);
    row->addWidget(raceLabel);
    row->addWidget(ComboBoxWettfahrt);
    for (QToolButton* b : {SpeedButtonWfDef, SpeedButtonIMSCourseSpez, SpeedButtonORCSpez, SpeedButtonYSSpez,
                           SpeedButtonEditStartzeit, BitBtnGruppen})
        row->addWidget(b);
    row->addStretch();

    // activated comes only from a choice by the user, not from setCurrentIndex. Code that sets the
    // race itself, such as FormActivate, therefore has to call ComboBoxWettfahrtChange.
    connect(ComboBoxWettfahrt, &QComboBox::activated, this, [this] { ComboBoxWettfahrtChange(); });
    // The Open... functions are read at the click, so the opener may set them after the window has
    // been made. OpenSubWindow does nothing with an empty one.
    connect(SpeedButtonIMSCourseSpez, &QToolButton::clicked, this,
            [this] { OpenSubWindow(QStringLiteral("Create ORCint Spec at Wettfahrt:"), OpenIMSCourseSpez); });
    connect(SpeedButtonORCSpez, &QToolButton::clicked, this,
            [this] { OpenSubWindow(QStringLiteral("Create ORC-Club Spec at Wettfahrt:"), OpenORCCourseSpez); });
    connect(SpeedButtonYSSpez, &QToolButton::clicked, this,
            [this] { OpenSubWindow(QStringLiteral("Create DHORC Specification Dialog:"), OpenYSCourseSpez); });
    connect(BitBtnGruppen, &QToolButton::clicked, this, &TZRGWettfahrt::BitBtnGruppenClick);
    connect(SpeedButtonWfDef, &QToolButton::clicked, this, &TZRGWettfahrt::ActionWfDefExecute);
    // The race's start time is kept on the protocol tab.
    connect(SpeedButtonEditStartzeit, &QToolButton::clicked, this,
            [this] { PageControl->setCurrentWidget(TabSheetProtokoll); });
    return bar;
}

QWidget* TZRGWettfahrt::CreateRacePage()
{
    using namespace racewindow;
    auto* page = new QWidget(this);
    auto* row = new QHBoxLayout(page);
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);

    // Left: the entries still to finish.
    auto* left = new QVBoxLayout;
    PanelMeldungen = new QLabel(QStringLiteral("Meldungen (nicht gezeitet):"), page);
    ColourHeader(PanelMeldungen, kInactiveHeader);
    ListBox1 = new QListWidget(page);
    ListBox1->setFont(fixed);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    // The filter lets eventFilter see a key before the list does, which the switch key, Enter and
    // the menu key depend on.
    ListBox1->installEventFilter(this);
    auto* sortRow = new QHBoxLayout;
    ComboBoxSort = new QComboBox(page);
    // The row numbers are compared with OpenListSort in ComboBoxSortChange and stored as the sort
    // setting. The order here must stay in step with that enum, and a new entry in the middle
    // would shift stored choices.
    ComboBoxSort->addItems({QStringLiteral("Nat + Segelnummer"), QStringLiteral("Segelnummer"),
                            QStringLiteral("Startnummer"), QStringLiteral("Bootsname"), QStringLiteral("Steuermann")});
    EditFilter = new QLineEdit(page);
    EditFilter->setToolTip(QStringLiteral("Suchen / Filtern"));
    // Stays hidden until ComboBoxSortChange shows it, which happens at the first showEvent.
    EditFilter->setVisible(false);
    EditFilter->installEventFilter(this);
    SpinEditSpalten = new QSpinBox(page);
    SpinEditSpalten->setRange(1, 3);
    sortRow->addWidget(ComboBoxSort);
    sortRow->addWidget(EditFilter, 1);
    sortRow->addWidget(new QLabel(QStringLiteral("Spalten"), page));
    sortRow->addWidget(SpinEditSpalten);
    auto* csvRow = new QHBoxLayout;
    SpeedButtonExportRaceData = Button(page, QStringLiteral("Export"), QStringLiteral("Export all yacht without results"));
    SpeedButtonImport = Button(page, QStringLiteral("Import"), QStringLiteral("Import"));
    csvRow->addWidget(PanelMeldungen, 1);
    csvRow->addWidget(SpeedButtonExportRaceData);
    csvRow->addWidget(SpeedButtonImport);
    left->addLayout(csvRow);
    left->addWidget(ListBox1, 1);
    left->addLayout(sortRow);

    // Middle: clock, finishing options and the result buttons.
    PanelStatus = new QFrame(page);
    PanelStatus->setAutoFillBackground(true);
    auto* middle = new QVBoxLayout(PanelStatus);
    Uhrzeit = new QLabel(PanelStatus);
    Uhrzeit->setAlignment(Qt::AlignCenter);
    QFont clockFont = Uhrzeit->font();
    clockFont.setBold(true);
    Uhrzeit->setFont(clockFont);
    Uhrzeit->setStyleSheet(QStringLiteral("color: blue;"));
    auto* clockRow = new QHBoxLayout;
    SpeedButtonUhrPlus = Button(PanelStatus, QStringLiteral("+"), QStringLiteral("Korrektur der Uhrzeit um +1 s"));
    SpeedButtonUhrReset = Button(PanelStatus, QStringLiteral("="), QStringLiteral("Rücksetzen der Korrektur"));
    SpeedButtonUhrMinus = Button(PanelStatus, QStringLiteral("-"), QStringLiteral("Korrektur der Uhrzeit um -1 s"));
    clockRow->addWidget(SpeedButtonUhrPlus);
    clockRow->addWidget(SpeedButtonUhrReset);
    clockRow->addWidget(SpeedButtonUhrMinus);
    CheckBoxPCZeit = new QCheckBox(QStringLiteral("autom. PC-Zeit Vergabe"), PanelStatus);
    CheckBoxHints = new QCheckBox(QStringLiteral("Teilnehmer-Infos anzeigen"), PanelStatus);
    CheckBoxHints->setChecked(true);
    PanelHighPoint = new QFrame(PanelStatus);
    auto* highPointRow = new QHBoxLayout(PanelHighPoint);
    highPointRow->setContentsMargins(0, 0, 0, 0);
    SpinEditHighPoint = new QSpinBox(PanelHighPoint);
    SpinEditHighPoint->setRange(1, 100);
    SpinEditHighPoint->setValue(1);
    highPointRow->addWidget(new QLabel(QStringLiteral("Platz"), PanelHighPoint));
    highPointRow->addWidget(SpinEditHighPoint);
    PanelHighPoint->setVisible(false);
    SpeedButtonKOR = Button(PanelStatus, QStringLiteral("COR"), QStringLiteral("Teilnehmer Ergebnis korrigieren"));
    SpeedButtonDEL = Button(PanelStatus, QStringLiteral("DEL"), QStringLiteral("Teilnehmer Ergebnis löschen !!!"));
    SpeedButtonPlus1 = Button(PanelStatus, QStringLiteral("+1 sec"), QStringLiteral("Time +1 sec"));
    SpeedButtonMinus1 = Button(PanelStatus, QStringLiteral("-1 sec"), QStringLiteral("Time -1 sec"));
    middle->addWidget(Uhrzeit);
    middle->addLayout(clockRow);
    middle->addWidget(CheckBoxPCZeit);
    middle->addWidget(CheckBoxHints);
    middle->addWidget(PanelHighPoint);
    for (QToolButton* b : {SpeedButtonKOR, SpeedButtonDEL, SpeedButtonPlus1, SpeedButtonMinus1})
        middle->addWidget(b);
    middle->addStretch();
    auto* statusColumn = CreateStatusColumn(page);

    // Right: the entries with a result.
    auto* right = new QVBoxLayout;
    PanelPlatzierte = new QLabel(QStringLiteral("platzierte Meldungen:"), page);
    ColourHeader(PanelPlatzierte, kInactiveHeader);
    ListBox2 = new QTreeWidget(page);
    ListBox2->setFont(fixed);
    ListBox2->setRootIsDecorated(false);
    ListBox2->setUniformRowHeights(true);
    ListBox2->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListBox2->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListBox2->installEventFilter(this);
    auto* sortErgRow = new QHBoxLayout;
    ComboBoxSortErg = new QComboBox(page);
    // "Ergebnis" stands first, so the other orders sit one row further down than in ComboBoxSort:
    // the sail number is row 2 here and row 1 there. An index of one box cannot be used for the
    // other.
    ComboBoxSortErg->addItems({QStringLiteral("Ergebnis"), QStringLiteral("Nat + Segelnr"), QStringLiteral("Segelnr"),
                               QStringLiteral("Startnr"), QStringLiteral("Bootsname"), QStringLiteral("Steuermann")});
    sortErgRow->addWidget(new QLabel(QStringLiteral("Sortierung"), page));
    sortErgRow->addWidget(ComboBoxSortErg, 1);
    SpeedButtonExportWf = Button(page, QStringLiteral("Export Race"), QStringLiteral("Export race"));
    sortErgRow->addWidget(SpeedButtonExportWf);
    right->addWidget(PanelPlatzierte);
    right->addWidget(ListBox2, 1);
    right->addLayout(sortErgRow);

    row->addLayout(left, 1);
    row->addWidget(PanelStatus);
    row->addLayout(right, 1);
    row->addWidget(statusColumn);
    // Tab reads the page column by column from the top, as it stands on the screen, not as it was built.
    QList<QWidget*> readingOrder = {SpeedButtonExportRaceData, SpeedButtonImport, ListBox1, ComboBoxSort, EditFilter,
                                    SpinEditSpalten, SpeedButtonUhrPlus, SpeedButtonUhrReset, SpeedButtonUhrMinus,
                                    CheckBoxPCZeit, CheckBoxHints, SpinEditHighPoint, SpeedButtonKOR, SpeedButtonDEL,
                                    SpeedButtonPlus1, SpeedButtonMinus1, ListBox2, ComboBoxSortErg, SpeedButtonExportWf};
    // The status buttons are found as direct children of their column, so a button added there
    // joins the tab order without a change here. They come in the order in which they were made.
    for (QToolButton* status : statusColumn->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        readingOrder.append(status);
    // Starts at 1 because every step links a widget to the one before it. The links are made from
    // the front, as setTabOrder puts the second widget directly behind the first.
    for (qsizetype i = 1; i < readingOrder.size(); ++i)
        QWidget::setTabOrder(readingOrder[i - 1], readingOrder[i]);

    connect(ComboBoxSort, &QComboBox::activated, this, [this] { ComboBoxSortChange(); });
    // textEdited comes only from typing. The clear() in ComboBoxSortChange does not set it off, so
    // the list is not filled a second time there.
    connect(EditFilter, &QLineEdit::textEdited, this, [this] { FillMeldungenOhneErgebnis(); });
    connect(EditFilter, &QLineEdit::returnPressed, this, &TZRGWettfahrt::EditFilterReturn);
    // A new look of the lists is no new choice: the chosen rows stay chosen.
    connect(SpinEditSpalten, &QSpinBox::valueChanged, this, [this] {
        ApplyOpenListColumns();
        RefillListsKeepingChoices(true, false);
    });
    connect(ComboBoxSortErg, &QComboBox::activated, this, [this] { RefillListsKeepingChoices(false, true, true); });
    connect(CheckBoxHints, &QCheckBox::clicked, this, [this] { RefillListsKeepingChoices(true, true, true); });
    // A mouse click is handled here, while the selection change it causes is passed over below
    // because m_keyInList is false. With a key it is the other way round, so one choice does not
    // lead to two calls of ListBox1Click.
    connect(ListBox1, &QListWidget::itemClicked, this, [this] { ListBox1Click(); });
    // An entry chosen by keyboard counts as a click: the status buttons act on the list it is in. Only
    // a selection counts; the list's current row set when the focus merely passes through does not.
    connect(ListBox1, &QListWidget::itemSelectionChanged, this, [this] {
        if (m_keyInList && !ListBox1->selectedItems().isEmpty())
            ListBox1Click();
    });
    connect(ListBox2, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (m_keyInList && !ListBox2->selectedItems().isEmpty())
            ListBox2Click();
    });
    // The result list's first columns (status mark and ID) are hidden, and choosing a row by its item
    // makes the current cell one of them. A current cell that is not on the screen has no place there:
    // the arrow keys then select the row at the top of the list, not the row they move to. The current
    // cell is kept in the first column shown.
    connect(ListBox2->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        // This test also ends the recursion: setCurrentIndex below emits currentChanged again, and
        // that nested call finds a visible column and returns.
        if (!current.isValid() || !ListBox2->isColumnHidden(current.column()))
            return;
        // With columns 0 and 1 hidden and the current cell in column 0, the loop stops at column 2
        // and moves the cell there in the same row. If every column were hidden, the current cell
        // would stay where it is.
        for (int c = 0; c < ListBox2->columnCount(); ++c) {
            if (!ListBox2->isColumnHidden(c)) {
                // NoUpdate moves the current cell without touching the selection, so
                // itemSelectionChanged is not emitted and no click is counted.
                ListBox2->selectionModel()->setCurrentIndex(current.siblingAtColumn(c), QItemSelectionModel::NoUpdate);
                return;
            }
        }
    });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { ListBox1DblClick(); });
    connect(ListBox2, &QTreeWidget::itemClicked, this, [this] { ListBox2Click(); });
    connect(ListBox2, &QTreeWidget::itemDoubleClicked, this, [this] {
        // The list is named before the correction starts, so that it concerns this row and not an
        // entry chosen earlier on the left. Enter in eventFilterKeys does the same.
        Liste = 2;
        SpeedButtonKORClick();
    });
    connect(SpeedButtonKOR, &QToolButton::clicked, this, &TZRGWettfahrt::SpeedButtonKORClick);
    connect(SpeedButtonExportRaceData, &QToolButton::clicked, this, &TZRGWettfahrt::ActionExportRaceDataExecute);
    connect(SpeedButtonExportWf, &QToolButton::clicked, this, &TZRGWettfahrt::SpeedButtonExportWfClick);
    connect(SpeedButtonImport, &QToolButton::clicked, this, &TZRGWettfahrt::ActionImportExecute);
    connect(SpeedButtonDEL, &QToolButton::clicked, this, &TZRGWettfahrt::SpeedButtonDELClick);
    connect(SpeedButtonPlus1, &QToolButton::clicked, this, [this] { NudgeSelectedTime(1); });
    connect(SpeedButtonMinus1, &QToolButton::clicked, this, [this] { NudgeSelectedTime(-1); });
    // ChangeClock takes a plain function pointer, so these inner lambdas must not capture
    // anything.
    connect(SpeedButtonUhrPlus, &QToolButton::clicked, this, [this] { ChangeClock([] { UhrKorrektur().UhrKorrekturPlus(); }); });
    connect(SpeedButtonUhrReset, &QToolButton::clicked, this, [this] { ChangeClock([] { UhrKorrektur().UhrKorrekturReset(); }); });
    connect(SpeedButtonUhrMinus, &QToolButton::clicked, this, [this] { ChangeClock([] { UhrKorrektur().UhrKorrekturMinus(); }); });
    return page;
}

void TZRGWettfahrt::ApplyOpenListColumns()
{
    // The column width is worked out in pixels from the list's present width, so this must run
    // again when the number of columns or the window's size changes; resizeEvent sees to the
    // latter.
    const int columns = SpinEditSpalten->value();
    if (columns <= 1) {
        ListBox1->setFlow(QListView::TopToBottom);
        ListBox1->setWrapping(false);
        // An empty QSize switches the grid off, so that rows take their own size again after a
        // spell with several columns.
        ListBox1->setGridSize(QSize());
        return;
    }
    // Several columns fill top to bottom, then the next column, each a share of the list's width.
    ListBox1->setFlow(QListView::TopToBottom);
    ListBox1->setWrapping(true);
    ListBox1->setResizeMode(QListView::Adjust);
    // A viewport of 600 pixels with 3 columns gives 600 / 3 - 1 = 199; three of them take 597,
    // which leaves a little room so that the last column still fits. The lower bound of 1 matters
    // before the list has a real size: 2 / 3 - 1 would be -1.
    const int width = std::max(1, ListBox1->viewport()->width() / columns - 1);
    ListBox1->setGridSize(QSize(width, ListBox1->fontMetrics().height() + 2));
}

void TZRGWettfahrt::ApplyFontSize()
{
    // Runs at construction and again at every FormActivate, so a size changed elsewhere is picked
    // up on return. Without a MainFontSize function, or with a size of 0 or less, the fonts stay
    // as they are.
    if (!MainFontSize)
        return;
    const int size = MainFontSize();
    if (size <= 0)
        return;
    SetFormFontSize(this, size);
    // The lists have a font of their own, the fixed one from CreateRacePage. Changing only the
    // point size in a copy of it keeps the fixed pitch.
    for (QWidget* list : {static_cast<QWidget*>(ListBox1), static_cast<QWidget*>(ListBox2)}) {
        QFont font = list->font();
        font.setPointSize(size);
        list->setFont(font);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Events

void TZRGWettfahrt::showEvent(QShowEvent* e)
{
    // The placement saved at closing comes back once, before the window is first on screen; restoring it
    // at every activation would snap back a window the officer has just moved.
    if (!e->spontaneous() && !m_placementRestored) {
        m_placementRestored = true;
        RestoreFormPlacement(this);
    }
    QWidget::showEvent(e);
    // Spontaneous show events come from the window system, for instance when a minimised window
    // returns. They must not read the stored sort order again, as that would undo a choice made
    // since.
    if (e->spontaneous())
        return;
    const int sort = ZrgSettings().ReadInteger(kSettingsSection, kSettingSort, 0);
    {
        const QSignalBlocker blocker(ComboBoxSort);
        // The box has five rows, so 0 to 4 are taken as stored; 7 or -1 falls back to row 0.
        ComboBoxSort->setCurrentIndex(sort >= 0 && sort < ComboBoxSort->count() ? sort : 0);
    }
    // Called by hand because setting the index in code does not emit activated. It also shows the
    // filter field and fills the open list.
    ComboBoxSortChange();
}

void TZRGWettfahrt::closeEvent(QCloseEvent* e)
{
    // A start, weighting or group time still in its field is written first; a refused one keeps the
    // window open with the field in focus.
    if (!CommitOpenEditor(this)) {
        // An ignored close event leaves the window open and undeleted. Nothing has been stored at
        // this point, so the next attempt goes through all steps again.
        e->ignore();
        return;
    }
    // WriteSetting and FlushFile report an EZrgError in a message box and return, so a setting or
    // file that cannot be written does not keep the window from closing.
    WriteSetting(kSettingSort, ComboBoxSort->currentIndex());
    WriteSetting(kSettingWf, ComboBoxWettfahrt->currentIndex());
    SaveFormPlacement(this, m_rf.ui());
    FlushFile();
    Timer.stop();
    e->accept();
}

void TZRGWettfahrt::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // A single column uses no grid and follows the width by itself.
    if (SpinEditSpalten->value() > 1)
        ApplyOpenListColumns();
}

bool TZRGWettfahrt::eventFilter(QObject* watched, QEvent* e)
{
    // A selection the officer's key makes (not one the window sets) counts as a click.
    // The list handles the key after this filter; the flag stands until then.
    if (eventFilterKeys(watched, e))
        return true;
    if ((watched == ListBox1 || watched == ListBox2) && e->type() == QEvent::KeyPress) {
        // Reached only for keys that eventFilterKeys has not consumed, so Delete in the result
        // list, for example, does not set the flag.
        m_keyInList = true;
        // A timer of 0 ms fires once control is back in the event loop, after the list has handled
        // this key and emitted its selection signal. With this as context the call is dropped if
        // the window is gone by then.
        QTimer::singleShot(0, this, [this] { m_keyInList = false; });
    }
    return QWidget::eventFilter(watched, e);
}

bool TZRGWettfahrt::eventFilterKeys(QObject* watched, QEvent* e)
{
    // Returning true means that the key is used up and reaches neither the list nor the filter
    // field; every branch that acts does so. The switch key comes first as it is the one key also
    // taken from EditFilter.
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == racewindow::kSwitchListKey
        && (watched == ListBox1 || watched == ListBox2 || watched == EditFilter)) {
        SwitchList();
        return true;
    }
    if ((watched == ListBox1 || watched == ListBox2) && e->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(e);
        // The menu key opens the list's menu beside the chosen row, for the row chosen by keyboard.
        if (key->key() == Qt::Key_Menu || (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier)) {
            // The cast holds because the condition above lets only the two lists through, and both
            // are item views.
            auto* view = static_cast<QAbstractItemView*>(watched);
            const QRect row = view->visualRect(view->currentIndex());
            // visualRect counts from the viewport, not from the view with its header, so the
            // viewport does the mapping. Without a current row the rectangle is invalid and the
            // menu opens at the viewport's top left corner.
            const QPoint at = view->viewport()->mapToGlobal(row.isValid() ? row.bottomLeft() : QPoint(0, 0));
            (watched == ListBox1 ? PopupMenuOffen : PopupMenuErgebnis)->popup(at);
            return true;
        }
    }
    if (watched == ListBox1 && e->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            ListBox1Enter();
            return true;
        }
    } else if (watched == ListBox2 && e->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(e);
        // Enter on a result opens its correction, as a double click does.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            Liste = 2;
            SpeedButtonKORClick();
            return true;
        }
        if (key->key() == Qt::Key_Delete) {
            ListBox2Delete();
            return true;
        }
        // Shift with plus or minus; on a German keyboard Shift turns them into "*" and "_".
        const bool shift = (key->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier;
        // The keypad flag is masked out above, so Shift with the keypad's plus counts as well,
        // while Ctrl+Shift fails the comparison. Both key codes are tested because the one
        // delivered depends on the keyboard layout.
        if (shift && (key->key() == Qt::Key_Plus || key->key() == Qt::Key_Asterisk)) {
            NudgeSelectedTime(1);
            return true;
        }
        if (shift && (key->key() == Qt::Key_Minus || key->key() == Qt::Key_Underscore)) {
            NudgeSelectedTime(-1);
            return true;
        }
    }
    // Keys not used here go on to eventFilter, which marks them as typed in a list and lets the
    // list handle them.
    return false;
}

// ---------------------------------------------------------------------------------------------------------
// Activation and race change

int TZRGWettfahrt::Wettfahrt() const
{
    // Rows count from 0, races from 1: with 5 races row 0 is race 1 and row 4 is race 5. No
    // selection (-1) gives 0, and so does a row beyond the file's present number of races, which
    // can occur while the selector still holds an older list.
    const int index = ComboBoxWettfahrt->currentIndex();
    return index >= 0 && index < m_rf.AnzWf() ? index + 1 : 0;
}

void TZRGWettfahrt::FillRaceSelector()
{
    RefillKeepingChoice(ComboBoxWettfahrt, RaceSelectorItems(m_rf), 0);
    // Lets the drop-down show all races without scrolling; the lower bound of 1 covers a file
    // without races.
    ComboBoxWettfahrt->setMaxVisibleItems(std::max(1, m_rf.AnzWf()));
}

void TZRGWettfahrt::FormActivate()
{
    // The optional allows the object to be made only when a race has been chosen before, yet to
    // live until the method ends, past all the refilling below. The first activation has no
    // choices to keep.
    std::optional<TKeptChoices> kept;
    if (m_raceChosen)
        kept.emplace(this);
    ApplyFontSize();
    // The lists are rebuilt below, so remembered row numbers could point to other entries; -1
    // stands for no row.
    m_rememberedOpenRow = m_rememberedResultRow = -1;

    const TRaceWindowButtons shown = RaceWindowButtons(m_rf, m_finishing, Wettfahrt());
    CheckBoxPCZeit->setVisible(shown.pcTime);
    SpeedButtonIMSCourseSpez->setVisible(shown.imsCourse);
    SpeedButtonORCSpez->setVisible(shown.orcCourse);
    SpeedButtonYSSpez->setVisible(shown.ysCourse);
    // Visibility follows the race file, enabling follows whether the opener has supplied the
    // function. A button that suits the race but has nothing to call is therefore seen greyed out.
    SpeedButtonIMSCourseSpez->setEnabled(bool(OpenIMSCourseSpez));
    SpeedButtonORCSpez->setEnabled(bool(OpenORCCourseSpez));
    SpeedButtonYSSpez->setEnabled(bool(OpenYSCourseSpez));
    SpeedButtonKOR->setEnabled(bool(OpenCorrectionDialog));
    SpeedButtonHelp->setEnabled(bool(ShowHelpPage));
    BitBtnGruppen->setVisible(shown.groups);
    BitBtnGruppen->setEnabled(bool(OpenGroupStartTimes));

    Gruppenliste->GetWertungsgruppenListe(QString(), QString(), false, QString(), 0, 0);
    // The protocol tab gets its group IDs before ComboBoxWettfahrtChange refreshes it through
    // RefreshTabs, so it does not work with the groups of the last activation.
    TabSheetProtokoll->Gruppenliste.clear();
    for (int i = 0; i < Gruppenliste->anzahl(); ++i)
        TabSheetProtokoll->Gruppenliste << Gruppenliste->id(i);

    for (QWidget* w : {SpeedButtonUhrPlus, SpeedButtonUhrReset, SpeedButtonUhrMinus})
        w->setVisible(shown.clock);

    FillRaceSelector();
    // Only the first activation takes the race from the settings; later ones keep what the officer
    // has chosen, which FillRaceSelector carries over.
    if (!m_raceChosen) {
        m_raceChosen = true;
        const int stored = ZrgSettings().ReadInteger(kSettingsSection, kSettingWf, 0);
        const QSignalBlocker blocker(ComboBoxWettfahrt);
        // With 5 races a stored 3 selects race 4, a stored 7 falls back to the first race, and an
        // empty selector gets -1, which Wettfahrt() reports as 0.
        ComboBoxWettfahrt->setCurrentIndex(stored >= 0 && stored < ComboBoxWettfahrt->count() ? stored
                                           : ComboBoxWettfahrt->count() > 0 ? 0 : -1);
        // Blocked so that the change of page does not refresh the tabs, which
        // ComboBoxWettfahrtChange does below in any case.
        const QSignalBlocker pages(PageControl);
        PageControl->setCurrentWidget(TabSheetWettfahrt);
    }
    ComboBoxWettfahrtChange();

    SpeedButtonPlus1->setVisible(shown.clock);
    SpeedButtonMinus1->setVisible(shown.clock);
}

void TZRGWettfahrt::FormDeactivate()
{
    // With no race in the selector this stores -1, which the range check in FormActivate turns
    // into the first race at the next opening.
    WriteSetting(kSettingWf, ComboBoxWettfahrt->currentIndex());
    FlushFile();
}

void TZRGWettfahrt::ComboBoxWettfahrtChange()
{
    // Both lists are emptied before either is filled, so entries of two races do not stand side by
    // side.
    ClearLists();
    PanelHighPoint->setVisible(m_finishing.IsHighPoint());
    FillMeldungenOhneErgebnis();
    FillPlatzierteMeldungen();
    RefreshTabs();
    // The focus goes to the open list only while the race page is in front; on another tab it
    // stays where the officer is working.
    if (PageControl->currentWidget() == TabSheetWettfahrt)
        ListBox1->setFocus();
}

void TZRGWettfahrt::RefreshTabs()
{
    // Both tabs are given the race number counted from 1, or 0 for none, and have to cope with 0.
    // This runs at a change of race and at a change of tab.
    TabSheetProtokoll->PageControlChanging(Wettfahrt());
    TabSheetOptionen->TabSheetOptionenEnter(Wettfahrt());
}

void TZRGWettfahrt::ActionWfDefExecute()
{
    OpenSubWindow(QStringLiteral("Create Wettfahrt Def:"), [this] {
        // An existing definition window is used again, so the help function and the font size are
        // handed over at every opening, not just when it is made.
        TZRGWettfahrtDef* window = FindOrCreateForm(ZRGWettfahrtDef, m_rf);
        window->ShowHelpPage = ShowHelpPage;
        if (MainFontSize && MainFontSize() > 0)
            SetFormFontSize(window, MainFontSize());
        window->show();
        // show() does nothing for a window that is already visible; raising and activating it
        // brings it out from behind this one.
        window->raise();
        window->activateWindow();
    });
}

void TZRGWettfahrt::ComboBoxSortChange()
{
    EditFilter->setVisible(true);
    // Sorting by sail number starts with an empty filter, the other orders keep the typed text.
    // This must come before the refill so that the list is built with the cleared filter.
    if (ComboBoxSort->currentIndex() == int(OpenListSort::Segelnr))
        EditFilter->clear();
    RefillListsKeepingChoices(true, false, true);
}

// ---------------------------------------------------------------------------------------------------------
// Clock

void TZRGWettfahrt::TimerTimer()
{
    const QString text = ClockTimeText(UhrKorrektur().KorrigierteUhrzeit());
    // The label is touched only when the text has changed.
    if (Uhrzeit->text() != text)
        Uhrzeit->setText(text);
}

void TZRGWettfahrt::ChangeClock(void (*change)())
{
    try {
        change();
    } catch (const EZrgError& e) {
        m_rf.ui().ErrorBox(e.message());
    }
    // Shows the corrected time at once instead of up to a second later at the next tick, and after
    // a failure the time that still applies.
    TimerTimer();
}

// ---------------------------------------------------------------------------------------------------------
// Other windows and files

void TZRGWettfahrt::OpenSubWindow(const QString& label, const std::function<void()>& open)
{
    // Without a function nothing happens at all, not even the flush.
    if (!open)
        return;
    try {
        // Flushing first lets the sub-window find this window's changes in the file. If the flush
        // throws, open() is not reached and the message names the window by its label, as in
        // "Create Gruppen: " followed by the error text.
        m_rf.flushfile();
        open();
    } catch (const EZrgError& e) {
        m_rf.ui().ErrorBox(label + u' ' + e.message());
    }
}

void TZRGWettfahrt::BitBtnGruppenClick()
{
    OpenSubWindow(QStringLiteral("Create Gruppen:"), OpenGroupStartTimes);
}

void TZRGWettfahrt::FlushFile()
{
    // Unlike the flush in OpenSubWindow, a failure here stops nothing: it is reported and the
    // caller, deactivation or closing, goes on.
    try {
        m_rf.flushfile();
    } catch (const EZrgError& e) {
        m_rf.ui().ErrorBox(e.message());
    }
}

void TZRGWettfahrt::WriteSetting(const QString& key, int value)
{
    try {
        // A turn to another window with the same race chosen writes nothing: the file is written only
        // where the value it holds differs, so the other windows find it as they read it last.
        WriteKeptSetting(ZrgIniFileName(), kSettingsSection, key, QString::number(value));
    } catch (const EZrgError& e) {
        // A lost list setting is no reason to stop the window; the officer hears about it all the same.
        m_rf.ui().ErrorBox(e.message());
    }
}
