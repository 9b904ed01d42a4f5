/*
 * Edits the ORCint course specification of one class and race, copies it to other classes and
 * races, and lists the specifications in an overview. ShowStored brings the stored values into the
 * fields; UpdateFields then derives from handicap, method and scoring at marks which fields are
 * visible, and loads the legs where the method uses them. Edits are written to the race file
 * immediately under the selected class and race, provided CanWrite agrees. Code that fills
 * controls blocks their signals, since a value just read would otherwise be written back as an
 * edit. Copying takes what the fields show, and double-clicking an overview row leads back to the
 * course page.
 */
#include "races/zrg_imscoursespezification.h"

#include "core/coreui.h"
#include "core/errors.h"
#include "core/keynames.h"
#include "core/racefile.h"
#include "gui/activationwatch.h"
#include "gui/commitrule.h"
#include "gui/enhedit.h"
#include "gui/modaldialogs.h"
#include "gui/typedinput.h"
#include "gui/windowhelpers.h"
#include "gui/keyboardcommands.h"
#include "races/courseleggrid.h"
#include "races/coursespecgroups.h"
#include "races/coursespeclists.h"
#include "races/gpscoursedialogs.h"
#include "races/gpscoursefile.h"
#include "races/orcintcoursespec.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

// Turns null when the window closes and deletes itself, so users of this pointer have to test it.
QPointer<TZRGIMSCourseSpez> ZRGIMSCourseSpez;

namespace {

const QString kNoClasses = QStringLiteral("No ORCint classes defined!");
const QString kNoFunction = QStringLiteral("No copy-function choosen");
const QString kDone = QStringLiteral("Done.");

// The item equal to `text`, or none.
void SelectText(QComboBox* combo, const QString& text)
{
    const QSignalBlocker blocker(combo);
    // findText() returns -1 for a text that is not in the list. The box then shows no choice
    // instead of a wrong one.
    combo->setCurrentIndex(combo->findText(text));
}

} // namespace

TZRGIMSCourseSpez::TZRGIMSCourseSpez(TData_RaceFile& raceFile, QWidget* parent)
    : TCourseSpecWindow(raceFile, kImsSpezCourseLength, parent)
{
    setObjectName(QStringLiteral("ZRGIMSCourseSpez"));
    setWindowTitle(QStringLiteral("Ostrel RS ORCInt Course Specification"));
    setAttribute(Qt::WA_DeleteOnClose);
    InputQuery = InputBoxOver(this);
    CreateControls();
    // The course grid is wider and the window taller than a laptop's scaled screen.
    ScrollWindowContent(this);
    RestoreFormPlacement(this);
    m_activation->OnActivation([this] { FormActivate(); }, TActivationWatch::RefreshWhen::FileChanged,
                               TActivationWatch::Keep::Nothing);
}

TZRGIMSCourseSpez::~TZRGIMSCourseSpez() = default;

void TZRGIMSCourseSpez::CreateControls()
{
    auto* layout = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    SwitchPagesByKeyboard(this);
    TabSheetCourse = CreateCoursePage();
    PageControl->addTab(TabSheetCourse, QStringLiteral("&ORCint Course"));
    TabSheetView = new QWidget(PageControl);
    auto* viewLayout = new QVBoxLayout(TabSheetView);
    // The columns must stay in the order in which BuildOverview returns its values.
    // OverviewDoubleClick also relies on the ID being in column 0 and the race name in column 2.
    StringGridIMS = CreateOverviewGrid(TabSheetView, {"ID", "Class", "Race", "Handicap", "Calc. Methode",
                                                      "Windspeed", "Scratch Boat", "Course Length / No. legs"});
    StringGridIMS->setSelectionBehavior(QAbstractItemView::SelectRows);
    viewLayout->addWidget(StringGridIMS);
    PageControl->addTab(TabSheetView, QStringLiteral("&View"));
    layout->addWidget(PageControl);

    AddHelpAndClose(layout);

    connect(PageControl, &QTabWidget::currentChanged, this, [this](int index) {
        // The overview is built when its page is opened, not after each edit, so the edit handlers
        // need not keep it up to date.
        if (PageControl->widget(index) == TabSheetView)
            BuildOverview();
    });
    connect(StringGridIMS, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { OverviewDoubleClick(row); });
}

