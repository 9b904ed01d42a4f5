#include "entries/zrg_meldeliste.h"

#include "core/coreui.h"
#include "core/errors.h"
#include "core/keynames.h"
#include "core/programclock.h"
#include "core/racefile.h"
#include "entries/entrylistsplitters.h"
#include "entries/entrysettingspage.h"
#include "entries/feerules.h"
#include "entries/meldungdetail.h"
#include "entries/meldungdetailrules.h"
#include "imports/importpage.h"
#include "gui/activationwatch.h"
#include "gui/keptchoices.h"
#include "gui/choicerefill.h"
#include "gui/helpclosebar.h"
#include "gui/keyboardcommands.h"
#include "gui/windowhelpers.h"
#include "core/zrgsettings.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

QPointer<TZRGMeldeliste> ZRGMeldeliste;

namespace {

QFrame* NamedPanel(QWidget* parent, const QString& name)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setFrameShape(QFrame::NoFrame);
    return frame;
}

// A button of a tool bar is shown and hidden through its action: the bar lays its buttons out again on
// every resize and would show a button hidden directly.
void ShowBarButton(QToolButton* button, bool visible)
{
    auto* bar = qobject_cast<QToolBar*>(button->parentWidget());
    for (QAction* action : bar ? bar->actions() : QList<QAction*>()) {
        if (bar->widgetForAction(action) == button) {
            action->setVisible(visible);
            return;
        }
    }
    button->setVisible(visible);
}

} // namespace

