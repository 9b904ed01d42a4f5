/*
 * Edits one course in a leg grid and calculates mark positions from legs or legs from positions.
 * The grid holds the course itself; the buttons hand it to shared functions that calculate, turn,
 * scale, load or save it, and the handlers then refresh whatever depends on it. ShowCourse brings
 * the spin box, the number of grid rows and the total length into step, so a change of leg count
 * has to go through it. Opening the window loads the kept course and closing it writes the course
 * back, except where a refused file must be left alone.
 */
#include "races/zrg_gpsberechnung.h"

#include "core/coreui.h"
#include "core/errors.h"
#include "core/racefile.h"
#include "gui/commitrule.h"
#include "gui/modaldialogs.h"
#include "gui/keyboardcommands.h"
#include "gui/windowhelpers.h"
#include "races/courseleggrid.h"
#include "races/gpscoursedialogs.h"
#include "races/gpscoursefile.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

// Becomes null by itself when the window closes, since closing also deletes it.
QPointer<TZRGGPSBerechnung> ZRGGPSBerechnung;

namespace {

const QString kCourseDataFile = QStringLiteral("gps_coursedata.csv");
const QString kUpDownPicture = QStringLiteral("pictures/UpDown123.bmp");
const QString kUpDown = QStringLiteral("Up & Down 1-2-3");
const QString kTriangle = QStringLiteral("Triangle 1-2-3");
const QString kGpsHelpPage = QStringLiteral("races.htm#gps");

} // namespace

