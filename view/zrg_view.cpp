// The results window: construction, activation, the list and group selection, and the handlers of its
// pages. Its layout is in zrg_view_pages.cpp, its kept settings in zrg_view_settings.cpp, its menu and
// export commands in zrg_view_commands.cpp.

#include "view/zrg_view.h"

#include "core/coreui.h"
#include "core/errors.h"
#include "core/keynames.h"
#include "core/racefile.h"
#include "gui/activationrepaint.h"
#include "gui/activationwatch.h"
#include "gui/choicerefill.h"
#include "gui/showchanged.h"
#include "gui/windowhelpers.h"
#include "view/browsercontrol.h"
#include "view/listgenerator.h"
#include "view/listwriter.h"
#include "view/listselection.h"
#include "view/zrg_selectwf.h"
#include "view/viewsettings.h"
#include "view/zrg_viewfiles.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>

QPointer<TZRGView> ZRGView;

namespace {

// How far a new results window opens down and to the right of the one before, in pixels.
constexpr int kResultsWindowOffset = 32;

} // namespace

TZRGView::TZRGView(TData_RaceFile& racefile, std::unique_ptr<BrowserControl> browser, QWidget* parent)
    : QWidget(parent, Qt::Window), m_racefile(racefile), m_store(racefile), m_browser(std::move(browser))
{
    setObjectName(QStringLiteral("ZRGView"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_activationWatch = new TActivationWatch(this, m_racefile);
    // The stored settings and the regatta's switches are read again only when another window changed
    // the race file; back from its own dialog or message box the window keeps its page and the choices
    // just made. The settings saved at leaving are the window's own, no change to read again for.
    m_activationWatch->OnActivation([this] { FormActivate(); }, TActivationWatch::RefreshWhen::FileChanged,
                                    TActivationWatch::Keep::Nothing);
    m_activationWatch->OnDeactivation([this] { FormDeactivate(); });
    if (!m_browser)
        m_browser = std::make_unique<WebEngineBrowser>(this);
    Meldeliste = std::make_unique<TData_Meldeliste>(m_racefile);
    Gruppenliste = std::make_unique<TData_Wertungsgruppenliste>(m_racefile);
    RunSelectWfsDialog = [](TZRGSelectWfs& dialog) { return dialog.exec(); };
    CreateLayout();
    SkipActivationRepaints(this);
    PressePrint = false;
    // At the left screen edge with the desktop's width, unless a stored placement says otherwise.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        setGeometry(area.left(), area.top() + 40, area.width(), qMax(400, area.height() * 3 / 4));
    }
    // The command bar alone is as wide as a laptop's scaled screen.
    ScrollWindowContent(this);
    RestoreFormPlacement(this);
    OffsetFromPreviousResultsWindow();
    UpdateCommandStates();
}

TZRGView::~TZRGView() = default;

QString TZRGView::RaceFileValue(const QString& key, int idx1, int idx2) const
{
    return m_racefile.Getkey(kStammdaten, key, idx1, idx2);
}

QString TZRGView::CurrentProfile() const
{
    return ViewProfileName(m_selection.listType);
}

void TZRGView::UpdateCommandStates()
{
    ActionHilfe->setEnabled(bool(ShowHelpPage));
    ActionLan->setEnabled(bool(LanguageDialog));
    ButtonLogos->setEnabled(bool(LogosDialog));
    ButtonSchriftart->setEnabled(bool(FontDialog));
    ActionSenttoRO->setEnabled(true);
    ActionSendtoOeSV->setEnabled(bool(OpenFederationSend));
}

// ---------------------------------------------------------------------------------------------------------
// Life cycle

void TZRGView::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (e->spontaneous())
        return;
    // The button goes, not the action: a hidden action is a disabled one, which a button shows greyed.
    SpeedButtonSenttoRO->setVisible(ReadViewPageSwitches(m_racefile).raceOffice);
    ComboBoxSortMeldungenEnter();
}

void TZRGView::closeEvent(QCloseEvent* e)
{
    FormDeactivate();
    SaveFormPlacement(this, m_racefile.ui());
    QWidget::closeEvent(e);
}

