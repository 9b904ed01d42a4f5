/*
 * Lets the user pick a scoring group and race, edit the stored handicap, method, wind range and
 * course length, and copy them to other groups and races. FormActivate refills the lists and has
 * the stored values shown again; ShowStored moves them from the race file into the controls, and
 * GlobalChange takes a user's edit back to the race file under the selected group and race.
 * UpdateFields then decides which fields the chosen handicap and method need. m_writeAllowed is
 * shared by these paths: while it is false, GlobalChange stores nothing.
 */
#include "races/zrg_orccoursespezification.h"

#include "core/coreui.h"
#include "core/keynames.h"
#include "core/racefile.h"
#include "gui/activationwatch.h"
#include "gui/enhedit.h"
#include "gui/typedinput.h"
#include "races/coursespecgroups.h"
#include "races/coursespeclists.h"
#include "races/orcclubcoursespec.h"
#include "gui/windowhelpers.h"
#include "gui/keyboardcommands.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

// The window deletes itself on closing, and the QPointer then turns null by itself, so test it
// before use.
QPointer<TZRGORCCourseSpez> ZRGORCCourseSpez;

namespace {

// Key names under which the race file holds the values. ShowStored, GlobalChange and BuildOverview
// must use the same spelling, or entries already stored are no longer found.
const QString kHandicap = QStringLiteral("ORC_Handicap");
const QString kWindRange = QStringLiteral("ORC-TriNum-Wind");

} // namespace

TZRGORCCourseSpez::TZRGORCCourseSpez(TData_RaceFile& raceFile, QWidget* parent)
    : TCourseSpecWindow(raceFile, kOrcCourseLength, parent)
{
    setObjectName(QStringLiteral("ZRGORCCourseSpez"));
    setWindowTitle(QStringLiteral("Ostrel Regatta ORC-Club Course Specification"));
    setAttribute(Qt::WA_DeleteOnClose);
    CreateControls();
    RestoreFormPlacement(this, FirstPlacement::Centred);
    // Activations of a hidden window are passed over; showEvent does the first fill itself.
    m_activation->OnActivation(
        [this] {
            if (isVisible())
                FormActivate();
        },
        TActivationWatch::RefreshWhen::FileChanged, TActivationWatch::Keep::Nothing);
}

// Builds both tabs first and connects the signals last, so that no handler runs while some
// controls are still missing.
void TZRGORCCourseSpez::CreateControls()
{
    auto* layout = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    SwitchPagesByKeyboard(this);
    TabSheetCourse = new QWidget(PageControl);
    auto* row = new QHBoxLayout(TabSheetCourse);

    row->addLayout(CreateGroupAndRaceLists(TabSheetCourse, QStringLiteral("ORC-Club Classes"), QStringLiteral("Races")));

    PanelMain = new QWidget(TabSheetCourse);
    auto* form = new QFormLayout(PanelMain);
    ComboBoxHandicap = new QComboBox(PanelMain);
    ComboBoxHandicap->addItems(ORCSpez::Handicaps());
    form->addRow(QStringLiteral("ORC-Club Handicap"), ComboBoxHandicap);
    LabelORCCalc = new QLabel(QStringLiteral("ORC-Club Calculation Method"), PanelMain);
    ComboBoxORCCalc = new QComboBox(PanelMain);
    ComboBoxORCCalc->addItems(ORCSpez::Methods());
    form->addRow(LabelORCCalc, ComboBoxORCCalc);
    LabelWindSpec = new QLabel(QStringLiteral("Wind"), PanelMain);
    ComboBoxWindSpec = new QComboBox(PanelMain);
    ComboBoxWindSpec->addItems(ORCSpez::WindRanges());
    form->addRow(LabelWindSpec, ComboBoxWindSpec);
    // Must come before the two rows below, which place the label, edit field and mark spin box
    // this call creates.
    CreateCourseLength(PanelMain, QStringLiteral("Tonne"));
    form->addRow(LabelKurslaenge, Editkurslaenge);
    form->addRow(LabelTonne, SpinEditTonne);
    row->addWidget(PanelMain, 1);

    auto* copy = new QVBoxLayout();
    ButtonCopy = new QPushButton(QStringLiteral("Copy selected specification to "), TabSheetCourse);
    copy->addWidget(ButtonCopy);
    AddCopyLists(copy, TabSheetCourse, QStringLiteral("Class(es):"));
    row->addLayout(copy);
    PageControl->addTab(TabSheetCourse, QStringLiteral("&ORC-Club Course"));

    TabSheetView = new QWidget(PageControl);
    auto* view = new QVBoxLayout(TabSheetView);
    // The order of these seven columns is the order of the strings BuildOverview returns for a
    // row; change both together.
    StringGridORC = CreateOverviewGrid(
        TabSheetView, {"ID", "Class", "Race", "Handicap", "Calc. Methode", "Course Length", "TriNumWind"});
    view->addWidget(StringGridORC);
    PageControl->addTab(TabSheetView, QStringLiteral("&View"));
    layout->addWidget(PageControl);

    AddHelpAndClose(layout);

    // The activated signal comes from a choice by the user, not from setCurrentIndex, so showing
    // stored values does not write them back.
    for (QComboBox* combo : {ComboBoxHandicap, ComboBoxORCCalc, ComboBoxWindSpec})
        connect(combo, &QComboBox::activated, this, [this, combo] { GlobalChange(combo); });
    connect(Editkurslaenge, &TEnhancedEdit::Edited, this, [this] { GlobalChange(Editkurslaenge); });
    connect(ButtonCopy, &QPushButton::clicked, this, &TZRGORCCourseSpez::CopyClick);
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int index) {
        if (PageControl->widget(index) == TabSheetView)
            BuildOverview();
    });
}

