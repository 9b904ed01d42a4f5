// The results window's layout: the list selection on the left, the browser, and the settings pages
// (data fields, header and footer, special lists, memos).

#include "view/zrg_view.h"

#include "core/racefile.h"
#include "gui/choicerefill.h"
#include "gui/typedinput.h"
#include "gui/windowhelpers.h"
#include "gui/keyboardcommands.h"
#include "view/browsercontrol.h"
#include "view/listcolumns.h"
#include "view/listselection.h"
#include "view/listwriter.h"
#include "view/viewsettings.h"

#include <functional>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Builds a list with a tick box on each line, its rows in the order of `lines`. Nothing here keeps
// the ticks to one: the click handlers wired up in CreateListenPage get the row number and decide.
// Since they know a line only by its row, a line inserted or moved in `lines` changes the number
// they receive.
QListWidget* NewRadioCheckList(const QStringList& lines, const QString& name, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    for (const QString& line : lines) {
        // Naming the list as parent appends the item and makes the list its owner, so there is no
        // addItem and no delete.
        auto* item = new QListWidgetItem(line, list);
        // setFlags replaces the default flags as a whole. Dragging is not named, so the lines
        // cannot be dragged out of the list.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // Qt draws a tick box only for an item that has a check state. The user-checkable flag
        // alone would show plain text, so the unticked state has to be set as well.
        item->setCheckState(Qt::Unchecked);
    }
    return list;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Layout

void TZRGView::CreateLayout()
{
    setWindowTitle(QStringLiteral("Meldeliste"));
    auto* outer = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    // The window is each action's parent, so the actions last as long as the window, whichever
    // button or menu shows them.
    auto newAction = [this](const QString& caption) {
        auto* action = new QAction(caption, this);
        return action;
    };
    ActionRefresh = newAction(QStringLiteral("Aktualisieren"));
    ActionDrucken = newAction(QStringLiteral("Drucken"));
    ActionSenttoRO = newAction(QStringLiteral("zu RO senden"));
    ActionSenttoRO->setToolTip(QStringLiteral("Liste zu RO senden"));
    ActionSendtoOeSV = newAction(QStringLiteral("zum &OeSV senden"));
    ActionExport = newAction(QStringLiteral("Export"));
    ActionLan = newAction(QStringLiteral("Language"));
    ActionHilfe = newAction(QStringLiteral("Hilfe"));
    ActionSchliessen = newAction(QStringLiteral("Schliessen"));
    Actionhtml = newAction(QStringLiteral("&html"));
    Actioncsv = newAction(QStringLiteral("&csv"));
    // The html and csv actions appear in this menu only, while the OeSV action is in the menu and
    // on the bar. As both places share one QAction, a changed caption or enabled state shows in
    // both.
    ExportMenu = new QMenu(this);
    ExportMenu->addAction(Actionhtml);
    ExportMenu->addAction(Actioncsv);
    ExportMenu->addAction(ActionSendtoOeSV);
    // The order in the braces is the order of the buttons from left to right. Three buttons are
    // remembered in members; ExportMenu is later placed by SpeedButtonExport, so that assignment
    // has to happen here.
    for (QAction* action : {ActionRefresh, ActionDrucken, ActionSenttoRO, ActionSendtoOeSV, ActionExport, ActionLan,
                            ActionHilfe, ActionSchliessen}) {
        auto* button = new QToolButton(this);
        button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        // The minimum is the caption's width plus 40 pixels: a caption 70 pixels wide gives a
        // button of at least 110. It is worked out once, from the caption the action has now, so a
        // longer text set later does not raise it.
        button->setMinimumWidth(button->fontMetrics().horizontalAdvance(action->text()) + 40);
        bar->addWidget(button);
        if (action == ActionExport)
            SpeedButtonExport = button;
        else if (action == ActionSenttoRO)
            SpeedButtonSenttoRO = button;
        else if (action == ActionSendtoOeSV)
            SpeedButtonSendtoOeSV = button;
    }
    bar->addStretch(1);
    outer->addLayout(bar);

    // The bar's commands by key, named in their tooltips; Esc closes the window (its close button's key).
    GiveShortcut(ActionRefresh, QKeySequence(Qt::Key_F5));
    GiveShortcut(ActionDrucken, QKeySequence(Qt::CTRL | Qt::Key_P));
    GiveShortcut(ActionSenttoRO, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
    GiveShortcut(ActionSendtoOeSV, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    GiveShortcut(ActionExport, QKeySequence(Qt::CTRL | Qt::Key_E));
    GiveShortcut(ActionLan, QKeySequence(Qt::CTRL | Qt::Key_L));
    GiveShortcut(ActionHilfe, QKeySequence(Qt::Key_F1));
    // Only the tooltip names Esc here, and the action itself gets no shortcut. The key is handed
    // to CloseOnEscape in the next line, so a change of key has to be made in both places.
    ActionSchliessen->setToolTip(CaptionWithKeys(ActionSchliessen->text(), QKeySequence(Qt::Key_Escape)));
    CloseOnEscape(this);
    connect(ActionRefresh, &QAction::triggered, this, &TZRGView::ActionRefreshExecute);
    connect(ActionDrucken, &QAction::triggered, this, &TZRGView::ActionDruckenExecute);
    connect(Actionhtml, &QAction::triggered, this, &TZRGView::ActionhtmlExecute);
    connect(Actioncsv, &QAction::triggered, this, &TZRGView::ActioncsvExecute);
    connect(ActionLan, &QAction::triggered, this, &TZRGView::ActionLanExecute);
    connect(ActionHilfe, &QAction::triggered, this, &TZRGView::ActionHilfeExecute);
    connect(ActionSenttoRO, &QAction::triggered, this, &TZRGView::ActionSenttoROExecute);
    // Button, menu line and key all end in this one slot. It depends on the group list of the
    // lists page: unless the entry mode is ModeAlleMeldungen, exactly one line must be ticked
    // there, and that line's stored ID picks the group to be scored and sent.
    connect(ActionSendtoOeSV, &QAction::triggered, this, &TZRGView::ActionSendtoOeSVExecute);
    // QWidget::close takes no argument, so the checked flag that triggered carries is simply
    // dropped.
    connect(ActionSchliessen, &QAction::triggered, this, &QWidget::close);
    // The export menu opens at the mouse when its button is pressed, below the button when its keys
    // are, where the officer looks for it.
    connect(ActionExport, &QAction::triggered, this, [this] {
        // The mouse is tested first, because a visible button is also visible while it is being
        // clicked and the second case would otherwise take every call. If the button is not
        // visible at all, the menu opens at the window's top left corner.
        if (SpeedButtonExport && SpeedButtonExport->underMouse())
            ExportMenu->popup(QCursor::pos());
        else if (SpeedButtonExport && SpeedButtonExport->isVisible())
            ExportMenu->popup(SpeedButtonExport->mapToGlobal(QPoint(0, SpeedButtonExport->height())));
        else
            ExportMenu->popup(mapToGlobal(QPoint(0, 0)));
    });

    // The order in which the two sides join the splitter gives them their index: the list panel
    // becomes 0 and PageControlView 1. The stretch factor set near the end relies on this.
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    // The choices on the left and the settings pages are taller than a small screen: they scroll, and
    // the window fits the screen.
    PageControlSelect = new QTabWidget;
    SwitchPagesByKeyboard(this);
    // The scroll area goes into the splitter, not the tab widget itself. That is why
    // FitListPanelWidth has to set a minimum width on ScrollBoxLeft too.
    ScrollBoxLeft = InScrollArea(PageControlSelect);
    Splitter1->addWidget(ScrollBoxLeft);
    // This call creates CheckListBoxlisten and CheckListBoxMeldungen, which FitListPanelWidth
    // measures, so it has to come before that call at the end.
    TabSheetStandard = CreateListenPage();
    TabSheetSpezial = CreateSpezialPage();
    PageControlSelect->addTab(TabSheetStandard, QStringLiteral("&Listen"));
    PageControlSelect->addTab(TabSheetSpezial, QStringLiteral("&Spezial"));
    // TabSheetSpezialShow runs each time the special page comes to the front, not only the first
    // time. The lists page is added first and is therefore the one showing at the start, so the
    // special page is not prepared until somebody turns to it.
    connect(PageControlSelect, &QTabWidget::currentChanged, this, [this] {
        if (PageControlSelect->currentWidget() == TabSheetSpezial)
            TabSheetSpezialShow();
    });

    // A widget created with a splitter as its parent is inserted into it at once, so no addWidget
    // call follows.
    PageControlView = new QTabWidget(Splitter1);
    TabSheetView = new QWidget;
    auto* viewLayout = new QVBoxLayout(TabSheetView);
    viewLayout->setContentsMargins(0, 0, 0, 0);
    GroupBoxSichtRO = new QGroupBox(TabSheetView);
    // A hidden widget takes no room in a layout, so the browser fills the page until this box is
    // shown above it.
    GroupBoxSichtRO->hide();
    CreateRaceOfficePanel();
    viewLayout->addWidget(GroupBoxSichtRO);
    // m_browser must exist before the layout is built. Its widget is only moved into this page,
    // and the stretch of 1 in the next line gives it the height that the box above does not use.
    m_browser->widget()->setParent(TabSheetView);
    viewLayout->addWidget(m_browser->widget(), 1);
    TabSheetEinstellungen = new QWidget;
    auto* settingsLayout = new QVBoxLayout(TabSheetEinstellungen);
    PageControlEinstellungen = new QTabWidget(TabSheetEinstellungen);
    // Both settings pages append to m_settingBoxes and m_settingChoices, the fields of this page
    // first. Neither list is cleared here, so building a page twice would enter its options twice.
    PageControlEinstellungen->addTab(InScrollArea(CreateDatenfelderPage()), QStringLiteral("&Datenfelder"));
    // The single ampersand makes K the tab's key, and the doubled one shows as a real ampersand:
    // the tab reads "Kopf & Fußzeile".
    PageControlEinstellungen->addTab(InScrollArea(CreateKopfFusszeilePage()), QStringLiteral("&Kopf && Fußzeile"));
    settingsLayout->addWidget(PageControlEinstellungen);
    TabSheetMemo = CreateMemoPage();
    TabSheetGruppensegeln = CreateGruppensegelnPage();
    PageControlView->addTab(TabSheetView, QStringLiteral("&Ansicht"));
    PageControlView->addTab(TabSheetEinstellungen, QStringLiteral("&Einstellungen"));
    PageControlView->addTab(TabSheetMemo, QStringLiteral("&Memo"));
    PageControlView->addTab(TabSheetGruppensegeln, QStringLiteral("&Gruppensegeln"));
    // Adding the first tab to an empty tab widget already emits currentChanged. Connecting after
    // the four addTab calls keeps PageControlViewChange from running while the window is still
    // being built. On a later change it runs before the lambda connected next, as Qt calls slots
    // in the order of their connection.
    connect(PageControlView, &QTabWidget::currentChanged, this, &TZRGView::PageControlViewChange);
    connect(PageControlView, &QTabWidget::currentChanged, this, [this] {
        if (PageControlView->currentWidget() == TabSheetGruppensegeln)
            TabSheetGruppensegelnShow();
    });
    // Index 1 is PageControlView. When the window grows, the extra width goes to the page view and
    // the list panel keeps its own.
    Splitter1->setStretchFactor(1, 1);
    outer->addWidget(Splitter1, 1);
    // This comes last because it measures lists that must already be filled, and the tab widget
    // with both of its pages.
    FitListPanelWidth();
}

// The list panel is at least as wide as its longest list and entry-mode line with the tick box, so no
// name is cut and the panel never scrolls sideways; the splitter can still widen it.
void TZRGView::FitListPanelWidth()
{
    // The maximum starts from zero on every call and the minimum widths are set anew, so the
    // panel's minimum can shrink as well as grow when the lines change.
    int widest = 0;
    for (QListWidget* list : {CheckListBoxlisten, CheckListBoxMeldungen}) {
        list->setMinimumWidth(0);
        // Room for the vertical scroll bar is always counted, so that its appearing does not cover
        // the end of a line. With a longest line of 180 pixels, a frame of 1 and a scroll bar of
        // 17, the list needs 180 + 2 + 17 = 199.
        const int needed = list->sizeHintForColumn(0) + 2 * list->frameWidth()
                           + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
        list->setMinimumWidth(needed);
        widest = qMax(widest, needed);
    }
    PageControlSelect->setMinimumWidth(0);
    // The tab widget can need more than the lists do, for its tab bar or the special page, so the
    // larger value counts. Going on with the example, 199 + 24 = 223 wins over a hint of 150, and
    // the scroll area gets 223 + 17 = 240, which leaves room for its own vertical bar.
    const int panel = qMax(PageControlSelect->minimumSizeHint().width(), widest + 24);
    ScrollBoxLeft->setMinimumWidth(panel + ScrollBoxLeft->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr,
                                                                               ScrollBoxLeft));
}

// Creates the controls first and connects them last, so nothing done while building reaches a
// handler. The sort, race and filter boxes and the group list stay empty here; FillGroupList is
// the one called again when a filter or race is chosen. The page has no parent until addTab takes
// it over.
QWidget* TZRGView::CreateListenPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Listen"), page));
    CheckListBoxlisten = NewRadioCheckList(ListTypeLines(), QStringLiteral("CheckListBoxlisten"), page);
    layout->addWidget(CheckListBoxlisten);
    LabelMeldungen = new QLabel(QStringLiteral("Meldungen"), page);
    layout->addWidget(LabelMeldungen);
    CheckListBoxMeldungen = NewRadioCheckList(EntryModeLines(), QStringLiteral("CheckListBoxMeldungen"), page);
    layout->addWidget(CheckListBoxMeldungen);

    PanelUnterschriftenListe = new QGroupBox(QStringLiteral("Unterschriften-Liste"), page);
    CheckBoxHaftung = new QCheckBox(QStringLiteral("Haftungsausschluß"), PanelUnterschriftenListe);
    (new QVBoxLayout(PanelUnterschriftenListe))->addWidget(CheckBoxHaftung);
    layout->addWidget(PanelUnterschriftenListe);

    PanelSortierung = new QGroupBox(QStringLiteral("Sortierung Meldungsliste"), page);
    ComboBoxSortMeldungen = new QComboBox(PanelSortierung);
    (new QVBoxLayout(PanelSortierung))->addWidget(ComboBoxSortMeldungen);
    layout->addWidget(PanelSortierung);

    PanelWettfahrt = new QGroupBox(QStringLiteral("Wettfahrt"), page);
    auto* raceLayout = new QVBoxLayout(PanelWettfahrt);
    ComboBoxWettfahrt = new QComboBox(PanelWettfahrt);
    EditWfs = new QLineEdit(PanelWettfahrt);
    EditWfs->setToolTip(QStringLiteral("Wettfahrt(en), z.B. 1 oder 1-3 oder 2,4-6 "));
    // The window's own eventFilter sees the events of this field before the field does, and the
    // same holds for the two tick lists further down.
    EditWfs->installEventFilter(this);
    CheckBoxvorgezogeneWertung = new QCheckBox(QStringLiteral("Vorgezogene Wertung"), PanelWettfahrt);
    auto* discardsRow = new QHBoxLayout;
    LabelStreicher = new QLabel(QStringLiteral("Streicher"), PanelWettfahrt);
    // No range is set here, so the box starts with Qt's own limits of 0 to 99.
    SpinEditstreicher = new QSpinBox(PanelWettfahrt);
    discardsRow->addWidget(LabelStreicher);
    discardsRow->addWidget(SpinEditstreicher);
    raceLayout->addWidget(ComboBoxWettfahrt);
    raceLayout->addWidget(EditWfs);
    raceLayout->addWidget(CheckBoxvorgezogeneWertung);
    raceLayout->addLayout(discardsRow);
    layout->addWidget(PanelWettfahrt);

    GruppenBox = new QGroupBox(QStringLiteral("Gruppen"), page);
    auto* groupLayout = new QVBoxLayout(GruppenBox);
    ComboBoxFilterWertung = new QComboBox(GruppenBox);
    ButtonAlleGruppen = new QToolButton(GruppenBox);
    ButtonAlleGruppen->setText(QStringLiteral("Alle Gruppen wählen"));
    ButtonkeineGruppen = new QToolButton(GruppenBox);
    ButtonkeineGruppen->setText(QStringLiteral("Keine Gruppen wählen"));
    // Besides the text it shows, a line of this list carries an ID, a semicolon and that text
    // under Qt::UserRole. ActionSendtoOeSVExecute depends on it: from "7;Gruppe A" it shows
    // "Gruppe A" in its question, the part after the first semicolon. Code that fills the list
    // must keep this form, or the group cannot be sent.
    CheckListBoxgruppen = new QListWidget(GruppenBox);
    CheckListBoxgruppen->setObjectName(QStringLiteral("CheckListBoxgruppen"));
    groupLayout->addWidget(ComboBoxFilterWertung);
    auto* groupButtons = new QHBoxLayout;
    groupButtons->addWidget(ButtonAlleGruppen);
    groupButtons->addWidget(ButtonkeineGruppen);
    groupLayout->addLayout(groupButtons);
    groupLayout->addWidget(CheckListBoxgruppen, 1);
    // The groups box has the page's only stretch factor above zero, so height to spare goes to the
    // list of groups.
    layout->addWidget(GruppenBox, 1);
    layout->addStretch(0);

    CheckListBoxlisten->installEventFilter(this);
    CheckListBoxMeldungen->installEventFilter(this);
    // itemClicked reports mouse clicks only. A box toggled with the space bar does not come this
    // way, but its key press does pass the event filter installed above.
    connect(CheckListBoxlisten, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { CheckListBoxlistenClick(CheckListBoxlisten->row(item)); });
    connect(CheckListBoxMeldungen, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { CheckListBoxMeldungenClick(CheckListBoxMeldungen->row(item)); });
    // activated is emitted for a choice by the user, not when code sets the index, so refilling or
    // presetting this box does not rebuild the group list.
    connect(ComboBoxFilterWertung, &QComboBox::activated, this, [this] { FillGroupList(); });
    // The group list is rebuilt for the chosen race only when the entry mode is not
    // ModeAlleMeldungen; in that mode the choice leaves the list and its ticks alone.
    connect(ComboBoxWettfahrt, &QComboBox::activated, this, [this] {
        if (m_selection.entryMode != ModeAlleMeldungen)
            FillGroupList();
    });
    connect(ComboBoxSortMeldungen, &QComboBox::activated, this, &TZRGView::ComboBoxSortMeldungenChange);
    // Unlike itemClicked, itemChanged also fires when code changes an item. Setting ticks in a
    // loop therefore calls the handler once per changed line, unless the list's signals are
    // blocked meanwhile.
    connect(CheckListBoxgruppen, &QListWidget::itemChanged, this, &TZRGView::CheckListBoxgruppenClick);
    connect(ButtonAlleGruppen, &QToolButton::clicked, this, &TZRGView::ButtonAlleGruppenClick);
    connect(ButtonkeineGruppen, &QToolButton::clicked, this, &TZRGView::ButtonkeineGruppenClick);
    // valueChanged, too, reports values set by code, provided they differ from the old one.
    connect(SpinEditstreicher, &QSpinBox::valueChanged, this, &TZRGView::SpinEditWfSpezialChange);
    return page;
}

QWidget* TZRGView::CreateSpezialPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* box = new QGroupBox(QStringLiteral("Känguruh Liste Nullboot"), page);
    auto* form = new QFormLayout(box);
    EditWfDauer = new QLineEdit(box);
    ComboBoxWfSpezial = new QComboBox(box);
    // The box gets no lines here. ComboBoxWfSpezialEnter is handed over as the function that
    // refills it.
    RefillOnEntry(ComboBoxWfSpezial, [this] { ComboBoxWfSpezialEnter(); });
    // The local pointer keeps the TMaskedEdit type, which the lambda below needs for
    // RefuseTimeNoClockShows.
    auto* kangarooStart = new TMaskedEdit(QStringLiteral("99:99:99; "), box);
    TimeStartzeitKaenguruh = kangarooStart;
    // Eight characters are exactly a full hh:mm:ss, as in "10:30:00", the same length as the input
    // mask.
    TimeStartzeitKaenguruh->setMaxLength(8);
    EditYSTNullboot = new QLineEdit(box);
    EditYSTNullboot->setMaxLength(3);
    FormatTimeKanguruh = new QComboBox(box);
    FormatTimeKanguruh->addItems({QStringLiteral("hh:mm"), QStringLiteral("hh:mm:ss")});
    CheckBoxStartzeitNullboot = new QCheckBox(QStringLiteral("Startzeit bei Nullboot belassen"), box);
    OeSVYS = new QComboBox(box);
    OeSVYS->addItems({QStringLiteral("Yardstick"), QStringLiteral("YS provisorisch (600)")});
    form->addRow(QStringLiteral("Wettfahrtdauer (min)"), EditWfDauer);
    form->addRow(QStringLiteral("Wettfahrt"), ComboBoxWfSpezial);
    form->addRow(QStringLiteral("Startzeit"), TimeStartzeitKaenguruh);
    form->addRow(QStringLiteral("YST (Nullboot)"), EditYSTNullboot);
    form->addRow(QStringLiteral("Format"), FormatTimeKanguruh);
    form->addRow(CheckBoxStartzeitNullboot);
    form->addRow(QStringLiteral("Yardstick-Berechnung"), OeSVYS);
    // textEdited is emitted only for typing, not for setText, so filling these fields from kept
    // settings does not count as a change by the user.
    for (QLineEdit* edit : {EditWfDauer, EditYSTNullboot})
        connect(edit, &QLineEdit::textEdited, this, &TZRGView::SettingsChange);
    // The zero boat's start is a time of day: a keystroke that makes it one no clock shows is taken back.
    connect(kangarooStart, &QLineEdit::textEdited, this, [this, kangarooStart] {
        // A refused keystroke returns true and ends here, so SettingsChange is not called for a
        // time that was taken back.
        if (!kangarooStart->RefuseTimeNoClockShows(m_racefile.ui(), true))
            SettingsChange();
    });
    connect(CheckBoxStartzeitNullboot, &QCheckBox::clicked, this, &TZRGView::SettingsChange);
    connect(OeSVYS, &QComboBox::activated, this, &TZRGView::OeSVYSClick);
    layout->addWidget(box);
    layout->addStretch(1);
    return page;
}

