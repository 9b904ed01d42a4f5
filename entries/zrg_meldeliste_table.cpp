// The entry list's table view ("Tabellen Ansicht") and the loading and saving of the settings tab.

#include "entries/zrg_meldeliste.h"

#include "core/coreui.h"
#include "core/errors.h"
#include "core/keynames.h"
#include "core/racefile.h"
#include "entries/entrysettingspage.h"
#include "entries/meldungdetail.h"
#include "gui/choicerefill.h"
#include "gui/keyboardcommands.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <vector>

namespace {

// Column widths are measured on the header and the first rows only, at constant cost for long lists.
constexpr int kMeasuredRows = 10;

} // namespace

// Needs ActionNeu, ActionLoeschen and PopupMenuNeu to exist already, because the tool bar shares
// them with the list page. Building the page fills neither the table nor the two boxes.
QWidget* TZRGMeldeliste::CreateTablePage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    ToolBar1 = new QToolBar(page);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    layout->addWidget(ToolBar1);
    ActionRefresh = new QAction(QStringLiteral("Refresh"), this);
    ToolButtonNeu = AddBarButton(ToolBar1, QStringLiteral("Neu"), ActionNeu);
    ToolButtonNeu->setMenu(PopupMenuNeu);
    // A click on the button itself runs ActionNeu, and the arrow beside it opens the menu with the
    // other ways to create an entry.
    ToolButtonNeu->setPopupMode(QToolButton::MenuButtonPopup);
    ToolButtonLoeschen = AddBarButton(ToolBar1, QStringLiteral("Löschen"), ActionLoeschen);
    ToolButtonMeldegeld2 = AddBarButton(ToolBar1, QStringLiteral("Meldegeld"), nullptr);
    ToolButtonautoGr = AddBarButton(ToolBar1, QStringLiteral("Auto Gruppen"), nullptr);
    ToolButtonrefreshCertificate = AddBarButton(ToolBar1, QStringLiteral("Refresh"), ActionRefresh);

    PopupMenuHandicaps = new QMenu(this);
    // The signal triggered follows a user's choice but not setChecked. ComboBoxGruppenChange can
    // therefore set ticks through SetMenuTicks without calling itself again.
    auto addTick = [this](const QString& caption, const QString& name) {
        QAction* action = PopupMenuHandicaps->addAction(caption);
        action->setObjectName(name);
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, &TZRGMeldeliste::ComboBoxGruppenChange);
        return action;
    };
    MenuYardstick = addTick(QStringLiteral("&Yardstick"), QStringLiteral("Yardstick"));
    IMSGP = addTick(QStringLiteral("ORCInt &GP"), QStringLiteral("IMSGP"));
    IMSILCGA = addTick(QStringLiteral("ORCInt I&LC"), QStringLiteral("IMSILCGA"));
    IMSTriNum = addTick(QStringLiteral("ORCInt T&riNum"), QStringLiteral("IMSTriNum"));
    ORCGP = addTick(QStringLiteral("&ORC Club GP"), QStringLiteral("ORCGP"));
    ORCTriNum = addTick(QStringLiteral("ORC &Club TriNum"), QStringLiteral("ORCTriNum"));
    DHToD = addTick(QStringLiteral("&DH ToD"), QStringLiteral("DHToD"));
    DHToT = addTick(QStringLiteral("DH To&T"), QStringLiteral("DHToT"));
    PopupMenuHandicaps->addSeparator();
    MenuCatstick = addTick(QStringLiteral("Cat&stick LW"), QStringLiteral("Catstick"));
    MenuTCF = addTick(QStringLiteral("TC&F"), QStringLiteral("TCF"));
    MenuIRC = addTick(QStringLiteral("&IRC"), QStringLiteral("IRC"));
    // The ticks are corrected just before the menu becomes visible, so central switches changed
    // since the last opening are respected.
    connect(PopupMenuHandicaps, &QMenu::aboutToShow, this, &TZRGMeldeliste::PopupMenuHandicapsPopup);
    ToolButtonHandicaps = new QToolButton(ToolBar1);
    ToolButtonHandicaps->setObjectName(QStringLiteral("ToolButtonHandicaps"));
    ToolButtonHandicaps->setText(QStringLiteral("Handicaps"));
    ToolButtonHandicaps->setMenu(PopupMenuHandicaps);
    ToolButtonHandicaps->setPopupMode(QToolButton::InstantPopup);
    ToolBar1->addWidget(ToolButtonHandicaps);
    // The same commands as on the other page have the same keys there (each page's own are active).
    GiveShortcut(ToolButtonMeldegeld2, QKeySequence(Qt::CTRL | Qt::Key_M));
    GiveShortcut(ToolButtonautoGr, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G));
    GiveShortcut(ActionRefresh, QKeySequence(Qt::Key_F5));
    GiveMenuShortcut(ToolButtonHandicaps, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));

    auto* top = new QHBoxLayout;
    LabelTeilnehmer = new QLabel(QStringLiteral("Gruppen"), page);
    ComboBoxGruppen = new QComboBox(page);
    ComboBoxGruppen->setObjectName(QStringLiteral("ComboBoxGruppen"));
    RefillOnEntry(ComboBoxGruppen, [this] { ComboBoxGruppenEnter(); });
    auto* labelSort = new QLabel(QStringLiteral("Sort"), page);
    ComboBoxSort2 = new QComboBox(page);
    ComboBoxSort2->setObjectName(QStringLiteral("ComboBoxSort2"));
    ComboBoxSort2->setToolTip(QStringLiteral("Sortierung der Teilnehmer"));
    top->addWidget(LabelTeilnehmer);
    top->addWidget(ComboBoxGruppen, 1);
    top->addWidget(labelSort);
    top->addWidget(ComboBoxSort2, 1);
    top->addStretch(2);
    layout->addLayout(top);

    m_tableModel = new TEntryTableModel(m_rf, this);
    StringGrid = new QTableView(page);
    StringGrid->setObjectName(QStringLiteral("StringGrid"));
    StringGrid->setModel(m_tableModel);
    StringGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid->verticalHeader()->setDefaultSectionSize(20);
    StringGrid->verticalHeader()->hide();
    StringGrid->horizontalHeader()->setResizeContentsPrecision(kMeasuredRows);
    StringGrid->installEventFilter(this);
    layout->addWidget(StringGrid, 1);

    // The signal activated reports a user's choice only, so refilling a box or setting its index
    // in code does not rebuild the table.
    connect(ComboBoxGruppen, &QComboBox::activated, this, &TZRGMeldeliste::ComboBoxGruppenChange);
    connect(ComboBoxSort2, &QComboBox::activated, this, &TZRGMeldeliste::ComboBoxSort2Change);
    connect(ActionRefresh, &QAction::triggered, this, &TZRGMeldeliste::SpeedButtonIMSRefreshClick);
    // Both signals are needed: clicked also reports a click on the row that is already current,
    // and currentRowChanged follows the keyboard. A click on another row runs the handler twice
    // with the same outcome.
    connect(StringGrid, &QTableView::clicked, this, &TZRGMeldeliste::StringGridClick);
    // The selection model must be fetched after setModel, which gives the view a new one; a
    // connection to an earlier one would go unheard.
    connect(StringGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TZRGMeldeliste::StringGridClick);
    connect(StringGrid, &QTableView::doubleClicked, this, &TZRGMeldeliste::StringGridDblClick);
    connect(StringGrid->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int column) { FitColumnWidth(column, 40, 100); });
    return page;
}