TZRGMeldeliste::TZRGMeldeliste(TData_RaceFile& raceFile, QWidget* parent)
    : QWidget(parent, Qt::Window), m_rf(raceFile), m_model(raceFile),
      m_activation(new TActivationWatch(this, raceFile))
{
    // Back from its own question or dialog, or from a window that changed nothing, the window stays as
    // it is: the participation box, say, keeps the group the next tick is meant for.
    m_activation->OnActivation(
        [this] {
            {
                const TKeptChoices kept(this);
                RefreshFromRaceFile();
            }
            // The participation list follows the group its box kept.
            m_editor->ComboBoxTeilnahmeChange();
        },
        TActivationWatch::RefreshWhen::FileChanged, TActivationWatch::Keep::Nothing);
    m_activation->OnDeactivation([this] { FlushPending(); });
    setObjectName(QStringLiteral("ZRGMeldeliste"));
    setWindowTitle(QStringLiteral("Ostrel RS Meldungen"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1100, 640);
    CreateControls();
    LoadEntryDialogSettings();
    // The list beside the editor is wider and taller than a laptop's scaled screen.
    ScrollWindowContent(this);
    RestoreFormPlacement(this);
}

TZRGMeldeliste::~TZRGMeldeliste()
{
    // The yardstick table kept for the next search works on this window's race file: it goes with the
    // window, so no later opener finds it holding a race file that is gone.
    delete YardstickTable.data();
}

// ---------------------------------------------------------------------------------------------------------
// Layout

void TZRGMeldeliste::CreateControls()
{
    auto* layout = new QVBoxLayout(this);
    PageControlTeilnehmer = new QTabWidget(this);
    SwitchPagesByKeyboard(this);
    PageControlTeilnehmer->setObjectName(QStringLiteral("PageControlTeilnehmer"));
    TabSheetMeldeliste = CreateListPage();
    TabSheetTabelle = CreateTablePage();
    m_settingsPage = new TEntrySettingsPage(m_rf);
    TabSheetEinstellungen = m_settingsPage;
    PageControlTeilnehmer->addTab(TabSheetTabelle, QStringLiteral("&Tabellen Ansicht"));
    PageControlTeilnehmer->addTab(TabSheetMeldeliste, QStringLiteral("&Meldeliste"));
    PageControlTeilnehmer->addTab(TabSheetEinstellungen, QStringLiteral("&Einstellungen"));
    PageControlTeilnehmer->setCurrentWidget(TabSheetMeldeliste);
    connect(PageControlTeilnehmer, &QTabWidget::currentChanged, this, &TZRGMeldeliste::PageControlTeilnehmerChange);
    m_editor->DuplicateCheckOn = [this] { return m_settingsPage->DuplicateCheckOn(); };
    CreateReceiptSettings();
    CreateLinks();
    connect(m_settingsPage, &TEntrySettingsPage::centralSwitchChanged, this, [this] {
        m_editor->RefreshGruppenliste();
        ApplyCentralSettings();
    });
    // "Meldegeld" and "Bootdaten" change the editor's layout at once, through the stored slots.
    connect(m_settingsPage, &TEntrySettingsPage::layoutSettingChanged, this, [this] {
        SaveEntryDialogSettings();
        ApplyCentralSettings();
    });
    layout->addWidget(PageControlTeilnehmer, 1);

    const HelpCloseBar bottom = AddHelpCloseBar(layout, this, {.close = QStringLiteral("&Schließen")});
    BitBtnHelp = bottom.help;
    BitBtnSchliessen = bottom.close;
    BitBtnHelp->setEnabled(false);

    connect(BitBtnSchliessen, &QPushButton::clicked, this, &QWidget::close);
    ConnectHelpPage(BitBtnHelp, ShowHelpPage, QStringLiteral("yachts.htm"));

    auto* search = new QAction(this);
    search->setShortcut(QKeySequence(Qt::Key_F3));
    addAction(search);
    connect(search, &QAction::triggered, this, [this] {
        if (PageControlTeilnehmer->currentWidget() == TabSheetMeldeliste)
            EditFilter->setFocus();
    });
}

QToolButton* TZRGMeldeliste::AddBarButton(const QString& caption, QAction* action)
{
    return AddBarButton(ToolBar, caption, action);
}

QToolButton* TZRGMeldeliste::AddBarButton(QToolBar* bar, const QString& caption, QAction* action)
{
    auto* button = new QToolButton(bar);
    if (action)
        button->setDefaultAction(action);
    else
        button->setEnabled(false); // opens a window of later work
    button->setText(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(button);
    return button;
}

QWidget* TZRGMeldeliste::CreateListPage()
{
    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    Splitter6 = new QSplitter(Qt::Horizontal, page);
    Splitter6->setObjectName(QStringLiteral("Splitter6"));
    Splitter6->setHandleWidth(3);
    pageLayout->addWidget(Splitter6);

    // Left: sort, search, group filter, count and the list.
    PanelLeft = NamedPanel(Splitter6, QStringLiteral("PanelLeft"));
    auto* left = new QVBoxLayout(PanelLeft);
    left->setContentsMargins(2, 2, 2, 2);
    PanelLeftTop = NamedPanel(PanelLeft, QStringLiteral("PanelLeftTop"));
    auto* top = new QGridLayout(PanelLeftTop);
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(new QLabel(QStringLiteral("Sortierung:"), PanelLeftTop), 0, 0);
    ComboBoxSort = new QComboBox(PanelLeftTop);
    ComboBoxSort->setObjectName(QStringLiteral("ComboBoxSort"));
    ComboBoxSort->setToolTip(QStringLiteral("Sortierung der Teilnehmer"));
    top->addWidget(ComboBoxSort, 1, 0);
    top->addWidget(new QLabel(QStringLiteral("Suchen (F3)"), PanelLeftTop), 2, 0);
    EditFilter = new QLineEdit(PanelLeftTop);
    EditFilter->setObjectName(QStringLiteral("EditFilter"));
    top->addWidget(EditFilter, 3, 0);
    LabelFilter = new QLabel(QStringLiteral("Gruppe"), PanelLeftTop);
    top->addWidget(LabelFilter, 4, 0);
    ComboBoxFilter = new QComboBox(PanelLeftTop);
    ComboBoxFilter->setObjectName(QStringLiteral("ComboBoxFilter"));
    ComboBoxFilter->setToolTip(QStringLiteral("Filterung der Teilnehmerliste"));
    top->addWidget(ComboBoxFilter, 5, 0);
    left->addWidget(PanelLeftTop);
    PanelLeftButton = new QLabel(MeldelisteTexte::AnzahlMeldungen, PanelLeft);
    PanelLeftButton->setObjectName(QStringLiteral("PanelLeftButton"));
    left->addWidget(PanelLeftButton);
    ListBox = new QListWidget(PanelLeft);
    ListBox->setObjectName(QStringLiteral("ListBox"));
    ListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox->setUniformItemSizes(true);
    ListBox->installEventFilter(this);
    left->addWidget(ListBox, 1);
    Splitter6->addWidget(PanelLeft);

    // Right: the command bar and the detail editor.
    PanelEditTln = NamedPanel(Splitter6, QStringLiteral("PanelEditTln"));
    auto* right = new QVBoxLayout(PanelEditTln);
    right->setContentsMargins(2, 2, 2, 2);
    ToolBar = new QToolBar(PanelEditTln);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    right->addWidget(ToolBar);

    ActionNeu = new QAction(QStringLiteral("Neu"), this);
    GiveShortcut(ActionNeu, QKeySequence(Qt::CTRL | Qt::Key_N));
    ActionNeuIMS = new QAction(QStringLiteral("Neu IMS"), this);
    GiveShortcut(ActionNeuIMS, QKeySequence(Qt::CTRL | Qt::Key_I));
    ActionNeuORC = new QAction(QStringLiteral("Neu ORC"), this);
    GiveShortcut(ActionNeuORC, QKeySequence(Qt::CTRL | Qt::Key_O));
    ActionLoeschen = new QAction(QStringLiteral("Löschen"), this);
    GiveShortcut(ActionLoeschen, QKeySequence(Qt::CTRL | Qt::Key_Delete));
    addActions({ActionNeu, ActionNeuIMS, ActionNeuORC});

    PopupMenuNeu = new QMenu(this);
    SubNeu = PopupMenuNeu->addAction(QStringLiteral("&Neu"));
    SubNeuIMS = PopupMenuNeu->addAction(QStringLiteral("Neu &ORC"));
    NeuOeSV1 = PopupMenuNeu->addAction(QStringLiteral("Neu Oe&SV"));
    NeuOeSV1->setEnabled(false); // has no command
    // The entries show the keys of the window's commands they run; the keys stay those commands' own (the
    // menu belongs to the buttons, so the same keys on its entries would make both keys ambiguous).
    for (auto [entry, command] : {std::pair{SubNeu, ActionNeu}, std::pair{SubNeuIMS, ActionNeuIMS}})
        entry->setText(entry->text() + u'\t' + command->shortcut().toString(QKeySequence::NativeText));

    ToolButtonNeu2 = AddBarButton(QStringLiteral("Neu"), ActionNeu);
    ToolButtonNeu2->setMenu(PopupMenuNeu);
    ToolButtonNeu2->setPopupMode(QToolButton::MenuButtonPopup);
    ToolButtonLoeschenDetail = AddBarButton(QStringLiteral("Löschen"), ActionLoeschen);
    ToolButtonMeldegeld = AddBarButton(QStringLiteral("Meldegeld"));
    ActionQuittung = new QAction(QStringLiteral("Quittung"), this);
    ActionHaftung = new QAction(QStringLiteral("Haftung"), this);
    ActionRaceOffice = new QAction(QStringLiteral("RaceOffice"), this);
    ToolButtonQuittung = AddBarButton(QStringLiteral("Quittung"), ActionQuittung);
    ToolButtonHaftung = AddBarButton(QStringLiteral("Haftung"), ActionHaftung);
    ToolButtonautoGr2 = AddBarButton(QStringLiteral("Auto Gruppen"));
    ToolButtonRO = AddBarButton(QStringLiteral("RaceOffice"), ActionRaceOffice);
    ActionImport = new QAction(QStringLiteral("Import"), this);
    ToolButtonImport = AddBarButton(QStringLiteral("Import"), ActionImport);
    auto* importMenu = new QMenu(this);
    csvImport1 = importMenu->addAction(QStringLiteral("&csv Import"));
    zrgImport1 = importMenu->addAction(QStringLiteral("&zrg Import"));
    ATPortal = importMenu->addAction(QStringLiteral("&AT-Portal"));
    connect(ATPortal, &QAction::triggered, this, [this] { SpeedButtonImportClick(TImportPage::Portal); });
    ActionImportSwiss = importMenu->addAction(QStringLiteral("Import &Swiss"));
    ActionImportSwiss->setObjectName(QStringLiteral("ImportSwiss1"));
    connect(ActionImportSwiss, &QAction::triggered, this, &TZRGMeldeliste::ActionImportSwissExecute);
    ToolButtonImport->setMenu(importMenu);
    ToolButtonImport->setPopupMode(QToolButton::MenuButtonPopup);
    EnableImportCommands();
    connect(ActionImport, &QAction::triggered, this, [this] { SpeedButtonImportClick(TImportPage::First); });
    connect(csvImport1, &QAction::triggered, this, [this] { SpeedButtonImportClick(TImportPage::Text); });
    connect(zrgImport1, &QAction::triggered, this, [this] { SpeedButtonImportClick(TImportPage::RaceFiles); });
    ToolButtonOeSVUpdate = AddBarButton(QStringLiteral("OeSV Update"));
    ToolButtonMailanSegler = AddBarButton(QStringLiteral("Mail an Segler"));
    ToolButtonMailanSegler->setEnabled(true);
    connect(ToolButtonMailanSegler, &QToolButton::clicked, this, &TZRGMeldeliste::SpeedButtonMaitoClick);
    connect(ActionQuittung, &QAction::triggered, this, &TZRGMeldeliste::ToolButtonQuittungClick);
    connect(ActionHaftung, &QAction::triggered, this, &TZRGMeldeliste::ActionHaftungExecute);
    connect(ActionRaceOffice, &QAction::triggered, this, &TZRGMeldeliste::ActionRaceOfficeExecute);
    ToolButtonGroesserKleiner = AddBarButton(QStringLiteral("Ansicht"));
    // The bar's buttons take no Tab: each has its keys, which its tooltip names.
    GiveShortcut(ToolButtonMeldegeld, QKeySequence(Qt::CTRL | Qt::Key_M));
    GiveShortcut(ActionQuittung, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Q));
    GiveShortcut(ActionHaftung, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H));
    GiveShortcut(ToolButtonautoGr2, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G));
    GiveShortcut(ActionRaceOffice, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
    GiveShortcut(ActionImport, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I));
    GiveMenuShortcut(ToolButtonImport, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    // Not Ctrl+Shift+U, which input methods take for typing a character by its number.
    GiveShortcut(ToolButtonOeSVUpdate, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    GiveShortcut(ToolButtonMailanSegler, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M));
    GiveShortcut(ToolButtonGroesserKleiner, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));

    PanelTlnDaten = NamedPanel(PanelEditTln, QStringLiteral("PanelTlnDaten"));
    auto* details = new QVBoxLayout(PanelTlnDaten);
    details->setContentsMargins(0, 0, 0, 0);
    m_editor = new TMeldungDetailEditor(m_rf, PanelTlnDaten);
    m_editor->ListedMeldungIDs = [this] {
        QStringList ids;
        for (const TListRow& row : m_rows)
            ids.append(row.id);
        return ids;
    };
    details->addWidget(m_editor);
    right->addWidget(PanelTlnDaten, 1);
    Splitter6->addWidget(PanelEditTln);
    Splitter6->setStretchFactor(1, 1);

    m_splitterTimer = new QTimer(this);
    m_splitterTimer->setSingleShot(true);
    m_splitterTimer->setInterval(300);
    // A drag moves the splitter many times a second; the position is written once it has come to rest.
    connect(m_splitterTimer, &QTimer::timeout, this, &TZRGMeldeliste::SaveSplitterPosition);
    connect(Splitter6, &QSplitter::splitterMoved, m_splitterTimer, qOverload<>(&QTimer::start));
    connect(m_editor, &TMeldungDetailEditor::splitterMoved, m_splitterTimer, qOverload<>(&QTimer::start));

    // Writes and refills come from user actions only; the controls are filled under signal blockers.
    connect(ActionNeu, &QAction::triggered, this, &TZRGMeldeliste::SpeedButtonNeuClick);
    connect(SubNeu, &QAction::triggered, this, &TZRGMeldeliste::SpeedButtonNeuClick);
    connect(SubNeuIMS, &QAction::triggered, this, &TZRGMeldeliste::SpeedButtonIMSNeuClick);
    connect(ActionNeuIMS, &QAction::triggered, this, &TZRGMeldeliste::SpeedButtonIMSNeuClick);
    connect(ActionNeuORC, &QAction::triggered, this, &TZRGMeldeliste::SpeedButtonORCNeuClick);
    connect(ActionLoeschen, &QAction::triggered, this, &TZRGMeldeliste::SpeedButtonLoeschenClick);
    connect(ComboBoxSort, &QComboBox::activated, this, &TZRGMeldeliste::ComboBoxSortChange);
    connect(ComboBoxFilter, &QComboBox::activated, this, &TZRGMeldeliste::ComboBoxFilterChange);
    connect(EditFilter, &QLineEdit::returnPressed, this, [this] { FillEntryList(false); });
    // The list follows the search as it is typed, also when the field is emptied.
    connect(EditFilter, &QLineEdit::textEdited, this, [this] { FillEntryList(false); });
    connect(ListBox, &QListWidget::currentRowChanged, this, &TZRGMeldeliste::ListBoxClick);
    connect(m_editor, &TMeldungDetailEditor::listFieldWritten, this, &TZRGMeldeliste::ListFieldWritten);
    connect(m_editor, &TMeldungDetailEditor::entryReplaced, this, [this] { FillEntryList(true); });
    return page;
}