QWidget* TZRGView::CreateMemoPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* memos = new QTabWidget(page);
    MemoTop = new QPlainTextEdit;
    // Despite its name this is the text field for the footer, as its tab shows, and not a button.
    MemoButton = new QPlainTextEdit;
    memos->addTab(MemoTop, QStringLiteral("Memo &Kopfzeile"));
    memos->addTab(MemoButton, QStringLiteral("Memo &Fußzeile"));
    CheckBoxMemoL = new QCheckBox(QStringLiteral("Memo"), page);
    layout->addWidget(memos, 1);
    layout->addWidget(CheckBoxMemoL);
    // textChanged also fires when code sets the text, so loading a memo calls GlobalChange just as
    // typing does. The pointer passed along tells it which of the two memos changed.
    connect(MemoTop, &QPlainTextEdit::textChanged, this, [this] { GlobalChange(MemoTop); });
    connect(MemoButton, &QPlainTextEdit::textChanged, this, [this] { GlobalChange(MemoButton); });
    connect(CheckBoxMemoL, &QCheckBox::clicked, this, &TZRGView::SettingsChange);
    return page;
}

// ---------------------------------------------------------------------------------------------------------
// Settings pages

namespace {

// The first line added to an empty combo box becomes the current one, so a new choice stands at
// index 0 until something else is set.
QComboBox* NewChoice(const QStringList& lines, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->addItems(lines);
    return box;
}

// Lays out a settings page in columns of titled groups, their controls one under the other, and pairs
// each check box and choice with the option it shows.
class SettingsPageBuilder {
public:
    using Boxes = QList<std::pair<QCheckBox*, bool ViewOptions::*>>;
    using Choices = QList<std::pair<QComboBox*, int ViewOptions::*>>;

