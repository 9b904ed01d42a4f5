/*
 * Checks the helpers for windows and tables: geometry that keeps a window on a screen, placements
 * stored in zrg.ini, reuse and closing of top-level windows, column widths and small text
 * functions. The geometry runs from tables of cases without a real window. The zrg.ini tests use a
 * temporary program folder and look at both the entries and the restored window. A stored
 * placement describes the frame, and the client area is that less the frame margins. Program
 * folder, cascade anchor and assumed frame outlive a test, so whoever sets one resets it.
 */
#include "gui/windowhelpers.h"

#include "core/safefile.h"
#include "core/zrgsettings.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

class WorkWindow : public QWidget {
    Q_OBJECT
public:
    WorkWindow() { ++created; }
    static inline int created = 0;
};

// Its construction runs the base constructor and so raises the same count.
class DerivedWorkWindow : public WorkWindow {
    Q_OBJECT
};

// An open window of an unrelated class, which a search for WorkWindow must pass over.
class OtherWindow : public QWidget {
    Q_OBJECT
};

// "zrg.ini" goes to a temporary program folder for the test.
class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override { SetProgramFolder(dir.path()); }
    void TearDown() override { SetProgramFolder(QString()); }
    TempProgramDir dir;
};

// The part of the real screen that is free of task bars. The tests place windows relative to it,
// because its size and origin differ between machines.
QRect WorkArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// All rectangles are given as left, top, width and height.
struct FitCase {
    const char* what;
    QRect placement;
    QRect workArea;
    QRect fitted;
};

class FitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitTest, FitsThePlacementOntoTheWorkArea)
{
    EXPECT_EQ(FitToWorkArea(GetParam().placement, GetParam().workArea), GetParam().fitted) << GetParam().what;
}

// A window that overhangs is moved and keeps its size: 250 + 900 is 150 past the edge at 1000, so
// it goes to 100, and 401 + 400 is one pixel too low, so it goes to 400. Only a window larger than
// the area shrinks, 1200 x 900 to 1000 x 800. The area at (100, 40) ends at 1100 and 800, so the
// last window goes back to 1100 - 900 = 200 and 800 - 300 = 500.
INSTANTIATE_TEST_SUITE_P(
    Placements, FitTest,
    ::testing::Values(
        FitCase{"right edge at the far edge", {100, 10, 900, 300}, {0, 0, 1000, 800}, {100, 10, 900, 300}},
        FitCase{"right edge beyond", {250, 10, 900, 300}, {0, 0, 1000, 800}, {100, 10, 900, 300}},
        FitCase{"bottom edge exactly at the height", {0, 400, 500, 400}, {0, 0, 1000, 800}, {0, 400, 500, 400}},
        FitCase{"bottom edge below", {0, 401, 500, 400}, {0, 0, 1000, 800}, {0, 400, 500, 400}},
        FitCase{"second monitor to the right", {1300, 50, 500, 400}, {0, 0, 1000, 800}, {500, 50, 500, 400}},
        FitCase{"left of the screen", {-50, 50, 500, 400}, {0, 0, 1000, 800}, {0, 50, 500, 400}},
        FitCase{"above the screen", {10, -20, 500, 400}, {0, 0, 1000, 800}, {10, 0, 500, 400}},
        FitCase{"larger than the work area", {-10, -10, 1200, 900}, {0, 0, 1000, 800}, {0, 0, 1000, 800}},
        FitCase{"work area not at the origin: its far edge counts", {150, 40, 900, 300}, {100, 40, 1000, 760},
                {150, 40, 900, 300}},
        FitCase{"work area not at the origin, beyond its far edge", {400, 700, 900, 300}, {100, 40, 1000, 760},
                {200, 500, 900, 300}}));