// ---------------------------------------------------------------------------------------------------------
// Showing, activation and closing

void TZRGMeldeliste::showEvent(QShowEvent* e)
{
    PageControlTeilnehmer->setCurrentWidget(TabSheetMeldeliste);
    ShowBarButton(ToolButtonRO, m_model.RaceOfficeOn());
    m_editor->Editkat->setToolTip(FeeCategoryHint(m_rf));
    QWidget::showEvent(e);
}

void TZRGMeldeliste::closeEvent(QCloseEvent* e)
{
    SaveFormPlacement(this, m_rf.ui());
    FlushPending();
    QWidget::closeEvent(e);
}

void TZRGMeldeliste::FlushPending()
{
    // The next activation lays the dividers out from "zrg.ini": a drag still waiting to be stored
    // would be undone.
    if (m_splitterTimer->isActive()) {
        m_splitterTimer->stop();
        SaveSplitterPosition();
    }
    SaveEntryDialogSettings();
    try {
        m_rf.flushfile();
    } catch (const EZrgError& error) {
        ReportError(error.message());
    }
}

void TZRGMeldeliste::ReportError(const QString& text)
{
    m_rf.ui().ErrorBox(text);
}

void TZRGMeldeliste::RefreshFromRaceFile()
{
    // A message box shown from here gives the activation back when it closes; that one has nothing to add.
    if (m_refreshing)
        return;
    m_refreshing = true;
    lokal_modalresult = 0;
    // Other windows write these slots too (the master data switch the boat data on): each return
    // starts from what the race file holds, which the last deactivation saved.
    LoadEntryDialogSettings();
    ComboBoxGruppenEnter();
    m_model.RefreshGroups();
    m_editor->SetGruppenliste(m_model.GroupIDs());
    FillSortBox();
    const bool groups = m_model.GruppenOn();
    ShowBarButton(ToolButtonautoGr2, groups);
    FillGroupFilter();
    PanelLeftButton->setText(MeldelisteTexte::AnzahlMeldungen);
    ReadReceiptSettings();
    ActionNeuIMS->setEnabled(bool(SearchOrcCertificate) && m_model.OrcIntOn());
    ActionNeuORC->setEnabled(bool(SearchOrcCertificate) && m_model.OrcClubOn());
    SubNeuIMS->setEnabled(bool(SearchOrcCertificate));
    BitBtnHelp->setEnabled(bool(ShowHelpPage));
    EnableImportCommands();
    // The fee rules may have changed in their window meanwhile.
    m_editor->Editkat->setToolTip(FeeCategoryHint(m_rf));
    PageControlTlnChange();
    m_refreshing = false;
}

