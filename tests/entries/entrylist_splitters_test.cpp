/*
 * Checks how the entry list's divider positions are read, limited, written and applied. Positions
 * travel from the settings file through TEntryListSplitters::Read into a size structure, from
 * there into the window's splitters, and back to the file when the window closes. The first tests
 * exercise the reading and writing rules alone, while the later ones open the real window and drag
 * its handles. The window fixture extends the settings fixture but leaves opening to the test,
 * because positions have to be stored before the window is built.
 */
#include "entries/entrylistsplitters.h"

#include "core/racefile.h"
#include "entries/meldungdetail.h"
#include "entries/zrg_meldeliste.h"
#include "core/zrgsettings.h"
#include "support/testsupport.h"

#include <QCoreApplication>
#include <QFrame>
#include <QListWidget>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Store and Stored go through this section by name, so it has to match the one TEntryListSplitters
// uses.
const QString kSection = QStringLiteral("DefaultMeldeliste");

class EntryListSplittersTest : public ::testing::Test {
protected:
    void SetUp() override { SetProgramFolder(dir.path()); }
    void TearDown() override { SetProgramFolder(QString()); }
    // Puts one raw value into the settings file without passing through TEntryListSplitters, so a
    // test can also store values outside the bounds.
    void Store(const QString& key, int value)
    {
        ZrgSettings settings;
        settings.WriteInteger(kSection, key, value);
        // The reading side builds its own settings object, so the value has to reach the file
        // first.
        settings.UpdateFile();
    }
    TempProgramDir dir;
};

TEST_F(EntryListSplittersTest, WithoutSettingsEveryPartHasItsDefault)
{
    const TEntryListSplitterSizes sizes = TEntryListSplitters::Read(ZrgSettings(), true);
    EXPECT_EQ(sizes.pageControlHeight, 400);
    EXPECT_EQ(sizes.groupListHeight, 200);
    EXPECT_EQ(sizes.participationHeight, 200);
    EXPECT_EQ(sizes.helmWidth, 200);
    EXPECT_EQ(sizes.boatWidth, 200);
    EXPECT_EQ(sizes.listWidth, 200);
}

// One row of the bounds table. The pointer to member names the size to inspect, which lets a
// single test body serve all the splitters.
struct BoundCase {
    const char* key;
    int stored;
    bool crewOn;
    int TEntryListSplitterSizes::*field;
    int expected;
};

class SplitterBoundTest : public EntryListSplittersTest, public ::testing::WithParamInterface<BoundCase> {};

TEST_P(SplitterBoundTest, StoredValueIsHeldToItsBounds)
{
    const BoundCase& c = GetParam();
    Store(QString::fromLatin1(c.key), c.stored);
    // Member access binds tighter than the pointer-to-member operator, so this reads the field
    // selected by c.field from the returned sizes.
    EXPECT_EQ(TEntryListSplitters::Read(ZrgSettings(), c.crewOn).*c.field, c.expected);
}

// A width above 1000 falls back to 400 and is not cut to 1000: 1000 stays, 1001 gives 400.
// Negative values become 0. The lower limit of 10 for Splitter2 applies with the crew on; with it
// off, a stored 4 stays 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitterBoundTest,
    ::testing::Values(BoundCase{"Splitter1", 1000, true, &TEntryListSplitterSizes::helmWidth, 1000},
                      BoundCase{"Splitter1", 1001, true, &TEntryListSplitterSizes::helmWidth, 400},
                      BoundCase{"Splitter4", 5000, true, &TEntryListSplitterSizes::boatWidth, 400},
                      BoundCase{"Splitter4", -20, true, &TEntryListSplitterSizes::boatWidth, 0},
                      // The list beside the editor has no upper bound.
                      BoundCase{"Splitter6", 1500, true, &TEntryListSplitterSizes::listWidth, 1500},
                      BoundCase{"Splitter2", 4, true, &TEntryListSplitterSizes::pageControlHeight, 10},
                      BoundCase{"Splitter2", 4, false, &TEntryListSplitterSizes::pageControlHeight, 4},
                      BoundCase{"Splitter3", 90, true, &TEntryListSplitterSizes::groupListHeight, 90},
                      BoundCase{"Splitter5", 70, true, &TEntryListSplitterSizes::participationHeight, 70}));

TEST_F(EntryListSplittersTest, WrittenPositionsReadBackUnderTheirOwnKeys)
{
    // All six values differ, so two positions swapped between keys cannot go unnoticed.
    const TEntryListSplitterSizes written{150, 120, 80, 310, 260, 230};
    {
        ZrgSettings settings;
        TEntryListSplitters::Write(settings, written);
        settings.UpdateFile();
    }
    const ZrgSettings settings;
    EXPECT_EQ(TEntryListSplitters::Read(settings, true), written);
    // The raw reads pin each key to its part. If Write and Read mixed up the same two keys, the
    // round trip above would still succeed.
    EXPECT_EQ(settings.ReadInteger(kSection, "Splitter2", 0), 150);
    EXPECT_EQ(settings.ReadInteger(kSection, "Splitter3", 0), 120);
    EXPECT_EQ(settings.ReadInteger(kSection, "Splitter5", 0), 80);
    EXPECT_EQ(settings.ReadInteger(kSection, "Splitter1", 0), 310);
    EXPECT_EQ(settings.ReadInteger(kSection, "Splitter4", 0), 260);
    EXPECT_EQ(settings.ReadInteger(kSection, "Splitter6", 0), 230);
}

