/*
 * Runs the window for scoring groups: one page edits the groups with their settings, links and
 * members, the other the start times held by a TStartTimeGrid. Group data goes mostly through
 * m_rules, and m_filling and signal blockers keep a refill from being taken for user input. A
 * selected row leads through ListBoxGruppenClick to ShowGroup, which fills the controls; a user's
 * change leads through GlobalChange to the matching write for the selected group. Gruppenliste
 * runs parallel to the rows of both group lists, so RefreshGroupList rebuilds all three together.
 */
#include "entries/zrg_gruppen.h"

#include "core/coreui.h"
#include "core/errors.h"
#include "core/keynames.h"
#include "core/racefile.h"
#include "gui/commitrule.h"
#include "gui/activationwatch.h"
#include "gui/keptchoices.h"
#include "gui/enhedit.h"
#include "gui/keyboardcommands.h"
#include "gui/modaldialogs.h"
#include "gui/typedinput.h"
#include "gui/windowhelpers.h"
#include "scoring/racelabels.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

QPointer<TZRGGruppen> ZRGGruppen;

namespace {

// The grid's cell editor: a line edit with the cell's input mask, under the commit rule: a text that is
// no date or no whole time is refused when the cell is left and the editor stays open with it. The
// committed text goes to the window, which decides what the cell then shows.
class StartTimeDelegate : public TCommittingDelegate {
public:
    // Rows and columns are passed on as they stand in the model index, so the table widget must be
    // laid out exactly like the TStartTimeGrid. The grid is held by reference: each call sees it
    // as last built, and it must outlive the delegate.
    StartTimeDelegate(TZRGGruppen* window, const TStartTimeGrid& grid, CoreUi& ui)
        : TCommittingDelegate(ui, window), m_window(window), m_grid(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        // The mask is chosen anew for each editor, because it depends on the row and on whether
        // the race runs over several days.
        auto* edit = new TMaskedEdit(m_grid.EditMask(index.row(), index.column()), parent);
        edit->setFrame(false);
        return edit;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // The cast relies on createEditor above having made the editor. The cursor goes to the
        // start so that typing fills the mask from its first place.
        auto* edit = static_cast<QLineEdit*>(editor);
        edit->setText(m_grid.EditorText(index.row(), index.column()));
        edit->setCursorPosition(0);
    }
    QString Refusal(const QModelIndex& index, const QString& text) const override
    {
        return m_grid.Refusal(index.row(), index.column(), text);
    }
    // The model gets no text from here: an offset of 25:00:00 typed in a one-day race has to end
    // up as 23:59:59, and that is worked out by the grid.
    void Write(QAbstractItemModel*, const QModelIndex& index, const QString& text) const override
    {
        m_window->StringGridStartzeitSetEditText(index.row(), index.column(), text);
    }

private:
    TZRGGruppen* m_window;
    const TStartTimeGrid& m_grid;
};

// The panels made here carry no look of their own; they only let a group of controls be shown or
// hidden in one call.
QFrame* UnframedPanel(QWidget* parent)
{
    auto* frame = new QFrame(parent);
    frame->setFrameShape(QFrame::NoFrame);
    return frame;
}

} // namespace

TZRGGruppen::TZRGGruppen(TData_RaceFile& raceFile, QWidget* parent)
    : QWidget(parent, Qt::Window), m_rf(raceFile), m_rules(raceFile),
      m_activation(new TActivationWatch(this, raceFile))
{
    // Read again only when another window changed the race file: back from its own name box or message
    // the window stays as the officer left it, on the group and the grid cell being edited.
    m_activation->OnActivation([this] { RefreshKeepingChoices(); }, TActivationWatch::RefreshWhen::FileChanged,
                               TActivationWatch::Keep::Nothing);
    setObjectName(QStringLiteral("ZRGGruppen"));
    setWindowTitle(QStringLiteral("Ostrel RS Gruppen"));
    setAttribute(Qt::WA_DeleteOnClose);
    InputQuery = InputBoxOver(this);
    RaceLabel = [this](int race) { return RaceGroupLabel(m_rf, race); };
    CreateControls();
    NumRaces = 0;
    RestoreFormPlacement(this);
}

TZRGGruppen::~TZRGGruppen()
{
    NumRaces = 0;
}

// ---------------------------------------------------------------------------------------------------------
// Layout

