// Every window of the program can be used on a screen of 1366 x 768 with a task bar: the smallest size
// its layout allows, with the window manager's frame around it, fits the screen's available area, also
// with the desktop scaled to 1.5, where the window opens inside that area; and a size the scaled screen
// left the main window is not kept for the next start at another scale.

#include "app/zrg_filesplit.h"
#include "app/zrg_logos.h"
#include "app/zrg_main.h"
#include "app/zrg_raceofficials_window.h"
#include "app/zrg_shelldialogs.h"
#include "app/zrg_stammdaten_window.h"
#include "app/zrg_vereinsdaten.h"
#include "core/racefile.h"
#include "entries/zrg_gruppen.h"
#include "entries/zrg_gruppenautozuord.h"
#include "entries/zrg_meldegeld_window.h"
#include "entries/zrg_meldeliste.h"
#include "entries/zrg_pickupspez.h"
#include "entries/zrg_team.h"
#include "imports/zrg_dbimport.h"
#include "imports/zrg_import.h"
#include "imports/zrg_importwfnet.h"
#include "imports/zrg_imsorcedit.h"
#include "imports/zrg_ircsearch.h"
#include "imports/zrg_messbrief07.h"
#include "imports/zrg_messbriefrefresh.h"
#include "imports/zrg_rmsfileaddremove.h"
#include "imports/zrg_swisssailing.h"
#include "imports/zrg_yardstick.h"
#include "imports/zrg_zrgfiles.h"
#include "online/zrg_oesv.h"
#include "online/zrg_oesvsuchemitglied.h"
#include "races/zrg_copydeleterace.h"
#include "races/zrg_dhyst_spec.h"
#include "races/zrg_gpsberechnung.h"
#include "races/zrg_imscoursespezification.h"
#include "races/zrg_orccoursespezification.h"
#include "races/zrg_wettf_korrektur.h"
#include "races/zrg_wettfahrt.h"
#include "races/zrg_wettfahrtdefinition.h"
#include "view/fakebrowser.h"
#include "view/zrg_selectwf.h"
#include "view/zrg_view.h"

#include "core/zrgsettings.h"
#include "gui/windowhelpers.h"
#include "support/testsupport.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLayout>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <cstdio>
#include <memory>

namespace {

// 1366 x 768 less a task bar of 40 pixels, less a frame of 4 pixels at the sides and the bottom and a
// title bar of 26.
const QSize kLargestClient(1366 - 8, 768 - 40 - 30);

using WindowFactory = std::function<QWidget*(TData_RaceFile&, CoreUi&)>;

struct WindowCase {
    const char* name;
    WindowFactory make;
};

template <class T>
WindowFactory Over()
{
    return [](TData_RaceFile& rf, CoreUi&) -> QWidget* { return new T(rf); };
}

template <class T>
WindowFactory WithUi()
{
    return [](TData_RaceFile&, CoreUi& ui) -> QWidget* { return new T(ui); };
}

template <class T>
WindowFactory Plain()
{
    return [](TData_RaceFile&, CoreUi&) -> QWidget* { return new T; };
}

// The scale factor is read once per program: a test on the scaled screen runs once more in a child
// program, which this variable tells that it is the one to look at the windows.
const char* const kScaledScreenChild = "ZRG_SCALED_SCREEN_CHILD";
// The program folder the main window's children share.
const char* const kSharedProgramFolder = "ZRG_SCALED_SCREEN_FOLDER";

bool InScaledScreenChild()
{
    return qEnvironmentVariableIsSet(kScaledScreenChild);
}

// Room for a window manager's frame, larger than the offscreen platform's, and for the task bar a
// desktop keeps below the windows.
const QMargins kLaptopFrame(4, 26, 4, 4);
constexpr int kTaskBarHeight = 40;

struct ChildRun {
    bool passed = false;
    QString output;
};

// Runs the test now running once more, in a child program on a screen of 1366 x 768 scaled by `scale`.
ChildRun RunOnLaptopScreen(const QString& scale, const QString& programFolder = QString())
{
    ChildRun run;
    QTemporaryDir screens;
    if (!screens.isValid()) {
        run.output = QStringLiteral("no folder for the screen's description");
        return run;
    }
    const QString config = screens.filePath(QStringLiteral("laptop.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(R"({"screens": [{"name": "Laptop", "x": 0, "y": 0, "width": 1366, "height": 768, )"
                      R"("logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
               < 0) {
        run.output = QStringLiteral("the screen's description cannot be written");
        return run;
    }
    file.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child runs the one test and reports it only to its parent.
    for (const QString& name : environment.keys())
        if (name.startsWith(QStringLiteral("GTEST_")))
            environment.remove(name);
    // Qt reads the platform's options as Latin-1: the file is named relative to the child's working
    // folder, so a temporary folder with umlauts in its path still names it.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=laptop.json"));
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
    environment.insert(QString::fromLatin1(kScaledScreenChild), scale);
    if (!programFolder.isEmpty())
        environment.insert(QString::fromLatin1(kSharedProgramFolder), programFolder);
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.setWorkingDirectory(screens.path());
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2")
                     .arg(QString::fromUtf8(test->test_suite_name()), QString::fromUtf8(test->name()))});
    const bool finished = child.waitForStarted(30000) && child.waitForFinished(120000);
    if (!finished)
        child.kill();
    run.output = QString::fromLocal8Bit(child.readAll());
    run.passed = finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0
                 && run.output.contains(QStringLiteral("[  PASSED  ] 1 test"));
    return run;
}

// In the child: the screen is the laptop's at the scale asked for.
void ExpectLaptopScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const double scale = qEnvironmentVariable(kScaledScreenChild).toDouble();
    ASSERT_DOUBLE_EQ(screen->devicePixelRatio(), scale);
    EXPECT_NEAR(screen->geometry().width(), 1366 / scale, 1);
    EXPECT_NEAR(screen->geometry().height(), 768 / scale, 1);
}

// The five yachts' race file open in a program folder of its own.
class FiveYachtRaceFile {
protected:
    void SetUp()
    {
        QFile fixture(TestDataFile(QStringLiteral("five_yacht_race.zrg")));
        ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
        dir.write(QStringLiteral("race.zrg"), fixture.readAll());
        SetProgramFolder(dir.path());
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file(QStringLiteral("race.zrg"))}, ui);
    }
    void TearDown()
    {
        rf.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetProgramFolder(QString());
    }
    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
};