// A frame as a window manager draws it: 4 pixels of border, a title bar of 24.
const QMargins kFrame(4, 24, 4, 4);
// The first area in a request's list is the primary screen.
const QRect kWide(0, 0, 1600, 1000);
const QRect kSmall(0, 0, 1366, 728); // 1366 x 768 less a task bar of 40
// Starts at 1600, exactly where the wide screen ends, so the two areas touch without overlapping.
const QRect kRightOfWide(1600, 0, 1366, 728);
const QRect kRightWithTopBar(1600, 40, 1366, 728);

// The expected frame and client size are given separately. Normally they differ by the margins, 8
// in width and 28 in height, but a layout that needs more than the screen breaks that relation.
struct PlaceCase {
    const char* what;
    PlacementRequest request;
    QRect frame;
    QSize client;
};

class PlaceWindowTest : public ::testing::TestWithParam<PlaceCase> {};

// For stored frames: a frame of 985 in height shrinks to the 728 of the small screen, which leaves
// 700 for the client. One at (1000, 500) with 408 x 328 goes back to 1366 - 408 = 958 and 728 -
// 328 = 400. With a minimum client height of 800 the frame is still given as 728 at the top edge,
// so the title bar stays in reach. A frame from 1400 to 2208 has 608 of its 808 pixels on the
// second screen and moves there.
TEST_P(PlaceWindowTest, KeepsTheWholeFrameOnAScreen)
{
    const Placement placement = PlaceWindow(GetParam().request);
    EXPECT_EQ(placement.frame, GetParam().frame) << GetParam().what;
    EXPECT_EQ(placement.clientSize, GetParam().client) << GetParam().what;
}