QWidget* TZRGIMSCourseSpez::CreateCoursePage()
{
    auto* page = new QWidget(PageControl);
    auto* row = new QHBoxLayout(page);

    row->addLayout(CreateGroupAndRaceLists(page, QStringLiteral("ORCint-Class:"), QStringLiteral("Race:")));

    PanelMain = new QWidget(page);
    auto* main = new QVBoxLayout(PanelMain);
    main->setContentsMargins(0, 0, 0, 0);
    auto* form = new QFormLayout();
    ComboBoxHandicap = new QComboBox(PanelMain);
    // These are the names for display. ShownIMSHandicap and StoredIMSHandicap translate between
    // them and the values in the race file.
    ComboBoxHandicap->addItems(IMSSpez::ShownHandicaps());
    form->addRow(QStringLiteral("Handicap"), ComboBoxHandicap);
    LabelIMSCalc = new QLabel(QStringLiteral("IMS Calculation Method"), PanelMain);
    // Left empty here because the list of methods depends on the handicap; ShowStored and
    // UpdateFields fill it.
    ComboIMSCalc = new QComboBox(PanelMain);
    form->addRow(LabelIMSCalc, ComboIMSCalc);
    LabelWindSpec = new QLabel(QStringLiteral("Wind"), PanelMain);
    ComboBoxWindSpec = new QComboBox(PanelMain);
    ComboBoxWindSpec->addItems({"lo", "med", "hi"});
    form->addRow(LabelWindSpec, ComboBoxWindSpec);
    LabelWind = new QLabel(QStringLiteral("Windspeed"), PanelMain);
    ComboBoxWind = new QComboBox(PanelMain);
    ComboBoxWind->addItems(IMSSpez::WindSpeeds());
    form->addRow(LabelWind, ComboBoxWind);
    LabelSboat = new QLabel(QStringLiteral("Scratch Boat"), PanelMain);
    ComboBoxSboat = new QComboBox(PanelMain);
    ComboBoxSboat->addItems({"Real", "Standard"});
    form->addRow(LabelSboat, ComboBoxSboat);
    // Has to come before the next two rows, which use the label, edit field and mark box of the
    // course length.
    CreateCourseLength(PanelMain, QStringLiteral("Mark"));
    form->addRow(LabelKurslaenge, Editkurslaenge);
    form->addRow(LabelTonne, SpinEditTonne);
    main->addLayout(form);

    PanelCourse = new QWidget(PanelMain);
    auto* course = new QVBoxLayout(PanelCourse);
    auto* courseTop = new QHBoxLayout();
    courseTop->addWidget(new QLabel(QStringLiteral("# of Legs."), PanelCourse));
    SpinEditSchenkelanzahl = new QSpinBox(PanelCourse);
    // 0 is a regular value here: UpdateFields sets it when the method works without legs.
    SpinEditSchenkelanzahl->setRange(0, kMaxCourseFileLegs);
    courseTop->addWidget(SpinEditSchenkelanzahl);
    const auto button = [&](const QString& caption) {
        auto* b = new QPushButton(caption, PanelCourse);
        courseTop->addWidget(b);
        return b;
    };
    ButtonCalculateGPS = button(QStringLiteral("Calculate GPS"));
    ButtonCalculateLegs = button(QStringLiteral("Calculate Legs"));
    ButtonRotate = button(QStringLiteral("Rotate Course"));
    ButtonScale = button(QStringLiteral("Scale Course"));
    ButtonSave = button(QStringLiteral("Save Course"));
    ButtonLoad = button(QStringLiteral("Load Course"));
    course->addLayout(courseTop);
    StringGridSchenkelDef = new TCourseLegGrid(TLegLayout::OrcInt, false, PanelCourse);
    course->addWidget(StringGridSchenkelDef);
    main->addWidget(PanelCourse, 1);
    row->addWidget(PanelMain, 1);
    row->addWidget(CreateCopyPanel(page));

    // The boxes are connected through activated, which reports the user's choices only, so
    // clearing and refilling them in code writes nothing.
    connect(ComboBoxHandicap, &QComboBox::activated, this, &TZRGIMSCourseSpez::HandicapChange);
    connect(ComboIMSCalc, &QComboBox::activated, this, &TZRGIMSCourseSpez::MethodChange);
    connect(ComboBoxWindSpec, &QComboBox::activated, this, [this] { ComboChange(ComboBoxWindSpec, IMSKeys::kWindRange); });
    connect(ComboBoxWind, &QComboBox::activated, this, [this] { ComboChange(ComboBoxWind, IMSKeys::kWind); });
    connect(ComboBoxSboat, &QComboBox::activated, this, [this] { ComboChange(ComboBoxSboat, IMSKeys::kScratchBoat); });
    connect(Editkurslaenge, &TEnhancedEdit::Edited, this, &TZRGIMSCourseSpez::KurslaengeChange);
    connect(SpinEditSchenkelanzahl, &QSpinBox::valueChanged, this, &TZRGIMSCourseSpez::SchenkelanzahlChange);
    connect(StringGridSchenkelDef, &TCourseLegGrid::Left, this, &TZRGIMSCourseSpez::WriteGrid);
    connect(ButtonCalculateGPS, &QPushButton::clicked, this, &TZRGIMSCourseSpez::CalculateGPSClick);
    connect(ButtonCalculateLegs, &QPushButton::clicked, this, &TZRGIMSCourseSpez::CalculateLegsClick);
    connect(ButtonRotate, &QPushButton::clicked, this, &TZRGIMSCourseSpez::RotateClick);
    connect(ButtonScale, &QPushButton::clicked, this, &TZRGIMSCourseSpez::ScaleClick);
    connect(ButtonSave, &QPushButton::clicked, this, &TZRGIMSCourseSpez::SaveClick);
    connect(ButtonLoad, &QPushButton::clicked, this, &TZRGIMSCourseSpez::LoadClick);
    return page;
}

