/*
 * Checks the race officials from the stored rows through the panel that edits them to the dialog
 * for a single official. The rows lie in one key of the race file: an element holds a column, its
 * sub-elements hold the rows, and element 0 carries the count. The fixture opens a race file from
 * a short text and replaces the panel's dialog with a function that answers from a field. After a
 * click on the panel the tests read the rows back through the race file, and in places from the
 * working copy on disk.
 */
#include "app/raceofficials.h"
#include "app/zrg_raceofficials_window.h"

#include "core/ansicodepage.h"
#include "core/inidocument.h"
#include "core/keynames.h"
#include "core/racefile.h"
#include "core/zrgsettings.h"
#include "support/testsupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

class RaceOfficialsTest : public ::testing::Test {
protected:
    void SetUp() override { SetProgramFolder(dir.path()); }
    void TearDown() override
    {
        // The panel was built on a reference to the race file, so it goes first.
        panel.reset();
        SetProgramFolder(QString());
    }

    void Open(const char* stammdaten)
    {
        // In the ANSI code page ÿ is the byte FF and þ the byte FE, the separators of elements and
        // sub-elements. The test texts can therefore write them as plain letters.
        dir.write("regatta.zrg",
                  ToAnsi(QStringLiteral("[STAMMDATEN]\r\n") + QString::fromUtf8(stammdaten)));
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
        // Opening may upgrade the file's format; what counts here is what the officials change.
        rf->savefile();
    }
    void OpenPanel(const char* stammdaten)
    {
        Open(stammdaten);
        panel = std::make_unique<TRaceOfficialsPanel>(*rf);
        // Stands in for the modal dialog: no answer means cancelled, otherwise the answer is put
        // into the dialog and confirmed. The counter shows whether a dialog was asked for at all.
        panel->RunDialog = [this](TFormRaceOffice& dialog) {
            ++dialogs;
            if (!answer)
                return false;
            dialog.SetValues(*answer);
            return true;
        };
        panel->Fill();
    }
    // Row r (from 1) as the race file holds it, and the count.
    TRaceOfficial Stored(int r)
    {
        // The first index is the column, from task, first name, name and club to licence number;
        // the second is the row.
        return {rf->Getkey(kStammdaten, "organisation", 1, r), rf->Getkey(kStammdaten, "organisation", 2, r),
                rf->Getkey(kStammdaten, "organisation", 3, r), rf->Getkey(kStammdaten, "organisation", 4, r),
                rf->Getkey(kStammdaten, "organisation", 5, r)};
    }
    // The count is sub-element 1 of element 0. Sub-element 0 beside it is where a former single
    // text stands, so the two do not overwrite each other.
    QString Count() { return rf->Getkey(kStammdaten, "organisation", 0, 1); }
    // What the working copy on disk says, so a write that was only held in the window shows up.
    QString OnDisk(int idx1, int idx2)
    {
        // Reads the file afresh and not through the race file object, whose memory could hold a
        // value that was never written.
        const IniDocument copy(rf->WorkFileName());
        const QString raw = copy.ReadString(kStammdaten, "organisation");
        // With the two officials below, element 3 is þHuberþMüller. It splits into an empty text,
        // Huber and Müller, so OnDisk(3, 2) gives Müller.
        const QStringList elements = raw.split(QChar(0x00FF));
        // An element or sub-element that is not there gives an empty text, as trailing ones may be
        // absent.
        if (idx1 >= elements.size())
            return {};
        const QStringList subs = elements[idx1].split(QChar(0x00FE));
        return idx2 < subs.size() ? subs[idx2] : QString();
    }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    std::unique_ptr<TRaceOfficialsPanel> panel;
    std::optional<TRaceOfficial> answer;
    int dialogs = 0;
};

// Row 1 is Eva Huber, Jury, YCA, 11, and row 2 is Otto Müller, Wettfahrtleiter, UYCW, 22.
const char* const kTwoOfficials = "organisation=þ2ÿþJuryþWettfahrtleiterÿþEvaþOttoÿþHuberþMüllerÿþYCAþUYCWÿþ11þ22\r\n";

} // namespace

TEST_F(RaceOfficialsTest, RowsWithoutAnyNameAreLeftOut)
{
    // The count says two, but the second row has only a task and a club. Without a first name or a
    // name it is dropped on reading, and the file itself stays as it is.
    Open("organisation=þ2ÿþJuryþSicherungbootÿþEvaÿþHuberÿþYCAþYCWÿþ4711\r\n");
    const TRaceOfficials table = TRaceOfficials::Read(*rf);
    ASSERT_EQ(table.count(), 1);
    EXPECT_EQ(table.rows()[0], (TRaceOfficial{"Jury", "Eva", "Huber", "YCA", "4711"}));
    EXPECT_FALSE(rf->IsChanged());
}