class WindowSizeTest : public ::testing::TestWithParam<WindowCase>, protected FiveYachtRaceFile {
protected:
    void SetUp() override { FiveYachtRaceFile::SetUp(); }
    void TearDown() override { FiveYachtRaceFile::TearDown(); }
};

TEST_P(WindowSizeTest, ItsSmallestSizeFitsASmallScreen)
{
    std::unique_ptr<QWidget> window(GetParam().make(*rf, ui));
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    if (window->layout())
        window->layout()->activate();
    const QSize smallest = window->minimumSizeHint().expandedTo(window->minimumSize());
    EXPECT_LE(smallest.width(), kLargestClient.width()) << GetParam().name;
    EXPECT_LE(smallest.height(), kLargestClient.height()) << GetParam().name;
}

// At 1.5 the laptop's screen is 911 x 512: the window opens inside the available area, and a window
// manager's frame and a task bar leave room for its smallest size.
TEST_P(WindowSizeTest, OpensInsideALaptopScreenScaledToOneAndAHalf)
{
    if (!InScaledScreenChild()) {
        const ChildRun run = RunOnLaptopScreen(QStringLiteral("1.5"));
        EXPECT_TRUE(run.passed) << run.output.toStdString();
        return;
    }
    ExpectLaptopScreen();
    std::unique_ptr<QWidget> window(GetParam().make(*rf, ui));
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QCoreApplication::processEvents();
    const QRect area = window->screen()->availableGeometry();
    const QRect outer = window->frameGeometry();
    EXPECT_TRUE(area.contains(outer)) << "frame " << outer.x() << "," << outer.y() << " " << outer.width() << "x"
                                      << outer.height() << " on " << area.width() << "x" << area.height();
    const QSize smallest =
        window->minimumSizeHint().expandedTo(window->minimumSize()).grownBy(kLaptopFrame);
    EXPECT_LE(smallest.width(), area.width()) << smallest.width();
    EXPECT_LE(smallest.height(), area.height() - kTaskBarHeight) << smallest.height();
    window->close();
}