// MenuTicks and SetMenuTicks must cover the same systems. ComboBoxGruppenChange reads all ticks,
// lets the sort add to them and sets them again, so a system handled in only one of the two would
// lose its tick or take no effect.
THandicapTicks TZRGMeldeliste::MenuTicks() const
{
    THandicapTicks t;
    t.yardstick = MenuYardstick->isChecked();
    t.orcIntGp = IMSGP->isChecked();
    t.orcIntIlc = IMSILCGA->isChecked();
    t.orcIntTriNum = IMSTriNum->isChecked();
    t.orcClubGp = ORCGP->isChecked();
    t.orcClubTriNum = ORCTriNum->isChecked();
    t.dhTod = DHToD->isChecked();
    t.dhTot = DHToT->isChecked();
    t.catstick = MenuCatstick->isChecked();
    t.tcf = MenuTCF->isChecked();
    t.irc = MenuIRC->isChecked();
    return t;
}

void TZRGMeldeliste::SetMenuTicks(const THandicapTicks& t)
{
    MenuYardstick->setChecked(t.yardstick);
    IMSGP->setChecked(t.orcIntGp);
    IMSILCGA->setChecked(t.orcIntIlc);
    IMSTriNum->setChecked(t.orcIntTriNum);
    ORCGP->setChecked(t.orcClubGp);
    ORCTriNum->setChecked(t.orcClubTriNum);
    DHToD->setChecked(t.dhTod);
    DHToT->setChecked(t.dhTot);
    MenuCatstick->setChecked(t.catstick);
    MenuTCF->setChecked(t.tcf);
    MenuIRC->setChecked(t.irc);
}

