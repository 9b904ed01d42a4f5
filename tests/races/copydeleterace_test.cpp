// The copy/delete dialog driven by clicks and keys, and what lands in the race file.

#include "races/zrg_copydeleterace.h"

#include "core/keynames.h"
#include "core/racefile.h"
#include "support/taborder.h"
#include "support/testsupport.h"
#include "support/widgetclicks.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Builds a small race file with three races and two entries, then opens the dialog on it. The
// tests operate the dialog through clicks and keys and read the outcome back from the same race
// file object.
class CopyDeleteRaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList(), ui);
        // The third argument of Setkey is the race number, with 0 for values that belong to no
        // single race. The count of 3 has to cover the highest race used below.
        rf->Setkey(kStammdaten, "anzahl_wettfahrten", 0, 0, "3");
        // Race 1 gets a name and a code, race 3 only a name and race 2 neither, which covers the
        // three label forms: "1:Auftakt (A1)", "3:Finale" and "2:".
        rf->Setkey(kStammdaten, "wettfahrtname", 1, 0, "Auftakt");
        rf->Setkey(kStammdaten, "wettfahrtgruppenkennzeichen", 1, 0, "A1");
        rf->Setkey(kStammdaten, "wettfahrtname", 3, 0, "Finale");
        // Only race 1 gets results, so anything found later in race 3 must have come from a copy.
        // Entry M 2, for example, has place 2 and time 11:02:00.
        for (int i = 1; i <= 2; ++i) {
            const QString id = "M " + QString::number(i);
            rf->Setkey(id, "Segelnr", 0, 0, QString::number(i));
            rf->Setkey(id, "Zielplatz", 1, 0, QString::number(i));
            rf->Setkey(id, "Zielzeit", 1, 0, "11:0" + QString::number(i) + ":00");
        }
        rf->Setkey("M 2", "Status", 1, 0, "SCP");
        rf->Setkey("M 2", "SCP-Count", 1, 0, "2");
        // Races 1 and 3 hold different values, 2 and 4, so a copy that overwrote the target's own
        // value would be noticed.
        rf->Setkey("M 1", "TonnenBisZumZiel", 1, 0, "2");
        rf->Setkey("M 1", "TonnenBisZumZiel", 3, 0, "4");
        // Differs from the "Y" that a deleted race reads back, so the deletion test can see the
        // value change.
        rf->Setkey("M 1", "StreichenErlaubt", 1, 0, "N");
        // Created after the file is filled, so that the combo boxes find the three races and their
        // names.
        dialog = std::make_unique<TZRGcopydeleteRace>(*rf);
        dialog->show();
        QCoreApplication::processEvents();
    }
    // Race `race` clicked in the combo's open list.
    void Choose(QComboBox* combo, int race) { PickFromOpenList(combo, race - 1); }
    // Reads straight from the race file, not from the dialog's controls. A place that was never
    // entered comes back as an empty string.
    QString Key(const QString& id, const char* key, int race) { return rf->Getkey(id, key, race, 0); }

    TempProgramDir dir;
    RecordingUi ui;
    // Must outlive the dialog that was built on it; being declared before the dialog, it is
    // destroyed after it.
    std::unique_ptr<TData_RaceFile> rf;
    std::unique_ptr<TZRGcopydeleteRace> dialog;
};

} // namespace

TEST_F(CopyDeleteRaceTest, TheChoiceShowsItsControlsAndTheRacesAreNamed)
{
    EXPECT_EQ(dialog->windowTitle(), "Ostrel RS Wettfahrt kopieren/löschen");
    // Until one of the two radio buttons is chosen there is nothing to work with, so the whole
    // panel stays hidden.
    EXPECT_FALSE(dialog->PanelWork->isVisible());
    EXPECT_EQ(dialog->ComboBoxWf1->itemText(0), "1:Auftakt (A1)");
    EXPECT_EQ(dialog->ComboBoxWf1->itemText(1), "2:");
    EXPECT_EQ(dialog->ComboBoxWf1->itemText(2), "3:Finale");
    QTest::mouseClick(dialog->RadioKopieren, Qt::LeftButton);
    EXPECT_TRUE(dialog->PanelWork->isVisible());
    EXPECT_TRUE(dialog->ComboBoxKopieren->isVisible());
    EXPECT_TRUE(dialog->BitBtncopy->isVisible());
    EXPECT_FALSE(dialog->BitBtnDelete->isVisible());
    QTest::mouseClick(dialog->RadioLoeschen, Qt::LeftButton);
    EXPECT_FALSE(dialog->ComboBoxKopieren->isVisible());
    EXPECT_FALSE(dialog->BitBtncopy->isVisible());
    EXPECT_TRUE(dialog->BitBtnDelete->isVisible());
    EXPECT_TRUE(ui.shown.isEmpty());
}