TEST_F(RaceOfficialsTest, FormerSingleTextsBecomeRowsThatAreWrittenAtOnce)
{
    // Here organisation is a plain text without separators, so there are no rows yet. Each of the
    // three texts becomes the name of one row, with its key as the task.
    Open("wettfahrtleiter=Max Muster\r\nauswertung=Büro\r\norganisation=YC Attersee\r\n");
    const TRaceOfficials table = TRaceOfficials::Read(*rf);
    ASSERT_EQ(table.count(), 3);
    EXPECT_EQ(table.rows()[0], (TRaceOfficial{"Wettfahrtleiter", "", "Max Muster", "", ""}));
    EXPECT_EQ(table.rows()[1], (TRaceOfficial{"Auswertung", "", "Büro", "", ""}));
    EXPECT_EQ(table.rows()[2], (TRaceOfficial{"Organisation", "", "YC Attersee", "", ""}));
    EXPECT_EQ(Count(), QStringLiteral("3"));
    EXPECT_EQ(Stored(1), table.rows()[0]);

    // The next reading finds the rows, converts nothing again and keeps the single texts.
    const TRaceOfficials again = TRaceOfficials::Read(*rf);
    EXPECT_EQ(again.rows(), table.rows());
    EXPECT_EQ(rf->Getkey(kStammdaten, "wettfahrtleiter", 0, 0), QStringLiteral("Max Muster"));
    EXPECT_EQ(rf->Getkey(kStammdaten, "organisation", 0, 0), QStringLiteral("YC Attersee"));
}

TEST_F(RaceOfficialsTest, NothingToConvertWritesNothing)
{
    // The check relies on Open having saved first; otherwise a format upgrade could already count
    // as a change.
    Open("regatta=Test\r\n");
    EXPECT_EQ(TRaceOfficials::Read(*rf).count(), 0);
    EXPECT_FALSE(rf->IsChanged());
}

TEST_F(RaceOfficialsTest, AddedOfficialReachesTheWorkingCopyAtOnce)
{
    OpenPanel("");
    answer = TRaceOfficial{"Jury", "Eva", "Huber", "YCA", "4711"};
    panel->AddClick();
    EXPECT_EQ(Stored(1), *answer);
    EXPECT_EQ(Count(), QStringLiteral("1"));
    EXPECT_EQ(OnDisk(3, 1), QStringLiteral("Huber"));
    EXPECT_EQ(panel->Grid->rowCount(), 1);
    EXPECT_EQ(panel->Grid->item(0, 0)->text(), QStringLiteral("1"));
    // Grid column 0 shows the running number, so the name has the same column number, 3, as in the
    // file.
    EXPECT_EQ(panel->Grid->item(0, 3)->text(), QStringLiteral("Huber"));

    // A cancelled dialog adds nothing; an empty one adds a row that the next reading drops.
    answer.reset();
    panel->AddClick();
    EXPECT_EQ(Count(), QStringLiteral("1"));
    answer = TRaceOfficial{};
    panel->AddClick();
    EXPECT_EQ(Count(), QStringLiteral("2"));
    panel->Fill();
    EXPECT_EQ(panel->table().count(), 1);
}

TEST_F(RaceOfficialsTest, EditedOfficialIsWrittenAtOnce)
{
    OpenPanel(kTwoOfficials);
    // The grid counts rows from 0 and the file from 1, so this selects the official that Stored(2)
    // returns.
    panel->Grid->selectRow(1);
    answer = TRaceOfficial{"Schiedsobmann", "Otto", "Müller-Lang", "UYCW", "22"};
    panel->EditClick();
    EXPECT_EQ(Stored(2), *answer);
    EXPECT_EQ(OnDisk(3, 2), QStringLiteral("Müller-Lang"));
    // The neighbouring row must not be touched by the edit.
    EXPECT_EQ(Stored(1).Name, QStringLiteral("Huber"));
}

TEST_F(RaceOfficialsTest, EditingNeedsARow)
{
    OpenPanel("");
    // An empty table answers with a message and opens no dialog.
    panel->EditClick();
    EXPECT_EQ(ui.shown, QStringList{"Keiner Markiert"});
    EXPECT_EQ(dialogs, 0);

    rf.reset();
    panel.reset();
    ui.shown.clear();
    OpenPanel(kTwoOfficials);
    panel->Grid->clearSelection();
    // With rows in the table but none selected, the click ends silently, unlike in the empty table
    // above.
    panel->EditClick();
    EXPECT_TRUE(ui.shown.isEmpty());
    EXPECT_EQ(dialogs, 0);
}

TEST_F(RaceOfficialsTest, MovingSwapsRowsInTheFileAndStopsAtTheEnds)
{
    OpenPanel(kTwoOfficials);
    // Copies of the starting order, which the swaps below are compared with.
    const TRaceOfficial eva = Stored(1), otto = Stored(2);

    panel->Grid->selectRow(0);
    panel->UpClick();
    EXPECT_EQ(Stored(1), eva);
    panel->Grid->selectRow(1);
    panel->DownClick();
    EXPECT_EQ(Stored(2), otto);
    // Moving the first row up or the last one down must write nothing, not even the same values.
    EXPECT_FALSE(rf->IsChanged());

    panel->Grid->selectRow(0);
    panel->DownClick();
    EXPECT_EQ(Stored(1), otto);
    EXPECT_EQ(Stored(2), eva);
    EXPECT_EQ(OnDisk(3, 1), QStringLiteral("Müller"));
    EXPECT_EQ(panel->Grid->currentRow(), 0); // the selection keeps its position

    // Eva now stands in the second row while the selection stayed on the first, so she has to be
    // selected before she can be moved back.
    panel->Grid->selectRow(1);
    panel->UpClick();
    EXPECT_EQ(Stored(1), eva);
    EXPECT_EQ(panel->Grid->item(0, 0)->text(), QStringLiteral("1"));
}

