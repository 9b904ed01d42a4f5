#include "entries/starttimegrid.h"

#include "core/keynames.h"
#include "core/racefile.h"
#include "core/zrg_datetime.h"
#include "entries/zrg_gruppen.h"
#include "core/zrgsettings.h"
#include "support/officerkeys.h"
#include "support/testsupport.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString kStart = QStringLiteral("wettfahrtstart");
const QString kRel = QStringLiteral("RelStartzeit");
constexpr int kDate = TStartTimeGrid::kDateRow;
constexpr int kTime = TStartTimeGrid::kTimeRow;
constexpr int kGroup1 = TStartTimeGrid::kFirstGroupRow;
constexpr int kGroup2 = TStartTimeGrid::kFirstGroupRow + 1;

// A regatta of three races and two groups, "G 1" "Laser" and "G 2" "Opti".
class StartTimeGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolder(dir.path());
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
        rf->Setkey(kStammdaten, "anzahl_wettfahrten", 0, 0, "3");
        for (const char* name : {"Laser", "Opti"})
            rf->Setkey(rf->NewWertungsgruppeID(), "Name", 0, 0, name);
    }
    void TearDown() override
    {
        delete window.data();
        SetProgramFolder(QString());
    }
    void Build() { grid.Build(*rf, {"G 1", "G 2"}, [](int race) { return QString::number(race) + ".Wf"; }); }
    QString Start(int race) { return rf->Getkey(kStammdaten, kStart, race, 0); }
    QString Rel(const QString& group, int race) { return rf->Getkey(group, kRel, race, 0); }

    TZRGGruppen* OpenWindow()
    {
        window = new TZRGGruppen(*rf);
        window->show();
        QCoreApplication::processEvents(); // activation, which reads the race file
        window->RefreshFromRaceFile();
        window->PageControlGruppen->setCurrentWidget(window->TabSheetStartzeit);
        return window;
    }
    // Types into a cell through the grid's own editor and commits with Enter.
    void TypeIntoCell(int row, int column, const QString& keys)
    {
        QTableWidget* g = window->StringGridStartzeit;
        g->setCurrentCell(row, column);
        g->editItem(g->item(row, column));
        auto* editor = qobject_cast<QLineEdit*>(g->indexWidget(g->model()->index(row, column)));
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        editor->home(false);
        QTest::keyClicks(editor, keys);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the view commits the editor's data from the event loop
    }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    TStartTimeGrid grid;
    QPointer<TZRGGruppen> window;
};

} // namespace

TEST_F(StartTimeGridTest, ThreeRacesAndTwoGroupsGiveSixRowsAndFourColumns)
{
    rf->Setkey(kStammdaten, kStart, 2, 0, "2024-05-18 11:00:00");
    rf->Setkey(kStammdaten, "wettfahrtname", 2, 0, "Langstrecke");
    rf->Setkey("G 2", kRel, 2, 0, "00:10:00");
    Build();
    ASSERT_EQ(grid.RowCount(), 6);
    ASSERT_EQ(grid.ColumnCount(), 4);
    EXPECT_EQ(grid.Cell(0, 0), "Wettfahrt:");
    EXPECT_EQ(grid.Cell(0, 2), "2.Wf");
    EXPECT_EQ(grid.Cell(1, 2), "Langstrecke");
    EXPECT_EQ(grid.Cell(kDate, 2), "18.05.2024");
    EXPECT_EQ(grid.Cell(kTime, 2), "11:00:00");
    EXPECT_EQ(grid.Cell(kTime, 1), "00:00:00"); // no start time stored
    EXPECT_EQ(grid.Cell(kGroup1, 0), "Laser");
    EXPECT_EQ(grid.Cell(kGroup1, 2), "undefiniert");
    EXPECT_EQ(grid.Cell(kGroup2, 2), "00:10:00");
    EXPECT_FALSE(grid.IsEditable(1, 1));
    EXPECT_FALSE(grid.IsEditable(kDate, 0));
    EXPECT_TRUE(grid.IsEditable(kDate, 1));

    grid.Build(*rf, {}, nullptr);
    EXPECT_TRUE(grid.IsEmpty());
}