TEST_F(CopyDeleteRaceTest, CopyingRaceOneOntoRaceThreeKeepsTheTargetsMarks)
{
    QTest::mouseClick(dialog->RadioKopieren, Qt::LeftButton);
    Choose(dialog->ComboBoxWf1, 1);
    Choose(dialog->ComboBoxKopieren, 3);
    // Race 3 sits at index 2. If the pick had not landed there, the checks below would be judging
    // a copy onto another race.
    ASSERT_EQ(dialog->ComboBoxKopieren->currentIndex(), 2);
    QTest::mouseClick(dialog->BitBtncopy, Qt::LeftButton);
    // No answer was queued, so the recorder lets the question pass as agreed, and the second
    // message confirms the copy.
    EXPECT_EQ(ui.shown, QStringList({"1:Auftakt (A1)\rKopieren \r3:Finale?", "Wettfahrt kopiert"}));
    EXPECT_EQ(Key("M 1", "Zielplatz", 3), "1");
    EXPECT_EQ(Key("M 2", "Zielzeit", 3), "11:02:00");
    // The status and its count belong together and must both arrive in race 3.
    EXPECT_EQ(Key("M 2", "Status", 3), "SCP");
    EXPECT_EQ(Key("M 2", "SCP-Count", 3), "2");
    // The source has 2 here; the target's own 4 must survive the copy.
    EXPECT_EQ(Key("M 1", "TonnenBisZumZiel", 3), "4");

    // A declined question copies nothing.
    ui.shown.clear();
    // Race 3 still holds place 1 from the first copy. Changing the source to 7 makes a copy that
    // ran despite the refusal visible.
    rf->Setkey("M 1", "Zielplatz", 1, 0, "7");
    // Queued before the click, because the question is asked and answered while the click is being
    // handled.
    ui.answers.push_back(CoreUi::Answer::No);
    Choose(dialog->ComboBoxWf1, 1);
    Choose(dialog->ComboBoxKopieren, 3);
    QTest::mouseClick(dialog->BitBtncopy, Qt::LeftButton);
    EXPECT_EQ(ui.shown.size(), 1); // the question only
    EXPECT_EQ(Key("M 1", "Zielplatz", 3), "1");
}

TEST_F(CopyDeleteRaceTest, DeletingResetsTheRaceAndAsksFirst)
{
    QTest::mouseClick(dialog->RadioLoeschen, Qt::LeftButton);
    // This helper takes the list index, so 0 means race 1, whereas Choose takes the race number.
    // The pick is confirmed with Return, which covers the keyboard path.
    PickWithReturnInOpenList(dialog->ComboBoxWf1, 0);
    QTest::mouseClick(dialog->BitBtnDelete, Qt::LeftButton);
    EXPECT_EQ(ui.shown, QStringList({"1:Auftakt (A1)\rlöschen ? ", "Wettfahrt gelöscht"}));
    // A deleted race does not read back as blank throughout: counts and marks give "0" and
    // StreichenErlaubt gives "Y". M 2 never had the last two set and must read the same.
    for (const char* id : {"M 1", "M 2"}) {
        EXPECT_EQ(Key(id, "Zielplatz", 1), "") << id;
        EXPECT_EQ(Key(id, "Zielzeit", 1), "") << id;
        EXPECT_EQ(Key(id, "Status", 1), "") << id;
        EXPECT_EQ(Key(id, "SCP-Count", 1), "0") << id;
        EXPECT_EQ(Key(id, "TonnenBisZumZiel", 1), "0") << id;
        EXPECT_EQ(Key(id, "StreichenErlaubt", 1), "Y") << id;
    }
    // Deleting race 1 must leave the values of race 3 alone.
    EXPECT_EQ(Key("M 1", "TonnenBisZumZiel", 3), "4");
}

TEST_F(CopyDeleteRaceTest, RefusalsWithoutAChoiceOrOntoTheSameRace)
{
    QTest::mouseClick(dialog->RadioLoeschen, Qt::LeftButton);
    // No race has been picked yet, so the click yields a message instead of the question that
    // precedes a deletion.
    QTest::mouseClick(dialog->BitBtnDelete, Qt::LeftButton);
    QTest::mouseClick(dialog->RadioKopieren, Qt::LeftButton);
    Choose(dialog->ComboBoxWf1, 2);
    // Only the source is picked so far, so the target is what is missing. The next attempt names
    // race 2 on both sides and is refused with a different text.
    QTest::mouseClick(dialog->BitBtncopy, Qt::LeftButton);
    Choose(dialog->ComboBoxKopieren, 2);
    QTest::mouseClick(dialog->BitBtncopy, Qt::LeftButton);
    // The exact list also proves that none of the three attempts got as far as asking for
    // confirmation.
    EXPECT_EQ(ui.shown, QStringList({"Keine Wettfahrt ausgewählt ?", "Keine Wettfahrt ausgewählt!", "nicht möglich ?"}));
    EXPECT_EQ(Key("M 1", "Zielplatz", 2), "");

    // Entering the list again shows the races as they are now and keeps the race picked.
    rf->Setkey(kStammdaten, "wettfahrtname", 2, 0, "Mitte");
    // The name was changed behind the dialog's back; gaining focus is what makes the list read it
    // again. Index 1, race 2, must survive the refill.
    dialog->ComboBoxWf1->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(dialog->ComboBoxWf1->currentIndex(), 1);
    EXPECT_EQ(dialog->ComboBoxWf1->currentText(), "2:Mitte");
}

TEST_F(CopyDeleteRaceTest, TabVisitsTheShownControlsInReadingOrder)
{
    ExpectTabOrderInReadingOrder(dialog.get());
    QTest::mouseClick(dialog->RadioKopieren, Qt::LeftButton);
    // Choosing to copy brings up the panel and its controls, so the order is checked again with
    // the larger set.
    ExpectTabOrderInReadingOrder(dialog.get());
}