void TZRGGruppen::CreateControls()
{
    auto* layout = new QVBoxLayout(this);
    PageControlGruppen = new QTabWidget(this);
    SwitchPagesByKeyboard(this);
    PageControlGruppen->setObjectName(QStringLiteral("PageControlGruppen"));
    TabSheetGruppen = CreateGroupPage();
    TabSheetStartzeit = CreateStartTimePage();
    PageControlGruppen->addTab(TabSheetGruppen, QStringLiteral("&Gruppendefinition"));
    PageControlGruppen->addTab(TabSheetStartzeit, QStringLiteral("&Startzeitdefinition"));
    layout->addWidget(PageControlGruppen, 1);

    auto* bottom = new QHBoxLayout;
    BitBtnClose = new QPushButton(QStringLiteral("Schließen"), this);
    BitBtnHilfe = new QPushButton(QStringLiteral("&Hilfe"), this);
    bottom->addWidget(BitBtnClose);
    bottom->addWidget(BitBtnHilfe);
    bottom->addSpacing(20);
    bottom->addWidget(new QLabel(QStringLiteral("<ENTF>: Zeit oder Datum löschen"), this));
    bottom->addStretch(1);
    layout->addLayout(bottom);

    // Closing by the button goes through closeEvent, so the open editor and the question about
    // groups without a type are handled there as for any other close.
    connect(BitBtnClose, &QPushButton::clicked, this, &QWidget::close);
    CloseOnEscape(this);
    connect(BitBtnHilfe, &QPushButton::clicked, this, [this] {
        if (ShowHelpPage)
            ShowHelpPage(QStringLiteral("groups.htm"));
    });
    // Connected after both pages are added, since adding the first tab already emits
    // currentChanged and would run this on a half-built window. Each switch loads the page that
    // comes up again, so a change made on one page shows on the other.
    connect(PageControlGruppen, &QTabWidget::currentChanged, this, [this] {
        if (PageControlGruppen->currentWidget() == TabSheetStartzeit) {
            TabSheetStartzeitShow();
            // The start the officer types goes into the grid, at its chosen cell, also where the grid was
            // hidden as the page came up (it had no groups when last built) and the focus stayed
            // outside the page. Only on the page's tab does the focus stay, for the arrow keys there.
            const QWidget* focus = focusWidget();
            const bool onThePage = focus && focus != TabSheetStartzeit && focus->isVisible()
                                   && TabSheetStartzeit->isAncestorOf(focus);
            if (!StringGridStartzeit->isHidden() && !onThePage && focus != PageControlGruppen->tabBar())
                StringGridStartzeit->setFocus(Qt::OtherFocusReason);
        } else {
            ListBoxGruppenClick();
        }
    });
}