    // Installs the row of columns on the page and keeps references to the caller's two lists. The
    // builder itself is a local of the page methods and is gone when they return; what remains are
    // the widgets, the pairs in those lists and the copies of `changed` in the connections.
    SettingsPageBuilder(QWidget* page, Boxes& boxes, Choices& choices, std::function<void()> changed)
        : m_columns(new QHBoxLayout(page)), m_boxes(boxes), m_choices(choices), m_changed(std::move(changed))
    {
    }

    QVBoxLayout* column() const { return m_column; }
    QGroupBox* group() const { return m_group; }

    // Must be called before the first newGroup, which uses m_column without a test. It does not
    // reset m_group: a box added straight after it would still land in the last group of the
    // column before.
    void newColumn()
    {
        m_column = new QVBoxLayout;
        m_columns->addLayout(m_column);
    }
    QGroupBox* newGroup(const QString& title)
    {
        m_group = new QGroupBox(title);
        // Passing the group to the constructor installs the layout on it. box() and choice() reach
        // it through m_group->layout(), so a group is always needed before either of them.
        new QVBoxLayout(m_group);
        m_column->addWidget(m_group);
        return m_group;
    }
    // A check box; without `field` it belongs to no option (the window handles it itself). A click runs
    // `clicked` first, so the settings kept afterwards hold what it changed.
    void box(QCheckBox*& member, const QString& caption, bool ViewOptions::*field, int indent = 0,
             std::function<void()> clicked = {})
    {
        // `member` refers to the window's own pointer, so the new box is stored straight in the
        // member named by the caller.
        member = new QCheckBox(caption, m_group);
        if (indent > 0)
            member->setContentsMargins(indent, 0, 0, 0);
        m_group->layout()->addWidget(member);
        // The pair stores which field of ViewOptions the box stands for, not a value. Code walking
        // the list can then read or write options.*field for each box without knowing it by name.
        if (field)
            m_boxes.append({member, field});
        // The lambda copies `changed` because the builder no longer exists when the user clicks.
        // clicked is emitted for the user's clicks and not for setChecked, so showing kept
        // settings does not report a change.
        QObject::connect(member, &QCheckBox::clicked, m_group, [changed = m_changed, clicked = std::move(clicked)] {
            if (clicked)
                clicked();
            changed();
        });
    }
    // Adds a captioned combo box, pairs it with an int option and reports the user's choices
    // through `changed`. An empty caption leaves the label out altogether, so the box sits
    // directly under the control before it.
    void choice(QComboBox*& member, const QString& caption, const QStringList& lines, int ViewOptions::*field)
    {
        if (!caption.isEmpty())
            m_group->layout()->addWidget(new QLabel(caption, m_group));
        member = NewChoice(lines, m_group);
        m_group->layout()->addWidget(member);
        m_choices.append({member, field});
        QObject::connect(member, &QComboBox::activated, m_group, [changed = m_changed] { changed(); });
    }

private:
    QHBoxLayout* m_columns;
    QVBoxLayout* m_column = nullptr;
    QGroupBox* m_group = nullptr;
    // These refer to lists of the window, which must outlive the builder; a copy would lose every
    // pair when the page is finished.
    Boxes& m_boxes;
    Choices& m_choices;
    std::function<void()> m_changed;
};

} // namespace