QWidget* TZRGIMSCourseSpez::CreateCopyPanel(QWidget* parent)
{
    PanelCopy = new QWidget(parent);
    auto* copy = new QVBoxLayout(PanelCopy);
    LabelCopy = new QLabel(PanelCopy);
    LabelCopy->setWordWrap(true);
    copy->addWidget(LabelCopy);
    RadioGroupFkt = new QGroupBox(PanelCopy);
    auto* radios = new QVBoxLayout(RadioGroupFkt);
    RadioGroupFktButtons = new QButtonGroup(RadioGroupFkt);
    const char* functions[] = {"selected class(es) + selected race(s)", "selected class(es) + all races",
                               "all classes + selected race(s)"};
    // The loop index becomes the button's ID, and FunctionChange decides by that ID. Changing the
    // order of the captions therefore changes what each button does.
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(QString::fromUtf8(functions[i]), RadioGroupFkt);
        RadioGroupFktButtons->addButton(radio, i);
        radios->addWidget(radio);
    }
    // Checking a button in code does not emit idClicked, so the copy lists are left alone by this
    // default.
    RadioGroupFktButtons->button(0)->setChecked(true);
    copy->addWidget(RadioGroupFkt);
    ButtonCopy = new QPushButton(QStringLiteral("Copy to"), PanelCopy);
    copy->addWidget(ButtonCopy);
    AddCopyLists(copy, PanelCopy, QStringLiteral("  ORCint-Class:"));

    connect(ButtonCopy, &QPushButton::clicked, this, &TZRGIMSCourseSpez::CopyClick);
    connect(RadioGroupFktButtons, &QButtonGroup::idClicked, this, &TZRGIMSCourseSpez::FunctionChange);
    return PanelCopy;
}

// ---------------------------------------------------------------------------------------------------------
// Groups, races and the selection