QWidget* TZRGGruppen::CreateGroupPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);

    auto* bar = new QToolBar(page);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ActionNeu = bar->addAction(QStringLiteral("Neu"));
    ActionAendern = bar->addAction(QStringLiteral("Umbenennen"));
    ActionLoeschen = bar->addAction(QStringLiteral("Löschen"));
    ActionPickUp = bar->addAction(QStringLiteral("PickUp Wertung"));
    // The bar's buttons take no Tab: each has its keys, active while the page is shown.
    GiveShortcut(ActionNeu, QKeySequence(Qt::CTRL | Qt::Key_N));
    GiveShortcut(ActionAendern, QKeySequence(Qt::Key_F2));
    GiveShortcut(ActionLoeschen, QKeySequence(Qt::CTRL | Qt::Key_Delete));
    GiveShortcut(ActionPickUp, QKeySequence(Qt::CTRL | Qt::Key_P));
    SpeedButtonOeSV = new QToolButton(page);
    SpeedButtonOeSV->setText(QStringLiteral("OeSV"));
    GiveShortcut(SpeedButtonOeSV, QKeySequence(Qt::CTRL | Qt::Key_K));
    // Shown and hidden through its tool bar entry: the bar shows a hidden widget again when it lays out.
    m_oesvBarEntry = bar->addWidget(SpeedButtonOeSV);
    layout->addWidget(bar);

    auto* columns = new QHBoxLayout;
    layout->addLayout(columns, 1);

    // Left: the groups.
    auto* left = new QVBoxLayout;
    PanelOeSV = UnframedPanel(page);
    LabelOeSV = new QLabel(PanelOeSV);
    (new QVBoxLayout(PanelOeSV))->addWidget(LabelOeSV);
    PanelOeSV->setHidden(true);
    left->addWidget(PanelOeSV);
    left->addWidget(new QLabel(QStringLiteral("Gruppen Übersicht"), page));
    ListBoxGruppen = new QListWidget(page);
    left->addWidget(ListBoxGruppen, 1);
    auto* upDown = new QHBoxLayout;
    SpeedButtonhoch = new QToolButton(page);
    SpeedButtonhoch->setArrowType(Qt::UpArrow);
    SpeedButtonrunter = new QToolButton(page);
    SpeedButtonrunter->setArrowType(Qt::DownArrow);
    SpeedButtonhoch->setToolTip(QStringLiteral("Nach oben"));
    SpeedButtonrunter->setToolTip(QStringLiteral("Nach unten"));
    GiveShortcut(SpeedButtonhoch, QKeySequence(Qt::CTRL | Qt::Key_Up));
    GiveShortcut(SpeedButtonrunter, QKeySequence(Qt::CTRL | Qt::Key_Down));
    upDown->addWidget(SpeedButtonhoch);
    upDown->addWidget(SpeedButtonrunter);
    upDown->addStretch(1);
    left->addLayout(upDown);
    columns->addLayout(left, 1);

    // Middle: the selected group's settings.
    PanelDefinitionLeft3 = UnframedPanel(page);
    auto* middle = new QVBoxLayout(PanelDefinitionLeft3);
    middle->addWidget(new QLabel(QStringLiteral("Wertungsart"), PanelDefinitionLeft3));
    ComboBoxArt = new QComboBox(PanelDefinitionLeft3);
    middle->addWidget(ComboBoxArt);
    PanelPlatzOffset = UnframedPanel(PanelDefinitionLeft3);
    auto* offsetLayout = new QHBoxLayout(PanelPlatzOffset);
    auto* offsetLabels = new QVBoxLayout;
    offsetLabels->addWidget(new QLabel(QStringLiteral("Platz Offset "), PanelPlatzOffset));
    offsetLabels->addWidget(new QLabel(QStringLiteral("(Gruppensegeln)"), PanelPlatzOffset));
    offsetLayout->addLayout(offsetLabels);
    OffsetPlatz = new QSpinBox(PanelPlatzOffset);
    // The range limits what is shown as well as what is typed: a stored value outside it appears
    // as the nearest limit, and showing it that way writes nothing, because ShowGroup blocks the
    // signal.
    OffsetPlatz->setRange(0, 99999);
    offsetLayout->addWidget(OffsetPlatz);
    middle->addWidget(PanelPlatzOffset);
    PanelRanglfaktor = UnframedPanel(PanelDefinitionLeft3);
    auto* factorLayout = new QHBoxLayout(PanelRanglfaktor);
    factorLayout->addWidget(new QLabel(QStringLiteral("Ranglistenfaktor"), PanelRanglfaktor));
    EditRangPkte = new TEnhancedEdit(PanelRanglfaktor);
    // The edit works with a decimal comma while the stored text may have a point; ShowGroup swaps
    // the point for a comma on the way in.
    EditRangPkte->SetDecSeparator(u',');
    EditRangPkte->setText(QStringLiteral("1,00"));
    factorLayout->addWidget(EditRangPkte);
    PanelRanglfaktor->setHidden(true); // the ranking factor is not offered for editing
    middle->addWidget(PanelRanglfaktor);
    ButtonZuordnen = new QPushButton(QStringLiteral("Auto. Gruppenzuordnung"), PanelDefinitionLeft3);
    middle->addWidget(ButtonZuordnen);
    LabelWfSperren = new QLabel(QStringLiteral("freigegebene Wettfahrten"), PanelDefinitionLeft3);
    middle->addWidget(LabelWfSperren);
    CheckListBoxWfSperren = new QListWidget(PanelDefinitionLeft3);
    middle->addWidget(CheckListBoxWfSperren, 1);
    columns->addWidget(PanelDefinitionLeft3, 1);

    // Right: links and members.
    PageControlLeft = new QTabWidget(page);
    CheckListBoxVerknuepfung = new QListWidget(PageControlLeft);
    ListBoxTeilnehmer = new QListWidget(PageControlLeft);
    ListBoxTeilnehmer->setSelectionMode(QAbstractItemView::ExtendedSelection);
    PageControlLeft->addTab(CheckListBoxVerknuepfung, QStringLiteral("Gruppen&verknüpfung"));
    PageControlLeft->addTab(ListBoxTeilnehmer, QStringLiteral("&Teilnehmer"));
    columns->addWidget(PageControlLeft, 2);

    // Writes come only from user actions; filling the controls runs under signal blockers.
    connect(ActionNeu, &QAction::triggered, this, &TZRGGruppen::SpeedButtonNeuClick);
    connect(ActionAendern, &QAction::triggered, this, &TZRGGruppen::SpeedButtonAendernClick);
    connect(ActionLoeschen, &QAction::triggered, this, &TZRGGruppen::SpeedButtonLoeschenClick);
    connect(ActionPickUp, &QAction::triggered, this, &TZRGGruppen::ActionPickUpExecute);
    connect(SpeedButtonOeSV, &QToolButton::clicked, this, &TZRGGruppen::SpeedButtonOeSVClick);
    connect(SpeedButtonhoch, &QToolButton::clicked, this, &TZRGGruppen::SpeedButtonhochClick);
    connect(SpeedButtonrunter, &QToolButton::clicked, this, &TZRGGruppen::SpeedButtonrunterClick);
    connect(ButtonZuordnen, &QPushButton::clicked, this, &TZRGGruppen::ButtonZuordnenClick);
    // Clearing a list moves its current row too; m_filling keeps such a move from loading a group
    // while ShowGroup is still at work.
    connect(ListBoxGruppen, &QListWidget::currentRowChanged, this, [this] {
        if (!m_filling)
            ListBoxGruppenClick();
    });
    connect(ListBoxGruppen, &QListWidget::itemDoubleClicked, this, &TZRGGruppen::SpeedButtonAendernClick);
    connect(PageControlLeft, &QTabWidget::currentChanged, this, &TZRGGruppen::PageControlLeftChange);
    // The activated signal comes only from a choice by the user, unlike currentIndexChanged, so
    // filling the box does not write a type.
    connect(ComboBoxArt, &QComboBox::activated, this, [this] { GlobalChange(ComboBoxArt); });
    connect(OffsetPlatz, &QSpinBox::valueChanged, this, [this] { GlobalChange(OffsetPlatz); });
    connect(EditRangPkte, &TEnhancedEdit::Edited, this, [this] { GlobalChange(EditRangPkte); });
    // The row is noted first, because GlobalChange is told only which control changed and stores
    // just this one race.
    connect(CheckListBoxWfSperren, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        m_changedRaceRow = CheckListBoxWfSperren->row(item);
        GlobalChange(CheckListBoxWfSperren);
    });
    connect(CheckListBoxVerknuepfung, &QListWidget::itemChanged, this,
            [this] { GlobalChange(CheckListBoxVerknuepfung); });
    return page;
}