void TZRGMeldeliste::ComboBoxGruppenEnter()
{
    // With groups switched off the box and its label are hidden, but the box is filled all the
    // same, so its index and data stay usable.
    const bool groups = m_model.GruppenOn();
    ComboBoxGruppen->setVisible(groups);
    LabelTeilnehmer->setVisible(groups);
    TData_Wertungsgruppenliste list(m_rf);
    list.GetWertungsgruppenListe(QString(), QString(), false, QString(), 0, 0);
    // Names and IDs are parallel lists. Position 0 is "All" with an invalid ID, so the first group
    // of the list, list.id(0), stands at position 1.
    QStringList names{QStringLiteral("All")};
    QVariantList ids{QVariant()};
    for (int i = 0; i < list.anzahl(); ++i) {
        names.append(m_rf.Getkey(list.id(i), kName, 0, 0));
        ids.append(list.id(i));
    }
    // The group chosen stays chosen while it exists; a group deleted meanwhile gives way to "All".
    RefillKeepingChoice(ComboBoxGruppen, names, 0, ids);
}

// Collects the choices from the controls, lets the sort item add the column it needs, puts the
// result back into the controls and then rebuilds the table, so that boxes, menu ticks and columns
// agree. Nothing is stored here; that is left to SaveEntryDialogSettings.
void TZRGMeldeliste::ComboBoxGruppenChange()
{
    // Both "All" at index 0 and an empty box at index -1 give an empty group ID.
    const QString group = ComboBoxGruppen->currentIndex() > 0 ? ComboBoxGruppen->currentData().toString() : QString();
    const QString sortItem = ComboBoxSort2->currentText();
    TEntryDialogSettings settings = m_settingsPage->Settings();
    THandicapTicks ticks = MenuTicks();
    // Sorting by a value switches its column on, as if the user had ticked it; the team column stands
    // only while the table is sorted by team.
    m_showTeamColumn = false;
    ApplyTableSortEffect(TableSortChoiceForItem(sortItem).effect, settings, ticks, m_showTeamColumn);
    // The index comes from the list page's box, not from ComboBoxSort2, whose text sorts the
    // table. ComboBoxSort2Change aligns the two before it calls this method.
    settings.sortIndex = ComboBoxSort->currentIndex();
    m_settingsPage->SetSettings(settings);
    SetMenuTicks(ticks);
    m_tableModel->Rebuild(group, EditFilter->text(), sortItem, TableColumns(settings, ticks, m_showTeamColumn));
    // The hidden state belongs to the view and not to the model, so it is set anew after each
    // rebuild, when the number of columns may have changed.
    StringGrid->setColumnHidden(0, true);
    for (int column = 1; column < m_tableModel->columnCount(); ++column)
        StringGrid->setColumnHidden(column, false);
    StringGrid->resizeColumnsToContents();
    if (m_tableModel->rowCount() > 0) {
        // Without the blocker, selecting the first row would raise currentRowChanged, and
        // StringGridClick would replace the entry in the editor although the user merely changed
        // the table.
        const QSignalBlocker blocker(StringGrid->selectionModel());
        StringGrid->selectRow(0);
    }
    linkeMeldeID = m_tableModel->rowCount() > 0 ? m_tableModel->IDOfRow(m_tableModel->rowCount() - 1) : linkeMeldeID;
}