TEST(EntryListSplitterRules, AHelmColumnDraggedNarrowerThan50GetsItBack)
{
    EXPECT_EQ(TEntryListSplitters::DraggedHelmWidth(12), 50);
    EXPECT_EQ(TEntryListSplitters::DraggedHelmWidth(50), 50);
    EXPECT_EQ(TEntryListSplitters::DraggedHelmWidth(51), 51);
}

// ---------------------------------------------------------------------------------------------------------
// The window

class EntryListSplitterWindowTest : public EntryListSplittersTest {
protected:
    void SetUp() override
    {
        // The base class sets the program folder, which must be in place before the race file and
        // any settings are used.
        EntryListSplittersTest::SetUp();
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
        rf->Setkey("STAMMDATEN", "anzahl_wettfahrten", 0, 0, "2");
        // Groups and crew are switched on, and a group is created below, so that the editor has
        // the columns and parts whose dividers these tests measure.
        rf->Setkey("STAMMDATEN", "Zentral_Gruppen", 0, 0, "Y");
        rf->Setkey("STAMMDATEN", "Zentral_Vorschoter", 0, 0, "Y");
        rf->Setkey("STAMMDATEN", "keine teilnahmen Beschraenkung", 0, 0, "Y"); // the participation panel
        rf->Setkey("STAMMDATEN", "DiaDataYachtsDiologSettings", 9, 1, "Y"); // the boat column
        const QString group = rf->NewWertungsgruppeID();
        rf->Setkey(group, "Name", 0, 0, "Laser");
        const QString id = rf->NewMeldungID();
        rf->Setkey(id, "Nation", 0, 0, "GER");
        rf->Setkey(id, "Segelnr", 0, 0, "12");
        rf->flushfile();
    }
    void TearDown() override
    {
        // The window goes while its race file and the program folder still exist. The guarded
        // pointer is null if no window was opened, and the delete then does nothing.
        delete window.data();
        EntryListSplittersTest::TearDown();
    }
    void OpenWindow()
    {
        window = new TZRGMeldeliste(*rf);
        // Large enough for the stored sizes to be applied as they are: helm 330, boat 280 and list
        // 240 take 850 of the 1300 pixels.
        window->resize(1300, 1100);
        window->show();
        QCoreApplication::processEvents();
        window->RefreshFromRaceFile();
        // The refresh can change which parts are visible, so pending layout events are handled
        // before a test measures anything.
        QCoreApplication::processEvents();
    }
    TMeldungDetailEditor& Editor() const { return *window->DetailEditor(); }
    // Drags the splitter's first handle by `delta` pixels along its direction, as the mouse does.
    static void Drag(QSplitter* splitter, int delta)
    {
        // Handle 0 of a QSplitter is always hidden; handle 1 lies between the first and the second
        // widget.
        QSplitterHandle* handle = splitter->handle(1);
        ASSERT_TRUE(handle->isVisible());
        const QPoint start = handle->rect().center();
        const QPoint end = start + (splitter->orientation() == Qt::Horizontal ? QPoint(delta, 0) : QPoint(0, delta));
        // One move: the handle follows the mouse, so a second position would count from where it went.
        QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, start);
        QTest::mouseMove(handle, end);
        QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, end);
    }
    // Each call reads through a new settings object and so sees what closing the window wrote. The
    // default of -1 tells an absent key from a stored 0.
    int Stored(const char* key) const { return ZrgSettings().ReadInteger(kSection, key, -1); }

    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    QPointer<TZRGMeldeliste> window;
};

TEST_F(EntryListSplitterWindowTest, StoredPositionsShapeTheEditorAtOpening)
{
    {
        ZrgSettings settings;
        // The values follow the structure's field order: tabs 150, groups 140, participation 180,
        // helm 330, boat 280, list 240.
        TEntryListSplitters::Write(settings, {150, 140, 180, 330, 280, 240});
        settings.UpdateFile();
    }
    OpenWindow();
    ASSERT_TRUE(Editor().ScrollBoxGruppen->isVisible());
    ASSERT_TRUE(Editor().PageControlTlnDaten->isVisible());
    EXPECT_EQ(Editor().Splitter1->sizes().value(0), 330);
    EXPECT_EQ(Editor().ScrollBoxSteuermann->width(), 330);
    EXPECT_EQ(Editor().ScrollBoxBoot->width(), 280);
    EXPECT_EQ(Editor().PageControlTlnDaten->height(), 150);
    EXPECT_EQ(window->PanelLeft->width(), 240);
    // The group list and the participation share their column in the stored proportion.
    const QList<int> groupColumn = Editor().Splitter3->sizes();
    ASSERT_EQ(groupColumn.size(), 2);
    // The column's height comes from the window and need not be 140 + 180, so the ratio of about
    // 0.78 is compared instead of pixels.
    EXPECT_NEAR(double(groupColumn[0]) / groupColumn[1], 140.0 / 180.0, 0.02);
}