TEST_F(StartTimeGridTest, MasksFollowTheDateFormatAndMultiDayRaces)
{
    rf->Setkey(kStammdaten, "Zentral_EintaegigeWf", 2, 0, "N");
    Build();
    EXPECT_EQ(grid.EditMask(kDate, 1), "00.00.0000;_");
    EXPECT_EQ(grid.EditMask(kTime, 1), "00:00:00;_");
    EXPECT_EQ(grid.EditMask(kGroup1, 1), "00:00:00;_");
    EXPECT_EQ(grid.EditMask(kTime, 2), "000:00:00;_");
    EXPECT_EQ(grid.EditMask(kGroup2, 2), "000:00:00;_");
    EXPECT_EQ(grid.EditorText(kGroup1, 2), ""); // "undefiniert" opens empty
    rf->Setkey(kStammdaten, "DateFormat", 0, 0, "yyyy-mm-dd");
    Build();
    EXPECT_EQ(grid.EditMask(kDate, 1), "0000-00-00;_");
}

// What a committed cell shows, whether it is marked red and what lands in the race file.
struct CommitCase {
    const char* name;
    int row;
    const char* typed;
    const char* shown;
    bool marked;
    const char* stored; // the group's RelStartzeit[1], or wettfahrtstart[1] for the start rows
};

void PrintTo(const CommitCase& c, std::ostream* os)
{
    *os << c.name;
}

class StartTimeCommitTest : public StartTimeGridTest, public ::testing::WithParamInterface<CommitCase> {};