void TZRGMeldeliste::ComboBoxSort2Change()
{
    // What the user changed before the choice still counts as a change; the sort and the columns it
    // switches on are stored at once as a view choice, so no later settings write marks the file for them.
    SaveEntryDialogSettings();
    {
        // Blocked so that following the other box does not set off handlers of the list page's
        // sort box.
        const QSignalBlocker blocker(ComboBoxSort);
        // The two boxes are matched by position. With five items in ComboBoxSort, index 4 is
        // carried over, while index 5 has no counterpart and clears the choice with -1.
        ComboBoxSort->setCurrentIndex(ComboBoxSort2->currentIndex() < ComboBoxSort->count() ? ComboBoxSort2->currentIndex() : -1);
    }
    // Must come after the index was copied, because it reads ComboBoxSort, and before the second
    // save, because it switches on the columns that save stores.
    ComboBoxGruppenChange();
    // Lives until the end of the method, so it covers the second save and not the first.
    const TViewChoiceWrites viewChoice(m_rf);
    SaveEntryDialogSettings();
}

// Works in one direction: a switch that reads exactly "N" clears its ticks, and any other value,
// an empty one included, leaves them alone. The table is not rebuilt by this, as setChecked does
// not raise triggered; the next rebuild picks the ticks up.
void TZRGMeldeliste::PopupMenuHandicapsPopup()
{
    auto off = [this](const char* key) { return m_rf.Getkey(kStammdaten, QString::fromLatin1(key), 0, 0) == u"N"; };
    const std::pair<const char*, std::vector<QAction*>> systems[] = {
        {"Zentral_IMSFunktionen", {IMSGP, IMSILCGA}}, {"Zentral_ORCFunktionen", {ORCGP}},
        {"Zentral_YSZFunktionen", {MenuYardstick}},   {"Zentral_IRCFunktionen", {MenuIRC}},
        {"Zentral_CATFunktionen", {MenuCatstick}},    {"Zentral_DHFunktionen", {DHToD, DHToT}},
        {"Zentral_TCFFunktionen", {MenuTCF}},
    };
    for (const auto& [key, actions] : systems)
        if (off(key))
            for (QAction* action : actions)
                action->setChecked(false);
}

// Table and list are sorted and filtered separately, so a row number of one means nothing in the
// other. The way leads through the entry ID: table row 0 may be row 7 of the list. An entry
// missing from the list leaves the editor unchanged.
void TZRGMeldeliste::StringGridClick()
{
    const QModelIndex current = StringGrid->currentIndex();
    if (!current.isValid())
        return;
    const int row = ListRowOfEntry(m_tableModel->IDOfRow(current.row()));
    if (row < 0)
        return;
    // SelectRow moves the selection and ListBoxClick then shows that row's entry, so the order
    // matters.
    SelectRow(row);
    ListBoxClick();
}

void TZRGMeldeliste::StringGridDblClick()
{
    const QModelIndex current = StringGrid->currentIndex();
    if (!current.isValid())
        return;
    const int row = ListRowOfEntry(m_tableModel->IDOfRow(current.row()));
    // An entry the list does not hold (its group filter hides it) leaves the tab and the entry alone.
    if (row < 0)
        return;
    {
        // The page changes without its signal, so that no refill such as the one in
        // PageControlTeilnehmerChange comes between finding the row and selecting it. Saving and
        // ApplyCentralSettings, which that method would also do, follow here by hand.
        const QSignalBlocker blocker(PageControlTeilnehmer);
        PageControlTeilnehmer->setCurrentWidget(TabSheetMeldeliste);
    }
    SaveEntryDialogSettings();
    SelectRow(row);
    ListBoxClick();
    ApplyCentralSettings();
}