int TZRGIMSCourseSpez::AnzTlnInGruppe()
{
    // Asking for the count also renews the list of classes and m_groupIDs. FillGroupLists calls
    // this method for that effect and not for the number.
    ListGroups({QStringLiteral("IMS")});
    return int(m_groupIDs.size());
}

void TZRGIMSCourseSpez::FillGroupLists()
{
    // The names are then taken from the refreshed ListBoxGroup, so row i means the same class
    // there, in the copy list and in m_groupIDs. CopyClick depends on this when it passes
    // m_groupIDs along with the selected rows.
    AnzTlnInGruppe();
    QStringList names;
    for (int i = 0; i < ListBoxGroup->count(); ++i)
        names << ListBoxGroup->item(i)->text();
    FillList(ListBoxGruppen, names);
    const bool any = !m_groupIDs.isEmpty();
    if (!any)
        m_rf.ui().InfoBox(kNoClasses);
    PanelMain->setVisible(any);
    ListBoxGruppen->setVisible(any);
    ListBoxWf->setVisible(any);
}

void TZRGIMSCourseSpez::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Restoring a minimised window also sends a show event, but a spontaneous one. Resetting the
    // selection then would take the user away from the race being edited.
    if (event->spontaneous())
        return;
    // Writing stays off while lists and fields are set up; FormActivate switches it on as the last
    // step.
    m_writeAllowed = false;
    ButtonHelp->setEnabled(bool(ShowHelpPage));
    FillGroupLists();
    {
        // The blockers keep the two row changes from each starting a reload. LoadSelection below
        // does it once, when both lists are set.
        const QSignalBlocker blocker(ListBoxGroup);
        ListBoxGroup->setCurrentRow(m_groupIDs.isEmpty() ? -1 : 0);
    }
    {
        const QSignalBlocker blocker(ListBoxRace);
        ListBoxRace->setCurrentRow(-1);
    }
    PanelCourse->hide();
    StringGridSchenkelDef->setCurrentCell(2, 1);
    LoadSelection();
    // The course page is brought to the front before FormActivate, which therefore does not build
    // the overview on opening.
    PageControl->setCurrentWidget(TabSheetCourse);
    FormActivate();
}

void TZRGIMSCourseSpez::FormActivate()
{
    m_writeAllowed = false;
    UpdateFields();
    // An overview that is not in front can wait, because it is built when its page is opened.
    if (PageControl->currentWidget() == TabSheetView)
        BuildOverview();
    // Switched on even if there is no class; CanWrite tests class and race separately.
    m_writeAllowed = true;
}

void TZRGIMSCourseSpez::closeEvent(QCloseEvent* event)
{
    // The leg grid writes when it is left; a window closed with the focus in it (its button, Alt+F4)
    // hands the open editor's text to the grid and writes the grid first.
    QWidget* focus = QApplication::focusWidget();
    // Determined before CommitOpenEditor, since closing the editor can move the focus. While a
    // cell is being edited the focus lies in a child of the grid, so comparing with the grid alone
    // would miss it.
    const bool inGrid = focus && (focus == StringGridSchenkelDef || StringGridSchenkelDef->isAncestorOf(focus));
    if (!CommitOpenEditor(this)) {
        event->ignore();
        return;
    }
    if (inGrid)
        WriteGrid();
    TCourseSpecWindow::closeEvent(event);
    // The base class may refuse the close, so the placement is saved only if the event is still
    // accepted.
    if (event->isAccepted())
        SaveFormPlacement(this, m_rf.ui());
}