// Lays out the data fields in three columns. Many captions come from ColumnBoxText, asked with the
// same option the box is paired with, so both arguments in a line must name the same field.
QWidget* TZRGView::CreateDatenfelderPage()
{
    auto* page = new QWidget;
    SettingsPageBuilder b(page, m_settingBoxes, m_settingChoices, [this] { SettingsChange(); });
    b.newColumn();
    b.newGroup(QStringLiteral("Allgemein"));
    b.box(CheckBoxLfdnr, ColumnBoxText(&ViewOptions::lfdNr), &ViewOptions::lfdNr);
    b.box(CheckBoxStartnrL, ColumnBoxText(&ViewOptions::startnr), &ViewOptions::startnr);
    b.box(CheckBoxnurSegelnr, QStringLiteral("nur Segelnr (ohne NAT)"), &ViewOptions::nurSegelnr);
    b.box(CheckBoxFlaggen, ColumnBoxText(&ViewOptions::flaggen), &ViewOptions::flaggen);
    b.box(CheckBoxGruppenzuordnung, ColumnBoxText(&ViewOptions::gruppenzuordnung), &ViewOptions::gruppenzuordnung);
    b.newGroup(QStringLiteral("Crew"));
    b.box(CheckBoxSteuermannL, ColumnBoxText(&ViewOptions::steuermann), &ViewOptions::steuermann);
    b.box(CheckBoxOverwriteSteuermann, QStringLiteral("Steuermann ersetzen"), &ViewOptions::overwriteSteuermann, 16);
    b.box(CheckBoxEignerL, ColumnBoxText(&ViewOptions::eigner), &ViewOptions::eigner);
    b.box(CheckBoxJahrgangL, ColumnBoxText(&ViewOptions::jahrgang), &ViewOptions::jahrgang);
    b.box(CheckBoxAkkreditierung, ColumnBoxText(&ViewOptions::akkreditierung), &ViewOptions::akkreditierung);
    b.box(CheckBoxMail, ColumnBoxText(&ViewOptions::mail), &ViewOptions::mail);
    b.box(CheckBoxMeldedatumL, ColumnBoxText(&ViewOptions::meldedatum), &ViewOptions::meldedatum);
    b.box(CheckBoxTeilnahmen, ColumnBoxText(&ViewOptions::teilnahmen), &ViewOptions::teilnahmen);
    b.box(CheckBoxHeimatL, ColumnBoxText(&ViewOptions::heimat), &ViewOptions::heimat);
    // The indent of 0 is the default, written out only to reach the last argument. On a click
    // CheckBoxMannschaftZ1Click runs first and SettingsChange second, and CheckBoxVorschoterL in
    // the next column works the same way.
    b.box(CheckBoxMannschaftZ1, ColumnBoxText(&ViewOptions::mannschaftZ1), &ViewOptions::mannschaftZ1, 0,
          [this] { CheckBoxMannschaftZ1Click(); });
    b.box(CheckBoxRNGPlatz, ColumnBoxText(&ViewOptions::rngPlatz), &ViewOptions::rngPlatz);
    b.newGroup(QStringLiteral("Club"));
    b.box(CheckBoxClubKzL, ColumnBoxText(&ViewOptions::clubKz), &ViewOptions::clubKz);
    b.box(CheckBoxClubNrL, ColumnBoxText(&ViewOptions::clubNr), &ViewOptions::clubNr);
    b.box(CheckBoxClubnameL, ColumnBoxText(&ViewOptions::clubname), &ViewOptions::clubname);
    b.newGroup(QStringLiteral("Schiff/Boot"));
    b.box(CheckBoxBootsklasseL, ColumnBoxText(&ViewOptions::bootsklasse), &ViewOptions::bootsklasse);
    b.box(CheckBoxBootsnameL, ColumnBoxText(&ViewOptions::bootsname), &ViewOptions::bootsname);
    b.box(CheckBoxLoa, ColumnBoxText(&ViewOptions::loa), &ViewOptions::loa);
    b.box(CheckBoxUKW, ColumnBoxText(&ViewOptions::ukw), &ViewOptions::ukw);
    b.box(CheckBoxRumpffarbe, ColumnBoxText(&ViewOptions::rumpffarbe), &ViewOptions::rumpffarbe);
    b.box(CheckBoxamtlkz, ColumnBoxText(&ViewOptions::amtlKz), &ViewOptions::amtlKz);
    // The stretch at the foot of a column keeps its groups together at the top when another column
    // is taller.
    b.column()->addStretch(1);

    b.newColumn();
    b.newGroup(QStringLiteral("Meldegeld"));
    b.box(CheckBoxMeldegeldbezahlt, ColumnBoxText(&ViewOptions::meldegeldBezahlt), &ViewOptions::meldegeldBezahlt);
    b.box(CheckQXRechnung, ColumnBoxText(&ViewOptions::qxRechnung), &ViewOptions::qxRechnung);
    b.box(CheckBoxKategorie, ColumnBoxText(&ViewOptions::kategorie), &ViewOptions::kategorie);
    b.box(CheckBoxSegelanw, ColumnBoxText(&ViewOptions::segelanweisung), &ViewOptions::segelanweisung);
    b.box(CheckBoxMeldegeldSumme, QStringLiteral("Summe Meldegeld"), &ViewOptions::meldegeldSumme);
    b.box(CheckBoxNachmeldung, ColumnBoxText(&ViewOptions::nachmeldung), &ViewOptions::nachmeldung);
    b.box(CheckBoxMeldegeldfaellig, ColumnBoxText(&ViewOptions::meldegeldFaellig), &ViewOptions::meldegeldFaellig);
    b.newGroup(QStringLiteral("Ab 2 Zeilen"));
    b.box(CheckBoxVorschoterL, QStringLiteral("Vorschoter/Mannschaft"), &ViewOptions::vorschoterL, 0,
          [this] { CheckBoxVorschoterLClick(); });
    b.box(CheckBoxAdresseL, QStringLiteral("Adresse"), &ViewOptions::adresse);
    b.box(CheckBoxTelL, QStringLiteral("Tel/Fax"), &ViewOptions::tel);
    b.box(CheckBoxTeamzuordnung, ColumnBoxText(&ViewOptions::teamzuordnung), &ViewOptions::teamzuordnung);
    // The group is kept in a member, as is GroupBoxORCint below, so the window can address all of
    // it at once instead of box by box.
    GroupBoxORC = b.newGroup(QStringLiteral("ORC "));
    b.box(CheckBoxORCREfNo, ColumnBoxText(&ViewOptions::orcRefNo), &ViewOptions::orcRefNo);
    b.box(CheckBoxIMSRacer, ColumnBoxText(&ViewOptions::imsRacer), &ViewOptions::imsRacer);
    b.newGroup(QStringLiteral("Zusatzfelder (1-6)"));
    // The object names count from 1 and the list from 0: EditFreiesfeld[0] is named
    // "EditFreiesfeld1" and EditFreiesfeld[5] "EditFreiesfeld6". These fields are reached through
    // the list, as the builder pairs only check boxes and choices with options.
    for (int i = 0; i < 6; ++i) {
        auto* edit = new QLineEdit(b.group());
        edit->setObjectName(QStringLiteral("EditFreiesfeld%1").arg(i + 1));
        b.group()->layout()->addWidget(edit);
        EditFreiesfeld.append(edit);
        connect(edit, &QLineEdit::textEdited, this, &TZRGView::SettingsChange);
    }
    b.column()->addStretch(1);

    b.newColumn();
    b.newGroup(QString());
    LabelHandicap = new QLabel(QStringLiteral("Handicap"), b.group());
    b.group()->layout()->addWidget(LabelHandicap);
    b.box(CheckBoxHandicapTCF, ColumnBoxText(&ViewOptions::handicapTCF), &ViewOptions::handicapTCF);
    b.box(CheckBoxHandicapORC, ColumnBoxText(&ViewOptions::handicapORC), &ViewOptions::handicapORC);
    b.box(CheckBoxHandicapIMS, ColumnBoxText(&ViewOptions::handicapIMS), &ViewOptions::handicapIMS);
    b.box(CheckBoxHandicapBAZ, ColumnBoxText(&ViewOptions::handicapBAZ), &ViewOptions::handicapBAZ);
    b.box(CheckBoxHandicapYSZ, ColumnBoxText(&ViewOptions::handicapYSZ), &ViewOptions::handicapYSZ);
    b.box(CheckBoxHandicapYSZOeSV, ColumnBoxText(&ViewOptions::handicapYSZOeSV), &ViewOptions::handicapYSZOeSV);
    b.newGroup(QStringLiteral("Wettfahrt Daten"));
    b.box(CheckBoxPlatz, QStringLiteral("Platz"), &ViewOptions::platz);
    b.box(CheckBoxPunkte, ColumnBoxText(&ViewOptions::punkte), &ViewOptions::punkte);
    b.box(PlPkt_vertical, QStringLiteral("untereinander"), &ViewOptions::plPktVertical);
    // The title is a label of its own: a class-only regatta hides it with the race times, not the group.
    b.newGroup(QString());
    LabelEinzelwettfahrten = new QLabel(QStringLiteral("Einzelwettfahrten:"), b.group());
    b.group()->layout()->addWidget(LabelEinzelwettfahrten);
    b.box(times_vertical, QStringLiteral("untereinander"), &ViewOptions::timesVertical);
    b.box(CheckBoxNormierung, QStringLiteral("BSVb Normierung"), &ViewOptions::normierung);
    // Created by hand between two box() calls, the spin box lands directly under its check box,
    // because the group's layout stacks controls in the order they are added.
    SpinEditNormierung = new QSpinBox(b.group());
    SpinEditNormierung->setRange(1, 10);
    SpinEditNormierung->setValue(5);
    b.group()->layout()->addWidget(SpinEditNormierung);
    b.box(CheckBoxgesZeit, ColumnBoxText(&ViewOptions::gesZeit), &ViewOptions::gesZeit);
    b.box(CheckBoxberZeit, ColumnBoxText(&ViewOptions::berZeit), &ViewOptions::berZeit);
    b.box(CheckBoxFaktor, QStringLiteral("Handicap (je Wertungsart)"), &ViewOptions::faktor);
    GroupBoxORCint = b.newGroup(QStringLiteral("ORCint-Wettfahrten:"));
    b.box(CheckBoxImpwind, ColumnBoxText(&ViewOptions::impwind), &ViewOptions::impwind);
    b.box(CheckBoxRacerCruiser, ColumnBoxText(&ViewOptions::racerCruiser), &ViewOptions::racerCruiser);
    // Not kept by the settings: each window starts with "GPH".
    GPHorCDL = NewChoice({QStringLiteral("GPH"), QStringLiteral("CDL")}, b.group());
    // Made with NewChoice and not with choice(), which would have entered it in m_settingChoices
    // and tied it to SettingsChange.
    GPHorCDL->setObjectName(QStringLiteral("GPHorCDL"));
    b.group()->layout()->addWidget(GPHorCDL);
    b.column()->addStretch(1);
    return page;
}

