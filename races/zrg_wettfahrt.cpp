#include "races/zrg_wettfahrt.h"

#include "core/coreui.h"
#include "core/errors.h"
#include "core/meldeliste.h"
#include "core/racefile.h"
#include "entries/zrg_gruppen.h"
#include "gui/choicerefill.h"
#include "gui/windowhelpers.h"
#include "gui/zrgsettings.h"
#include "races/correctedclock.h"
#include "gui/filedialogs.h"
#include "gui/supportcontact.h"
#include "races/raceprotocoltabs.h"
#include "races/raceresultcsv.h"
#include "races/statusbuttons.h"
#include "races/zrg_wettf_korrektur.h"
#include "races/zrg_wettfahrtdefinition.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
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

QPointer<TZRGWettfahrt> ZRGWettfahrt;

namespace {

constexpr int kIdRole = Qt::UserRole;
const QString kStamm = QStringLiteral("STAMMDATEN");
const QString kSettingsSection = QStringLiteral("Wettfahrt");
const QString kSettingSort = QStringLiteral("Sort");
const QString kSettingWf = QStringLiteral("Wf");
const QString kHelpPage = QStringLiteral("races.htm");
// The header colours of the list that was clicked last and of the other one.
const QColor kActiveHeader(0xC0, 0xDC, 0xC0);
const QColor kInactiveHeader(0xD7, 0xE4, 0xF2);

QToolButton* Button(QWidget* parent, const QString& caption, const QString& hint = QString())
{
    auto* button = new QToolButton(parent);
    button->setText(caption);
    button->setToolTip(hint);
    button->setAutoRaise(false);
    return button;
}

void ColourHeader(QLabel* header, const QColor& colour)
{
    header->setAutoFillBackground(true);
    QPalette palette = header->palette();
    palette.setColor(QPalette::Window, colour);
    header->setPalette(palette);
}

} // namespace

TZRGWettfahrt::TZRGWettfahrt(TData_RaceFile& raceFile, QWidget* parent)
    : QWidget(parent, Qt::Window), m_rf(raceFile), m_finishing(raceFile),
      Gruppenliste(std::make_unique<TData_Wertungsgruppenliste>(raceFile))
{
    setObjectName(QStringLiteral("ZRGWettfahrt"));
    setWindowTitle(QStringLiteral("Ostrel RS Wettfahrt"));
    setAttribute(Qt::WA_DeleteOnClose);
    OpenCorrectionDialog = [this](const QString& ID, int wf, TData_Meldeliste& liste, const QString& klick) {
        OpenOwnCorrectionDialog(ID, wf, liste, klick);
    };
    RunKorrekturDialog = [](TZRGWf_Korrektur& dialog) { dialog.exec(); };
    CreateControls();
    CreateContextMenus();
    ApplyFontSize();
    Timer.setInterval(1000);
    connect(&Timer, &QTimer::timeout, this, &TZRGWettfahrt::TimerTimer);
    Timer.start();
}

TZRGWettfahrt::~TZRGWettfahrt() = default;

// ---------------------------------------------------------------------------------------------------------
// Layout

void TZRGWettfahrt::CreateControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CreateToolBar());

    PageControl = new QTabWidget(this);
    TabSheetWettfahrt = CreateRacePage();
    TabSheetProtokoll = new TRaceProtocolTab(m_rf, PageControl);
    TabSheetOptionen = new TRaceOptionsTab(m_rf, PageControl);
    PageControl->addTab(TabSheetWettfahrt, QStringLiteral("Wettfahrt"));
    PageControl->addTab(TabSheetProtokoll, QStringLiteral("Protokoll"));
    PageControl->addTab(TabSheetOptionen, QStringLiteral("Optionen"));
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
            ShowHelpPage(kHelpPage);
    });
    connect(BitBtnClose, &QPushButton::clicked, this, &QWidget::close);
}