void TZRGIMSCourseSpez::ShowStored(const QString& G, int r)
{
    // The handicap comes first, because both the translation of the stored method and the list of
    // methods depend on it.
    const QString handicap = ShownIMSHandicap(m_rf.Getkey(G, IMSKeys::kHandicap, r, 0));
    SelectText(ComboBoxHandicap, handicap);
    const QString method = ShownIMSMethod(handicap, m_rf.Getkey(G, IMSKeys::kMethod, r, 0));
    {
        const QSignalBlocker blocker(ComboIMSCalc);
        // The items must be in the box before SelectText looks for the method. Only methodItems is
        // used from this result; what is visible is decided in UpdateFields.
        ComboIMSCalc->clear();
        ComboIMSCalc->addItems(IMSVisibility(handicap, method, false).methodItems);
    }
    SelectText(ComboIMSCalc, method);
    {
        const QSignalBlocker blocker(SpinEditTonne);
        // The mark serves as an index in the next read, so a negative value is raised to 0 first.
        if (SpinEditTonne->value() < 0)
            SpinEditTonne->setValue(0);
    }
    {
        const QSignalBlocker blocker(Editkurslaenge);
        // The course length is stored per mark: with mark 2 shown, the value is read at index 2 of
        // this race.
        Editkurslaenge->setText(m_rf.Getkey(G, kImsSpezCourseLength, r, SpinEditTonne->value()));
    }
    SelectText(ComboBoxWind, m_rf.Getkey(G, IMSKeys::kWind, r, 0));
    SelectText(ComboBoxSboat, m_rf.Getkey(G, IMSKeys::kScratchBoat, r, 0));
    SelectText(ComboBoxWindSpec, m_rf.Getkey(G, IMSKeys::kWindRange, r, 0));
    LabelCopy->setText(QStringLiteral("Copy specification from class:") + m_rf.Getkey(G, kName, 0, 0)
                       + QStringLiteral(" and race:") + QString::number(r) + QStringLiteral(" to"));
}

void TZRGIMSCourseSpez::UpdateFields()
{
    const QString handicap = ComboBoxHandicap->currentText();
    const int r = Race();
    // The test r > 0 comes first, so ScoringAtMarks is not asked about a race when none is
    // selected. This first result supplies the method list; the visibility is worked out again
    // once the list has been exchanged.
    const TIMSVisibility v = IMSVisibility(handicap, ComboIMSCalc->currentText(), r > 0 && ScoringAtMarks(m_rf, r));
    {
        const QSignalBlocker blocker(ComboIMSCalc);
        const int index = ComboIMSCalc->currentIndex();
        ComboIMSCalc->clear();
        ComboIMSCalc->addItems(v.methodItems);
        // The position is kept, not the text. Index 1 stays 1 in a list of two methods, while
        // index 3 would lie outside it and becomes -1, so no method is shown.
        ComboIMSCalc->setCurrentIndex(index < ComboIMSCalc->count() ? index : -1);
    }
    // The method list may have changed the method shown.
    const TIMSVisibility w = IMSVisibility(handicap, ComboIMSCalc->currentText(), r > 0 && ScoringAtMarks(m_rf, r));
    LabelIMSCalc->setVisible(w.method);
    ComboIMSCalc->setVisible(w.method);
    LabelWindSpec->setVisible(w.windRange);
    ComboBoxWindSpec->setVisible(w.windRange);
    LabelWind->setVisible(w.windSpeed);
    ComboBoxWind->setVisible(w.windSpeed);
    LabelSboat->setVisible(w.scratchBoat);
    ComboBoxSboat->setVisible(w.scratchBoat);
    LabelKurslaenge->setVisible(w.courseLength);
    Editkurslaenge->setVisible(w.courseLength);
    LabelTonne->setVisible(w.mark);
    SpinEditTonne->setVisible(w.mark);
    if (!w.legs) {
        // Without the blocker, SchenkelanzahlChange would store this 0 as the leg count. As it is,
        // the stored legs survive a method without legs and LoadLegs finds them again after
        // switching back.
        const QSignalBlocker blocker(SpinEditSchenkelanzahl);
        SpinEditSchenkelanzahl->setValue(0);
        StringGridSchenkelDef->SetLegCount(0);
        PanelCourse->hide();
        return;
    }
    PanelCourse->show();
    LoadLegs();
}