QWidget* TZRGGruppen::CreateStartTimePage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* bar = new QToolBar(page);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ActionDelTime = bar->addAction(QStringLiteral("Löschen Datum/Zeit"));
    ActionCopyCol = bar->addAction(QStringLiteral("Kopieren in Spalte"));
    ActionCopyRow = bar->addAction(QStringLiteral("Kopieren in Zeile"));
    // Ctrl+Delete also removes a group on the other page. Qt triggers neither action when two
    // active ones share their keys, so the two must not be active at once.
    GiveShortcut(ActionDelTime, QKeySequence(Qt::CTRL | Qt::Key_Delete));
    GiveShortcut(ActionCopyCol, QKeySequence(Qt::CTRL | Qt::Key_D));
    GiveShortcut(ActionCopyRow, QKeySequence(Qt::CTRL | Qt::Key_R));
    layout->addWidget(bar);

    auto* body = new QHBoxLayout;
    auto* side = new QVBoxLayout;
    side->addWidget(new QLabel(QStringLiteral("Wett-\nfahrt"), page));
    side->addWidget(new QLabel(QStringLiteral("Start-\nzeit "), page));
    side->addWidget(new QLabel(QStringLiteral("Zeitab- \nstand \nzur \nStartzeit \nder \nWett-\nfahrt"), page));
    side->addStretch(1);
    body->addLayout(side);

    StringGridStartzeit = new QTableWidget(page);
    StringGridStartzeit->setObjectName(QStringLiteral("StringGridStartzeit"));
    StringGridStartzeit->horizontalHeader()->hide();
    StringGridStartzeit->verticalHeader()->hide();
    StringGridStartzeit->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGridStartzeit->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                         | QAbstractItemView::AnyKeyPressed);
    StringGridStartzeit->setItemDelegate(new StartTimeDelegate(this, m_grid, m_rf.ui()));
    StringGridStartzeit->installEventFilter(this);
    body->addWidget(StringGridStartzeit, 1);
    layout->addLayout(body, 1);

    connect(ActionDelTime, &QAction::triggered, this, &TZRGGruppen::ButtonResetClick);
    connect(ActionCopyCol, &QAction::triggered, this, &TZRGGruppen::ActionCopyColExecute);
    connect(ActionCopyRow, &QAction::triggered, this, &TZRGGruppen::ActionCopyRowExecute);
    return page;
}

// ---------------------------------------------------------------------------------------------------------
// Showing, activation and closing

void TZRGGruppen::RefreshKeepingChoices()
{
    {
        // The inner block ends the life of kept before the cell is looked up, so the code after it
        // sees the window in its restored state.
        const TKeptChoices kept(this);
        RefreshFromRaceFile();
    }
    // The rebuilt grid gets its current cell back unselected: the cell is shown chosen as before.
    const QModelIndex cell = StringGridStartzeit->currentIndex();
    if (cell.isValid() && m_grid.IsEditable(cell.row(), cell.column())) {
        const QSignalBlocker blocker(StringGridStartzeit->selectionModel());
        StringGridStartzeit->selectionModel()->select(cell, QItemSelectionModel::ClearAndSelect);
    }
}

void TZRGGruppen::showEvent(QShowEvent* e)
{
    // Both switches come from settings, not from a group, so they are read at each showing and not
    // in ShowGroup.
    m_oesvBarEntry->setVisible(m_rules.FederationLoginSet());
    PanelPlatzOffset->setVisible(m_rules.GroupSailingOn());
    QWidget::showEvent(e);
}