INSTANTIATE_TEST_SUITE_P(
    Windows, WindowSizeTest,
    ::testing::Values(
        WindowCase{"ZRGMain",
                   [](TData_RaceFile& rf, CoreUi& ui) -> QWidget* {
                       return new TZRGMain(ProgramFolder(), {rf.filename()}, ui);
                   }},
        WindowCase{"ZRGStammdaten", Over<TZRGStammdaten>()}, WindowCase{"ZRGFileSplit", Over<TZRGFileSplit>()},
        WindowCase{"zrgLogos", Plain<TzrgLogos>()}, WindowCase{"zrgDatenVerein", Plain<TzrgDatenVerein>()},
        WindowCase{"ZRG_AboutBox", Plain<TZRG_AboutBox>()}, WindowCase{"zrgFormSprachen", Plain<TzrgFormSprachen>()},
        WindowCase{"ZRGScale", Plain<TZRGScale>()}, WindowCase{"ZRGPickUpSpez", Over<TZRGPickUpSpez>()},
        WindowCase{"ZRGGruppen", Over<TZRGGruppen>()}, WindowCase{"ZRGMeldeliste", Over<TZRGMeldeliste>()},
        WindowCase{"zrgTeam", Over<TzrgTeam>()}, WindowCase{"ZRGMeldegeld", Over<TZRGMeldegeld>()},
        WindowCase{"ZRGGruppenAutoZuord", Over<TZRGGruppenAutoZuord>()},
        WindowCase{"zrg_Spez_DHYST", Over<Tzrg_Spez_DHYST>()},
        WindowCase{"ZRGIMSCourseSpez", Over<TZRGIMSCourseSpez>()},
        WindowCase{"ZRGORCCourseSpez", Over<TZRGORCCourseSpez>()},
        WindowCase{"ZRGWettfahrtDef", Over<TZRGWettfahrtDef>()},
        WindowCase{"ZRGGPSBerechnung", Over<TZRGGPSBerechnung>()}, WindowCase{"ZRGWettfahrt", Over<TZRGWettfahrt>()},
        WindowCase{"ZRGcopydeleteRace", Over<TZRGcopydeleteRace>()},
        WindowCase{"ZRGWf_Korrektur", Over<TZRGWf_Korrektur>()},
        WindowCase{"ZRGView",
                   [](TData_RaceFile& rf, CoreUi&) -> QWidget* {
                       return new TZRGView(rf, std::make_unique<FakeBrowser>());
                   }},
        WindowCase{"ZRGSelectWfs", Over<TZRGSelectWfs>()}, WindowCase{"ZRGOeSV", Over<TZRGOeSV>()},
        WindowCase{"ZRGoesvsuchemitglied", WithUi<TZRGoesvsuchemitglied>()},
        WindowCase{"ZRGMessbrief07", Over<TZRGMessbrief07>()}, WindowCase{"zrgIMSORCEdit", Over<TzrgIMSORCEdit>()},
        WindowCase{"ZRGImport", Over<TZRGImport>()}, WindowCase{"ZRGSwissSailing", Over<TZRGSwissSailing>()},
        WindowCase{"ZRGYardstick", Over<TZRGYardstick>()}, WindowCase{"ZRGIRCSearch", Over<TZRGIRCSearch>()},
        WindowCase{"ZRGrmsFileAddRemove", WithUi<TZRGrmsFileAddRemove>()},
        WindowCase{"ZRGImportWFNET", Over<TZRGImportWFNET>()}, WindowCase{"ZRGDBImport", Over<TZRGDBImport>()},
        WindowCase{"ZRGMessbriefRefresh", Over<TZRGMessbriefRefresh>()},
        WindowCase{"ZRGzrgFiles", WithUi<TZRGzrgFiles>()}, WindowCase{"FormRaceOffice", Plain<TFormRaceOffice>()}),
    [](const ::testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

// The main window at scale 1 on the laptop, then at 1.5, where the screen leaves it smaller, then at 1
// again: it opens as large as at the first start.
TEST(MainWindowScaleTest, ASizeTheScaledScreenLeftIsNotKeptForTheNextStart)
{
    if (InScaledScreenChild()) {
        ExpectLaptopScreen();
        RecordingUi ui;
        const QString folder = qEnvironmentVariable(kSharedProgramFolder);
        auto window = std::make_unique<TZRGMain>(folder, QStringList{}, ui);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QCoreApplication::processEvents();
        const QRect area = window->screen()->availableGeometry();
        EXPECT_TRUE(area.contains(window->frameGeometry()));
        printf("MAIN WINDOW %dx%d\n", window->width(), window->height());
        fflush(stdout);
        EXPECT_TRUE(window->close()) << ui.shown.join(u'|').toStdString();
        window.reset();
        SetProgramFolder(QString());
        return;
    }
    TempProgramDir dir;
    const auto start = [&dir](const QString& scale) {
        const ChildRun run = RunOnLaptopScreen(scale, dir.path());
        EXPECT_TRUE(run.passed) << "at " << scale.toStdString() << ": " << run.output.toStdString();
        const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("MAIN WINDOW (\\d+)x(\\d+)")).match(run.output);
        return size.hasMatch() ? QSize(size.captured(1).toInt(), size.captured(2).toInt()) : QSize();
    };
    const QSize first = start(QStringLiteral("1"));
    ASSERT_TRUE(first.isValid());
    const QSize scaled = start(QStringLiteral("1.5"));
    ASSERT_TRUE(scaled.isValid());
    EXPECT_LT(scaled.width(), first.width()) << "the scaled screen has room for the whole window";
    EXPECT_EQ(start(QStringLiteral("1")), first);
}

// Whether all of `w` shows in its window: no part of it scrolled away or cut off by a control around it.
bool ShownWhole(const QWidget* w)
{
    if (!w->isVisible())
        return false;
    QRect rect = w->rect();
    for (const QWidget* p = w; !p->isWindow(); p = p->parentWidget()) {
        rect.translate(p->pos());
        if (!p->parentWidget()->rect().contains(rect))
            return false;
    }
    return true;
}

// A window opened at scale 1 on the laptop's screen, where its content has room.
class LaptopScreenTest : public ::testing::Test, protected FiveYachtRaceFile {
protected:
    void SetUp() override { FiveYachtRaceFile::SetUp(); }
    void TearDown() override { FiveYachtRaceFile::TearDown(); }
    // True in the parent, after the child ran the test on the laptop's screen at scale 1.
    bool RanInChild()
    {
        if (InScaledScreenChild())
            return false;
        const ChildRun run = RunOnLaptopScreen(QStringLiteral("1"));
        EXPECT_TRUE(run.passed) << run.output.toStdString();
        return true;
    }
    template <class T>
    T* Show()
    {
        auto* window = new T(*rf);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        QCoreApplication::processEvents();
        EXPECT_TRUE(window->screen()->availableGeometry().contains(window->frameGeometry()));
        return window;
    }
};

// The sort box and the filter field under the open list are where the officer times a race: the window
// opens with both in view, and a frame kept in "zrg.ini" still sets where and how large it opens.
TEST_F(LaptopScreenTest, TheRaceWindowOpensWithItsSortBoxAndFilterFieldInView)
{
    if (RanInChild())
        return;
    ExpectLaptopScreen();
    QPointer<TZRGWettfahrt> window = Show<TZRGWettfahrt>();
    EXPECT_TRUE(ShownWhole(window->ComboBoxSort)) << window->width() << "x" << window->height();
    EXPECT_TRUE(ShownWhole(window->EditFilter)) << window->width() << "x" << window->height();
    EXPECT_TRUE(ShownWhole(window->ListBox2));
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(window.isNull());

    ZrgSettings settings;
    for (const auto& [section, value] : {std::pair{"ScreenLEFT", 40}, {"ScreenTOP", 30}, {"ScreenWIDTH", 1000},
                                         {"ScreenHIGH", 420}})
        settings.WriteInteger(QString::fromLatin1(section), QStringLiteral("ZRGWettfahrt"), value);
    settings.UpdateFile();
    window = Show<TZRGWettfahrt>();
    EXPECT_EQ(window->frameGeometry(), QRect(40, 30, 1000, 420));
    window->close();
}

// The ORCint course window: its course grid and the copy panel beside it are wider than 640 pixels,
// and the screen has room for them.
TEST_F(LaptopScreenTest, TheOrcIntCourseWindowOpensWithNothingScrolledSideways)
{
    if (RanInChild())
        return;
    ExpectLaptopScreen();
    rf->Setkey(QStringLiteral("G 1"), QStringLiteral("Wertungsart"), 0, 0, QStringLiteral("IMS"));
    QPointer<TZRGIMSCourseSpez> window = Show<TZRGIMSCourseSpez>();
    const QString size = QStringLiteral("%1x%2").arg(window->width()).arg(window->height());
    for (QWidget* control : {static_cast<QWidget*>(window->ListBoxGroup), static_cast<QWidget*>(window->ComboBoxHandicap),
                             static_cast<QWidget*>(window->ButtonLoad), static_cast<QWidget*>(window->PanelCopy)}) {
        const QRect inWindow(control->mapTo(window, QPoint(0, 0)), control->size());
        EXPECT_TRUE(control->isVisible() && inWindow.left() >= 0 && inWindow.right() < window->width())
            << control->metaObject()->className() << " at " << inWindow.left() << ".." << inWindow.right() << " in "
            << size.toStdString();
    }
    EXPECT_TRUE(ShownWhole(window->ButtonLoad)) << size.toStdString();
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join(u'|').toStdString();
    window->close();
}

} // namespace