void TZRGIMSCourseSpez::LoadLegs()
{
    const QString G = GroupID();
    const int r = Race();
    // With no class or race there is nothing to read, so only the number of rows is matched to the
    // spin box.
    if (G.isEmpty() || r < 0) {
        StringGridSchenkelDef->SetLegCount(SpinEditSchenkelanzahl->value());
        return;
    }
    const TStoredIMSCourse stored = ReadIMSCourse(m_rf, G, r);
    {
        // The count comes from the file, and the handler of the spin box would write it straight
        // back.
        const QSignalBlocker blocker(SpinEditSchenkelanzahl);
        SpinEditSchenkelanzahl->setValue(stored.course.legCount());
    }
    StringGridSchenkelDef->SetCourse(stored.course);
    // With 0 legs the grid is disabled, so no cells can be typed for legs that do not exist.
    StringGridSchenkelDef->setEnabled(stored.course.legCount() > 0);
    // Faulty legs are reported once per class and race as long as the window lives: class ID 12
    // and race 3 give the key "12|3". LoadLegs runs again after activations and after changes of
    // handicap or method, and would otherwise repeat the message each time.
    const QString where = G + u'|' + QString::number(r);
    if (!stored.faults.isEmpty() && !m_reported.contains(where)) {
        // Entered before the box opens, so that a reload set off by the box itself finds the key
        // and does not report again.
        m_reported.insert(where);
        m_rf.ui().ErrorBox(QStringLiteral("Gespeicherte Schenkel von %1, Wettfahrt %2 sind fehlerhaft und werden leer "
                                          "angezeigt: %3")
                               .arg(m_rf.Getkey(G, kName, 0, 0))
                               .arg(r)
                               .arg(stored.faults.join(QStringLiteral(", "))));
    }
}

// ---------------------------------------------------------------------------------------------------------
// Writing

bool TZRGIMSCourseSpez::CanWrite() const
{
    // The flag covers times of reloading, the other two tests a missing selection. They are needed
    // separately because FormActivate sets the flag without looking at the selection.
    return m_writeAllowed && !GroupID().isEmpty() && Race() >= 0;
}

void TZRGIMSCourseSpez::WriteKey(const QString& key, int idx2, const QString& value)
{
    // Does not check anything itself. Callers must ask CanWrite first, or the value could land
    // under an empty class ID or a negative race.
    m_rf.Setkey(GroupID(), key, Race(), idx2, value);
}

void TZRGIMSCourseSpez::HandicapChange()
{
    if (!CanWrite())
        return;
    WriteKey(IMSKeys::kHandicap, 0, StoredIMSHandicap(ComboBoxHandicap->currentText()));
    // The handicap decides which methods and fields apply, so both are worked out again after the
    // write.
    UpdateFields();
}

void TZRGIMSCourseSpez::MethodChange()
{
    if (!CanWrite())
        return;
    // The stored form of a method depends on the handicap, so both texts go into the translation.
    WriteKey(IMSKeys::kMethod, 0, StoredIMSMethod(ComboBoxHandicap->currentText(), ComboIMSCalc->currentText()));
    UpdateFields();
}

void TZRGIMSCourseSpez::ComboChange(QComboBox* combo, const QString& key)
{
    // These boxes are stored just as they read. No UpdateFields is needed, because IMSVisibility
    // looks only at handicap, method and scoring at marks.
    if (CanWrite())
        WriteKey(key, 0, combo->currentText());
}

void TZRGIMSCourseSpez::KurslaengeChange()
{
    if (!CanWrite())
        return;
    // isHidden() tells whether the field itself was hidden by UpdateFields. isVisible() would also
    // be false when only the page around it is not shown, and would then drop a valid mark.
    if (SpinEditTonne->isHidden()) {
        const QSignalBlocker blocker(SpinEditTonne);
        SpinEditTonne->setValue(0);
    }
    // The leg count is asked first: where it rules out a typed length, the number is neither
    // checked nor written.
    if (KeepsTypedIMSCourseLength(SpinEditSchenkelanzahl->value()) && AcceptTypedNumber(Editkurslaenge, m_rf.ui()))
        WriteIMSCourseLength(m_rf, GroupID(), Race(), CourseLengthMark(!SpinEditTonne->isHidden(), SpinEditTonne->value()),
                             Editkurslaenge->text());
}