void TZRGMeldeliste::FillSortBox()
{
    const QStringList items = m_model.SortItems(false);
    const TSortSlot slot = m_model.ReadSortSlot(int(items.size()));
    {
        const QSignalBlocker blocker(ComboBoxSort), blocker2(ComboBoxSort2);
        ComboBoxSort->clear();
        ComboBoxSort->addItems(items);
        ComboBoxSort->setCurrentIndex(slot.index);
        // Both boxes select the same item index, which need not be the same text.
        ComboBoxSort2->clear();
        ComboBoxSort2->addItems(m_model.SortItems(true));
        ComboBoxSort2->setCurrentIndex(slot.index < ComboBoxSort2->count() ? slot.index : -1);
    }
    if (!slot.valid && !(m_sortSlotReported && m_reportedSortSlot == slot.stored)) {
        m_sortSlotReported = true;
        m_reportedSortSlot = slot.stored;
        ReportError(MeldelisteTexte::SortierungUngueltig.arg(slot.stored));
    }
}

void TZRGMeldeliste::FillGroupFilter()
{
    // Without groups the box is hidden, and an empty box filters nothing.
    if (!m_model.GruppenOn()) {
        const QSignalBlocker blocker(ComboBoxFilter);
        ComboBoxFilter->clear();
        return;
    }
    QVariantList ids{QVariant()};
    for (const QString& id : m_model.GroupIDs())
        ids.append(id);
    // Refilled at every activation: the group the user filters by stays while it exists.
    RefillKeepingChoice(ComboBoxFilter, QStringList{MeldelisteTexte::AlleGruppen} + m_model.GroupNames(), 0, ids);
}