// Refills the visible list on each call, which drops the selection in it. FormActivate therefore
// saves the selection before calling this and restores it afterwards.
int TZRGORCCourseSpez::AnzTlnInGruppe()
{
    FillList(ListBoxGruppen, ListGroups({QStringLiteral("ORC")}));
    return int(m_groupIDs.size());
}

void TZRGORCCourseSpez::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, such as restoring a minimised window; the
    // tab the user was on then stays.
    if (event->spontaneous())
        return;
    ButtonHelp->setEnabled(bool(ShowHelpPage));
    PageControl->setCurrentWidget(TabSheetCourse);
    FormActivate();
}

// Refreshes everything from the race file with writing blocked, since refilling lists and fields
// must not count as an edit. The copy targets are saved before the lists are refilled and restored
// after LoadSelection, so that neither step loses them.
void TZRGORCCourseSpez::FormActivate()
{
    m_writeAllowed = false;
    // Coming back to the window (a message box closed, another window left) keeps the copy targets.
    const TListSelection copyGroups = SaveSelection(ListBoxGruppen);
    const TListSelection copyRaces = SaveSelection(ListBoxWf);
    const bool any = AnzTlnInGruppe() > 0;
    if (!any && !m_noGroupsShown) {
        // Set before the box opens, because the box can activate this window again and lead back
        // into this method.
        m_noGroupsShown = true;
        m_rf.ui().InfoBox(QStringLiteral("No ORC-Club classes defined!"));
    }
    if (any)
        m_noGroupsShown = false;
    PanelMain->setVisible(any);
    ListBoxGruppen->setVisible(any);
    ListBoxWf->setVisible(any);
    LoadSelection();
    RestoreSelection(ListBoxGruppen, copyGroups);
    RestoreSelection(ListBoxWf, copyRaces);
    if (PageControl->currentWidget() == TabSheetView)
        BuildOverview();
    m_writeAllowed = true;
}

// Fills the controls for one group and race. A stored text missing from a combo's list leaves the
// handicap empty (index -1), but the method and wind range at their first entry (index 0). That
// first entry is just displayed; nothing is stored by it.
void TZRGORCCourseSpez::ShowStored(const QString& G, int r)
{
    const auto select = [](QComboBox* combo, int first, const QString& text) {
        const QSignalBlocker blocker(combo);
        combo->setCurrentIndex(first);
        const int index = combo->findText(text);
        if (index >= 0)
            combo->setCurrentIndex(index);
    };
    select(ComboBoxHandicap, -1, m_rf.Getkey(G, kHandicap, r, 0));
    select(ComboBoxORCCalc, 0, m_rf.Getkey(G, kOrcCalculationMethod, r, 0));
    select(ComboBoxWindSpec, 0, m_rf.Getkey(G, kWindRange, r, 0));
    const QSignalBlocker blocker(Editkurslaenge);
    // The length is read for the mark now in the spin box, while the three values above are kept
    // once per race at index 0.
    Editkurslaenge->setText(m_rf.Getkey(G, kOrcCourseLength, r, SpinEditTonne->value()));
}