void TZRGIMSCourseSpez::SchenkelanzahlChange()
{
    // A spin box emptied for typing does not hold a count yet, so nothing is stored until there is
    // a number in it.
    if (!CanWrite() || SpinEditSchenkelanzahl->text().isEmpty())
        return;
    // The grid takes the count that the write returned, not the one typed, so that it agrees with
    // the race file.
    const int legs = WriteIMSLegCount(m_rf, GroupID(), Race(), SpinEditSchenkelanzahl->value());
    StringGridSchenkelDef->SetLegCount(legs);
    StringGridSchenkelDef->setEnabled(legs > 0);
}

void TZRGIMSCourseSpez::WriteGrid()
{
    // Writes the cells of the whole course for the selected class and race, not just the one last
    // edited. Without a selection the grid can still be used for calculating.
    if (CanWrite())
        WriteIMSCourseCells(m_rf, GroupID(), Race(), StringGridSchenkelDef->Course());
}

// ---------------------------------------------------------------------------------------------------------
// Leg buttons

void TZRGIMSCourseSpez::CalculateGPSClick()
{
    CalculateGridGps(*StringGridSchenkelDef);
    // Calculated cells were not typed, so nothing guarantees that the grid's Left signal will
    // follow; they are written here directly.
    WriteGrid();
}

void TZRGIMSCourseSpez::CalculateLegsClick()
{
    CalculateGridLegs(*StringGridSchenkelDef);
    WriteGrid();
}

void TZRGIMSCourseSpez::RotateClick()
{
    // The positions have to match the turned courses. CalculateGPSClick works them out and also
    // writes the grid, so the turned legs are stored by the same call. If the turn is cancelled,
    // nothing is written.
    if (RotateGridCourse(*StringGridSchenkelDef, InputQuery, true))
        CalculateGPSClick();
}

void TZRGIMSCourseSpez::ScaleClick()
{
    // Works like turning: a confirmed scaling needs new positions, and the write inside
    // CalculateGPSClick stores the scaled lengths with them.
    if (ScaleGridCourse(*StringGridSchenkelDef, InputQuery))
        CalculateGPSClick();
}

void TZRGIMSCourseSpez::SaveClick()
{
    SaveGridCourse(*StringGridSchenkelDef, TLegLayout::OrcInt, m_rf.ProgramPath(), m_rf.ui());
}

void TZRGIMSCourseSpez::LoadClick()
{
    const QString fileName = ChooseCourseFileToLoad(m_rf.ProgramPath(), m_rf.ui());
    if (fileName.isEmpty())
        return;
    // A local course, so a refused file changes neither the grid nor the race file.
    TCourseDefinition course;
    if (!ReadCourseFileShowingFaults(fileName, TLegLayout::OrcInt, m_rf.ui(), course))
        return;
    {
        // The handler would store the new count and resize the grid before the loaded course is in
        // it. The count is written further down instead.
        const QSignalBlocker blocker(SpinEditSchenkelanzahl);
        SpinEditSchenkelanzahl->setValue(course.legCount());
    }
    StringGridSchenkelDef->SetCourse(course);
    StringGridSchenkelDef->setEnabled(course.legCount() > 0);
    // The engine reads as many legs as the count says, so the count goes with the loaded legs.
    if (CanWrite())
        WriteIMSLegCount(m_rf, GroupID(), Race(), course.legCount());
    // Checks CanWrite itself. With no race selected, the loaded course is therefore shown but not
    // stored.
    WriteGrid();
}

// ---------------------------------------------------------------------------------------------------------
// Copying

void TZRGIMSCourseSpez::FunctionChange(int id)
{
    // ID 1 selects all races and clears the tick for all classes, and ID 2 does the same with the
    // sides exchanged. ID 0 has no branch, so choosing it keeps the present selection in both
    // lists.
    if (id == 1) {
        CheckBoxWfAll->setChecked(true);
        SelectAll(ListBoxWf, true);
        CheckBoxGruppenAll->setChecked(false);
    } else if (id == 2) {
        CheckBoxGruppenAll->setChecked(true);
        SelectAll(ListBoxGruppen, true);
        CheckBoxWfAll->setChecked(false);
    }
}