void TZRGGruppen::RefreshFromRaceFile()
{
    // The window is shrunk to the free area of its screen, each direction by itself, and never
    // enlarged: a height of 1100 on an area 1040 high becomes 1040 while the width stays.
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        if (area.height() < height())
            resize(width(), area.height());
        if (area.width() < width())
            resize(area.width(), height());
    }
    ActionNeu->setEnabled(true);
    RefreshGroupList();
    // The offered types have to be read before the first ShowGroup, whose FillTypeBox builds the
    // type box from them. The group list has to be rebuilt earlier still, as ShowGroup looks its
    // ID up in Gruppenliste.
    m_offeredTypes = OfferedWertungsarten(m_rf);
    if (PageControlGruppen->currentWidget() == TabSheetGruppen) {
        ShowGroup(ListBoxGruppen->currentRow());
        PanelDefinitionLeft3->setVisible(ListBoxGruppen->count() > 0);
        PageControlLeft->setVisible(ListBoxGruppen->count() > 0);
        PageControlLeftChange();
    }
    TabSheetStartzeitShow();
    const bool released = m_rules.ReleasedRacesShown();
    LabelWfSperren->setVisible(released);
    CheckListBoxWfSperren->setVisible(released);
    if (ListBoxGruppen->count() > 0) {
        if (ListBoxGruppen->currentRow() < 0)
            SelectGroupRow(0);
        ListBoxGruppenClick();
    }
    EnableSubWindowButtons();
}

void TZRGGruppen::EnableSubWindowButtons()
{
    // The windows behind these buttons are opened by whoever sets the hooks; until then they stay off.
    ActionPickUp->setEnabled(bool(OpenPickUpWindow));
    ButtonZuordnen->setEnabled(bool(OpenAutoAssignWindow));
    // The federation window is opened for one group, so a selected row is needed as well as the
    // hook.
    SpeedButtonOeSV->setEnabled(bool(OpenFederationWindow) && ListBoxGruppen->currentRow() >= 0);
    BitBtnHilfe->setEnabled(bool(ShowHelpPage));
}

// A close can be stopped at two points, by a refused cell text or by a No to the question. In both
// cases the event is ignored and the function returns before the file is flushed. Once
// zrg_detail::IsLeavingWindow is true, neither can stop it.
void TZRGGruppen::closeEvent(QCloseEvent* e)
{
    // A start time still in its cell editor is written first; a refused one keeps the window open.
    if (!CommitOpenEditor(this) && !zrg_detail::IsLeavingWindow(this)) {
        e->ignore();
        return;
    }
    SaveFormPlacement(this, m_rf.ui());
    const QString untyped = m_rules.LastGroupWithoutWertungsart();
    // Closed for good by a file change or the program's end, the window goes whatever the answer: no
    // question is asked that would be ignored. Closed by the user, a No keeps it open.
    if (!untyped.isEmpty() && !zrg_detail::IsLeavingWindow(this)
        && !m_rf.ui().QuestionYesNo(GruppenTexte::FrageOhneWertungsart)) {
        e->ignore();
        // Stay on that group with an empty type box, so that the next choice there is stored for it.
        if (PageControlGruppen->currentWidget() == TabSheetStartzeit)
            PageControlGruppen->setCurrentWidget(TabSheetGruppen);
        // SelectGroupRow sends no signal, so the group's data is loaded by the call after it. The
        // type box is emptied last, because that load fills it again.
        SelectGroupRow(int(Gruppenliste.indexOf(untyped)));
        ListBoxGruppenClick();
        ComboBoxArt->setCurrentIndex(-1);
        ListBoxGruppen->setFocus();
        ComboBoxArt->setFocus();
        return;
    }
    FlushFile();
    QWidget::closeEvent(e);
}

// An EZrgError ends here in a message box, so the callers go on as they do after a successful
// flush.
void TZRGGruppen::FlushFile()
{
    try {
        m_rf.flushfile();
    } catch (const EZrgError& error) {
        m_rf.ui().ErrorBox(error.message());
    }
}

// ---------------------------------------------------------------------------------------------------------
// The group list

QString TZRGGruppen::GroupIDOfRow(int row) const
{
    // An empty ID stands for no group: row -1, which the list widget gives when nothing is
    // selected, ends up here just like a row past the end, so a caller can test the ID alone.
    return row >= 0 && row < Gruppenliste.size() ? Gruppenliste[row] : QString();
}

QString TZRGGruppen::SelectedGroupID() const
{
    return GroupIDOfRow(ListBoxGruppen->currentRow());
}

// Moves the selection without running ListBoxGruppenClick, so the controls keep what they show
// until the caller loads the group itself.
void TZRGGruppen::SelectGroupRow(int row)
{
    const QSignalBlocker blocker(ListBoxGruppen);
    ListBoxGruppen->setCurrentRow(row);
}