TEST_P(StartTimeCommitTest, CommittedTextDecidesCellMarkAndStoredValue)
{
    const CommitCase& c = GetParam();
    Build();
    grid.CommitCell(c.row, 1, c.typed);
    EXPECT_EQ(grid.Cell(c.row, 1), c.shown);
    EXPECT_EQ(grid.IsMarked(c.row, 1), c.marked);
    grid.WriteBack(*rf);
    EXPECT_EQ(c.row >= kGroup1 ? Rel("G 1", 1) : Start(1), c.stored);
    // Writing again (as any later edit does) stores the same: nothing drifts to 00:00:00.
    grid.WriteBack(*rf);
    EXPECT_EQ(c.row >= kGroup1 ? Rel("G 1", 1) : Start(1), c.stored);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, StartTimeCommitTest,
    ::testing::Values(CommitCase{"Offset", kGroup1, "00:15:00", "00:15:00", false, "00:15:00"},
                      CommitCase{"OffsetBeyondOneDay", kGroup1, "25:00:00", "23:59:59", true, "23:59:59"},
                      CommitCase{"OffsetMaskBlanks", kGroup1, "__:__:__", "undefiniert", false, ""},
                      CommitCase{"OffsetOnlySeparators", kGroup1, "::", "undefiniert", false, ""},
                      CommitCase{"DateLeavesTheShownTimeUnset", kDate, "18.05.2024", "18.05.2024", false,
                                 "2024-05-18"},
                      CommitCase{"DateCleared", kDate, "..", "", false, ""},
                      CommitCase{"Time", kTime, "10:30:00", "10:30:00", false, "10:30:00"},
                      CommitCase{"TimeCleared", kTime, "", "undefiniert", false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartTimeGridTest, ATimeNoClockShowsOrHalfTypedOrADayNoCalendarHasIsRefusedAndChangesNothing)
{
    struct Case {
        int row;
        const char* typed;
        const char* message;
    };
    const Case cases[] = {
        {kTime, "25:00:00", "Keine gültige Uhrzeit: 25:00:00 (Stunden bis 23, Minuten und Sekunden bis 59)"},
        {kTime, "10:75:00", "Keine gültige Uhrzeit: 10:75:00 (Stunden bis 23, Minuten und Sekunden bis 59)"},
        {kGroup1, "0:70:00", "Keine gültige Zeit: 0:70:00 (Minuten und Sekunden bis 59)"},
        {kGroup1, "00:05:60", "Keine gültige Zeit: 00:05:60 (Minuten und Sekunden bis 59)"},
        {kTime, "11:44:", "Unvollständige Uhrzeit: 11:44: (Stunden, Minuten und Sekunden: hh:mm:ss)"},
        {kTime, "10::", "Unvollständige Uhrzeit: 10:: (Stunden, Minuten und Sekunden: hh:mm:ss)"},
        {kGroup1, "12::", "Keine gültige Zeit: 12:: (Minuten und Sekunden bis 59)"},
        {kGroup1, "ab:cd:ef", "Keine gültige Zeit: ab:cd:ef (Minuten und Sekunden bis 59)"},
        {kDate, "31.13.2024", "Kein gültiges Datum: 31.13.2024"},
        {kDate, "31.02.2026", "Kein gültiges Datum: 31.02.2026"},
    };
    rf->Setkey(kStammdaten, kStart, 1, 0, "2024-05-18 10:00:00");
    rf->Setkey("G 1", kRel, 1, 0, "00:05:00");
    for (const Case& c : cases) {
        Build();
        const QString before = grid.Cell(c.row, 1);
        EXPECT_FALSE(grid.CommitCell(c.row, 1, c.typed)) << c.typed;
        EXPECT_EQ(grid.Refusal(c.row, 1, c.typed), QString::fromUtf8(c.message));
        EXPECT_EQ(grid.Cell(c.row, 1), before) << c.typed;
        grid.WriteBack(*rf);
        EXPECT_EQ(Start(1), "2024-05-18 10:00:00") << c.typed;
        EXPECT_EQ(Rel("G 1", 1), "00:05:00") << c.typed;
    }
    // Typed into the window's cell: said so, and the race file keeps the start.
    OpenWindow();
    TypeIntoCell(kTime, 1, "107500");
    EXPECT_EQ(ui.shown, QStringList{QString::fromUtf8(cases[1].message)});
    EXPECT_EQ(window->StringGridStartzeit->item(kTime, 1)->text(), "10:00:00");
    EXPECT_EQ(Start(1), "2024-05-18 10:00:00");
}

TEST_F(StartTimeGridTest, DateWithoutTimeAndClearingBothEmptiesTheStart)
{
    rf->Setkey(kStammdaten, kStart, 1, 0, "2024-05-18 10:00:00");
    Build();
    grid.ClearCell(kTime, 1);
    grid.WriteBack(*rf);
    EXPECT_EQ(Start(1), "2024-05-18");
    grid.CommitCell(kDate, 1, "");
    grid.WriteBack(*rf);
    EXPECT_EQ(Start(1), "");
    EXPECT_FALSE(rf->MemIniFile.ReadString(kStammdaten, kStart).contains(QChar(0xFF) + QString("2024")));
}

TEST_F(StartTimeGridTest, DefaultStartTimeIsStoredOnlyForRacesWhoseStartWasEdited)
{
    rf->Setkey(kStammdaten, kStart, 3, 0, "2024-05-19");
    Build();
    grid.CommitCell(kGroup1, 1, "00:05:00"); // an edit elsewhere writes the whole grid
    grid.WriteBack(*rf);
    EXPECT_EQ(Start(1), "");
    EXPECT_EQ(Start(3), "2024-05-19");
    grid.CommitCell(kDate, 1, "18.05.2024");
    grid.WriteBack(*rf);
    EXPECT_EQ(Start(1), "2024-05-18"); // a date alone makes up no time
    grid.CommitCell(kTime, 1, "00:00:00");
    grid.WriteBack(*rf);
    EXPECT_EQ(Start(1), "2024-05-18 00:00:00"); // the time shown there is now the user's
    EXPECT_EQ(Start(3), "2024-05-19");
}

TEST_F(StartTimeGridTest, StoredOffsetOfADayOrMoreIsWrittenBackUnchanged)
{
    rf->Setkey("G 1", kRel, 2, 0, "25:30:00");
    Build();
    EXPECT_EQ(grid.Cell(kGroup1, 2), "25:30:00");
    EXPECT_TRUE(grid.IsMarked(kGroup1, 2));
    grid.WriteBack(*rf);
    EXPECT_EQ(Rel("G 1", 2), "25:30:00");
}

TEST_F(StartTimeGridTest, CopyActionsFillTheColumnOrTheRow)
{
    Build();
    grid.CommitCell(kDate, 1, "18.05.2024");
    ASSERT_TRUE(grid.CopyToRow(kDate, 1));
    grid.CommitCell(kGroup1, 2, "00:10:00");
    EXPECT_FALSE(grid.CopyToColumn(kTime, 2));
    ASSERT_TRUE(grid.CopyToColumn(kGroup1, 2));
    grid.WriteBack(*rf);
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(Start(r), "2024-05-18") << r;
    EXPECT_EQ(Rel("G 2", 2), "00:10:00");
    EXPECT_EQ(Rel("G 2", 1), "");
}

// ---------------------------------------------------------------------------------------------------------
// The grid in the window, driven as a user would.

TEST_F(StartTimeGridTest, WindowGridIsHiddenWithoutGroups)
{
    rf->DeleteID("G 1");
    rf->DeleteID("G 2");
    OpenWindow();
    EXPECT_TRUE(window->StringGridStartzeit->isHidden());
    EXPECT_EQ(window->StringGridStartzeit->rowCount(), 0);
}

TEST_F(StartTimeGridTest, TypingInTheGridWritesTheRaceFile)
{
    rf->Setkey(kStammdaten, "Zentral_EintaegigeWf", 3, 0, "N");
    OpenWindow();
    QTableWidget* g = window->StringGridStartzeit;
    ASSERT_EQ(g->rowCount(), 6);
    ASSERT_EQ(g->columnCount(), 4);
    EXPECT_EQ(g->currentRow(), kTime);
    EXPECT_EQ(g->currentColumn(), 1);

    TypeIntoCell(kDate, 1, "18052024");
    EXPECT_EQ(Start(1), "2024-05-18");
    TypeIntoCell(kTime, 1, "103000");
    EXPECT_EQ(Start(1), "2024-05-18 10:30:00");
    EXPECT_EQ(g->item(kTime, 1)->text(), "10:30:00");

    TypeIntoCell(kGroup2, 1, "001500");
    EXPECT_EQ(Rel("G 2", 1), "00:15:00");

    // Half typed: refused with its message, the editor open for correction; Esc leaves cell and file.
    TypeIntoCell(kGroup1, 1, "12");
    EXPECT_EQ(ui.shown, QStringList{"Keine gültige Zeit: 12:: (Minuten und Sekunden bis 59)"});
    ui.shown.clear();
    EXPECT_EQ(Rel("G 1", 1), "");
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(g->item(kGroup1, 1)->text(), "undefiniert");
    TypeIntoCell(kGroup2, 2, "000500");
    EXPECT_EQ(Rel("G 1", 1), "");
    EXPECT_EQ(Rel("G 2", 2), "00:05:00");

    // Beyond one day: red and cut back to the day's last second.
    TypeIntoCell(kGroup1, 2, "250000");
    EXPECT_EQ(g->item(kGroup1, 2)->text(), "23:59:59");
    EXPECT_EQ(g->item(kGroup1, 2)->foreground().color(), QColor(Qt::red));
    EXPECT_EQ(Rel("G 1", 2), "23:59:59");

    // The multi-day race's editor has three hour digits.
    TypeIntoCell(kGroup1, 3, "0013000");
    EXPECT_EQ(Rel("G 1", 3), "01:30:00");

    // Delete key: "undefiniert", the stored offset is emptied.
    g->setCurrentCell(kGroup2, 1);
    QTest::keyClick(g, Qt::Key_Delete);
    EXPECT_EQ(g->item(kGroup2, 1)->text(), "undefiniert");
    EXPECT_EQ(Rel("G 2", 1), "");
}

// A regatta without groups: the first group is made in the window (Ctrl+N, its name typed), and the
// first Ctrl+Tab puts the focus into the grid, so the time typed there reaches the first race's start.
// A time left by turning to another window is stored, and back in the window the same cell is chosen:
// the next time typed replaces it rather than going into the next race's start.
TEST_F(StartTimeGridTest, TheFirstCtrlTabTypesIntoTheGridAndAnotherWindowLeavesTheCellChosen)
{
    for (const char* group : {"G 1", "G 2"})
        rf->DeleteID(group);
    window = new TZRGGruppen(*rf);
    officer::ShowActive(window);
    {
        officer::ModalAnswers answers;
        answers.Then([](QWidget*) { officer::TypeAndEnter("Laser"); });
        officer::Press(Qt::Key_N, Qt::ControlModifier);
        answers.WaitDone();
    }
    officer::ActivationComesBack(window);
    officer::Press(Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_EQ(window->PageControlGruppen->currentWidget(), window->TabSheetStartzeit);
    QTableWidget* g = window->StringGridStartzeit;
    EXPECT_EQ(QApplication::focusWidget(), g);
    officer::TypeAndEnter("103000");
    EXPECT_EQ(Start(1), "10:30:00");

    ASSERT_EQ(g->currentRow(), kTime);
    ASSERT_EQ(g->currentColumn(), 1);
    officer::Type("110000");
    officer::VisitAnotherWindow(window);
    EXPECT_EQ(Start(1), "11:00:00");
    EXPECT_EQ(g->currentRow(), kTime);
    EXPECT_EQ(g->currentColumn(), 1);
    officer::TypeAndEnter("120000");
    EXPECT_EQ(Start(1), "12:00:00");
    EXPECT_EQ(Start(2), "");
}

TEST_F(StartTimeGridTest, ShowingTheGridWritesNothing)
{
    rf->Setkey("G 1", kRel, 1, 0, "99:99");
    rf->Setkey(kStammdaten, kStart, 2, 0, "2024-05-18");
    rf->savefile();
    OpenWindow();
    window->StringGridStartzeit->grab(); // paint every cell
    window->TabSheetStartzeitShow();
    window->RefreshFromRaceFile();
    EXPECT_FALSE(rf->IsChanged());
    EXPECT_EQ(Rel("G 1", 1), "99:99");
}

TEST_F(StartTimeGridTest, WindowCopyActionsAndTheirMessage)
{
    OpenWindow();
    QTableWidget* g = window->StringGridStartzeit;
    g->setCurrentCell(kTime, 1);
    window->ActionCopyCol->trigger();
    ASSERT_EQ(ui.shown.size(), 1);
    EXPECT_EQ(ui.shown[0], "Kopieren nur in der rel. Startverschiebung möglich!");

    TypeIntoCell(kDate, 2, "19052024");
    g->setCurrentCell(kDate, 2);
    window->ActionCopyRow->trigger();
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(Start(r), "2024-05-19") << r;

    TypeIntoCell(kGroup1, 3, "002000");
    g->setCurrentCell(kGroup1, 3);
    window->ActionCopyCol->trigger();
    EXPECT_EQ(Rel("G 2", 3), "00:20:00");
    g->setCurrentCell(kGroup2, 3);
    window->ActionDelTime->trigger();
    EXPECT_EQ(Rel("G 2", 3), "");
    EXPECT_EQ(Rel("G 1", 3), "00:20:00");
}

TEST_F(StartTimeGridTest, WindowKeepsANextDayStartAndRefusesADayItsMonthDoesNotHave)
{
    rf->Setkey(kStammdaten, "Zentral_EintaegigeWf", 3, 0, "N"); // race 3 runs over several days
    rf->Setkey(kStammdaten, kStart, 1, 0, "2026-05-18");
    rf->Setkey(kStammdaten, kStart, 3, 0, "2026-05-18 10:00:00");
    OpenWindow();
    QTableWidget* g = window->StringGridStartzeit;

    // Laser starts the next day, half past noon: kept as typed, not cut to the day's end, not red.
    TypeIntoCell(kGroup1, 3, "0263000");
    EXPECT_EQ(g->item(kGroup1, 3)->text(), "26:30:00");
    EXPECT_NE(g->item(kGroup1, 3)->foreground().color(), QColor(Qt::red));
    EXPECT_EQ(Rel("G 1", 3), "26:30:00");
    int raceStart = 0;
    ASSERT_EQ(DateTimeTextToSeconds("2026-05-18 10:00:00", raceStart), 0);
    EXPECT_EQ(rf->GetWertungsgruppenStartzeit("G 1", 3), raceStart + 26 * 3600 + 1800);
    EXPECT_TRUE(ui.shown.isEmpty());

    // 31 February: said so, the cell and the stored day stay.
    TypeIntoCell(kDate, 1, "31022026");
    EXPECT_EQ(ui.shown, QStringList{TStartTimeGrid::UnreadableDateMessage("31.02.2026")});
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(g->item(kDate, 1)->text(), "18.05.2026");
    EXPECT_EQ(Start(1), "2026-05-18");
    TypeIntoCell(kGroup2, 2, "000500"); // a later edit writes the whole grid: still nothing
    EXPECT_EQ(Start(1), "2026-05-18");

    // A day typed for a race without a start time makes up no time.
    TypeIntoCell(kDate, 2, "19052026");
    EXPECT_EQ(Start(2), "2026-05-19");
    EXPECT_EQ(g->item(kTime, 2)->text(), "00:00:00");
    TypeIntoCell(kTime, 2, "093000");
    EXPECT_EQ(Start(2), "2026-05-19 09:30:00");
}