void TZRGMeldeliste::PageControlTlnChange()
{
    FillEntryList(false);
    const bool groups = m_model.GruppenOn();
    ComboBoxFilter->setVisible(groups);
    LabelFilter->setVisible(groups);
    ApplyCentralSettings();
    ComboBoxGruppenChange();
}

void TZRGMeldeliste::ApplyCentralSettings()
{
    SubNeuIMS->setVisible(m_model.OrcOn());
    ShowBarButton(ToolButtonautoGr2, m_model.GruppenOn());
    ShowBarButton(ToolButtonautoGr, m_model.GruppenOn());
    ShowBarButton(ToolButtonrefreshCertificate, m_model.OrcOn());
    ActionRefresh->setEnabled(bool(RefreshCertificates));
    ShowBarButton(ToolButtonHandicaps, m_rf.Getkey(kStammdaten, QStringLiteral("Zentral_ZRGTyp"), 0, 0) != u"Klasse");
    m_settingsPage->ShowCentralSwitches();
    // A group scored by handicap needs the boat's data, whatever the settings tab's "Bootdaten" says.
    m_editor->ScrollBoxBoot->setVisible(m_model.BootdatenOn() || TGroupFieldNeeds::Read(m_rf).boatData);
    m_editor->ApplyRegattaSystems();
    m_editor->ApplySettingsSlots([this](int slot) { return m_model.SettingsSlotOn(slot); },
                                 m_model.FeePanelOn());
    const ZrgSettings settings;
    TEntryListSplitterSizes fitting;
    if (!TEntryListSplitters::AllStored(settings)) {
        fitting = m_editor->FittingSplitterSizes();
        // The list's panel as wide as its sort, search and filter fields need.
        const QMargins margins = PanelLeft->layout()->contentsMargins();
        fitting.listWidth =
            std::max(fitting.listWidth, PanelLeftTop->sizeHint().width() + margins.left() + margins.right());
    }
    const TEntryListSplitterSizes sizes = TEntryListSplitters::Read(settings, CrewOn(), fitting);
    const int total = qMax(Splitter6->width(), sizes.listWidth + 1);
    Splitter6->setSizes({sizes.listWidth, total - sizes.listWidth});
    m_editor->ApplySplitterSizes(sizes);
}