bool TZRGView::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == EditWfs && e->type() == QEvent::MouseButtonDblClick) {
        SpeedButtonWfsClick();
        return true;
    }
    // A line of the list and entry-mode choices is chosen only by a click; from the keyboard, Space or
    // Enter on the current line chooses it as that click does (Space alone would only move the tick,
    // which the next showing of the selection takes back).
    if ((watched == CheckListBoxlisten || watched == CheckListBoxMeldungen) && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        auto* list = static_cast<QListWidget*>(watched);
        const int row = list->currentRow();
        if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) && row >= 0
            && (list->item(row)->flags() & Qt::ItemIsEnabled)) {
            if (list == CheckListBoxlisten)
                CheckListBoxlistenClick(row);
            else
                CheckListBoxMeldungenClick(row);
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

void TZRGView::FormActivate()
{
    // The results windows share the stores of the settings, and a window's page and exports are of its
    // own choice: back from another results window that saved its choices, this one puts its own back
    // before loading, so its controls stay those of its page and the load only brings the regatta's
    // switches in. A new window starts from the choices saved last.
    if (m_ownSettingsSaved && LastViewSettingsSaver() != this) {
        m_store.StoreSelectedClasses(SelectedClasses);
        SaveViewSettings(CurrentProfile());
    }
    // The ticked groups are the window's own from then on: another window's ticks never reach them.
    if (!m_groupsTaken) {
        SelectedClasses = m_store.SelectedClasses();
        m_groupsTaken = true;
    }
    LoadViewSettings();
    {
        const QSignalBlocker blocker(SpinEditstreicher);
        ShowRange(SpinEditstreicher, 0, qMax(0, m_racefile.AnzWf()));
    }
    PageControlView->setCurrentWidget(TabSheetView);
    aktualisiereScollBoxLeft();
    ComboBoxWettfahrtEnter();
    // Races added meanwhile join the kangaroo choice; the race chosen there stays chosen.
    ComboBoxWfSpezialEnter();
    const ViewPageSwitches switches = ReadViewPageSwitches(m_racefile);
    for (QWidget* orc : std::initializer_list<QWidget*>{GroupBoxORC, GroupBoxORCint, CheckBoxFaktor})
        orc->setVisible(switches.orcFunctions);
    RunListHandling();
    ApplySelectedClasses();
    ComboBoxSortMeldungenEnter();
    CheckBoxTeilnahmen->setVisible(switches.teilnahmen); // unticked by the load when hidden
    for (QWidget* times : std::initializer_list<QWidget*>{CheckBoxberZeit, CheckBoxgesZeit, times_vertical,
                                                          LabelEinzelwettfahrten})
        times->setVisible(switches.raceTimes);
    {
        const QSignalBlocker blocker(ComboBoxSortMeldungen);
        const int sort = m_store.ProfileSortIndex(m_selection.listType);
        if (sort < ComboBoxSortMeldungen->count())
            ComboBoxSortMeldungen->setCurrentIndex(sort);
        ComboBoxSortMeldungenChange();
    }
    {
        m_filling = true;
        ShowPlainText(MemoTop, ReadMemoLines(m_racefile, QStringLiteral("memoTop")).join(u'\n'));
        ShowPlainText(MemoButton, ReadMemoLines(m_racefile, QStringLiteral("memoBottom")).join(u'\n'));
        m_filling = false;
    }
    SpeedButtonSendtoOeSV->setVisible(switches.federation);
    TabSheetGruppensegelnShow();
    ShowTab(PageControlSelect, TabSheetSpezial, switches.kangaroo);
    SetCheckBoxHeights();
}

// The rows stay as close as the list font's lines, whatever font size the window was given.
void TZRGView::SetCheckBoxHeights()
{
    const int text = fontMetrics().size(Qt::TextSingleLine, QStringLiteral("GER 499")).height();
    // Never lower than the tick box itself, so every box stays whole and clickable.
    const int height = qMax(text, style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this));
    for (QCheckBox* box : findChildren<QCheckBox*>())
        box->setFixedHeight(height);
}