// For windows without a stored frame: each cascade step adds 24 both ways, so step 2 from (2, 90)
// gives (50, 138). Step 9 would end at 306 + 528 = 834, below 728, and starts again at the bar. A
// frame 688 high fits only from 728 - 688 = 40. Centring uses the screen that holds the cascade
// origin: 1600 + (1366 - 600) / 2 = 1983 and (728 - 400) / 2 = 164.
INSTANTIATE_TEST_SUITE_P(
    Windows, PlaceWindowTest,
    ::testing::Values(
        PlaceCase{"a stored title bar above the screen comes down onto it",
                  {.storedFrame = QRect(0, -20, 808, 628), .frameMargins = kFrame, .workAreas = {kWide}},
                  {0, 0, 808, 628},
                  {800, 600}},
        PlaceCase{"a frame that fits stays where it was",
                  {.storedFrame = QRect(300, 200, 808, 628), .frameMargins = kFrame, .workAreas = {kWide}},
                  {300, 200, 808, 628},
                  {800, 600}},
        PlaceCase{"a frame taller than the small screen shrinks to it, frame included",
                  {.storedFrame = QRect(10, 10, 1047, 985), .frameMargins = kFrame, .workAreas = {kSmall}},
                  {10, 0, 1047, 728},
                  {1039, 700}},
        PlaceCase{"a frame at the far corner comes back whole, not past the edge",
                  {.storedFrame = QRect(1000, 500, 408, 328), .frameMargins = kFrame, .workAreas = {kSmall}},
                  {958, 400, 408, 328},
                  {400, 300}},
        PlaceCase{"a window whose layout needs more than the screen keeps its title bar on it",
                  {.storedFrame = QRect(200, -30, 500, 500),
                   .minimumClientSize = QSize(600, 800),
                   .frameMargins = kFrame,
                   .workAreas = {kSmall}},
                  {200, 0, 608, 728},
                  {600, 800}},
        PlaceCase{"a frame on the second screen stays there",
                  {.storedFrame = QRect(2000, 100, 808, 528), .frameMargins = kFrame, .workAreas = {kWide, kRightOfWide}},
                  {2000, 100, 808, 528},
                  {800, 500}},
        PlaceCase{"a frame mostly on the second screen goes onto it",
                  {.storedFrame = QRect(1400, 100, 808, 528), .frameMargins = kFrame, .workAreas = {kWide, kRightOfWide}},
                  {1600, 100, 808, 528},
                  {800, 500}},
        PlaceCase{"a frame on a screen that is gone comes onto the primary one",
                  {.storedFrame = QRect(4000, 100, 808, 528), .frameMargins = kFrame, .workAreas = {kWide, kRightOfWide}},
                  {792, 100, 808, 528},
                  {800, 500}},
        PlaceCase{"the second screen's bar at its top is kept free",
                  {.storedFrame = QRect(1700, 10, 808, 528), .frameMargins = kFrame, .workAreas = {kWide, kRightWithTopBar}},
                  {1700, 40, 808, 528},
                  {800, 500}},
        PlaceCase{"a first window opens just below the button bar",
                  {.clientSize = QSize(800, 500), .frameMargins = kFrame, .workAreas = {kSmall},
                   .cascadeOrigin = QPoint(2, 90)},
                  {2, 90, 808, 528},
                  {800, 500}},
        PlaceCase{"the third one two steps further",
                  {.clientSize = QSize(800, 500), .frameMargins = kFrame, .workAreas = {kSmall},
                   .cascadeOrigin = QPoint(2, 90), .cascadeStep = 2},
                  {50, 138, 808, 528},
                  {800, 500}},
        PlaceCase{"a cascade that runs off the screen starts again at the bar",
                  {.clientSize = QSize(800, 500), .frameMargins = kFrame, .workAreas = {kSmall},
                   .cascadeOrigin = QPoint(2, 90), .cascadeStep = 9},
                  {2, 90, 808, 528},
                  {800, 500}},
        PlaceCase{"the layout's minimum counts for a first window",
                  {.clientSize = QSize(100, 100), .minimumClientSize = QSize(300, 200), .frameMargins = kFrame,
                   .workAreas = {kSmall}, .cascadeOrigin = QPoint(2, 90)},
                  {2, 90, 308, 228},
                  {300, 200}},
        PlaceCase{"a first window too tall for the room below the bar moves up only as far as needed",
                  {.clientSize = QSize(800, 660), .frameMargins = kFrame, .workAreas = {kSmall},
                   .cascadeOrigin = QPoint(2, 90)},
                  {2, 40, 808, 688},
                  {800, 660}},
        PlaceCase{"a centred window sits in the middle of the main window's screen",
                  {.clientSize = QSize(592, 372), .frameMargins = kFrame, .workAreas = {kWide, kRightOfWide},
                   .first = FirstPlacement::Centred, .cascadeOrigin = QPoint(1700, 90)},
                  {1983, 164, 600, 400},
                  {592, 372}},
        PlaceCase{"a centred window without a main window uses the primary screen",
                  {.clientSize = QSize(592, 372), .frameMargins = kFrame, .workAreas = {kSmall},
                   .first = FirstPlacement::Centred},
                  {383, 164, 600, 400},
                  {592, 372}},
        PlaceCase{"without a main window a first window keeps its design place",
                  {.clientSize = QSize(400, 300), .frameMargins = kFrame, .workAreas = {kSmall},
                   .designPosition = QPoint(30, 40)},
                  {30, 40, 408, 328},
                  {400, 300}}));

TEST_F(ProgramFolderTest, AZrgIniThatCannotBeWrittenIsToldOncePerRunWithTheReason)
{
    // A folder where "zrg.ini" should be: no user, root included, can write the file.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("zrg.ini")));
    // The note that the user has been told lasts for the whole process, so it is cleared before
    // the test, in case an earlier one set it, and again after it.
    ForgetSettingsNotWritableTold();
    RecordingUi ui;
    QWidget form;
    // The object name is the key under which a window's placement is stored.
    form.setObjectName(QStringLiteral("ZRGTestForm"));
    EXPECT_FALSE(SaveFormPlacement(&form, ui));
    // The second save fails as well but must add no second message.
    EXPECT_FALSE(SaveFormPlacement(&form, ui));
    ForgetSettingsNotWritableTold();
    ASSERT_EQ(ui.shown.size(), 1);
    EXPECT_TRUE(ui.shown[0].startsWith(QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden: ")
                                           .arg(dir.file(QStringLiteral("zrg.ini")))))
        << ui.shown[0].toStdString();
    // The reason follows the file name, then what it means for the run.
    EXPECT_GT(ui.shown[0].indexOf(u'\n'), ui.shown[0].indexOf(QStringLiteral(": ")) + 2);
    EXPECT_TRUE(ui.shown[0].endsWith(QStringLiteral("werden in diesem Programmlauf nicht gespeichert.")));
}