bool TZRGMeldeliste::CrewOn() const
{
    return m_rf.Getkey(kStammdaten, QStringLiteral("Zentral_Vorschoter"), 0, 0) == u"Y";
}

void TZRGMeldeliste::SaveSplitterPosition()
{
    ZrgSettings settings;
    // A divider that is not on screen keeps the position stored for it.
    TEntryListSplitterSizes sizes = TEntryListSplitters::Read(settings, CrewOn());
    m_editor->MeasureSplitterSizes(sizes);
    sizes.listWidth = PanelLeft->width();
    const int helmWidth = TEntryListSplitters::DraggedHelmWidth(sizes.helmWidth);
    if (helmWidth != sizes.helmWidth) {
        sizes.helmWidth = helmWidth;
        m_editor->ApplySplitterSizes(sizes);
    }
    TEntryListSplitters::Write(settings, sizes);
    try {
        settings.UpdateFile();
    } catch (const EZrgError& error) {
        ReportError(error.message());
    }
}

// ---------------------------------------------------------------------------------------------------------
// The list

QString TZRGMeldeliste::RowID(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row].id : QString();
}

int TZRGMeldeliste::ListRowOfEntry(const QString& ID) const
{
    return TMeldelisteModel::RowOfID(m_rows, ID);
}

QString TZRGMeldeliste::GroupIDByName(const QString& name) const
{
    return m_model.GroupIDByName(name);
}