void TZRGView::FormDeactivate()
{
    // Each change of a setting was stored as it was made; what is stored again here is what the window
    // shows, which asks for no save.
    const TData_RaceFile::DerivedWrites derived(m_racefile);
    m_store.StoreSelectedClasses(SelectedClasses);
    SaveViewSettings(CurrentProfile());
}

// Opened over another results window, a new one would hide it exactly; a step down and to the right
// shows there are two.
void TZRGView::OffsetFromPreviousResultsWindow()
{
    TZRGView* previous = ZRGView && ZRGView != this && ZRGView->isVisible() ? ZRGView.data() : nullptr;
    if (!previous)
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* other = qobject_cast<TZRGView*>(w); other && other != this && other->isVisible())
                previous = other;
    if (!previous || (pos() - previous->pos()).manhattanLength() >= kResultsWindowOffset)
        return;
    const QScreen* screen = previous->screen() ? previous->screen() : QGuiApplication::primaryScreen();
    QRect frame(previous->pos() + QPoint(kResultsWindowOffset, kResultsWindowOffset), frameGeometry().size());
    if (screen)
        frame = FitToWorkArea(frame, screen->availableGeometry());
    move(frame.topLeft());
}

// ---------------------------------------------------------------------------------------------------------
// List and group selection

void TZRGView::aktualisiereScollBoxLeft()
{
    UpdateListEnabling(m_selection, ListSelectionSwitches::Read(m_racefile));
    ShowSelection();
}

void TZRGView::RunListHandling()
{
    ChooseListType(m_selection, ListSelectionSwitches::Read(m_racefile));
    ShowSelection();
}

void TZRGView::CheckListBoxlistenClick(int row)
{
    PreviousListIndex() = m_selection.listType < 0 ? 0 : m_selection.listType;
    m_selection.listType = row;
    RunListHandling();
}

void TZRGView::CheckListBoxMeldungenClick(int row)
{
    m_selection.entryMode = row;
    ChooseEntryMode(m_selection, ListSelectionSwitches::Read(m_racefile));
    ShowSelection();
}

// Shows the selection state in the controls and does what the handling asked for.
void TZRGView::ShowSelection()
{
    ListSelectionState& s = m_selection;
    {
        const QSignalBlocker a(CheckListBoxlisten), b(CheckListBoxMeldungen);
        for (int i = 0; i < ListTypeCount; ++i) {
            QListWidgetItem* item = CheckListBoxlisten->item(i);
            ShowItemFlag(item, Qt::ItemIsEnabled, s.listEnabled[i]);
            item->setCheckState(s.listTicked[i] ? Qt::Checked : Qt::Unchecked);
        }
        if (s.listType >= 0)
            CheckListBoxlisten->setCurrentRow(s.listType);
        for (int i = 0; i < EntryModeCount; ++i) {
            QListWidgetItem* item = CheckListBoxMeldungen->item(i);
            ShowItemFlag(item, Qt::ItemIsEnabled, s.modeEnabled[i]);
            item->setCheckState(s.modeTicked[i] ? Qt::Checked : Qt::Unchecked);
        }
        if (CheckListBoxMeldungen->item(0)->text() != s.firstModeCaption) {
            CheckListBoxMeldungen->item(0)->setText(s.firstModeCaption);
            FitListPanelWidth();
        }
        if (s.entryMode >= 0)
            CheckListBoxMeldungen->setCurrentRow(s.entryMode);
    }
    PanelSortierung->setVisible(s.sortPanel);
    PanelWettfahrt->setVisible(s.racePanel);
    ComboBoxWettfahrt->setVisible(s.raceChoice);
    EditWfs->setVisible(s.raceSet);
    LabelStreicher->setVisible(s.discards);
    SpinEditstreicher->setVisible(s.discards);
    CheckBoxvorgezogeneWertung->setVisible(s.vorgezogeneWertung);
    PanelUnterschriftenListe->setVisible(s.signaturePanel);
    LabelMeldungen->setVisible(s.entryModeList);
    CheckListBoxMeldungen->setVisible(s.entryModeList);
    GruppenBox->setVisible(s.groupBox);
    if (!s.caption.isEmpty())
        setWindowTitle(s.caption);
    if (s.chooseFirstSort && ComboBoxSortMeldungen->currentIndex() < 0 && ComboBoxSortMeldungen->count() > 0)
        ComboBoxSortMeldungen->setCurrentIndex(0);
    if (s.refillGroupList)
        FillGroupList();
    if (s.chooseFirstGroup && CheckListBoxgruppen->currentRow() < 0 && CheckListBoxgruppen->count() > 0)
        CheckListBoxgruppen->setCurrentRow(0);
    if (s.tickHandicapORCint && !CheckBoxHandicapIMS->isChecked())
        CheckBoxHandicapIMS->setChecked(true);
    s.refillGroupList = s.chooseFirstGroup = s.chooseFirstSort = s.tickHandicapORCint = false;
}

