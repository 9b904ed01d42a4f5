/*
 * Checks how a table of menu commands runs a row: whether it may start without a race file, what
 * happens after its opener, and how a failure is worded. Each row joins a command object with a
 * step before, a step after, a label, a source line and an opener. Counters record the openers and
 * refreshes, and RecordingUi collects the messages.
 */
#include "app/maincommands.h"

#include "core/errors.h"
#include "core/racefile.h"
#include "support/testsupport.h"

#include <QObject>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Members are destroyed in reverse order, so the table and the race file go before the ui and the
// folder they were built with.
class MainCommandTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
    }
    void Run(const QObject* command, TData_RaceFile* file)
    {
        table.Run(command, [file] { return file; }, [this] { ++refreshes; });
    }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    // Only the file name of this path appears in messages, joined with the line number of the row
    // that failed.
    TMainCommandTable table{ui, QStringLiteral("/src/app/mainwindow.cpp"), QStringLiteral("Suchen?")};
    QObject flushRefresh, flushAfter, nothing;
    int opened = 0;
    int refreshes = 0;
};

TEST_F(MainCommandTableTest, WithoutARaceFileOnlyCommandsThatNeedNoneRun)
{
    // A flush or refresh on either side of the opener needs a race file. Without one, the first
    // two rows are skipped before their openers run, and without a message.
    table.SetRows({{&flushRefresh, TCommandBefore::Flush, TCommandAfter::Refresh, "A:", 10, [this] { ++opened; }},
                   {&flushAfter, TCommandBefore::Nothing, TCommandAfter::Flush, "B:", 11, [this] { ++opened; }},
                   {&nothing, TCommandBefore::Nothing, TCommandAfter::Nothing, "C:", 12, [this] { ++opened; }}});
    Run(&flushRefresh, nullptr);
    Run(&flushAfter, nullptr);
    EXPECT_EQ(opened, 0);
    Run(&nothing, nullptr);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(refreshes, 0);
    EXPECT_TRUE(ui.shown.isEmpty());
}

TEST_F(MainCommandTableTest, AFailureOfTheOpeningNamesTheRowAndAFailureAfterItDoesNot)
{
    table.SetRows({{&flushRefresh, TCommandBefore::Nothing, TCommandAfter::Refresh, "", 20,
                    [] { throw EZrgError(QStringLiteral("kaputt")); }},
                   {&nothing, TCommandBefore::Nothing, TCommandAfter::Refresh, "Create X:", 21, [] {}}});
    Run(&flushRefresh, rf.get());
    // Without a label the message is the failure's own, still with file and line; nothing ran after it.
    EXPECT_EQ(ui.shown, (QStringList{"kaputt (mainwindow.cpp, line 20)"}));
    EXPECT_EQ(refreshes, 0);

    ui.shown.clear();
    table.Run(&nothing, [this] { return rf.get(); }, [] { throw EZrgError(QStringLiteral("Anzeige")); });
    EXPECT_EQ(ui.shown, (QStringList{"Anzeige"}));
}

TEST_F(MainCommandTableTest, AnOpenerThatReplacesItsRowStillGetsItsOwnAfterStep)
{
    // The opener empties its own row while it is running, so the after step must not depend on
    // what the row holds once the opener returns.
    table.SetRows({{&flushRefresh, TCommandBefore::Nothing, TCommandAfter::Refresh, "A:", 30, [this] {
                        ++opened;
                        table.SetOpener(&flushRefresh, {});
                    }}});
    Run(&flushRefresh, rf.get());
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(refreshes, 1);
    EXPECT_FALSE(table.HasOpener(&flushRefresh));
    EXPECT_FALSE(table.SetOpener(&nothing, [] {})); // no row for it
}

TEST(MainCommandGates, ACommandIsOnWithItsOpenerAndItsSwitch)
{
    QObject command;
    TMainCommand row{&command, TCommandBefore::Nothing, TCommandAfter::Nothing, "", 1, [] {}, TCommandGate::Team};
    // The fourth switch belongs to Team: the other three cannot turn the command on, and it needs
    // none of them.
    EXPECT_FALSE(TMainCommandTable::Enabled(row, {true, true, true, false}));
    EXPECT_TRUE(TMainCommandTable::Enabled(row, {false, false, false, true}));
    row.open = {};
    EXPECT_FALSE(TMainCommandTable::Enabled(row, {true, true, true, true}));
    row.gate = TCommandGate::None;
    row.open = [] {};
    EXPECT_TRUE(TMainCommandTable::Enabled(row, {}));
}

} // namespace