TEST_F(EntryListSplitterWindowTest, AFirstOpeningShowsEveryFieldOfTheColumnsOnASmallScreen)
{
    window = new TZRGMeldeliste(*rf);
    // The window is opened by hand here because OpenWindow would make it 1300 x 1100; this gives
    // 1358 x 698.
    window->resize(1366 - 8, 768 - 40 - 30); // 1366 x 768 less the task bar and the window's frame
    window->show();
    QCoreApplication::processEvents();
    window->RefreshFromRaceFile();
    QCoreApplication::processEvents();
    for (QScrollArea* column : {Editor().ScrollBoxSteuermann, Editor().ScrollBoxBoot, Editor().ScrollBoxGruppen}) {
        ASSERT_TRUE(column->isVisible()) << column->objectName().toStdString();
        // A scroll bar maximum of 0 means the content fits its column in that direction.
        EXPECT_EQ(column->verticalScrollBar()->maximum(), 0) << column->objectName().toStdString();
        EXPECT_EQ(column->horizontalScrollBar()->maximum(), 0) << column->objectName().toStdString();
    }
    EXPECT_TRUE(Editor().PageControlTlnDaten->isVisible());
}

TEST_F(EntryListSplitterWindowTest, AColumnStoredWiderThan1000OpensAt400)
{
    Store("Splitter1", 1200);
    OpenWindow();
    EXPECT_EQ(Editor().ScrollBoxSteuermann->width(), 400);
}

TEST_F(EntryListSplitterWindowTest, DraggedDividersAreStoredAtClosingAndComeBackAtReopening)
{
    OpenWindow();
    const int helmBefore = Editor().ScrollBoxSteuermann->width();
    const int tabsBefore = Editor().PageControlTlnDaten->height();
    Drag(Editor().Splitter1, 60);
    Drag(Editor().Splitter4, -30);
    Drag(Editor().Splitter2, -50); // the tabs below grow, the columns above get lower
    // Measured after the Splitter2 drag, which changes the height of the group column and would
    // otherwise distort the comparison with the 25 pixels.
    const int groupsBefore = Editor().CheckListBoxGruppenZuordnung->height();
    Drag(Editor().Splitter3, 25);
    // The sizes are taken once all drags are done, since these final values are what closing has
    // to store.
    const int helm = Editor().ScrollBoxSteuermann->width();
    const int boat = Editor().ScrollBoxBoot->width();
    const int tabs = Editor().PageControlTlnDaten->height();
    const int groups = Editor().CheckListBoxGruppenZuordnung->height();
    const int participation = Editor().PanelTeilnahmen->height();
    // The handle sits a pixel off the part's edge: the parts moved by the drag, give or take that pixel.
    ASSERT_NEAR(helm, helmBefore + 60, 1);
    ASSERT_NEAR(tabs, tabsBefore + 50, 1);
    ASSERT_NEAR(groups, groupsBefore + 25, 1);
    window->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(Stored("Splitter1"), helm);
    EXPECT_EQ(Stored("Splitter4"), boat);
    EXPECT_EQ(Stored("Splitter2"), tabs);
    EXPECT_EQ(Stored("Splitter3"), groups);
    EXPECT_EQ(Stored("Splitter5"), participation);
    // This divider was not dragged, so its default width is written.
    EXPECT_EQ(Stored("Splitter6"), 200);

    OpenWindow();
    EXPECT_EQ(Editor().ScrollBoxSteuermann->width(), helm);
    EXPECT_EQ(Editor().ScrollBoxBoot->width(), boat);
    EXPECT_EQ(Editor().PageControlTlnDaten->height(), tabs);
    EXPECT_EQ(Editor().CheckListBoxGruppenZuordnung->height(), groups);
    EXPECT_EQ(Editor().PanelTeilnahmen->height(), participation);
}

TEST_F(EntryListSplitterWindowTest, AHiddenColumnKeepsItsStoredPosition)
{
    // 90 and 130 differ from the default of 200, so finding them again later proves the stored
    // values survived and were not replaced by defaults.
    Store("Splitter3", 90);
    Store("Splitter5", 130);
    rf->Setkey("STAMMDATEN", "Zentral_Gruppen", 0, 0, "N");
    rf->flushfile();
    OpenWindow();
    ASSERT_FALSE(Editor().ScrollBoxGruppen->isVisible());
    const int helmBefore = Editor().ScrollBoxSteuermann->width();
    Drag(Editor().Splitter1, 40);
    const int helm = Editor().ScrollBoxSteuermann->width();
    ASSERT_NEAR(helm, helmBefore + 40, 1);
    window->close();
    QCoreApplication::processEvents();
    // A hidden part has no size on screen to measure, so its stored position must be left alone
    // while the visible helm column is still updated.
    EXPECT_EQ(Stored("Splitter3"), 90);
    EXPECT_EQ(Stored("Splitter5"), 130);
    EXPECT_EQ(Stored("Splitter1"), helm);
}

} // namespace