TEST_F(ProgramFolderTest, PlacementAndFontSizeComeBackFromZrgIni)
{
    const QRect area = WorkArea();
    QWidget saved;
    saved.setObjectName(QStringLiteral("ZRGTestForm"));
    // Half the work area surely fits, so restoring has no reason to move or shrink the window.
    saved.resize(area.width() / 2, area.height() / 2);
    saved.move(area.left() + 5, area.top() + 7);
    SetFormFontSize(&saved, 13);
    // The return value is the error text, and an empty one means success.
    ASSERT_EQ(WriteFormPlacement(&saved), QString());

    const ZrgSettings ini;
    // The file has one section for each measure and in it one entry for each window, not the other
    // way round.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("ScreenHIGH"), QStringLiteral("ZRGTestForm"), 0), area.height() / 2);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("ScreenWIDTH"), QStringLiteral("ZRGTestForm"), 0), area.width() / 2);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("ScreenLEFT"), QStringLiteral("ZRGTestForm"), 0), area.left() + 5);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("ScreenTOP"), QStringLiteral("ZRGTestForm"), 0), area.top() + 7);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("ScreenFontSize"), QStringLiteral("ZRGTestForm"), 0), 13);

    QWidget restored;
    restored.setObjectName(QStringLiteral("ZRGTestForm"));
    // A different size from the saved one, so an unchanged window would be noticed.
    restored.resize(100, 100);
    RestoreFormPlacement(&restored);
    EXPECT_EQ(restored.size(), saved.size());
    EXPECT_EQ(restored.pos(), saved.pos());
    EXPECT_EQ(restored.font().pointSize(), 13);
}

// Every window stores its placement when it closes: one closed where it stood leaves "zrg.ini" as it was,
// so the file is not rewritten (through a new file and a rename) at every close.
TEST_F(ProgramFolderTest, APlacementAsStoredLeavesZrgIniUnwritten)
{
    const QRect area = WorkArea();
    QWidget form;
    form.setObjectName(QStringLiteral("ZRGTestForm"));
    form.resize(area.width() / 2, area.height() / 2);
    form.move(area.left() + 5, area.top() + 7);
    ASSERT_EQ(WriteFormPlacement(&form), QString());
    // Replacing the file through a rename gives it another identity even when the content is the
    // same, so an equal identity means that nothing was written.
    const FileIdentity written = IdentityOf(dir.file(QStringLiteral("zrg.ini")));

    ASSERT_EQ(WriteFormPlacement(&form), QString());
    EXPECT_EQ(IdentityOf(dir.file(QStringLiteral("zrg.ini"))), written);

    // A move of four pixels is already a change and has to reach the file.
    form.move(area.left() + 9, area.top() + 7);
    ASSERT_EQ(WriteFormPlacement(&form), QString());
    EXPECT_NE(IdentityOf(dir.file(QStringLiteral("zrg.ini"))), written);
    EXPECT_EQ(ZrgSettings().ReadInteger(QStringLiteral("ScreenLEFT"), QStringLiteral("ZRGTestForm"), 0), area.left() + 9);
}