void TZRGGruppen::RefreshGroupList()
{
    // Off first, so that the early return for an empty list leaves renaming and deleting disabled;
    // they come back on at the end, when a row is selected.
    ActionAendern->setEnabled(false);
    ActionLoeschen->setEnabled(false);
    Gruppenliste = m_rules.GroupIDs();
    // Both lists are cleared and filled below, which would otherwise count as a change of
    // selection and, through the tick boxes, as new links to store.
    const QSignalBlocker blockGroups(ListBoxGruppen);
    const QSignalBlocker blockLinks(CheckListBoxVerknuepfung);
    if (Gruppenliste.isEmpty()) {
        ListBoxGruppen->clear();
        CheckListBoxVerknuepfung->clear();
        return;
    }
    // The group chosen stays chosen where another window moved it; in place of one gone, its row.
    int row = ListBoxGruppen->currentRow();
    if (const QListWidgetItem* chosen = ListBoxGruppen->currentItem();
        chosen && Gruppenliste.contains(chosen->data(kIdRole).toString()))
        row = int(Gruppenliste.indexOf(chosen->data(kIdRole).toString()));
    ListBoxGruppen->clear();
    CheckListBoxVerknuepfung->clear();
    for (const QString& id : Gruppenliste) {
        auto* groupItem = new QListWidgetItem(m_rules.GroupRowText(id), ListBoxGruppen);
        groupItem->setData(kIdRole, id);
        auto* linkItem = new QListWidgetItem(m_rules.GroupName(id), CheckListBoxVerknuepfung);
        linkItem->setData(kIdRole, id);
        linkItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        linkItem->setCheckState(Qt::Unchecked);
    }
    // The first row is taken when nothing was selected or the old row no longer exists: with index
    // 4 chosen and four groups left, 4 >= 4 gives row 0.
    if (row < 0 || row >= ListBoxGruppen->count())
        row = 0;
    ListBoxGruppen->setCurrentRow(row);
    CheckListBoxVerknuepfung->setCurrentRow(0);
    ActionAendern->setEnabled(true);
    ActionLoeschen->setEnabled(true);
}

// The -1 may go straight into QListWidget::item, which returns a null pointer for it; ShowGroup
// and the rename command test that pointer.
int TZRGGruppen::LinkListIndexOfGroup(const QString& groupID) const
{
    // By ID only: names need not be unique, and a link to a group that no longer exists ticks nothing.
    if (groupID.isEmpty())
        return -1;
    for (int i = 0; i < CheckListBoxVerknuepfung->count(); ++i) {
        if (CheckListBoxVerknuepfung->item(i)->data(kIdRole).toString() == groupID)
            return i;
    }
    return -1;
}

void TZRGGruppen::FillTypeBox(const QString& stored)
{
    const QSignalBlocker blocker(ComboBoxArt);
    ComboBoxArt->clear();
    for (const TWertungsartItem& item : m_offeredTypes)
        ComboBoxArt->addItem(item.shown, item.stored);
    // findData compares the stored form, not the shown text, and gives -1 when nothing matches.
    // For a group without a type the box is then left with no choice at all.
    int index = ComboBoxArt->findData(stored);
    // A type the regatta does not offer (a switch turned off later) is shown as it is stored, so that
    // nobody mistakes the group for one without a type; it is rewritten only when the user picks another.
    if (index < 0 && !stored.isEmpty()) {
        ComboBoxArt->addItem(WertungsartDisplayName(stored), stored);
        index = ComboBoxArt->count() - 1;
    }
    ComboBoxArt->setCurrentIndex(index);
}

