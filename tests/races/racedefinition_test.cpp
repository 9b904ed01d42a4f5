/*
 * Checks the yes/no rules for typed cells, and the race definition window over a race file in a
 * temporary folder. The window tests store keys, open the window, type into its grid through real
 * editors and then compare three things: the text in the cells, the keys in the race file and the
 * messages the recording UI collected. Keys that the window must show from the start have to be
 * stored before Open().
 */
#include "races/racedefinition.h"
#include "races/zrg_wettfahrtdefinition.h"

#include "core/keynames.h"
#include "core/racefile.h"
#include "core/zrgsettings.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// The two functions differ only for text that is neither empty nor a single J, Y or N: "x" gives
// "Y" in one and "N" in the other. "ja" is not judged by its first letter, so it counts as such
// other text too. Empty input stays empty in both.
TEST(RaceDefinitionRules, YesNoRules)
{
    struct Case {
        const char* typed;
        const char* otherAsYes;
        const char* otherAsNo;
    };
    const Case cases[] = {{"J", "Y", "Y"}, {"j", "Y", "Y"}, {"y", "Y", "Y"}, {"Y", "Y", "Y"}, {"n", "N", "N"},
                          {"N", "N", "N"}, {"x", "Y", "N"}, {"ja", "Y", "N"}, {"", "", ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(YesNoOtherAsYes(c.typed), c.otherAsYes) << c.typed;
        EXPECT_EQ(YesNoOtherAsNo(c.typed), c.otherAsNo) << c.typed;
    }
}

namespace {

// Three races: race 1 named with a start, race 3 without a name.
class RaceDefinitionWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolder(dir.path());
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList(), ui);
        // The first index is the race, with 0 for a value of the whole regatta.
        rf->Setkey(kStammdaten, "anzahl_wettfahrten", 0, 0, "3");
        rf->Setkey(kStammdaten, "wettfahrtname", 1, 0, "Auftakt");
        rf->Setkey(kStammdaten, "wettfahrtstart", 1, 0, "2024-06-01 10:30:00");
    }
    void TearDown() override
    {
        // The pointer is null if no window was opened or it has already been deleted. The window
        // works on *rf, so it has to go here, before the fixture's members are destroyed.
        if (window) {
            window->setAttribute(Qt::WA_DeleteOnClose, false);
            delete window.data();
        }
        SetProgramFolder(QString());
    }
    void Open()
    {
        window = new TZRGWettfahrtDef(*rf);
        window->show();
        QCoreApplication::processEvents();
    }
    // Starts the cell's editor with F2, replaces its text by typing and leaves it with Enter.
    void Type(int row, int column, const QString& text)
    {
        QTableWidget* grid = window->StringGridWettfahrtDaten;
        grid->setFocus();
        grid->setCurrentCell(row, column);
        QTest::keyClick(grid, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        // A failed assertion leaves only this helper; the calling test runs on.
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        // Typing then starts at the first position. A masked editor is not cleared: the digits
        // overwrite the old ones and the mask supplies the separators, so "093000" becomes
        // 09:30:00.
        editor->setCursorPosition(0);
        if (editor->inputMask().isEmpty())
            editor->clear();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the view commits the editor's text from the event loop
    }
    // The cell must have an item, as the pointer is not checked. Rows count from 0 but races from
    // 1, so row 2 here belongs to race 3 in Key().
    QString Cell(int row, int column) { return window->StringGridWettfahrtDaten->item(row, column)->text(); }
    QString Key(const char* key, int race) { return rf->Getkey(kStammdaten, key, race, 0); }

    // The folder and the UI are declared before the race file that is built with them, so they
    // outlive it.
    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    QPointer<TZRGWettfahrtDef> window;
};

} // namespace

TEST_F(RaceDefinitionWindowTest, EveryRaceHasItsRowAndAnUnnamedRaceStoresNothing)
{
    Open();
    EXPECT_EQ(window->windowTitle(), "Ostrel RS Wettfahrt Definition");
    QTableWidget* grid = window->StringGridWettfahrtDaten;
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->horizontalHeaderItem(9)->text(), "Kängeruh");
    EXPECT_TRUE(grid->isColumnHidden(0));
    EXPECT_EQ(Cell(0, ColName), "Auftakt");
    // The single stored start is split over two cells.
    EXPECT_EQ(Cell(0, ColStartDatum), "01.06.2024");
    EXPECT_EQ(Cell(0, ColStartZeit), "10:30:00");
    EXPECT_EQ(Cell(2, ColName), "3.Wettfahrt");
    EXPECT_EQ(Key("wettfahrtname", 3), "");
    EXPECT_EQ(Cell(2, ColDayRace), "Y"); // the stored default
}