TEST_F(ProgramFolderTest, WithoutEntriesTheWindowKeepsItsDesignedPlacement)
{
    QWidget w;
    w.setObjectName(QStringLiteral("NeverSaved"));
    w.resize(210, 120);
    // The designed position holds only while no cascade anchor is set, so a test that sets one has
    // to clear it.
    w.move(WorkArea().left() + 3, WorkArea().top() + 4);
    SetFormFontSize(&w, 9);
    RestoreFormPlacement(&w);
    EXPECT_EQ(w.size(), QSize(210, 120));
    EXPECT_EQ(w.pos(), QPoint(WorkArea().left() + 3, WorkArea().top() + 4));
    EXPECT_EQ(w.font().pointSize(), 9);
}

TEST_F(ProgramFolderTest, FirstOpenedWindowsCascadeFromBelowTheButtonBar)
{
    const QRect area = WorkArea();
    QWidget main;
    main.setObjectName(QStringLiteral("ZRGTestMain"));
    auto* bar = new QWidget(&main);
    bar->setGeometry(0, 0, 300, 44);
    main.resize(400, 300);
    main.move(area.left() + 10, area.top() + 20);
    main.show();
    // From here on, windows without an entry open in a cascade that starts at the lower left
    // corner of this bar.
    SetFirstPlacementAnchor(bar);
    const QPoint belowBar = bar->mapToGlobal(QPoint(0, bar->height()));

    QWidget first;
    first.setObjectName(QStringLiteral("ZRGFirst"));
    first.resize(200, 100);
    RestoreFormPlacement(&first);
    EXPECT_EQ(first.frameGeometry().topLeft(), belowBar);
    QWidget second;
    second.setObjectName(QStringLiteral("ZRGSecond"));
    second.resize(200, 100);
    RestoreFormPlacement(&second);
    // Each window placed this way takes the next step, 24 pixels right and down from the one
    // before.
    EXPECT_EQ(second.frameGeometry().topLeft(), belowBar + QPoint(24, 24));
    EXPECT_EQ(second.size(), QSize(200, 100));

    // A window with a stored placement goes there, not into the cascade: its frame where the frame was,
    // its client area as large as it was.
    first.show();
    // Written while the window is on screen, so a frame, if there is one, is part of what is
    // stored.
    ASSERT_EQ(WriteFormPlacement(&first), QString());
    QWidget again;
    again.setObjectName(QStringLiteral("ZRGFirst"));
    again.resize(50, 50);
    RestoreFormPlacement(&again);
    EXPECT_EQ(again.pos(), first.frameGeometry().topLeft());
    EXPECT_EQ(again.size(), first.size());
    // The bar ends with this test, and later windows must not be placed by it.
    SetFirstPlacementAnchor(nullptr);
}

TEST_F(ProgramFolderTest, AWindowSavedBesideTheScreenComesBackOntoIt)
{
    const QRect area = WorkArea();
    // Left + 100 and width - 100 end exactly at the right edge of the work area, the last position
    // that needs no correction.
    dir.write(QStringLiteral("zrg.ini"),
              QStringLiteral("[ScreenLEFT]\r\nZRGWide=%1\r\n[ScreenWIDTH]\r\nZRGWide=%2\r\n[ScreenTOP]\r\nZRGWide=%3\r\n"
                             "[ScreenHIGH]\r\nZRGWide=%4\r\n")
                  .arg(area.left() + 100)
                  .arg(area.width() - 100)
                  .arg(area.top())
                  .arg(area.height() / 2)
                  .toLatin1());
    QWidget w;
    w.setObjectName(QStringLiteral("ZRGWide"));
    RestoreFormPlacement(&w);
    EXPECT_EQ(w.pos(), QPoint(area.left() + 100, area.top())); // it fits: it stays where it was
    EXPECT_EQ(w.size(), QSize(area.width() - 100, area.height() / 2));

    // Saved further right it is moved back whole, not stretched over the screen.
    ZrgSettings ini;
    // At left + 400 the same width would reach 300 pixels past the edge, so the window goes back
    // by 300, to left + 100.
    ini.WriteInteger(QStringLiteral("ScreenLEFT"), QStringLiteral("ZRGWide"), area.left() + 400);
    // The restore reads the placement from zrg.ini, so the change has to be in the file first.
    ini.UpdateFile();
    RestoreFormPlacement(&w);
    EXPECT_EQ(w.pos(), QPoint(area.left() + 100, area.top()));
    EXPECT_EQ(w.size(), QSize(area.width() - 100, area.height() / 2));
}