// Puts one group's data into the controls without any of it coming back as a write: the blockers
// silence the controls, and m_filling makes GlobalChange and the group list's handler do nothing.
// Both ways out must reset m_filling, or later changes by the user would be dropped.
void TZRGGruppen::ShowGroup(int row)
{
    m_filling = true;
    const QSignalBlocker blockRaces(CheckListBoxWfSperren);
    const QSignalBlocker blockLinks(CheckListBoxVerknuepfung);
    const QSignalBlocker blockOffset(OffsetPlatz);
    const QSignalBlocker blockFactor(EditRangPkte);
    const QString id = GroupIDOfRow(row);
    if (row < 0 || id.isEmpty()) {
        ListBoxGruppen->clear();
        CheckListBoxVerknuepfung->clear();
        CheckListBoxWfSperren->clear();
        PageControlLeft->setHidden(true);
        PanelDefinitionLeft3->setHidden(true);
        m_filling = false;
        return;
    }
    CheckListBoxWfSperren->clear();
    // Race r sits in list row r - 1; GlobalChange adds the 1 again when a tick is stored.
    for (int r = 1; r <= m_rules.RaceCount(); ++r) {
        auto* item = new QListWidgetItem(m_rules.ReleasedRaceRowText(r), CheckListBoxWfSperren);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(m_rules.IsReleased(id, r) ? Qt::Checked : Qt::Unchecked);
    }
    OffsetPlatz->setValue(m_rules.PlatzOffset(id));
    EditRangPkte->setText(m_rules.Ranglistenpkte(id).replace(u'.', u','));
    FillTypeBox(m_rules.Wertungsart(id));

    // Undoes what the previous group left: its ticks, and the disabled row that was its own. The
    // ticks of this group are set only after that.
    for (int i = 0; i < CheckListBoxVerknuepfung->count(); ++i) {
        QListWidgetItem* item = CheckListBoxVerknuepfung->item(i);
        item->setCheckState(Qt::Unchecked);
        item->setFlags(item->flags() | Qt::ItemIsEnabled);
    }
    for (const QString& linked : m_rules.LinkedGroupIDs(id)) {
        const int linkRow = LinkListIndexOfGroup(linked);
        if (linkRow >= 0)
            CheckListBoxVerknuepfung->item(linkRow)->setCheckState(Qt::Checked);
    }
    // A group cannot include itself.
    if (QListWidgetItem* own = CheckListBoxVerknuepfung->item(LinkListIndexOfGroup(id)))
        own->setFlags(own->flags() & ~Qt::ItemIsEnabled);
    m_filling = false;
}

// Does the full load for the selected row: controls first, then members, then the hook for whoever
// follows the selection, then the federation text. It is also called directly after a silent
// SelectGroupRow, as when a group was deleted.
void TZRGGruppen::ListBoxGruppenClick()
{
    const int row = ListBoxGruppen->currentRow();
    if (row < 0)
        return;
    ShowGroup(row);
    PageControlLeftChange();
    const QString id = SelectedGroupID();
    if (SelectedGroupChanged)
        SelectedGroupChanged(id);
    const QString info = m_rules.FederationInfoText(id);
    LabelOeSV->setText(info);
    PanelOeSV->setHidden(info.isEmpty());
    SpeedButtonOeSV->setEnabled(bool(OpenFederationWindow));
}

