// The page "Gruppensegeln" and the zero boat of the kangaroo page, driven as the user does.

#include "view/zrg_view.h"

#include "core/racefile.h"
#include "core/zrgsettings.h"
#include "support/testsupport.h"

#include "fakebrowser.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Four class groups and eight yachts, all in the first group, "Laser"; groups[1] to groups[3] act
// as the fleets, so an index into groups is also the fleet number. No result list is generated
// here, so the dealing works from the entry list.
class FleetsWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolder(dir.path());
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("fleets.zrg")}, ui);
        rf->Setkey("STAMMDATEN", "StammdatenDataGruppensegeln", 0, 0, "Y");
        rf->Setkey("STAMMDATEN", "anzahl_wettfahrten", 0, 0, "1");
        rf->Setkey("STAMMDATEN", "KanguruhStart", 1, 0, "Y");
        for (const char* name : {"Laser", "Gelb", "Blau", "Rot"}) {
            const QString group = rf->NewWertungsgruppeID();
            groups.append(group);
            rf->Setkey(group, "Name", 0, 0, name);
            rf->Setkey(group, "Wertungsart", 0, 0, "Class");
        }
        for (int i = 0; i < 8; ++i) {
            const QString id = rf->NewMeldungID();
            ids.append(id);
            rf->Setkey(id, "Segelnr", 0, 0, QString::number(100 + i));
            rf->Setkey(id, "ClassesAssignedToYacht", 0, 0, groups[0] + ";");
            // The yardsticks run from 95 to 109 in steps of 2, so the last yacht has the highest
            // one. The zero boat test relies on that 109.
            rf->Setkey(id, "Yardstick", 0, 1, QString::number(95 + 2 * i));
        }
        window = new TZRGView(*rf, std::make_unique<FakeBrowser>());
        window->show();
        QCoreApplication::processEvents();
        window->FormActivate();
        // Called for its effect on the entry list, not for its return value.
        window->MaxCrewIndex(); // the entry list object holds every entry, as after opening the window
        // A widget on a page that is not current reports itself as not visible, so the visibility
        // checks in the tests need this page in front.
        window->PageControlView->setCurrentWidget(window->TabSheetGruppensegeln);
    }
    void TearDown() override
    {
        delete window.data();
        SetProgramFolder(QString());
    }
    // Picks `line` in a choice with the keyboard, from its top.
    static void Choose(QComboBox* box, int line)
    {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = 0; i < line; ++i)
            QTest::keyClick(box, Qt::Key_Down);
    }
    QString Classes(int i) const { return rf->Getkey(ids.at(i), "ClassesAssignedToYacht", 0, 0); }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    QStringList groups, ids;
    QPointer<TZRGView> window;
};

TEST_F(FleetsWindowTest, ThreeFleetsInALoopFromTheEntryList)
{
    EXPECT_TRUE(window->PageControlView->isTabVisible(window->PageControlView->indexOf(window->TabSheetGruppensegeln)));
    ASSERT_EQ(window->ComboBoxGruppe[0]->count(), 4);
    EXPECT_EQ(window->ComboBoxGruppe[0]->itemText(1), groups[1] + ";Gelb");
    EXPECT_FALSE(window->ComboBoxGruppe[2]->isVisible());
    window->SpinEditAntGruppen->setFocus();
    // One step up from two fleets to three, which shows the third choice but not yet the fourth.
    QTest::keyClick(window->SpinEditAntGruppen, Qt::Key_Up);
    EXPECT_TRUE(window->ComboBoxGruppe[2]->isVisible());
    EXPECT_FALSE(window->ComboBoxGruppe[3]->isVisible());
    for (int k = 0; k < 3; ++k)
        Choose(window->ComboBoxGruppe[k], k + 1);
    Choose(window->RadioGroupEinteilung, 1);

    ui.answers = {CoreUi::Answer::No};
    QTest::mouseClick(window->ButtonMeldung, Qt::LeftButton);
    EXPECT_EQ(ui.shown, QStringList({"Sollen die Gruppenverknüpfungen vorher gelöscht werden?:", "Gruppen neu eingeteilt!"}));
    // The direction turns after each round: 1, 2, 3, then 3, 2, 1, then 1, 2. The yachts with
    // index 2 and 3 therefore both land in fleet 3.
    const int expected[] = {1, 2, 3, 3, 2, 1, 1, 2};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Classes(i), groups[0] + ";" + groups[expected[i]] + ";") << i;
    EXPECT_TRUE(window->MemoInfo->isVisible());
    // The name is empty because SetUp gives the entries none. Only the start of the text is
    // compared, that is, the line of the first yacht.
    EXPECT_TRUE(window->MemoInfo->toPlainText().startsWith("ID:" + ids[0] + " Segelnr: 100 Name: ; helpstr:" + groups[0]
                                                           + ";" + groups[1] + ";; g:1/2; IDgr:" + groups[1]));

    // Yes takes the old fleet away first, so every yacht keeps one fleet and its class group.
    Choose(window->RadioGroupEinteilung, 0);
    ui.answers = {CoreUi::Answer::Yes};
    QTest::mouseClick(window->ButtonMeldung, Qt::LeftButton);
    // Each round starts again at fleet 1. The yacht with index 3 moves from fleet 3 to fleet 1,
    // and the exact comparison would fail if its old link were still in the text.
    const int zigzag[] = {1, 2, 3, 1, 2, 3, 1, 2};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Classes(i), groups[0] + ";" + groups[zigzag[i]] + ";") << i;
}