TEST(FindOrCreateForm, AnOpenWindowIsReusedAndAFreedOneReplaced)
{
    // A QPointer becomes null by itself when its object is deleted; that is how the helper can
    // notice a window that was freed elsewhere.
    QPointer<WorkWindow> form;
    WorkWindow::created = 0;
    WorkWindow* first = FindOrCreateForm(form);
    first->show();
    EXPECT_EQ(FindOrCreateForm(form), first);
    EXPECT_EQ(WorkWindow::created, 1);
    // The helper also stores the window in the pointer it was given.
    EXPECT_EQ(form.data(), first);

    delete first;
    EXPECT_TRUE(form.isNull());
    WorkWindow* second = FindOrCreateForm(form);
    EXPECT_EQ(WorkWindow::created, 2);
    EXPECT_EQ(form.data(), second);
    delete second;
}

TEST(FindOrCreateForm, FindsADerivedWindowAndSkipsOneClosedForGood)
{
    WorkWindow::created = 0;
    auto* derived = new DerivedWorkWindow;
    // With this attribute close() frees the window, but only through a deletion event handled
    // later.
    derived->setAttribute(Qt::WA_DeleteOnClose);
    OtherWindow other;
    QPointer<WorkWindow> form;
    // The pointer is still empty, so the window is found by its class among the existing ones. A
    // derived class counts, and the window need not have been shown.
    EXPECT_EQ(FindOrCreateForm(form), derived);
    EXPECT_EQ(WorkWindow::created, 1);

    derived->show();
    // The object still exists after this call, so a search that looked only for living windows
    // would return one about to be deleted.
    derived->close();
    // deleted once the event loop runs; must not be handed out again
    WorkWindow* fresh = FindOrCreateForm(form);
    EXPECT_NE(fresh, derived);
    EXPECT_EQ(WorkWindow::created, 2);
    delete fresh;
    // No event loop runs in the test, so the pending deletion is carried out here and does not
    // reach into later tests.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(CloseOtherForms, FreesEveryWindowWithAnotherCaption)
{
    QWidget main;
    main.setWindowTitle(QStringLiteral("Main"));
    QPointer<QWidget> work = new QWidget;
    work->setWindowTitle(QStringLiteral("Meldungen"));
    work->show();
    // Another object with the same title as the main window. It survives, which shows that the
    // title decides and not the object.
    QPointer<QWidget> sameCaption = new QWidget;
    sameCaption->setWindowTitle(QStringLiteral("Main"));
    // Has no title and was never shown, and has to go all the same.
    QPointer<WorkWindow> form = new WorkWindow;

    CloseOtherForms(&main);
    QPointer<WorkWindow> lookup;
    // The lookup has to make a new window although the old object still waits for its deletion.
    EXPECT_NE(FindOrCreateForm(lookup), form.data()); // already gone for the helpers
    delete lookup.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(work.isNull());
    EXPECT_TRUE(form.isNull());
    EXPECT_FALSE(sameCaption.isNull());
    // This window was spared, so the test has to free it.
    delete sameCaption.data();
}

TEST(AutoSizeStringGrid, ColumnsFitTheirWidestTextAndRowsTheLastColumn)
{
    QTableWidget grid(2, 3);
    grid.setItem(0, 0, new QTableWidgetItem(QStringLiteral("ID")));
    grid.setItem(0, 1, new QTableWidgetItem(QStringLiteral("short")));
    grid.setItem(1, 1, new QTableWidgetItem(QStringLiteral("a much longer cell")));
    grid.setItem(1, 2, new QTableWidgetItem(QStringLiteral("Ag")));
    grid.setColumnWidth(2, 33);
    const QFontMetrics metrics(grid.font());

    // With false the first column, which holds the ID, is hidden. The others get the width of
    // their widest text plus 10 pixels, and column 2 loses its preset 33.
    AutoSizeStringGrid(&grid, false);
    EXPECT_TRUE(grid.isColumnHidden(0));
    EXPECT_EQ(grid.columnWidth(1), metrics.horizontalAdvance(QStringLiteral("a much longer cell")) + 10);
    EXPECT_EQ(grid.columnWidth(2), metrics.horizontalAdvance(QStringLiteral("Ag")) + 10);
    // The row height comes from the text height in the grid's font plus 2.
    EXPECT_EQ(grid.verticalHeader()->defaultSectionSize(), FontTextHeight(grid.font(), QStringLiteral("Ag")) + 2);

    // The second call has to show the column again that the first one hid.
    AutoSizeStringGrid(&grid, true);
    EXPECT_FALSE(grid.isColumnHidden(0));
    EXPECT_EQ(grid.columnWidth(0), metrics.horizontalAdvance(QStringLiteral("ID")) + 10);

    // Without rows there is no text to measure, and the width set before must stay instead of
    // shrinking to the margin.
    QTableWidget empty(0, 2);
    empty.setColumnWidth(1, 47);
    AutoSizeStringGrid(&empty, true);
    EXPECT_EQ(empty.columnWidth(1), 47);
}

TEST(WidenColumnsToContents, ACutTextGetsItsWidthAndAWideDesignStays)
{
    QTableWidget grid(2, 3);
    grid.setHorizontalHeaderLabels({QStringLiteral("Wind"), QStringLiteral("Eine lange Überschrift"), QStringLiteral("x")});
    grid.setItem(0, 0, new QTableWidgetItem(QStringLiteral("1234.567")));
    grid.setItem(1, 2, new QTableWidgetItem(QStringLiteral("1")));
    for (int col = 0; col < 3; ++col)
        grid.setColumnWidth(col, 40);
    // Far wider than its content: the helper may widen a column but not narrow it.
    grid.setColumnWidth(2, 300);
    WidenColumnsToContents(&grid);
    const QFontMetrics metrics(grid.font());
    // Only "greater than" is checked, because the margin around the text depends on the style.
    EXPECT_GT(grid.columnWidth(0), metrics.horizontalAdvance(QStringLiteral("1234.567")));
    // Here the heading is the widest text, and it has to be measured in the header's own font.
    EXPECT_GT(grid.columnWidth(1), QFontMetrics(grid.horizontalHeader()->font())
                                       .horizontalAdvance(QStringLiteral("Eine lange Überschrift")));
    EXPECT_EQ(grid.columnWidth(2), 300);

    QTreeWidget list;
    list.setHeaderLabels({QStringLiteral("Nation"), QStringLiteral("Segelnr")});
    auto* item = new QTreeWidgetItem(&list, {QStringLiteral("AUT"), QStringLiteral("12")});
    // The tick box takes room beside the text, so the width of the text alone would still cut the
    // code.
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    list.setColumnWidth(0, 30);
    WidenColumnsToContents(&list);
    // The tick box and the code beside it.
    EXPECT_GT(list.columnWidth(0), QFontMetrics(list.font()).horizontalAdvance(QStringLiteral("AUT")) + 12);
}

TEST(TextHelpers, PadOrCutText)
{
    EXPECT_EQ(PadOrCutText(5, QStringLiteral("abcdefg")), u"abcde");
    EXPECT_EQ(PadOrCutText(3, QStringLiteral("a")), u"a  ");
    // The result is limited to 72 characters: asking for 100 gives the letter and 71 spaces.
    EXPECT_EQ(PadOrCutText(100, QStringLiteral("a")), QStringLiteral("a") + QString(71, u' '));
    EXPECT_EQ(PadOrCutText(0, QStringLiteral("a")), QString());
}

TEST(TextHelpers, ColorToHtml)
{
    // 18, 52 and 86 are 12, 34 and 56 in hexadecimal.
    EXPECT_EQ(ColorToHtml(QColor(18, 52, 86)), u"#123456");
    EXPECT_EQ(ColorToHtml(quint32(0x0000FF)), u"#FF0000"); // red in the lowest byte
    // For a number the bytes come out in reverse: EF is lowest and gives red, CD green and AB
    // blue.
    EXPECT_EQ(ColorToHtml(quint32(0xABCDEF)), u"#EFCDAB");
}

} // namespace