void TZRGMeldeliste::SelectRow(int row)
{
    const QSignalBlocker blocker(ListBox);
    ListBox->setCurrentRow(row);
}

void TZRGMeldeliste::FillEntryList(bool takeShown)
{
    if (takeShown)
        linkeMeldeID = rechteMeldeID;
    const QString group = m_model.GroupIDOfFilterItem(ComboBoxFilter->currentIndex());
    QList<TListRow> rows = m_model.BuildRows(group, EditFilter->text(), ComboBoxSort->currentText());
    if (rows.isEmpty()) {
        // The editor keeps the entry it shows (and keeps writing to it).
        const QSignalBlocker blocker(ListBox);
        ListBox->clear();
        m_rows.clear();
        PanelLeftButton->setText(MeldelisteTexte::AnzahlMeldungen);
        return;
    }
    PanelTlnDaten->show();
    const int previous = ListBox->currentRow();
    QFont listFont = ListBox->font();
    const int fontSize = FormFontSize(this);
    listFont.setPointSize(fontSize < 12 ? fontSize : 11);
    {
        const QSignalBlocker blocker(ListBox);
        ListBox->setFont(listFont);
        ListBox->setEnabled(true);
        ListBox->clear();
        m_rows = std::move(rows);
        for (const TListRow& row : m_rows) {
            auto* item = new QListWidgetItem(row.text);
            item->setData(kIdRole, row.id);
            ListBox->addItem(item);
        }
        ListBox->setCurrentRow(TMeldelisteModel::RowToSelect(m_rows, previous, rechteMeldeID));
    }
    PanelLeftButton->setText(TMeldelisteModel::CountCaption(int(m_rows.size()), m_model.Meldeliste().anzahl()));
    ListBoxClick();
}

void TZRGMeldeliste::ListBoxClick()
{
    if (m_rows.isEmpty())
        return;
    PanelTlnDaten->show();
    if (ListBox->currentRow() < 0)
        SelectRow(0);
    linkeMeldeID = RowID(ListBox->currentRow());
    // A refill caused by the editor's own write leaves the editor on its entry, also when that entry
    // left the list: the next keystroke must go to the entry the user is typing into.
    if (CHANGE)
        return;
    rechteMeldeID = linkeMeldeID;
    ShowEntry();
}

void TZRGMeldeliste::ShowEntry()
{
    m_editor->linkeMeldeID = linkeMeldeID;
    m_editor->SetMeldung(rechteMeldeID);
    m_editor->EditNationExit();
    m_editor->EditSegelnrExit();
}

void TZRGMeldeliste::ListFieldWritten(const QString& key)
{
    if (!TMeldelisteModel::KeyAffectsList(key, ComboBoxSort->currentText()))
        return;
    CHANGE = true;
    FillEntryList(false);
    CHANGE = false;
}

void TZRGMeldeliste::ComboBoxSortChange()
{
    try {
        m_model.WriteSortSlot(ComboBoxSort->currentIndex());
    } catch (const EZrgError& error) {
        ReportError(error.message());
    }
    FillEntryList(false);
}

void TZRGMeldeliste::ComboBoxFilterChange()
{
    FillEntryList(false);
}

void TZRGMeldeliste::ClearShownEntry()
{
    rechteMeldeID.clear();
    linkeMeldeID.clear();
    m_editor->SetMeldung(QString());
    PanelTlnDaten->hide();
}

void TZRGMeldeliste::RefreshMain()
{
    ComboBoxGruppenChange();
    if (RefreshMainWindow)
        RefreshMainWindow();
}

// ---------------------------------------------------------------------------------------------------------
// New and deleted entries

void TZRGMeldeliste::SpeedButtonNeuClick()
{
    PageControlTeilnehmer->setCurrentWidget(TabSheetMeldeliste);
    try {
        rechteMeldeID = m_model.NewBlankEntry(ProgramToday());
    } catch (const EZrgError& error) {
        ReportError(error.message());
        return;
    }
    PanelTlnDaten->show();
    // The new row stands on top without text until the list is next refilled.
    {
        const QSignalBlocker blocker(ListBox);
        auto* item = new QListWidgetItem(QString());
        item->setData(kIdRole, rechteMeldeID);
        ListBox->insertItem(0, item);
        m_rows.prepend({rechteMeldeID, QString()});
        ListBox->setCurrentRow(0);
    }
    // Sorted by nation, storing the nation puts the entry at its place in the list at once.
    if (ComboBoxSort->currentIndex() == 0)
        FillEntryList(false);
    else
        ShowEntry();
    if (m_editor->EditNation->isVisibleTo(m_editor))
        m_editor->EditNation->setFocus();
    else if (m_editor->EditSegelnr->isVisibleTo(m_editor))
        m_editor->EditSegelnr->setFocus();
    RefreshMain();
}