QWidget* TZRGView::CreateKopfFusszeilePage()
{
    auto* page = new QWidget;
    SettingsPageBuilder b(page, m_settingBoxes, m_settingChoices, [this] { SettingsChange(); });
    b.newColumn();
    b.newGroup(QString());
    b.box(CheckBoxClubadresse, QStringLiteral("Clubadresse"), &ViewOptions::clubadresse);
    b.box(CheckBoxSchiedsgericht, QStringLiteral("Schiedsgericht"), &ViewOptions::schiedsgericht);
    // The box is hidden but still created and paired, so its option stays in m_settingBoxes like
    // the others.
    CheckBoxSchiedsgericht->hide();
    QStringList names;
    // The line at index i is the text ListNameText gives for i, so the rows run from 0 to 4 in
    // that function's own numbering.
    for (int i = 0; i < 5; ++i)
        names << ListNameText(i);
    b.choice(ComboBoxListenname, QStringLiteral("Listenname"), names, &ViewOptions::listenname);
    // The logo and font dialogs join the window later; their buttons stay disabled until then.
    ButtonLogos = new QPushButton(QStringLiteral("Logos"), b.group());
    ButtonLogos->setToolTip(QStringLiteral("Logos"));
    ButtonLogos->setEnabled(false);
    b.group()->layout()->addWidget(ButtonLogos);
    // LogosDialog is looked up at the click, not now, so it may be assigned after the window is
    // built. As long as it is empty, a click does nothing.
    connect(ButtonLogos, &QPushButton::clicked, this, [this] {
        if (LogosDialog)
            LogosDialog();
    });
    b.box(CheckBoxLogorechts, QStringLiteral("Logo rechts"), &ViewOptions::logoRechts);
    b.box(CheckBoxLogoLinks, QStringLiteral("Logo links"), &ViewOptions::logoLinks);
    b.box(CheckBoxLogooben, QStringLiteral("Logo oben"), &ViewOptions::logoOben);
    b.box(CheckBoxlogounten, QStringLiteral("Logo unten"), &ViewOptions::logoUnten);
    b.box(CheckBoxQX, QStringLiteral("Logo Ostrel Regatta"), &ViewOptions::logoQX, 0, [this] { CheckBoxQXClick(); });
    b.newGroup(QStringLiteral("Gitter/Rahmen/Schrift"));
    b.box(CheckBoxGitter, QStringLiteral("Gitterrahmen / -linien"), &ViewOptions::gitter);
    b.box(CheckBoxLiniePlatz, QStringLiteral("Linien bei Platz"), &ViewOptions::liniePlatz, 0,
          [this] { CheckBoxLiniePlatzClick(); });
    SpinEditLinieAb = new QSpinBox(b.group());
    SpinEditLinieAb->setRange(1, 99);
    SpinEditLinieAb->setValue(10);
    SpinEditLinieAb->setEnabled(false);
    b.group()->layout()->addWidget(SpinEditLinieAb);
    // Connected after the range and the value are set, since valueChanged would otherwise report
    // the starting 10 as a change while the page is still being built.
    connect(SpinEditLinieAb, &QSpinBox::valueChanged, this, &TZRGView::SettingsChange);
    ButtonSchriftart = new QPushButton(QStringLiteral("Schrift: Default"), b.group());
    ButtonSchriftart->setEnabled(false);
    b.group()->layout()->addWidget(ButtonSchriftart);
    connect(ButtonSchriftart, &QPushButton::clicked, this, [this] {
        if (!FontDialog)
            return;
        // The button's caption doubles as the store for the chosen font. "Schrift: Default" is no
        // font name, so in that case the dialog starts from the font in m_kept; after a choice it
        // starts from the name on the button.
        QString name = ButtonSchriftart->text() == u"Schrift: Default" ? m_kept.schriftart : ButtonSchriftart->text();
        // `name` goes in as the starting font and is read back as the chosen one. Only a true
        // result changes the button and the settings, so a dialog given up leaves both as they
        // were.
        if (FontDialog(name)) {
            ButtonSchriftart->setText(name);
            SettingsChange();
        }
    });
    b.choice(ComboBoxGross, QStringLiteral("Grosse Schrift:"), FontSizeChoices(), &ViewOptions::grGross);
    b.choice(ComboBoxNormal, QStringLiteral("Normale Schrift:"), FontSizeChoices(), &ViewOptions::grNormal);
    b.choice(ComboBoxKlein, QString(), FontSizeChoices(), &ViewOptions::grKlein);
    b.newGroup(QStringLiteral("Farben der Zeilen:"));
    // Both row colours offer this one list, so an index means the same colour in either box: 0 is
    // Black and 15 is White. Reordering it would change what an index stands for.
    const QStringList colours = {
        QStringLiteral("Black"), QStringLiteral("Maroon"), QStringLiteral("Green"), QStringLiteral("Olive"),
        QStringLiteral("Navy"), QStringLiteral("Purple"), QStringLiteral("Teal"), QStringLiteral("Gray"),
        QStringLiteral("Silver"), QStringLiteral("Red"), QStringLiteral("Lime"), QStringLiteral("Yellow"),
        QStringLiteral("Blue"), QStringLiteral("Fuchsia"), QStringLiteral("Aqua"), QStringLiteral("White")};
    b.choice(ColorBox1, QStringLiteral("Zeile 1,3,5..."), colours, &ViewOptions::color1);
    b.choice(ColorBox2, QStringLiteral("Zeile 2,4,6..."), colours, &ViewOptions::color2);
    b.column()->addStretch(1);

    b.newColumn();
    b.newGroup(QStringLiteral("Protokoll"));
    b.box(CheckBoxStartzeit, QStringLiteral("Start"), &ViewOptions::protoStart);
    b.box(CheckBoxErster, QStringLiteral("Zielzeit (Erster)"), &ViewOptions::protoErster);
    b.box(CheckBoxLetzter, QStringLiteral("Zielzeit (Letzter)"), &ViewOptions::protoLetzter);
    b.box(CheckBoxBahnlaenge, QStringLiteral("Bahnlänge"), &ViewOptions::protoBahnlaenge);
    b.box(CheckBoxWindrichtung, QStringLiteral("Windrichtung"), &ViewOptions::protoWindrichtung);
    b.box(CheckBoxStaerke, QStringLiteral("Windstärke"), &ViewOptions::protoStaerke);
    b.box(CheckBoxWetter, QStringLiteral("Wetter"), &ViewOptions::protoWetter);
    b.newGroup(QStringLiteral("Meta Tags"));
    b.group()->layout()->addWidget(new QLabel(QStringLiteral("Schriftzeichen charset"), b.group()));
    Editcharset = new QLineEdit(QStringLiteral("ISO-8859-1"), b.group());
    b.group()->layout()->addWidget(Editcharset);
    // The builder has no method for text fields, so the pair with the charset option is added by
    // hand, and the next line makes the call to SettingsChange that box() and choice() would have
    // made.
    m_settingEdits.append({Editcharset, &ViewOptions::charset});
    connect(Editcharset, &QLineEdit::textEdited, this, &TZRGView::SettingsChange);
    b.newGroup(QStringLiteral("Sonderzeichen"));
    // RadioGroupSonderzeichen, RadioGroupAusrichtung and RadioGroupSeitenumbruch are combo boxes
    // in spite of their names, so they have a current index and no buttons.
    b.choice(RadioGroupSonderzeichen, QString(),
           {QStringLiteral("ASCII-konformen Umwandlung, z.B. ö=ouml; ... ä=auml;"),
            QStringLiteral("originale Darstellung von öäüÖÄÜß")},
           &ViewOptions::sonderzeichen);
    b.newGroup(QStringLiteral("Ausrichtung Drucker"));
    // The order of the two lines matters: the handler connected below takes index 1, "Querformat",
    // as landscape and anything else as portrait. choice() has connected SettingsChange earlier,
    // so that runs before the browser is told.
    b.choice(RadioGroupAusrichtung, QString(), {QStringLiteral("Hochformat"), QStringLiteral("Querformat")},
           &ViewOptions::ausrichtung);
    // The user's choice here sets the printer's orientation, which the page set-up may change again.
    connect(RadioGroupAusrichtung, &QComboBox::activated, this,
            [this](int index) { m_browser->SetLandscape(index == 1); });
    b.newGroup(QStringLiteral("Seitenumbruch"));
    b.choice(RadioGroupSeitenumbruch, QString(),
           {QStringLiteral("kein Seitenumbruch"), QStringLiteral("nach jeder Gruppe")}, &ViewOptions::seitenumbruch);
    b.column()->addStretch(1);
    return page;
}