void TZRGView::ComboBoxFilterWertungEnter()
{
    RefillKeepingChoice(ComboBoxFilterWertung, FilterChoices(ListSelectionSwitches::Read(m_racefile)), 0);
}

void TZRGView::ComboBoxWettfahrtEnter()
{
    RefillKeepingChoice(ComboBoxWettfahrt, RaceChoiceLines(m_racefile), 0);
}

void TZRGView::ComboBoxWfSpezialEnter()
{
    RefillKeepingChoice(ComboBoxWfSpezial, RaceChoiceLines(m_racefile), 0);
}

void TZRGView::ComboBoxSortMeldungenEnter()
{
    RefillKeepingChoice(ComboBoxSortMeldungen, SortChoices(ListSelectionSwitches::Read(m_racefile)), 0);
    SortIndex = ComboBoxSortMeldungen->currentIndex();
    SortKey = ComboBoxSortMeldungen->currentText();
}

void TZRGView::ComboBoxSortMeldungenChange()
{
    SortIndex = ComboBoxSortMeldungen->currentIndex();
    SortKey = ComboBoxSortMeldungen->currentText();
}

void TZRGView::FillGroupList()
{
    if (ComboBoxFilterWertung->currentIndex() < 0)
        ComboBoxFilterWertungEnter();
    const GroupListArguments args = GroupListArgumentsFor(m_selection, ComboBoxFilterWertung->currentText(),
                                                          ComboBoxWettfahrt->currentIndex() + 1, EditWfs->text());
    Gruppenliste->GetWertungsgruppenListe(args.races, args.wildcard, false, args.sortKey, args.idx1, 0);
    QStringList lines;
    for (int i = 0; i < Gruppenliste->anzahl(); ++i)
        lines << GroupLineText(m_racefile, Gruppenliste->id(i));
    const QSignalBlocker blocker(CheckListBoxgruppen);
    // The same groups keep their lines, and the current line stays: only their ticks are set again.
    bool same = CheckListBoxgruppen->count() == lines.size();
    for (int i = 0; same && i < lines.size(); ++i)
        same = CheckListBoxgruppen->item(i)->data(Qt::UserRole).toString() == lines[i];
    if (!same) {
        CheckListBoxgruppen->clear();
        for (const QString& line : lines) {
            // The ID is carried with the line but never shown.
            auto* item = new QListWidgetItem(line.mid(line.indexOf(u';') + 1), CheckListBoxgruppen);
            item->setData(Qt::UserRole, line);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    }
    ApplySelectedClasses();
}

void TZRGView::ApplySelectedClasses()
{
    const QSignalBlocker blocker(CheckListBoxgruppen);
    for (int i = 0; i < CheckListBoxgruppen->count(); ++i) {
        QListWidgetItem* item = CheckListBoxgruppen->item(i);
        const QString id = LineID(item->data(Qt::UserRole).toString());
        if (id.isEmpty())
            continue;
        item->setCheckState(ContainsSelectedClass(SelectedClasses, id) ? Qt::Checked : Qt::Unchecked);
    }
}

void TZRGView::CheckListBoxgruppenClick(QListWidgetItem* item)
{
    if (!item)
        return;
    CheckListBoxgruppen->setCurrentItem(item);
    const QString id = LineID(item->data(Qt::UserRole).toString());
    if (id.isEmpty())
        return;
    SelectedClasses = item->checkState() == Qt::Checked ? AddSelectedClass(SelectedClasses, id)
                                                        : RemoveSelectedClass(SelectedClasses, id);
}

void TZRGView::ButtonAlleGruppenClick()
{
    for (int i = 0; i < CheckListBoxgruppen->count(); ++i)
        CheckListBoxgruppen->item(i)->setCheckState(Qt::Checked);
    if (CheckListBoxgruppen->count() > 0)
        CheckListBoxgruppen->setCurrentRow(0);
}

void TZRGView::ButtonkeineGruppenClick()
{
    for (int i = 0; i < CheckListBoxgruppen->count(); ++i)
        CheckListBoxgruppen->item(i)->setCheckState(Qt::Unchecked);
    if (CheckListBoxgruppen->count() > 0)
        CheckListBoxgruppen->setCurrentRow(0);
}

void TZRGView::SpeedButtonWfsClick()
{
    try {
        QPointer<TZRGSelectWfs> form;
        TZRGSelectWfs* dialog = FindOrCreateForm(form, m_racefile);
        dialog->setParent(this, dialog->windowFlags());
        if (ShowHelpPage)
            dialog->SetShowHelpPage(ShowHelpPage);
        dialog->wf_str = EditWfs->text();
        RunSelectWfsDialog(*dialog);
        EditWfs->setText(dialog->wf_str);
        delete dialog;
    } catch (const std::exception& e) {
        m_racefile.ui().ErrorBox(QStringLiteral("Create Select Wf:") + QString::fromUtf8(e.what()));
    }
}

// ---------------------------------------------------------------------------------------------------------
// Pages and memos

void TZRGView::PageControlViewChange()
{
    const ViewPageSwitches switches = ReadViewPageSwitches(m_racefile);
    ShowTab(PageControlView, TabSheetGruppensegeln, switches.gruppensegeln);
    SpinEditAntGruppenEnter();
    CheckBoxNormierung->setVisible(switches.normierung);
    SpinEditNormierung->setVisible(switches.normierung);
    // Hidden, the box could not be unticked, and its column would stay in the lists unseen.
    if (!switches.normierung)
        CheckBoxNormierung->setChecked(false);
    LabelSort->setText(QStringLiteral("Sort:  ") + ComboBoxSortMeldungen->currentText());
}

void TZRGView::TabSheetSpezialShow()
{
    const bool federation = ReadViewPageSwitches(m_racefile).federation;
    OeSVYS->setVisible(federation);
    if (!federation)
        FormatTimeKanguruh->setCurrentIndex(0);
}

void TZRGView::CheckBoxVorschoterLClick()
{
    if (CheckBoxVorschoterL->isChecked())
        CheckBoxMannschaftZ1->setChecked(false);
}

void TZRGView::CheckBoxMannschaftZ1Click()
{
    if (CheckBoxMannschaftZ1->isChecked())
        CheckBoxVorschoterL->setChecked(false);
}

void TZRGView::CheckBoxLiniePlatzClick()
{
    SpinEditLinieAb->setEnabled(CheckBoxLiniePlatz->isChecked());
}

void TZRGView::CheckBoxQXClick()
{
    if (!CheckBoxQX->isChecked())
        m_racefile.ui().InfoBox(QStringLiteral("Bitte unterstütz mit dem Banner unsere Arbeit.\n\nDanke Dein Ostrel Regatta Team"));
}

void TZRGView::GlobalChange(QPlainTextEdit* memo)
{
    if (m_filling)
        return;
    WriteMemoLines(m_racefile, memo == MemoTop ? QStringLiteral("memoTop") : QStringLiteral("memoBottom"),
                   MemoTextLines(memo->toPlainText()));
}

void TZRGView::SpinEditWfSpezialChange()
{
    m_store.StoreDiscards(SpinEditstreicher->value());
}

int TZRGView::MaxCrewIndex()
{
    return ::MaxCrewIndex(m_racefile, *Meldeliste);
}