// Under a window manager a window is framed only once it is on screen, after its own show event, where
// the race window restores its placement. Each close and reopen moved it up by the title bar and made it
// taller by the frame: the frame margins went into the client size.
TEST_F(ProgramFolderTest, AFramedWindowComesBackWhereItWasToThePixelOpeningAfterOpening)
{
    // The frame every window gets, put back however the test ends.
    struct FrameGuard {
        FrameGuard() { SetWindowManagerFrame(QMargins(4, 20, 4, 5)); }
        ~FrameGuard() { SetWindowManagerFrame(std::nullopt); }
    } frameGuard;
    const QRect area = WorkArea();
    dir.write(QStringLiteral("zrg.ini"),
              QStringLiteral("[ScreenLEFT]\r\nZRGFramed=%1\r\n[ScreenWIDTH]\r\nZRGFramed=600\r\n[ScreenTOP]\r\n"
                             "ZRGFramed=%2\r\n[ScreenHIGH]\r\nZRGFramed=400\r\n")
                  .arg(area.left() + 40)
                  .arg(area.top() + 71)
                  .toLatin1());
    // Restored in its show event, as the race window does.
    class RestoredOnShow : public QWidget {
    protected:
        // The placement is restored before the base class handles the event, at a moment when the
        // real frame is not known yet.
        void showEvent(QShowEvent* e) override
        {
            RestoreFormPlacement(this);
            QWidget::showEvent(e);
        }
    };
    // Runs once without another window and once with one already on screen, as the result must be
    // the same.
    for (const bool mainWindowShown : {false, true}) {
        SCOPED_TRACE(mainWindowShown);
        QWidget main;
        if (mainWindowShown) {
            main.setGeometry(area.left() + 300, area.top() + 300, 200, 100);
            main.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
        }
        // Each round stores what the last one restored, so an error of one frame margin would add
        // up from opening to opening.
        for (int opening = 0; opening < 4; ++opening) {
            RestoredOnShow w;
            w.setObjectName(QStringLiteral("ZRGFramed"));
            w.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
            QCoreApplication::processEvents();
            // The stored frame at (40, 71) with 600 x 400, less margins of 4, 20, 4 and 5, leaves
            // the client area at (44, 91) with 592 x 375.
            EXPECT_EQ(w.geometry(), QRect(area.left() + 44, area.top() + 91, 592, 375)) << opening;
            ASSERT_TRUE(WriteFormPlacement(&w).isEmpty());
            const ZrgSettings ini;
            // The entries must still be the numbers written at the start: the frame is added on
            // saving exactly as it was taken off on restoring.
            EXPECT_EQ(ini.ReadInteger(QStringLiteral("ScreenTOP"), QStringLiteral("ZRGFramed"), 0), area.top() + 71);
            EXPECT_EQ(ini.ReadInteger(QStringLiteral("ScreenLEFT"), QStringLiteral("ZRGFramed"), 0), area.left() + 40);
            EXPECT_EQ(ini.ReadInteger(QStringLiteral("ScreenHIGH"), QStringLiteral("ZRGFramed"), 0), 400);
            EXPECT_EQ(ini.ReadInteger(QStringLiteral("ScreenWIDTH"), QStringLiteral("ZRGFramed"), 0), 600);
        }
    }
}

#include "windowhelpers_test.moc"