// Measures the header and the cells, keeps the result within the limits and adds 4 pixels. With
// limits 40 and 100, a widest text of 62 gives 66, one of 25 gives 44 and one of 130 gives 104.
void TZRGMeldeliste::FitColumnWidth(int column, int minimum, int maximum)
{
    const QFontMetrics metrics(StringGrid->font());
    int width = metrics.horizontalAdvance(m_tableModel->headerData(column, Qt::Horizontal).toString());
    // Runs through all rows, unlike the sizing after a rebuild, but stops once a text exceeds the
    // maximum, since the result is then settled.
    for (int row = 0; row < m_tableModel->rowCount() && width <= maximum; ++row)
        width = qMax(width, metrics.horizontalAdvance(m_tableModel->index(row, column).data().toString()));
    width = qBound(minimum, width, maximum);
    StringGrid->setColumnWidth(column, width + 1 + 3);
}

void TZRGMeldeliste::PageControlTeilnehmerChange()
{
    // Saved before the new page is set up, so that changes made on the page just left are stored
    // before anything is read again.
    SaveEntryDialogSettings();
    QWidget* page = PageControlTeilnehmer->currentWidget();
    if (page == TabSheetTabelle) {
        ComboBoxGruppenChange();
    } else if (page == TabSheetMeldeliste) {
        FillEntryList(false);
        m_editor->PageControlTlnDatenChange();
        // With no entries there is nothing to show, so the detail panel is hidden. Otherwise a row
        // must be selected before ListBoxClick, and the first one is taken when the refill left
        // none.
        if (m_rows.isEmpty()) {
            PanelTlnDaten->hide();
        } else {
            PanelTlnDaten->show();
            if (ListBox->currentRow() < 0)
                SelectRow(0);
            ListBoxClick();
        }
    } else if (page == TabSheetEinstellungen) {
        // Set by opening the settings tab, whether or not anything is changed there.
        Neustart = true;
    }
    ApplyCentralSettings();
}

void TZRGMeldeliste::SpeedButtonIMSRefreshClick()
{
    if (!RefreshCertificates)
        return;
    // Pending edits are written first, so that the refresh starts from the current entries and a
    // later write does not put older values over its results.
    FlushPending();
    try {
        RefreshCertificates();
    } catch (const EZrgError& error) {
        // The error is reported and the method goes on, so the list and the table still show
        // whatever the refresh had changed before it failed.
        ReportError(QStringLiteral("Create Certificat Refresh") + error.message());
    }
    // Written once more before the refill, so that the list and the table are rebuilt from a race
    // file that includes the latest changes.
    FlushPending();
    FillEntryList(true);
    ComboBoxGruppenChange();
}

void TZRGMeldeliste::ApplyHandicapMenuSlots(const TEntryDialogSettings& settings)
{
    // Starts from the present ticks, so a tick that TicksFromSettings does not set keeps its
    // state.
    THandicapTicks ticks = MenuTicks();
    TicksFromSettings(settings, ticks);
    SetMenuTicks(ticks);
}

void TZRGMeldeliste::LoadEntryDialogSettings()
{
    TEntryDialogSettings settings;
    settings.Load(m_rf);
    m_settingsPage->SetSettings(settings);
    // The ORC tab needs both conditions: a race file of type "Klasse" hides it even when ORC is
    // switched on.
    m_editor->PageControlTlnDaten->setTabVisible(
        m_editor->PageControlTlnDaten->indexOf(m_editor->TabSheetORC),
        m_rf.Getkey(kStammdaten, QStringLiteral("Zentral_ZRGTyp"), 0, 0) != u"Klasse" && m_model.OrcOn());
    ApplyHandicapMenuSlots(settings);
}

// The settings page does not have the whole state: the ticks come from the menu and the sort
// choice from the list page's box. Both are merged in before Save, otherwise the page's own values
// for them would be stored.
void TZRGMeldeliste::SaveEntryDialogSettings()
{
    TEntryDialogSettings settings = m_settingsPage->Settings();
    TicksIntoSettings(MenuTicks(), settings);
    settings.KeepSortChoice(m_rf, ComboBoxSort->count(), ComboBoxSort->currentIndex());
    settings.Save(m_rf);
}
