// Every window of the program can be used on a screen of 1366 x 768 with a task bar: the smallest size
// its layout allows, with the window manager's frame around it, fits the screen's available area.

#include "app/zrg_filesplit.h"
#include "app/zrg_logos.h"
#include "app/zrg_main.h"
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
#include "support/testsupport.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QLayout>
#include <functional>
#include <gtest/gtest.h>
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

class WindowSizeTest : public ::testing::TestWithParam<WindowCase> {
protected:
    void SetUp() override
    {
        QFile fixture(TestDataFile(QStringLiteral("five_yacht_race.zrg")));
        ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
        dir.write(QStringLiteral("race.zrg"), fixture.readAll());
        SetProgramFolder(dir.path());
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file(QStringLiteral("race.zrg"))}, ui);
    }
    void TearDown() override
    {
        rf.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetProgramFolder(QString());
    }
    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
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
        WindowCase{"ZRGzrgFiles", WithUi<TZRGzrgFiles>()}),
    [](const ::testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

} // namespace