void TZRGORCCourseSpez::UpdateFields()
{
    const int r = Race();
    // The mark question is put only for a race number above 0; with 0 or less the race counts as
    // not scored at marks.
    const TORCVisibility v = ORCVisibility(ComboBoxHandicap->currentText(), ComboBoxORCCalc->currentText(),
                                           r > 0 && ScoringAtMarks(m_rf, r));
    LabelORCCalc->setVisible(v.method);
    ComboBoxORCCalc->setVisible(v.method);
    LabelWindSpec->setVisible(v.windRange);
    ComboBoxWindSpec->setVisible(v.windRange);
    LabelKurslaenge->setVisible(v.courseLength);
    Editkurslaenge->setVisible(v.courseLength);
    LabelTonne->setVisible(v.mark);
    SpinEditTonne->setVisible(v.mark);
}

// Stores the value of the one control that changed. Without a group, with a negative race number
// or during a refresh nothing is written. A course length that AcceptTypedNumber refuses is not
// stored either, but the fields are still updated.
void TZRGORCCourseSpez::GlobalChange(QWidget* control)
{
    const QString G = GroupID();
    const int r = Race();
    if (!m_writeAllowed || G.isEmpty() || r < 0)
        return;
    if (control == ComboBoxHandicap)
        m_rf.Setkey(G, kHandicap, r, 0, ComboBoxHandicap->currentText());
    else if (control == ComboBoxORCCalc)
        m_rf.Setkey(G, kOrcCalculationMethod, r, 0, ComboBoxORCCalc->currentText());
    else if (control == ComboBoxWindSpec)
        m_rf.Setkey(G, kWindRange, r, 0, ComboBoxWindSpec->currentText());
    else if (control == Editkurslaenge && AcceptTypedNumber(Editkurslaenge, m_rf.ui()))
        m_rf.Setkey(G, kOrcCourseLength, r, CourseLengthMark(!SpinEditTonne->isHidden(), SpinEditTonne->value()),
                    Editkurslaenge->text());
    // A new handicap or method can change which of the other fields apply.
    UpdateFields();
}

void TZRGORCCourseSpez::CopyClick()
{
    if (!CopyListsReady(m_rf, ListBoxGruppen, ListBoxWf))
        return;
    const QString G = GroupID();
    const int r = Race();
    if (G.isEmpty() || r < 0)
        return;
    // Handicap, method and wind range are passed as the controls show them; the source group and
    // race go along for what is read from the file. Each pair of selected group and race is one
    // target.
    for (const TCopyTarget& target : SelectedCopyTargets(ListBoxGruppen, ListBoxWf, m_groupIDs))
        CopyORCSpecification(m_rf, ComboBoxHandicap->currentText(), ComboBoxORCCalc->currentText(),
                             ComboBoxWindSpec->currentText(), G, r, target.groupID, target.race);
    m_rf.ui().InfoBox(QStringLiteral("Done."));
}

void TZRGORCCourseSpez::BuildOverview()
{
    // One row per group and race, in the column order set in CreateControls. The course length is
    // read at index 0, so lengths stored under other mark numbers do not appear here.
    FillCourseOverview(StringGridORC, m_rf, m_groupIDs, [this](const QString& G, int race) {
        return QStringList{G,
                           m_rf.Getkey(G, kName, 0, 0),
                           m_rf.Getkey(kStammdaten, QStringLiteral("wettfahrtname"), race, 0),
                           m_rf.Getkey(G, kHandicap, race, 0),
                           m_rf.Getkey(G, kOrcCalculationMethod, race, 0),
                           m_rf.Getkey(G, kOrcCourseLength, race, 0) + QStringLiteral(" n.m."),
                           m_rf.Getkey(G, kWindRange, race, 0)};
    });
}