void TZRGMeldeliste::SpeedButtonIMSNeuClick()
{
    NewEntryFromCertificate(true);
}

void TZRGMeldeliste::SpeedButtonORCNeuClick()
{
    NewEntryFromCertificate(false);
}

void TZRGMeldeliste::NewEntryFromCertificate(bool orcInt)
{
    if (!SearchOrcCertificate)
        return;
    const QString previous = rechteMeldeID;
    rechteMeldeID = m_rf.NewMeldungID();
    ShowEntry();
    try {
        SearchOrcCertificate(rechteMeldeID, orcInt);
    } catch (const EZrgError& error) {
        ReportError(error.message());
    }
    // A search left without a choice stored nothing: the number is used up, and the editor goes back to
    // the entry it showed instead of offering one that does not exist.
    if (!m_rf.MemIniFile.SectionExists(rechteMeldeID))
        rechteMeldeID = previous;
    FillEntryList(true);
    if (m_rows.isEmpty()) {
        if (!m_rf.MemIniFile.SectionExists(rechteMeldeID))
            ClearShownEntry();
    } else {
        const int row = ListRowOfEntry(rechteMeldeID);
        if (row >= 0)
            SelectRow(row);
        ListBoxClick();
    }
    RefreshMain();
}

void TZRGMeldeliste::SpeedButtonLoeschenClick()
{
    if (m_rows.isEmpty()) {
        const QSignalBlocker blocker(ListBox);
        ListBox->clear();
        ClearShownEntry();
        return;
    }
    const int row = ListBox->currentRow();
    if (row < 0)
        return;
    const QString id = RowID(row);
    linkeMeldeID = id;
    try {
        if (!m_model.DeleteEntry(id))
            return;
    } catch (const EZrgError& error) {
        ReportError(error.message());
        if (m_rf.MemIniFile.SectionExists(id))
            return; // nothing was deleted
    }
    {
        const QSignalBlocker blocker(ListBox);
        delete ListBox->takeItem(row);
        m_rows.removeAt(row);
    }
    const int next = TMeldelisteModel::RowAfterDelete(row, int(m_rows.size()));
    if (next < 0) {
        const QSignalBlocker blocker(ListBox);
        ListBox->clear();
        ClearShownEntry();
        PanelLeftButton->setText(MeldelisteTexte::AnzahlMeldungen);
    } else {
        SelectRow(next);
        rechteMeldeID = linkeMeldeID = RowID(next);
        CHANGE = false;
        FillEntryList(true);
    }
    RefreshMain();
}

bool TZRGMeldeliste::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == ListBox && e->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
        SpeedButtonLoeschenClick();
        return true;
    }
    if (watched == StringGrid && e->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
        StringGridClick();
        SpeedButtonLoeschenClick();
        ComboBoxGruppenChange();
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

void TZRGMeldeliste::EnableImportCommands()
{
    // The import windows are another part's: until the opener is set their commands stay disabled.
    for (QAction* import : {ActionImport, csvImport1, zrgImport1, ATPortal})
        import->setEnabled(bool(OpenImport));
    ActionImportSwiss->setEnabled(bool(OpenSwissSailingImport));
}

// Not modal, and nothing to do afterwards: the import window writes into the race file itself.
void TZRGMeldeliste::ActionImportSwissExecute()
{
    if (OpenSwissSailingImport)
        OpenSwissSailingImport();
}

void TZRGMeldeliste::SpeedButtonImportClick(TImportPage page)
{
    if (!OpenImport)
        return;
    try {
        m_rf.flushfile();
        OpenImport(page);
        m_rf.flushfile();
    } catch (const EZrgError& error) {
        ReportError(QStringLiteral("Create Import: ") + error.message());
    }
    FillEntryList(false);
    RefreshMain();
}