// Rebuilds the whole member list for the selected group, so it serves both a switch of the tab and
// a change of group. Clearing it drops any selection of members. Each row carries its entry ID
// beside the text.
void TZRGGruppen::PageControlLeftChange()
{
    ListBoxTeilnehmer->clear();
    for (const TGruppenRules::MemberRow& member : m_rules.MemberRows(SelectedGroupID())) {
        auto* item = new QListWidgetItem(member.text, ListBoxTeilnehmer);
        item->setData(kIdRole, member.entryID);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Group commands

void TZRGGruppen::SpeedButtonNeuClick()
{
    // A cancelled box is treated like an empty name and left to CreateGroup to answer; if that
    // gives a message, it is shown and the lists stay as they are.
    QString answer;
    if (!InputQuery(GruppenTexte::CaptionNeu, QString(), answer))
        answer.clear();
    QString id;
    QString message;
    message = m_rules.CreateGroup(answer, id);
    if (!message.isEmpty()) {
        m_rf.ui().InfoBox(message);
        return;
    }
    // The list is rebuilt first, since the new ID has no row until then. The panels are shown
    // explicitly because ShowGroup only ever hides them, as it does when there is no group.
    RefreshGroupList();
    ListBoxTeilnehmer->clear();
    PageControlLeft->setHidden(false);
    PanelDefinitionLeft3->setHidden(false);
    // The new group's own row: after moves the newest group need not be the last.
    const int row = int(Gruppenliste.indexOf(id));
    SelectGroupRow(row);
    ShowGroup(row);
    EnableSubWindowButtons();
}

void TZRGGruppen::SpeedButtonAendernClick()
{
    const int row = ListBoxGruppen->currentRow();
    if (row < 0)
        return;
    const QString id = GroupIDOfRow(row);
    QString answer = m_rules.GroupName(id);
    InputQuery(GruppenTexte::CaptionAendern, QStringLiteral("Name"), answer); // cancelled keeps the name
    QString message;
    message = m_rules.RenameGroup(id, answer);
    if (!message.isEmpty()) {
        m_rf.ui().InfoBox(message);
        return;
    }
    const QString name = m_rules.GroupName(id);
    ListBoxGruppen->item(row)->setText(name);
    if (QListWidgetItem* link = CheckListBoxVerknuepfung->item(LinkListIndexOfGroup(id))) {
        // Changing the text emits itemChanged just as a tick does, and without the blocker the
        // links would be written on a rename.
        const QSignalBlocker blocker(CheckListBoxVerknuepfung);
        link->setText(name);
    }
    ShowGroup(row);
}

void TZRGGruppen::SpeedButtonLoeschenClick()
{
    const int row = ListBoxGruppen->currentRow();
    if (row < 0)
        return;
    if (!m_rf.ui().QuestionYesNo(GruppenTexte::FrageLoeschen + u'\n' + ListBoxGruppen->item(row)->text()))
        return;
    const QString id = GroupIDOfRow(row);
    // A false result ends the command with a message and leaves the lists alone. After an
    // exception the code goes on to the refresh, so the lists show what the race file then holds.
    try {
        if (!m_rules.DeleteGroup(id)) {
            m_rf.ui().InfoBox(GruppenTexte::FehlerLoeschenID);
            return;
        }
    } catch (const EZrgError& error) {
        m_rf.ui().ErrorBox(error.message());
    }
    RefreshGroupList();
    if (Gruppenliste.isEmpty()) {
        ShowGroup(-1);
        return;
    }
    // The row above the deleted one is selected: row 3 leads to row 2, while row 0 stays at 0 and
    // gets the group that moved up.
    SelectGroupRow(qMax(0, row - 1));
    ListBoxGruppenClick();
}

void TZRGGruppen::SpeedButtonhochClick()
{
    const int row = ListBoxGruppen->currentRow();
    const QString id = GroupIDOfRow(row);
    if (id.isEmpty())
        return;
    const bool moved = m_rules.MoveGroup(id, true);
    RefreshGroupList();
    SelectGroupRow(moved ? row - 1 : row);
}

void TZRGGruppen::SpeedButtonrunterClick()
{
    const int row = ListBoxGruppen->currentRow();
    const QString id = GroupIDOfRow(row);
    if (id.isEmpty())
        return;
    const bool moved = m_rules.MoveGroup(id, false);
    RefreshGroupList();
    SelectGroupRow(moved ? row + 1 : row);
}

void TZRGGruppen::ActionPickUpExecute()
{
    if (!OpenPickUpWindow)
        return;
    // The flush comes first so that the other window starts from a file holding the changes made
    // here; the two commands below do the same.
    FlushFile();
    OpenPickUpWindow();
}

void TZRGGruppen::ButtonZuordnenClick()
{
    if (!OpenAutoAssignWindow)
        return;
    FlushFile();
    OpenAutoAssignWindow(SelectedGroupID());
}

void TZRGGruppen::SpeedButtonOeSVClick()
{
    const QString id = SelectedGroupID();
    if (!OpenFederationWindow || id.isEmpty())
        return;
    FlushFile();
    OpenFederationWindow(id, m_rf.Getkey(id, kName, 0, 1));
}

// ---------------------------------------------------------------------------------------------------------
// Writing

void TZRGGruppen::GlobalChange(QObject* sender)
{
    // Filling is no change by the user, and without a group there is no ID to write under. The
    // sender alone decides what is stored, so a new control needs its own branch or ends in the
    // error box below.
    if (m_filling)
        return;
    const QString id = SelectedGroupID();
    if (id.isEmpty())
        return;
    try {
        if (sender == OffsetPlatz) {
            m_rules.SetPlatzOffset(id, OffsetPlatz->value());
        } else if (sender == EditRangPkte) {
            m_rules.SetRanglistenpkte(id, EditRangPkte->text());
        } else if (sender == CheckListBoxWfSperren) {
            // The itemChanged handler has set m_changedRaceRow just before; its row 0 is race 1.
            // The null test covers a row the list does not have.
            if (QListWidgetItem* item = CheckListBoxWfSperren->item(m_changedRaceRow))
                m_rules.SetReleased(id, m_changedRaceRow + 1, item->checkState() == Qt::Checked);
        } else if (sender == ComboBoxArt) {
            m_rules.SetWertungsart(id, ComboBoxArt->currentText());
        } else if (sender == CheckListBoxVerknuepfung) {
            // The ticks are gathered as one complete list, not as a single change: with rows 0 and
            // 2 ticked, two IDs are handed over, and an untick shows as an ID that is missing.
            QStringList linked;
            for (int i = 0; i < CheckListBoxVerknuepfung->count(); ++i) {
                const QListWidgetItem* item = CheckListBoxVerknuepfung->item(i);
                if (item->checkState() == Qt::Checked)
                    linked.append(item->data(kIdRole).toString());
            }
            m_rules.WriteLinks(id, linked);
        } else if (sender == StringGridStartzeit) {
            // Writes the starts and offsets of all races and groups, not just the changed cell.
            // The selected group plays no part in it beyond the check above.
            m_grid.WriteBack(m_rf);
        } else {
            // A sender without a branch is reported by its Qt class name; a null sender is named
            // as nullptr instead of being dereferenced.
            m_rf.ui().ErrorBox(GruppenTexte::UnerwarteterSender + u'\n'
                               + QString::fromLatin1(sender ? sender->metaObject()->className() : "nullptr"));
        }
    } catch (const EZrgError& error) {
        m_rf.ui().ErrorBox(error.message());
    }
}