void TZRGIMSCourseSpez::CopyClick()
{
    if (RadioGroupFktButtons->checkedId() < 0) {
        m_rf.ui().InfoBox(kNoFunction);
        return;
    }
    if (!CopyListsReady(m_rf, ListBoxGruppen, ListBoxWf))
        return;
    // Collected from the fields and not from the race file, so the targets receive what is on the
    // screen, in the names used for display.
    TIMSSpecification spec;
    spec.handicap = ComboBoxHandicap->currentText();
    spec.method = ComboIMSCalc->currentText();
    spec.windSpeed = ComboBoxWind->currentText();
    spec.scratchBoat = ComboBoxSboat->currentText();
    spec.windRange = ComboBoxWindSpec->currentText();
    spec.courseLength = Editkurslaenge->text();
    // Legs are taken from the grid only if the count is above 0. Otherwise the course is
    // explicitly set to no legs, whatever the grid contains.
    if (SpinEditSchenkelanzahl->value() > 0)
        spec.course = StringGridSchenkelDef->Course();
    else
        spec.course.SetLegCount(0);
    // The targets come from the rows selected in the two lists alone. The radio buttons merely
    // preselect rows, so a selection altered afterwards counts.
    for (const TCopyTarget& target : SelectedCopyTargets(ListBoxGruppen, ListBoxWf, m_groupIDs))
        CopyIMSSpecification(m_rf, spec, target.groupID, target.race);
    m_rf.ui().InfoBox(kDone);
}

// ---------------------------------------------------------------------------------------------------------
// Overview

void TZRGIMSCourseSpez::BuildOverview()
{
    // Handicap and method appear here in their stored form, not in the display names of the course
    // page.
    FillCourseOverview(StringGridIMS, m_rf, m_groupIDs, [this](const QString& G, int race) {
        return QStringList{G,
                           m_rf.Getkey(G, kName, 0, 0),
                           m_rf.Getkey(kStammdaten, QStringLiteral("wettfahrtname"), race, 0),
                           m_rf.Getkey(G, IMSKeys::kHandicap, race, 0),
                           m_rf.Getkey(G, IMSKeys::kMethod, race, 0),
                           m_rf.Getkey(G, IMSKeys::kWind, race, 0),
                           m_rf.Getkey(G, IMSKeys::kScratchBoat, race, 0),
                           IMSOverviewLength(m_rf, G, race)};
    });
}

void TZRGIMSCourseSpez::OverviewDoubleClick(int row)
{
    const QTableWidgetItem* idItem = StringGridIMS->item(row, 0);
    const QTableWidgetItem* raceItem = StringGridIMS->item(row, 2);
    // A cell that was never filled has no item, so a double click on such a row is ignored.
    if (!idItem || !raceItem)
        return;
    const int groupRow = int(m_groupIDs.indexOf(idItem->text()));
    // The ID is looked up in the present class list, and a class that is no longer in it is
    // ignored.
    if (groupRow < 0)
        return;
    {
        const QSignalBlocker blocker(ListBoxGroup);
        ListBoxGroup->setCurrentRow(groupRow);
    }
    const QList<TRaceItem> races = ReleasedRaceItems(m_rf, idItem->text());
    // The overview holds the race's name and not its number, so the row is found by comparing
    // names. The first match is taken, and row 0 is used if there is none.
    int raceRow = 0;
    for (int i = 0; i < races.size(); ++i)
        if (m_rf.Getkey(kStammdaten, QStringLiteral("wettfahrtname"), races[i].race, 0) == raceItem->text()) {
            raceRow = i;
            break;
        }
    {
        const QSignalBlocker blocker(ListBoxRace);
        ListBoxRace->setCurrentRow(raceRow);
    }
    // The write permission is put back after LoadSelection, so the jump itself neither grants nor
    // removes it.
    const bool allowed = m_writeAllowed;
    LoadSelection();
    m_writeAllowed = allowed;
    PageControl->setCurrentWidget(TabSheetCourse);
}