TEST_F(RaceDefinitionWindowTest, TypedCellsLandInTheirRaceAfterTheRules)
{
    // Set outright, so that the "N" expected for Tonnenwertung below does not hang on defaults.
    for (const char* key : {"Zentral_YSZFunktionen", "Zentral_ORCFunktionen", "Zentral_IMSFunktionen",
                            "Zentral_TCFFunktionen"})
        rf->Setkey(kStammdaten, key, 0, 0, "N");
    rf->Setkey(kStammdaten, "Zentral_YSZFunktionen", 0, 1, "N");
    Open();
    Type(1, ColName, "Langstrecke");
    Type(1, ColKuerzel, "LANGSTRECKE"); // no limit here
    Type(1, ColDayRace, "x");
    Type(1, ColKanguruh, "x");
    Type(1, ColStreichbar, "n");
    Type(1, ColTonnenwertung, "Y"); // no handicap system in use
    Type(1, ColGewichtung, "999");
    EXPECT_EQ(Key("wettfahrtname", 2), "Langstrecke");
    EXPECT_EQ(Key("wettfahrtgruppenkennzeichen", 2), "LANGSTRECKE");
    EXPECT_EQ(Key("Zentral_EintaegigeWf", 2), "Y");
    EXPECT_EQ(Key("KanguruhStart", 2), "N");
    EXPECT_EQ(Key("Zentral_RaceDiscardable", 2), "N");
    EXPECT_EQ(Key("Zentral_Tonnenwertung", 2), "N");
    EXPECT_EQ(Key("wettfahrtpunktefak", 2), "9.99"); // as typed
    EXPECT_EQ(Cell(1, ColDayRace), "Y");
    EXPECT_EQ(Key("wettfahrtname", 1), "Auftakt"); // the other races stay

    // With a handicap system, scoring at marks can be switched on.
    rf->Setkey(kStammdaten, "Zentral_ORCFunktionen", 0, 0, "Y");
    // The window has been open since before the key changed, so the rule must look at the file
    // when the cell is committed.
    Type(2, ColTonnenwertung, "j");
    EXPECT_EQ(Key("Zentral_Tonnenwertung", 3), "Y");

    // The start is stored from both cells.
    Type(2, ColStartZeit, "093000");
    // Race 3 had no start, so the time stands alone until a date is typed, which then goes in
    // front of it.
    EXPECT_EQ(Key("wettfahrtstart", 3), "09:30:00");
    Type(2, ColStartDatum, "02062024");
    EXPECT_EQ(Key("wettfahrtstart", 3), "2024-06-02 09:30:00");
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
}

TEST_F(RaceDefinitionWindowTest, AnInvalidStartDateKeepsTheWindowOpen)
{
    Open();
    Type(0, ColStartDatum, "31022024");
    EXPECT_EQ(ui.shown, QStringList({"Kein gültiges Datum: 31.02.2024"}));
    EXPECT_EQ(Key("wettfahrtstart", 1), "2024-06-01 10:30:00"); // refused: the stored start stays
    // The editor still holds the refused date, so closing checks it once more.
    window->close();
    QCoreApplication::processEvents();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(ui.shown.size(), 2); // refused again on closing
    EXPECT_EQ(window->StringGridWettfahrtDaten->currentRow(), 0);
    EXPECT_EQ(window->StringGridWettfahrtDaten->currentColumn(), int(ColStartDatum));

    // Drops the refused text, so that Type() can start a new editor on the cell.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    Type(0, ColStartDatum, "28022024");
    // Only the date part changes; the time 10:30:00 is carried over.
    EXPECT_EQ(Key("wettfahrtstart", 1), "2024-02-28 10:30:00");
    EXPECT_TRUE(window->close());
    EXPECT_EQ(ui.shown.size(), 2);
}

TEST_F(RaceDefinitionWindowTest, AStartTimeNoClockShowsIsRefusedAndTheStoredStartStays)
{
    Open();
    Type(0, ColStartZeit, "259999");
    QCoreApplication::processEvents(); // the view commits the editor's data from the event loop
    EXPECT_EQ(ui.shown, QStringList({"Keine gültige Uhrzeit: 25:99:99 (Stunden bis 23, Minuten und Sekunden bis 59)"}));
    EXPECT_EQ(Cell(0, ColStartZeit), "10:30:00");
    EXPECT_EQ(Key("wettfahrtstart", 1), "2024-06-01 10:30:00");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); // the refused text stays in its editor until Esc
    QCoreApplication::processEvents();
    EXPECT_EQ(Cell(0, ColStartZeit), "10:30:00");
    EXPECT_TRUE(window->close());
    // With the refused text dropped by Esc, closing has nothing left to refuse and adds no second
    // message.
    EXPECT_EQ(ui.shown.size(), 1);
}