TEST_F(FleetsWindowTest, RefusalsChangeNothing)
{
    window->SpinEditAntGruppen->setFocus();
    // Two steps up give four fleets, but only three of them get a group below.
    QTest::keyClick(window->SpinEditAntGruppen, Qt::Key_Up);
    QTest::keyClick(window->SpinEditAntGruppen, Qt::Key_Up);
    for (int k = 0; k < 3; ++k)
        Choose(window->ComboBoxGruppe[k], k + 1);
    QTest::mouseClick(window->ButtonMeldung, Qt::LeftButton);
    // The refusal is the only message, so it comes before the question about deleting the links;
    // no answer is prepared for one.
    EXPECT_EQ(ui.shown, QStringList({"Gruppe4 ist nicht belegt"}));

    ui.shown.clear();
    Choose(window->RadioGroupListe, 1);
    QTest::mouseClick(window->ButtonMeldung, Qt::LeftButton);
    // The fourth fleet still has no group, yet only the missing result list is reported, so that
    // check comes first.
    EXPECT_EQ(ui.shown, QStringList({"Bitte zuerste eine Ergebnisliste erzeugen!"}));

    // Gold and silver: two fleets, the gold size shown, the direction hidden.
    Choose(window->RadioGroupListe, 2);
    // Choosing this line has to set the count back from 4 to 2, not just hide fields.
    EXPECT_EQ(window->SpinEditAntGruppen->value(), 2);
    EXPECT_TRUE(window->SpinEditTeilnehmer->isVisible());
    EXPECT_FALSE(window->RadioGroupEinteilung->isVisible());
    EXPECT_FALSE(window->LabelSort->isVisible());
    // Each yacht still has its class group alone, so neither refusal left a partial dealing
    // behind.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Classes(i), groups[0] + ";");
}

TEST_F(FleetsWindowTest, FleetChoicesAreKeptWithTheViewSettings)
{
    Choose(window->ComboBoxGruppe[0], 2);
    Choose(window->ComboBoxGruppe[1], 3);
    Choose(window->RadioGroupEinteilung, 1);
    // Saves the choices and so has to run before the window is deleted; the new window gets them
    // back from the settings.
    window->FormDeactivate();
    delete window.data();
    window = new TZRGView(*rf, std::make_unique<FakeBrowser>());
    window->show();
    QCoreApplication::processEvents();
    window->FormActivate();
    // Compares the whole text with the group ID, so a restored line that pointed to another group
    // would be noticed.
    EXPECT_EQ(window->ComboBoxGruppe[0]->currentText(), groups[2] + ";Blau");
    EXPECT_EQ(window->ComboBoxGruppe[1]->currentText(), groups[3] + ";Rot");
    EXPECT_EQ(window->RadioGroupEinteilung->currentIndex(), 1);
}

TEST_F(FleetsWindowTest, ProvisionalYardsticksFillAndLockTheZeroBoat)
{
    window->PageControlSelect->setCurrentWidget(window->TabSheetSpezial);
    window->EditYSTNullboot->setFocus();
    QTest::keyClicks(window->EditYSTNullboot, "99");
    Choose(window->OeSVYS, 1);
    EXPECT_FALSE(window->EditYSTNullboot->isEnabled());
    // The typed 99 is replaced by 109, the highest yardstick among the entries (95 + 2 * 7).
    EXPECT_EQ(window->EditYSTNullboot->text(), "109");
    Choose(window->OeSVYS, 0);
    // Switching back only unlocks the field: the filled-in 109 stays and the earlier 99 does not
    // return.
    EXPECT_TRUE(window->EditYSTNullboot->isEnabled());
    EXPECT_EQ(window->EditYSTNullboot->text(), "109");

    // Index -1 leaves the choice without a selection. The switch then reports the missing race and
    // empties the field, so the 109 from before is not kept.
    window->ComboBoxWfSpezial->setCurrentIndex(-1); // no race in the choice
    Choose(window->OeSVYS, 1);
    EXPECT_EQ(ui.shown, QStringList({"Bitte zuerst die Wettfahrt wählen!"}));
    EXPECT_EQ(window->EditYSTNullboot->text(), "");
}

} // namespace