TZRGGPSBerechnung::TZRGGPSBerechnung(TData_RaceFile& raceFile, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_rf(raceFile)
{
    setObjectName(QStringLiteral("ZRGGPSBerechnung"));
    setWindowTitle(QStringLiteral("Ostrel RS GPS"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Only a default: the member is public and is read at each click, so the owner can put another
    // input function in its place.
    InputQuery = InputBoxOver(this);
    CreateControls();
    // Taller than a laptop's scaled screen: it opens at its design size where the screen has room.
    ScrollWindowContent(this);
    // sizeHint() is meaningful only once the controls exist. The minimum applies to width and
    // height separately: a hint of 600 x 400 becomes 600 x 460.
    ResizeWithinScreen(this, sizeHint().expandedTo(QSize(480, 460)));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        // availableGeometry() leaves out areas such as the taskbar, so the window is centred in
        // the part of the screen that can really be used.
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

QString TZRGGPSBerechnung::CourseDataFileName() const
{
    // The two parts are joined without a separator, so ProgramPath() has to end with one.
    return m_rf.ProgramPath() + kCourseDataFile;
}

void TZRGGPSBerechnung::CreateControls()
{
    auto* layout = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    SwitchPagesByKeyboard(this);
    layout->addWidget(PageControl);

    auto* gpsPage = new QWidget(PageControl);
    auto* gpsLayout = new QVBoxLayout(gpsPage);
    auto* countRow = new QHBoxLayout();
    countRow->addWidget(new QLabel(QStringLiteral("Anzahl Schenkel"), gpsPage));
    SpinEditSchenkelanzahl = new QSpinBox(gpsPage);
    SpinEditSchenkelanzahl->setRange(0, kMaxCourseFileLegs);
    // Set before valueChanged is connected. The handler uses the grid and the length field, and
    // both are still null at this point.
    SpinEditSchenkelanzahl->setValue(1);
    countRow->addWidget(SpinEditSchenkelanzahl);
    countRow->addStretch();
    gpsLayout->addLayout(countRow);
    StringGridSchenkelDef = new TCourseLegGrid(TLegLayout::GpsWindow, true, gpsPage);
    gpsLayout->addWidget(StringGridSchenkelDef, 1);
    auto* totalRow = new QHBoxLayout();
    totalRow->addWidget(new QLabel(QStringLiteral("Gesamt Kurslänge"), gpsPage));
    EditKurslaenge = new QLineEdit(gpsPage);
    EditKurslaenge->setReadOnly(true);
    totalRow->addWidget(EditKurslaenge);
    totalRow->addWidget(new QLabel(QStringLiteral("Seemeilen"), gpsPage));
    totalRow->addStretch();
    gpsLayout->addLayout(totalRow);
    PageControl->addTab(gpsPage, QStringLiteral("&GPS-Calculation"));

    auto* coursePage = new QWidget(PageControl);
    auto* courseLayout = new QVBoxLayout(coursePage);
    ComboBoxKurs = new QComboBox(coursePage);
    ComboBoxKurs->addItems({kUpDown, kTriangle});
    ComboBoxKurs->setCurrentIndex(0);
    courseLayout->addWidget(ComboBoxKurs);
    ImageKurs = new QLabel(coursePage);
    courseLayout->addWidget(ImageKurs, 1);
    PageControl->addTab(coursePage, QStringLiteral("&Kurse"));

    auto* buttons = new QHBoxLayout();
    // The buttons appear from left to right in the order of these calls.
    const auto button = [&](const QString& caption) {
        auto* b = new QPushButton(caption, this);
        buttons->addWidget(b);
        return b;
    };
    ButtonBerechneGPS = button(QStringLiteral("Berechne GPS"));
    ButtonBerechneSchenkel = button(QStringLiteral("Berechne Schenkel"));
    ButtonDreheKurs = button(QStringLiteral("Drehe Kurs"));
    ButtonSkaliereKurs = button(QStringLiteral("Skaliere Kurs"));
    ButtonLadeKurs = button(QStringLiteral("Lade Kurs"));
    ButtonSpeichereKurs = button(QStringLiteral("Speichere Kurs"));
    ButtonHilfe = button(QStringLiteral("Hilfe"));
    ButtonSchliessen = button(QStringLiteral("Schließen"));
    layout->addLayout(buttons);

    connect(SpinEditSchenkelanzahl, &QSpinBox::valueChanged, this, &TZRGGPSBerechnung::SpinEditSchenkelanzahlChange);
    // The total follows each edited cell. Changes made by the calculations refresh it in their own
    // handlers where lengths are affected.
    connect(StringGridSchenkelDef, &TCourseLegGrid::CellEdited, this, &TZRGGPSBerechnung::UpdateKurslaenge);
    connect(ButtonBerechneGPS, &QPushButton::clicked, this, &TZRGGPSBerechnung::BerechneGPSClick);
    connect(ButtonBerechneSchenkel, &QPushButton::clicked, this, &TZRGGPSBerechnung::BerechneSchenkelClick);
    connect(ButtonDreheKurs, &QPushButton::clicked, this, &TZRGGPSBerechnung::DreheKursClick);
    connect(ButtonSkaliereKurs, &QPushButton::clicked, this, &TZRGGPSBerechnung::SkaliereKursClick);
    connect(ButtonLadeKurs, &QPushButton::clicked, this, &TZRGGPSBerechnung::LadeKursClick);
    connect(ButtonSpeichereKurs, &QPushButton::clicked, this, &TZRGGPSBerechnung::SpeichereKursClick);
    connect(ButtonHilfe, &QPushButton::clicked, this, [this] {
        if (ShowHelpPage)
            ShowHelpPage(kGpsHelpPage);
    });
    connect(ButtonSchliessen, &QPushButton::clicked, this, &QWidget::close);
    CloseOnEscape(this);
    // activated also fires when the entry already shown is picked again, so the picture of the
    // preselected first course can be fetched that way too.
    connect(ComboBoxKurs, &QComboBox::activated, this, &TZRGGPSBerechnung::ComboBoxKursChange);
    // Starts with one leg, so that spin box, grid and total agree even before a file is read.
    ShowCourse(1);
}

void TZRGGPSBerechnung::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Checked on showing and not in the constructor, because the owner can set ShowHelpPage only
    // after the window has been created.
    ButtonHilfe->setEnabled(bool(ShowHelpPage));
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Loading again at that point would throw away the course being edited.
    if (event->spontaneous())
        return;
    ShowCourse(SpinEditSchenkelanzahl->value());
    StringGridSchenkelDef->setCurrentCell(2, 1);
    // The text is remembered only if loading failed although the file exists. With no file at all
    // it stays empty, and closing then creates the file.
    if (!LoadFile(CourseDataFileName()) && QFileInfo::exists(CourseDataFileName()))
        m_shownForRefusedKeptFile = CourseFileText(StringGridSchenkelDef->Course(), TLegLayout::GpsWindow);
}

void TZRGGPSBerechnung::closeEvent(QCloseEvent* event)
{
    // However the window is closed (Alt+F4, closed with the main window), the leg still in its cell
    // editor belongs to the course written; a refused one keeps the window open.
    if (!CommitOpenEditor(this)) {
        event->ignore();
        return;
    }
    // The last course stays for the next time, whatever the stored folder of the dialogs says.
    try {
        const TCourseDefinition course = StringGridSchenkelDef->Course();
        // An empty remembered text means a normal write. Otherwise the file is overwritten only
        // once the course differs: after a refused file, closing untouched writes nothing, but
        // changing one leg length makes the texts differ and the course is written.
        if (m_shownForRefusedKeptFile.isEmpty()
            || CourseFileText(course, TLegLayout::GpsWindow) != m_shownForRefusedKeptFile)
            WriteCourseFile(CourseDataFileName(), course, TLegLayout::GpsWindow);
    } catch (const EZrgError& e) {
        // A failed write is reported but does not keep the window open, unlike a refused cell
        // above.
        m_rf.ui().ErrorBox(e.message());
    }
    QWidget::closeEvent(event);
}

void TZRGGPSBerechnung::ShowCourse(int legCount)
{
    // At least one leg is shown: a 0 entered in the spin box comes back as 1.
    legCount = qMax(1, legCount);
    {
        // Correcting the spin box here would otherwise call SpinEditSchenkelanzahlChange and enter
        // this method a second time.
        const QSignalBlocker blocker(SpinEditSchenkelanzahl);
        SpinEditSchenkelanzahl->setValue(legCount);
    }
    StringGridSchenkelDef->SetLegCount(legCount);
    UpdateKurslaenge();
}

void TZRGGPSBerechnung::SpinEditSchenkelanzahlChange()
{
    ShowCourse(SpinEditSchenkelanzahl->value());
}

void TZRGGPSBerechnung::UpdateKurslaenge()
{
    EditKurslaenge->setText(TotalCourseLength(StringGridSchenkelDef->Course()));
}

void TZRGGPSBerechnung::BerechneGPSClick()
{
    // The total length is not refreshed here, so a caller that has changed leg lengths must do
    // that itself, as SkaliereKursClick does.
    CalculateGridGps(*StringGridSchenkelDef);
}

void TZRGGPSBerechnung::BerechneSchenkelClick()
{
    CalculateGridLegs(*StringGridSchenkelDef);
    UpdateKurslaenge();
}

void TZRGGPSBerechnung::DreheKursClick()
{
    // Turning leaves the leg lengths as they are, so only the positions have to be calculated
    // again. A cancelled turn changes nothing.
    if (RotateGridCourse(*StringGridSchenkelDef, InputQuery, false))
        BerechneGPSClick();
}

void TZRGGPSBerechnung::SkaliereKursClick()
{
    if (!ScaleGridCourse(*StringGridSchenkelDef, InputQuery))
        return;
    BerechneGPSClick();
    UpdateKurslaenge();
}

bool TZRGGPSBerechnung::LoadFile(const QString& fileName)
{
    // Read into a local course first, so a refused file leaves the window's course untouched.
    TCourseDefinition course;
    if (!ReadCourseFileShowingFaults(fileName, TLegLayout::GpsWindow, m_rf.ui(), course))
        return false;
    if (course.legCount() < 1)
        course.SetLegCount(1);
    // Row count and spin box are set before the cells are filled. The total computed inside
    // ShowCourse still belongs to the old cells, hence the second update after SetCourse.
    ShowCourse(course.legCount());
    StringGridSchenkelDef->SetCourse(course);
    UpdateKurslaenge();
    return true;
}

void TZRGGPSBerechnung::LadeKursClick()
{
    const QString fileName = ChooseCourseFileToLoad(m_rf.ProgramPath(), m_rf.ui());
    // The result can be ignored because LoadFile has already told the user about a refused file.
    if (!fileName.isEmpty())
        LoadFile(fileName);
}

void TZRGGPSBerechnung::SpeichereKursClick()
{
    SaveGridCourse(*StringGridSchenkelDef, TLegLayout::GpsWindow, m_rf.ProgramPath(), m_rf.ui());
}

void TZRGGPSBerechnung::ComboBoxKursChange()
{
    if (ComboBoxKurs->currentText() != kUpDown)
        return;
    // From the program folder: the current folder is wherever the program was started from.
    const QString fileName = m_rf.ProgramPath() + kUpDownPicture;
    QPixmap picture;
    // A missing file and one that cannot be read as a picture lead to the same message, and the
    // picture shown before stays.
    if (!QFileInfo::exists(fileName) || !picture.load(fileName)) {
        m_rf.ui().ErrorBox(QStringLiteral("Das Bild \"%1\" konnte nicht geladen werden.").arg(fileName));
        return;
    }
    ImageKurs->setPixmap(picture);
}