TEST_F(RaceOfficialsTest, DeletedOfficialsStayDeletedAlsoAfterTheFileIsSavedAndOpenedAgain)
{
    OpenPanel("wettfahrtleiter=Max Muster\r\nschiedsgericht=Jury Eins\r\n");
    ASSERT_EQ(panel->table().count(), 2);
    EXPECT_EQ(Count(), QStringLiteral("2"));

    // The first row is deleted twice, because the remaining one moves up into its place.
    for (int k = 0; k < 2; ++k) {
        panel->Grid->selectRow(0);
        panel->DeleteClick();
    }
    EXPECT_EQ(Count(), QStringLiteral("0"));
    EXPECT_EQ(Stored(1).Name, QString()); // no stale row left behind
    // A stored count of 0 is not the same as no count: it marks the table as emptied. Without it
    // the next reading would turn the former single texts into rows again.
    EXPECT_EQ(OnDisk(0, 1), QStringLiteral("0"));

    // Shown again, the table stays empty and the file unchanged.
    rf->savefile();
    panel->Fill();
    EXPECT_EQ(panel->table().count(), 0);
    EXPECT_FALSE(rf->IsChanged());

    panel.reset();
    rf.reset();
    // A new race file object reads what was saved, so the result rests on the file and not on
    // anything kept in memory.
    rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
    EXPECT_EQ(TRaceOfficials::Read(*rf).count(), 0);
    EXPECT_EQ(Count(), QStringLiteral("0"));
    // The former single texts are still there, only no longer taken over.
    EXPECT_EQ(rf->Getkey(kStammdaten, "wettfahrtleiter", 0, 0), QStringLiteral("Max Muster"));
}

TEST_F(RaceOfficialsTest, DeletingTheMiddleRowMovesTheOthersUp)
{
    // Deleting B leaves A in row 1 and moves C from row 3 to row 2. Row 3 must then be empty in
    // each column, or a stale official would remain behind the count.
    OpenPanel("organisation=þ3ÿþAþBþCÿþaþbþcÿþ1þ2þ3\r\n");
    panel->Grid->selectRow(1);
    panel->DeleteClick();
    EXPECT_EQ(Count(), QStringLiteral("2"));
    EXPECT_EQ(Stored(1).Aufgabe, QStringLiteral("A"));
    EXPECT_EQ(Stored(2).Aufgabe, QStringLiteral("C"));
    EXPECT_EQ(Stored(3), TRaceOfficial{});
}

TEST_F(RaceOfficialsTest, MemberSearchTakesOverOnlyAFoundMember)
{
    TFormRaceOffice dialog;
    // The button stays disabled until a search function has been set.
    EXPECT_FALSE(dialog.SpeedButtonOeSV->isEnabled());
    dialog.SetValues({"Jury", "Eva", "Huber", "YCA", "4711"});
    std::optional<TFederationMember> found;
    QString user;
    dialog.OeSVUser = "u";
    // Captures the result by reference, so the same function first finds nobody and, once found is
    // set, returns a member.
    dialog.SetMemberSearch([&](const QString& u, const QString&) {
        user = u;
        return found;
    });
    ASSERT_TRUE(dialog.SpeedButtonOeSV->isEnabled());

    dialog.SpeedButtonOeSV->click(); // cancelled or nobody found
    EXPECT_EQ(user, QStringLiteral("u"));
    EXPECT_EQ(dialog.Values(), (TRaceOfficial{"Jury", "Eva", "Huber", "YCA", "4711"}));

    found = TFederationMember{"Maier", "Anna", "AUT 123"};
    dialog.SpeedButtonOeSV->click();
    // Only the name, first name and licence number come from the member; task and club stay as
    // entered.
    EXPECT_EQ(dialog.Values(), (TRaceOfficial{"Jury", "Anna", "Maier", "YCA", "AUT 123"}));
}

TEST_F(RaceOfficialsTest, DialogOffersTheUsualTasksAndAcceptsAnyText)
{
    TFormRaceOffice dialog;
    EXPECT_EQ(dialog.ComboBoxAufgabe->count(), 6);
    EXPECT_EQ(dialog.ComboBoxAufgabe->itemText(5), QStringLiteral("Sicherungboot"));
    // The list only offers suggestions, so a task outside it must come back unchanged.
    dialog.ComboBoxAufgabe->setEditText("Startschiff");
    EXPECT_EQ(dialog.Values().Aufgabe, QStringLiteral("Startschiff"));
}