QWidget* TZRGWettfahrt::CreateToolBar()
{
    auto* bar = new QFrame(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    ComboBoxWettfahrt = new QComboBox(bar);
    ComboBoxWettfahrt->setMinimumWidth(220);
    // Names and short names may have changed in another window.
    RefillOnEntry(ComboBoxWettfahrt, [this] { FillRaceSelector(); });
    SpeedButtonWfDef = Button(bar, QStringLiteral("Wettfahrt Definition"));
    SpeedButtonIMSCourseSpez = Button(bar, QStringLiteral("ORCint"));
    SpeedButtonORCSpez = Button(bar, QStringLiteral("ORC Spez"));
    SpeedButtonYSSpez = Button(bar, QStringLiteral("YS"));
    SpeedButtonYSSpez->setVisible(false);
    SpeedButtonEditStartzeit = Button(bar, QStringLiteral("Startzeit"));
    BitBtnGruppen = Button(bar, QStringLiteral("Start Gruppen "));
    row->addWidget(new QLabel(QStringLiteral("Wettfahrt:"), bar));
    row->addWidget(ComboBoxWettfahrt);
    for (QToolButton* b : {SpeedButtonWfDef, SpeedButtonIMSCourseSpez, SpeedButtonORCSpez, SpeedButtonYSSpez,
                           SpeedButtonEditStartzeit, BitBtnGruppen})
        row->addWidget(b);
    row->addStretch();

    connect(ComboBoxWettfahrt, &QComboBox::activated, this, [this] { ComboBoxWettfahrtChange(); });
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
    ListBox1->installEventFilter(this);
    auto* sortRow = new QHBoxLayout;
    ComboBoxSort = new QComboBox(page);
    ComboBoxSort->addItems({QStringLiteral("Nat + Segelnummer"), QStringLiteral("Segelnummer"),
                            QStringLiteral("Startnummer"), QStringLiteral("Bootsname"), QStringLiteral("Steuermann")});
    EditFilter = new QLineEdit(page);
    EditFilter->setToolTip(QStringLiteral("Suchen / Filtern"));
    EditFilter->setVisible(false);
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
    for (QToolButton* status : statusColumn->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        readingOrder.append(status);
    for (qsizetype i = 1; i < readingOrder.size(); ++i)
        QWidget::setTabOrder(readingOrder[i - 1], readingOrder[i]);

    connect(ComboBoxSort, &QComboBox::activated, this, [this] { ComboBoxSortChange(); });
    connect(EditFilter, &QLineEdit::textEdited, this, [this] { FillMeldungenOhneErgebnis(); });
    connect(EditFilter, &QLineEdit::returnPressed, this, &TZRGWettfahrt::EditFilterReturn);
    connect(SpinEditSpalten, &QSpinBox::valueChanged, this, [this] {
        ApplyOpenListColumns();
        FillMeldungenOhneErgebnis();
    });
    connect(ComboBoxSortErg, &QComboBox::activated, this, [this] { FillPlatzierteMeldungen(); });
    connect(CheckBoxHints, &QCheckBox::clicked, this, [this] {
        FillMeldungenOhneErgebnis();
        FillPlatzierteMeldungen();
    });
    connect(ListBox1, &QListWidget::itemClicked, this, [this] { ListBox1Click(); });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { ListBox1DblClick(); });
    connect(ListBox2, &QTreeWidget::itemClicked, this, [this] { ListBox2Click(); });
    connect(ListBox2, &QTreeWidget::itemDoubleClicked, this, [this] {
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
    connect(SpeedButtonUhrPlus, &QToolButton::clicked, this, [this] { ChangeClock([] { UhrKorrektur().UhrKorrekturPlus(); }); });
    connect(SpeedButtonUhrReset, &QToolButton::clicked, this, [this] { ChangeClock([] { UhrKorrektur().UhrKorrekturReset(); }); });
    connect(SpeedButtonUhrMinus, &QToolButton::clicked, this, [this] { ChangeClock([] { UhrKorrektur().UhrKorrekturMinus(); }); });
    return page;
}

void TZRGWettfahrt::ApplyOpenListColumns()
{
    const int columns = SpinEditSpalten->value();
    if (columns <= 1) {
        ListBox1->setFlow(QListView::TopToBottom);
        ListBox1->setWrapping(false);
        ListBox1->setGridSize(QSize());
        return;
    }
    // Several columns fill top to bottom, then the next column, each a share of the list's width.
    ListBox1->setFlow(QListView::TopToBottom);
    ListBox1->setWrapping(true);
    ListBox1->setResizeMode(QListView::Adjust);
    const int width = std::max(1, ListBox1->viewport()->width() / columns - 1);
    ListBox1->setGridSize(QSize(width, ListBox1->fontMetrics().height() + 2));
}

void TZRGWettfahrt::ApplyFontSize()
{
    if (!MainFontSize)
        return;
    const int size = MainFontSize();
    if (size <= 0)
        return;
    SetFormFontSize(this, size);
    for (QWidget* list : {static_cast<QWidget*>(ListBox1), static_cast<QWidget*>(ListBox2)}) {
        QFont font = list->font();
        font.setPointSize(size);
        list->setFont(font);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Events

bool TZRGWettfahrt::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    else if (e->type() == QEvent::WindowDeactivate)
        FormDeactivate();
    return QWidget::event(e);
}

void TZRGWettfahrt::showEvent(QShowEvent* e)
{
    // The placement saved at closing comes back once, before the window is first on screen; restoring it
    // at every activation would snap back a window the officer has just moved.
    if (!e->spontaneous() && !m_placementRestored) {
        m_placementRestored = true;
        RestoreFormPlacement(this);
    }
    QWidget::showEvent(e);
    if (e->spontaneous())
        return;
    const int sort = ZrgSettings().ReadInteger(kSettingsSection, kSettingSort, 0);
    {
        const QSignalBlocker blocker(ComboBoxSort);
        ComboBoxSort->setCurrentIndex(sort >= 0 && sort < ComboBoxSort->count() ? sort : 0);
    }
    ComboBoxSortChange();
}

void TZRGWettfahrt::closeEvent(QCloseEvent* e)
{
    WriteSetting(kSettingSort, ComboBoxSort->currentIndex());
    WriteSetting(kSettingWf, ComboBoxWettfahrt->currentIndex());
    SaveFormPlacement(this);
    FlushFile();
    Timer.stop();
    e->accept();
}

void TZRGWettfahrt::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (SpinEditSpalten->value() > 1)
        ApplyOpenListColumns();
}

bool TZRGWettfahrt::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == ListBox1 && e->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            ListBox1Enter();
            return true;
        }
    } else if (watched == ListBox2 && e->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Delete) {
            ListBox2Delete();
            return true;
        }
        // Shift with plus or minus; on a German keyboard Shift turns them into "*" and "_".
        const bool shift = (key->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier;
        if (shift && (key->key() == Qt::Key_Plus || key->key() == Qt::Key_Asterisk)) {
            NudgeSelectedTime(1);
            return true;
        }
        if (shift && (key->key() == Qt::Key_Minus || key->key() == Qt::Key_Underscore)) {
            NudgeSelectedTime(-1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

// ---------------------------------------------------------------------------------------------------------
// Activation and race change

int TZRGWettfahrt::Wettfahrt() const
{
    const int index = ComboBoxWettfahrt->currentIndex();
    return index >= 0 && index < m_rf.AnzWf() ? index + 1 : 0;
}

void TZRGWettfahrt::FillRaceSelector()
{
    QStringList items;
    for (int race = 1; race <= m_rf.AnzWf(); ++race) {
        QString item = u'(' + QString::number(race) + QStringLiteral(") ")
                       + m_rf.Getkey(kStamm, QStringLiteral("wettfahrtname"), race, 0);
        const QString shortName = m_rf.Getkey(kStamm, QStringLiteral("wettfahrtgruppenkennzeichen"), race, 0);
        if (!shortName.isEmpty())
            item += QStringLiteral(" (") + shortName + u')';
        items.append(item);
    }
    RefillKeepingChoice(ComboBoxWettfahrt, items, 0);
    ComboBoxWettfahrt->setMaxVisibleItems(std::max(1, m_rf.AnzWf()));
}

void TZRGWettfahrt::FormActivate()
{
    ApplyFontSize();
    m_rememberedOpenRow = m_rememberedResultRow = -1;

    const bool classOnly = m_finishing.IsClassOnly();
    const int raceSoFar = Wettfahrt();
    if (classOnly || m_finishing.IsKangarooStart(raceSoFar)) {
        for (QWidget* w : {static_cast<QWidget*>(CheckBoxPCZeit), static_cast<QWidget*>(SpeedButtonIMSCourseSpez),
                           static_cast<QWidget*>(SpeedButtonORCSpez), static_cast<QWidget*>(SpeedButtonYSSpez)})
            w->setVisible(false);
    } else {
        CheckBoxPCZeit->setVisible(true);
        const auto on = [this](const QString& key, int idx2) { return m_rf.Getkey(kStamm, key, 0, idx2) == u"Y"; };
        SpeedButtonIMSCourseSpez->setVisible(on(QStringLiteral("Zentral_IMSFunktionen"), 0));
        SpeedButtonORCSpez->setVisible(on(QStringLiteral("Zentral_ORCFunktionen"), 0));
        SpeedButtonYSSpez->setVisible(on(QStringLiteral("Zentral_YSZFunktionen"), 0)
                                      || on(QStringLiteral("Zentral_YSZFunktionen"), 1));
    }
    SpeedButtonIMSCourseSpez->setEnabled(bool(OpenIMSCourseSpez));
    SpeedButtonORCSpez->setEnabled(bool(OpenORCCourseSpez));
    SpeedButtonYSSpez->setEnabled(bool(OpenYSCourseSpez));
    SpeedButtonKOR->setEnabled(bool(OpenCorrectionDialog));
    SpeedButtonHelp->setEnabled(bool(ShowHelpPage));
    BitBtnGruppen->setVisible(m_rf.Getkey(kStamm, QStringLiteral("Zentral_Gruppen"), 0, 0) == u"Y");

    Gruppenliste->GetWertungsgruppenListe(QString(), QString(), false, QString(), 0, 0);
    TabSheetProtokoll->Gruppenliste.clear();
    for (int i = 0; i < Gruppenliste->anzahl(); ++i)
        TabSheetProtokoll->Gruppenliste << Gruppenliste->id(i);

    for (QWidget* w : {SpeedButtonUhrPlus, SpeedButtonUhrReset, SpeedButtonUhrMinus})
        w->setVisible(!classOnly);

    FillRaceSelector();
    const int stored = ZrgSettings().ReadInteger(kSettingsSection, kSettingWf, 0);
    {
        const QSignalBlocker blocker(ComboBoxWettfahrt);
        ComboBoxWettfahrt->setCurrentIndex(stored >= 0 && stored < ComboBoxWettfahrt->count() ? stored
                                           : ComboBoxWettfahrt->count() > 0 ? 0 : -1);
    }
    ComboBoxWettfahrtChange();

    PageControl->setCurrentWidget(TabSheetWettfahrt);
    SpeedButtonPlus1->setVisible(!classOnly);
    SpeedButtonMinus1->setVisible(!classOnly);
}

void TZRGWettfahrt::FormDeactivate()
{
    WriteSetting(kSettingWf, ComboBoxWettfahrt->currentIndex());
    FlushFile();
}

void TZRGWettfahrt::ComboBoxWettfahrtChange()
{
    ListBox1->clear();
    ListBox2->clear();
    PanelHighPoint->setVisible(m_finishing.IsHighPoint());
    FillMeldungenOhneErgebnis();
    FillPlatzierteMeldungen();
    RefreshTabs();
    if (PageControl->currentWidget() == TabSheetWettfahrt)
        ListBox1->setFocus();
}

void TZRGWettfahrt::RefreshTabs()
{
    TabSheetProtokoll->PageControlChanging(Wettfahrt());
    TabSheetOptionen->TabSheetOptionenEnter(Wettfahrt());
}

void TZRGWettfahrt::ActionWfDefExecute()
{
    OpenSubWindow(QStringLiteral("Create Wettfahrt Def:"), [this] {
        TZRGWettfahrtDef* window = FindOrCreateForm(ZRGWettfahrtDef, m_rf);
        window->ShowHelpPage = ShowHelpPage;
        if (MainFontSize && MainFontSize() > 0)
            SetFormFontSize(window, MainFontSize());
        window->show();
        window->raise();
        window->activateWindow();
    });
}

void TZRGWettfahrt::ComboBoxSortChange()
{
    EditFilter->setVisible(true);
    if (ComboBoxSort->currentIndex() == int(OpenListSort::Segelnr))
        EditFilter->clear();
    FillMeldungenOhneErgebnis();
}

// ---------------------------------------------------------------------------------------------------------
// The two lists

void TZRGWettfahrt::FillMeldungenOhneErgebnis()
{
    const int race = Wettfahrt();
    ListBox1->clear();
    if (race < 1) {
        ListBox1->setEnabled(false);
        return;
    }
    const auto sort = OpenListSort(std::max(0, ComboBoxSort->currentIndex()));
    const QList<OpenListItem> items = m_finishing.FillMeldungenOhneErgebnis(race, sort, EditFilter->text());
    ListBox1->setEnabled(m_finishing.Meldeliste.anzahl() > 0);
    const bool columns = SpinEditSpalten->value() > 1;
    const bool hints = CheckBoxHints->isChecked();
    for (const OpenListItem& entry : items) {
        auto* item = new QListWidgetItem(columns ? u'|' + entry.text : entry.text, ListBox1);
        item->setData(kIdRole, entry.ID);
        // Each row carries its own entry's hint: one hint on the whole list would name the selected boat
        // over every row the mouse rests on.
        if (hints)
            item->setToolTip(m_finishing.HintText(entry.ID));
    }
    if (ListBox1->count() == 1)
        SelectOpenRow(0);
}

void TZRGWettfahrt::FillPlatzierteMeldungen()
{
    const int race = Wettfahrt();
    ListBox2->clear();
    if (race < 1) {
        ListBox2->setEnabled(false);
        return;
    }
    const auto sort = ResultListSort(std::max(0, ComboBoxSortErg->currentIndex()));
    const ResultTable table = m_finishing.FillPlatzierteMeldungen(race, sort, ListBox2->viewport()->width());
    ListBox2->setEnabled(m_finishing.Meldeliste.anzahl() > 0);
    ApplyFontSize();

    QStringList captions;
    for (const ResultColumn& column : table.columns)
        captions << column.caption;
    ListBox2->setColumnCount(int(captions.size()));
    ListBox2->setHeaderLabels(captions);
    for (const ResultRow& row : table.rows) {
        auto* item = new QTreeWidgetItem(ListBox2, row.cells);
        item->setData(0, kIdRole, row.ID);
        const QString hint = CheckBoxHints->isChecked() ? m_finishing.HintText(row.ID) : QString();
        for (int c = 0; c < table.columns.size(); ++c) {
            item->setTextAlignment(c, table.columns[c].alignment | Qt::AlignVCenter);
            item->setToolTip(c, hint);
        }
    }
    for (int c = 0; c < table.columns.size(); ++c) {
        const ResultColumn& column = table.columns[c];
        ListBox2->setColumnHidden(c, column.width == 0);
        if (column.width == 0)
            continue;
        ListBox2->setColumnWidth(c, column.width);
        if (column.autoSize) {
            ListBox2->resizeColumnToContents(c);
            ListBox2->setColumnWidth(c, std::max(column.width, ListBox2->columnWidth(c) + 10));
        }
    }
}

int TZRGWettfahrt::NaechsterPlatz() const
{
    return m_finishing.NaechsterPlatz(Wettfahrt());
}

QString TZRGWettfahrt::SelectedOpenID() const
{
    const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->data(kIdRole).toString();
}

QString TZRGWettfahrt::SelectedResultID() const
{
    const QList<QTreeWidgetItem*> selected = ListBox2->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->data(0, kIdRole).toString();
}

void TZRGWettfahrt::SelectOpenRow(int row)
{
    if (row < 0 || row >= ListBox1->count())
        return;
    ListBox1->setCurrentRow(row);
    ListBox1->item(row)->setSelected(true);
}

void TZRGWettfahrt::SelectResultRow(int row)
{
    if (row < 0 || row >= ListBox2->topLevelItemCount())
        return;
    ListBox2->setCurrentItem(ListBox2->topLevelItem(row));
    ListBox2->topLevelItem(row)->setSelected(true);
}

void TZRGWettfahrt::SelectPlatzierteMeldung(const QString& ID)
{
    ListBox2->clearSelection();
    for (int row = 0; row < ListBox2->topLevelItemCount(); ++row) {
        if (ListBox2->topLevelItem(row)->data(0, kIdRole).toString() == ID) {
            SelectResultRow(row);
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Finishing, deleting, nudging, statuses

void TZRGWettfahrt::ListBox1DblClick()
{
    const QString id = SelectedOpenID();
    const int race = Wettfahrt();
    if (id.isEmpty() || race < 1)
        return;
    const int formerRow = ListBox1->row(ListBox1->selectedItems().first());
    // In time mode without the automatic time the time is entered in the correction dialog; without it
    // nothing can be finished, and the filter stays as typed.
    if (!m_finishing.IsPlaceMode(race) && !CheckBoxPCZeit->isChecked() && !OpenCorrectionDialog)
        return;
    {
        const QSignalBlocker blocker(EditFilter);
        EditFilter->clear();
    }
    try {
        if (m_finishing.IsPlaceMode(race)) {
            m_finishing.FinishByPlace(id, race, SpinEditHighPoint->value());
        } else if (CheckBoxPCZeit->isChecked()) {
            m_finishing.FinishByClock(id, race, UhrKorrektur().KorrigierteUhrzeit());
        } else {
            Liste = 1;
            OpenCorrection(id);
        }
        m_rf.flushfile();
    } catch (const EZrgError& e) {
        m_rf.ui().ErrorBox(QStringLiteral("DoubleClick Wf Korr: ") + e.message());
    }
    FillMeldungenOhneErgebnis();
    FillPlatzierteMeldungen();
    SelectResultRow(ListBox2->topLevelItemCount() - 1);
    ListBox1->setFocus();
    ListBox1->clearSelection();
    SelectOpenRow(std::max(0, formerRow - 1));
}

void TZRGWettfahrt::ListBox1Enter()
{
    const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
    if (selected.isEmpty())
        return;
    const int formerRow = ListBox1->row(selected.first());
    ListBox1DblClick();
    ListBox1->clearSelection();
    SelectOpenRow(std::min(formerRow, ListBox1->count() - 1));
}

void TZRGWettfahrt::EditFilterReturn()
{
    ListBox1DblClick();
    // Without a selected entry nothing was finished and the list still shows the filtered rows; the
    // emptied filter must show every open entry again.
    const bool stillFiltered = !EditFilter->text().isEmpty();
    EditFilter->clear();
    if (stillFiltered)
        FillMeldungenOhneErgebnis();
    EditFilter->setFocus();
}

void TZRGWettfahrt::OpenCorrection(const QString& ID)
{
    try {
        OpenCorrectionDialog(ID, Wettfahrt(), m_finishing.Meldeliste, KlickStatus);
    } catch (...) {
        KlickStatus.clear();
        Liste = 0;
        throw;
    }
    KlickStatus.clear();
    Liste = 0;
}

void TZRGWettfahrt::SpeedButtonKORClick()
{
    if (!OpenCorrectionDialog)
        return;
    const QString id = Liste == 1 ? SelectedOpenID() : SelectedResultID();
    if (id.isEmpty() || Wettfahrt() < 1) {
        Liste = 0;
        return;
    }
    try {
        OpenCorrection(id);
    } catch (const EZrgError& e) {
        m_rf.ui().ErrorBox(QStringLiteral("Create Wf Korr: ") + e.message());
    }
    FillMeldungenOhneErgebnis();
    FillPlatzierteMeldungen();
}

void TZRGWettfahrt::SpeedButtonDELClick()
{
    const QString id = SelectedResultID();
    const int race = Wettfahrt();
    if (id.isEmpty() || race < 1)
        return;
    m_finishing.DeleteResult(id, race);
    FillMeldungenOhneErgebnis();
    FillPlatzierteMeldungen();
}

void TZRGWettfahrt::ListBox2Delete()
{
    const QList<QTreeWidgetItem*> selected = ListBox2->selectedItems();
    if (selected.isEmpty())
        return;
    const int row = ListBox2->indexOfTopLevelItem(selected.first());
    SpeedButtonDELClick();
    SelectResultRow(std::min(row, ListBox2->topLevelItemCount() - 1));
}

void TZRGWettfahrt::NudgeSelectedTime(int seconds)
{
    const QString id = SelectedResultID();
    const int race = Wettfahrt();
    if (id.isEmpty() || race < 1 || m_finishing.IsClassOnly())
        return;
    m_finishing.NudgeTime(id, race, seconds);
    FillPlatzierteMeldungen();
    SelectPlatzierteMeldung(id);
}

void TZRGWettfahrt::SetzeStatus(const QString& code)
{
    QString id = SelectedOpenID();
    if (id.isEmpty())
        id = SelectedResultID();
    const int race = Wettfahrt();
    if (id.isEmpty() || race < 1)
        return;
    m_finishing.SetzeStatus(id, race, code);
    FillMeldungenOhneErgebnis();
    FillPlatzierteMeldungen();
    ListBox1->setFocus();
}

QWidget* TZRGWettfahrt::CreateStatusColumn(QWidget* parent)
{
    auto* column = new QFrame(parent);
    auto* buttons = new QVBoxLayout(column);
    buttons->setContentsMargins(0, 0, 0, 0);
    for (const TStatusButton& status : StatusButtons()) {
        QToolButton* button = Button(column, status.caption, status.hint);
        button->setObjectName(QStringLiteral("SpeedButton") + status.caption);
        button->setEnabled(!status.alwaysDisabled);
        buttons->addWidget(button);
        StatusButton.insert(status.caption, button);
        connect(button, &QToolButton::clicked, this, [this, status] { StatusCommand(status); });
    }
    buttons->addStretch();
    return column;
}

void TZRGWettfahrt::CreateContextMenus()
{
    PopupMenuOffen = new QMenu(this);
    PopupMenuErgebnis = new QMenu(this);
    for (const TStatusButton& status : StatusButtons()) {
        if (!status.menuOpenList.isEmpty())
            connect(PopupMenuOffen->addAction(status.menuOpenList), &QAction::triggered, this,
                    [this, status] { StatusCommand(status); });
        if (!status.menuResultList.isEmpty())
            connect(PopupMenuErgebnis->addAction(status.menuResultList), &QAction::triggered, this,
                    [this, status] { StatusCommand(status); });
    }
    ListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    ListBox2->setContextMenuPolicy(Qt::CustomContextMenu);
    // A right click works on the entry under the mouse, as a left click would choose it.
    connect(ListBox1, &QListWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (QListWidgetItem* item = ListBox1->itemAt(pos)) {
            ListBox1->setCurrentItem(item);
            ListBox1Click();
        }
        PopupMenuOffen->popup(ListBox1->viewport()->mapToGlobal(pos));
    });
    connect(ListBox2, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (QTreeWidgetItem* item = ListBox2->itemAt(pos)) {
            ListBox2->setCurrentItem(item);
            ListBox2Click();
        }
        PopupMenuErgebnis->popup(ListBox2->viewport()->mapToGlobal(pos));
    });
}

void TZRGWettfahrt::StatusCommand(const TStatusButton& button)
{
    if (button.action == TStatusButton::Action::Plain) {
        try {
            SetzeStatus(button.code);
        } catch (const EZrgError& e) {
            m_rf.ui().ErrorBox(e.message());
        }
        return;
    }
    if (button.caption == u"RDG")
        SpeedButtonRDGClick();
    else if (button.caption == u"DPI")
        SpeedButtonDPIClick();
    else if (button.caption == u"SCP")
        SpeedButtonSCPClick();
    else if (button.caption == u"ZFP")
        SpeedButtonZFPClick();
}

void TZRGWettfahrt::OpenPenaltyDialog(const QString& code)
{
    if (SelectedResultID().isEmpty())
        return;
    if ((code == u"SCP" || code == u"ZFP") && !SelectedOpenID().isEmpty()) {
        m_rf.ui().InfoBox(kStrafeNurGewertet);
        return;
    }
    KlickStatus = code;
    Liste = 2;
    SpeedButtonKORClick();
    KlickStatus.clear();
}

void TZRGWettfahrt::SpeedButtonRDGClick() { OpenPenaltyDialog(QString()); }
void TZRGWettfahrt::SpeedButtonDPIClick() { OpenPenaltyDialog(QStringLiteral("DPI")); }
void TZRGWettfahrt::SpeedButtonSCPClick() { OpenPenaltyDialog(QStringLiteral("SCP")); }
void TZRGWettfahrt::SpeedButtonZFPClick() { OpenPenaltyDialog(QStringLiteral("ZFP")); }

void TZRGWettfahrt::OpenOwnCorrectionDialog(const QString& ID, int wf, TData_Meldeliste& liste,
                                            const QString& klickStatus)
{
    TZRGWf_Korrektur* dialog = FindOrCreateForm(ZRGWf_Korrektur, m_rf);
    dialog->ID = ID;
    dialog->wf = wf;
    dialog->Meldeliste = &liste;
    dialog->max_platz_calc = true;
    dialog->KlickStatus = klickStatus;
    if (MainFontSize && MainFontSize() > 0)
        SetFormFontSize(dialog, MainFontSize());
    // The dialog goes however it was left, a failure included.
    const std::unique_ptr<TZRGWf_Korrektur> owner(dialog);
    if (RunKorrekturDialog)
        RunKorrekturDialog(*dialog);
}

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

void TZRGWettfahrt::WriteExport(const QString& fileName, const QStringList& lines)
{
    TCsvText text;
    text.lines = lines;
    if (!WriteCsvFile(fileName, text)) {
        m_rf.ui().ErrorBox(QStringLiteral("Datei kann nicht geschrieben werden: ") + fileName);
        return;
    }
    m_rf.ui().InfoBox(kCsvExportDone);
}

void TZRGWettfahrt::ActionExportRaceDataExecute()
{
    const int race = Wettfahrt();
    if (race < 1)
        return;
    const QString fileName = ChooseCsvFile(true);
    if (fileName.isEmpty())
        return;
    QList<OpenListItem> items;
    for (int i = 0; i < ListBox1->count(); ++i) {
        QString text = ListBox1->item(i)->text();
        if (SpinEditSpalten->value() > 1 && text.startsWith(u'|'))
            text.remove(0, 1);
        items.append({ListBox1->item(i)->data(kIdRole).toString(), text});
    }
    const auto sort = OpenListSort(std::max(0, ComboBoxSort->currentIndex()));
    WriteExport(fileName, ExportOpenListLines(sort, m_finishing.IsClassOnly() || m_finishing.IsKangarooStart(race), items));
}

void TZRGWettfahrt::SpeedButtonExportWfClick()
{
    const int race = Wettfahrt();
    if (race < 1)
        return;
    const QString fileName = ChooseCsvFile(true);
    if (fileName.isEmpty())
        return;
    QList<TCsvResultRow> rows;
    for (int i = 0; i < ListBox2->topLevelItemCount(); ++i) {
        const QString id = ListBox2->topLevelItem(i)->data(0, kIdRole).toString();
        rows.append({id, m_rf.Getkey(id, QStringLiteral("Nat+Segelnr"), 0, 0), m_finishing.StatusText(id, race),
                     m_rf.Getkey(id, QStringLiteral("Zielplatz"), race, 0),
                     m_rf.Getkey(id, QStringLiteral("Zielzeit"), race, 0)});
    }
    WriteExport(fileName, ExportResultListLines(m_finishing.IsClassOnly() || m_finishing.IsKangarooStart(race), rows));
}

void TZRGWettfahrt::ActionImportExecute()
{
    const int race = Wettfahrt();
    if (race < 1)
        return;
    const QString fileName = ChooseCsvFile(false);
    if (fileName.isEmpty())
        return;
    // Every entry the import finishes in a time-mode race gets the one clock time of its start.
    const bool pcTime = CheckBoxPCZeit->isChecked();
    CheckBoxPCZeit->setChecked(true);
    const QDateTime clock = UhrKorrektur().KorrigierteUhrzeit();

    TCsvImportHandlers h;
    h.SelectOpenEntry = [this](const QString& ID) {
        ListBox1->clearSelection();
        for (int i = 0; i < ListBox1->count(); ++i) {
            if (ListBox1->item(i)->data(kIdRole).toString().trimmed() == ID) {
                SelectOpenRow(i);
                return true;
            }
        }
        return false;
    };
    h.SetzeStatus = [this](const QString& code) { SetzeStatus(code); };
    h.Finish = [this, race, clock] {
        const QString id = SelectedOpenID();
        if (m_finishing.IsPlaceMode(race))
            m_finishing.FinishByPlace(id, race, SpinEditHighPoint->value());
        else
            m_finishing.FinishByClock(id, race, clock);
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
    ProgressBarImport->setVisible(false);
    CheckBoxPCZeit->setChecked(pcTime);
    FillMeldungenOhneErgebnis();
    FillPlatzierteMeldungen();
}

// ---------------------------------------------------------------------------------------------------------
// Selection and hints

void TZRGWettfahrt::ListBox1Click()
{
    ColourHeader(PanelMeldungen, kActiveHeader);
    ColourHeader(PanelPlatzierte, kInactiveHeader);
    PanelStatus->setPalette(PanelMeldungen->palette());
    const QList<QTreeWidgetItem*> results = ListBox2->selectedItems();
    if (!results.isEmpty())
        m_rememberedResultRow = ListBox2->indexOfTopLevelItem(results.first());
    ListBox2->clearSelection();
    if (ListBox1->selectedItems().isEmpty())
        SelectOpenRow(m_rememberedOpenRow);
    SpeedButtonPlus1->setVisible(false);
    SpeedButtonMinus1->setVisible(false);
    // Penalties and redress are given to results only.
    for (const char* caption : {"ZFP", "SCP", "RDG"})
        StatusButton.value(QString::fromLatin1(caption))->setEnabled(false);
}

void TZRGWettfahrt::ListBox2Click()
{
    ColourHeader(PanelPlatzierte, kActiveHeader);
    ColourHeader(PanelMeldungen, kInactiveHeader);
    PanelStatus->setPalette(PanelPlatzierte->palette());
    const QList<QListWidgetItem*> open = ListBox1->selectedItems();
    if (!open.isEmpty())
        m_rememberedOpenRow = ListBox1->row(open.first());
    ListBox1->clearSelection();
    for (const char* caption : {"ZFP", "SCP", "RDG"})
        StatusButton.value(QString::fromLatin1(caption))->setEnabled(true);
}

// ---------------------------------------------------------------------------------------------------------
// Clock

void TZRGWettfahrt::TimerTimer()
{
    const QString text = ClockTimeText(UhrKorrektur().KorrigierteUhrzeit());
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
    TimerTimer();
}

// ---------------------------------------------------------------------------------------------------------
// Other windows and files

void TZRGWettfahrt::OpenSubWindow(const QString& label, const std::function<void()>& open)
{
    if (!open)
        return;
    try {
        m_rf.flushfile();
        open();
    } catch (const EZrgError& e) {
        m_rf.ui().ErrorBox(label + u' ' + e.message());
    }
}

void TZRGWettfahrt::BitBtnGruppenClick()
{
    OpenSubWindow(QStringLiteral("Create Gruppen:"), [this] {
        TZRGGruppen* window = FindOrCreateForm(ZRGGruppen, m_rf);
        window->PageControlGruppen->setCurrentWidget(window->TabSheetStartzeit);
        if (MainFontSize && MainFontSize() > 0)
            SetFormFontSize(window, MainFontSize());
        window->show();
    });
}

void TZRGWettfahrt::FlushFile()
{
    try {
        m_rf.flushfile();
    } catch (const EZrgError& e) {
        m_rf.ui().ErrorBox(e.message());
    }
}

void TZRGWettfahrt::WriteSetting(const QString& key, int value)
{
    try {
        ZrgSettings settings;
        settings.WriteInteger(kSettingsSection, key, value);
        settings.UpdateFile();
    } catch (const EZrgError& e) {
        // A lost list setting is no reason to stop the window; the officer hears about it all the same.
        m_rf.ui().ErrorBox(e.message());
    }
}
