#include "view/zrg_view.h"

#include "core/inidocument.h"
#include "core/keynames.h"
#include "core/racefile.h"
#include "core/zrgsettings.h"
#include "support/testsupport.h"

#include "fakebrowser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Three races of a one-design group with crew lists and ORCint functions; every window of a test shares
// the program folder, so "zrg.ini" is the installation's.
class ViewSettingsWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolder(dir.path());
        rf = NewRaceFile("regatta.zrg");
    }
    void TearDown() override
    {
        delete window.data();
        SetProgramFolder(QString());
        EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
    }
    std::unique_ptr<TData_RaceFile> NewRaceFile(const QString& name)
    {
        auto file = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file(name)}, ui);
        file->Setkey(kStammdaten, "anzahl_wettfahrten", 0, 0, "3");
        file->Setkey(kStammdaten, "Zentral_Vorschoter", 0, 0, "Y");
        file->Setkey(kStammdaten, "Zentral_IMSFunktionen", 0, 0, "Y");
        file->Setkey("G 1", "Name", 0, 0, "Laser");
        file->Setkey("G 1", "Wertungsart", 0, 0, "Class");
        for (const char* sail : {"11", "12"}) {
            const QString id = file->NewMeldungID();
            file->Setkey(id, "Segelnr", 0, 0, sail);
            file->Setkey(id, "ClassesAssignedToYacht", 0, 0, "G 1;");
        }
        return file;
    }
    // A results window as the user gets it: shown and activated.
    TZRGView* Open(TData_RaceFile& file)
    {
        delete window.data();
        window = new TZRGView(file, std::make_unique<FakeBrowser>());
        window->show();
        QCoreApplication::processEvents();
        window->FormActivate();
        return window;
    }
    // The window loses activation and is closed; its settings are kept.
    void Leave()
    {
        window->FormDeactivate();
        delete window.data();
    }
    static void Choose(QComboBox* box, int index)
    {
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
    }
    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    QString Profile(const QString& section, const QString& key)
    {
        return IniDocument(rf->SettingsFileName()).ReadString(section, key, "<none>");
    }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    QPointer<TZRGView> window;
};

TEST_F(ViewSettingsWindowTest, NewInstallationTicksOnlyTheProfileRowsWithTheirDefaults)
{
    Open(*rf);
    // Race-file rows: no element yet, so unticked despite a ticked profile default.
    for (QCheckBox* box : {window->CheckBoxBootsnameL, window->CheckBoxClubKzL, window->CheckBoxPunkte,
                           window->CheckBoxPlatz, window->CheckBoxgesZeit})
        EXPECT_FALSE(box->isChecked()) << box->text().toStdString();
    // Profile rows take their defaults.
    EXPECT_TRUE(window->CheckBoxClubadresse->isChecked());
    EXPECT_TRUE(window->CheckBoxLetzter->isChecked());
    EXPECT_TRUE(window->CheckBoxVorschoterL->isChecked());
    EXPECT_FALSE(window->CheckBoxMannschaftZ1->isChecked()); // crew on further lines wins
    EXPECT_EQ(window->ColorBox1->currentIndex(), 15);
    EXPECT_EQ(window->ComboBoxGross->currentText(), "10");
    EXPECT_EQ(window->Editcharset->text(), "ISO-8859-1");
    EXPECT_EQ(window->SpinEditLinieAb->value(), 10);
    EXPECT_EQ(window->ButtonSchriftart->text(), "Arial");
    EXPECT_FALSE(window->ButtonSchriftart->isEnabled());
    EXPECT_FALSE(window->ButtonLogos->isEnabled());
}

TEST_F(ViewSettingsWindowTest, ChangedOptionsComeBackWhenTheWindowIsActivatedAgain)
{
    Open(*rf);
    window->CheckBoxBootsnameL->click();
    window->CheckBoxHandicapIMS->click(); // ticked by default: now off
    window->CheckBoxGitter->click();
    window->CheckBoxClubadresse->click(); // ticked by default: now off
    window->CheckBoxamtlkz->click();
    window->PlPkt_vertical->click();
    Choose(window->ComboBoxGross, 4);
    Choose(window->ColorBox2, 3);
    Choose(window->ComboBoxListenname, 2);
    Choose(window->RadioGroupAusrichtung, 1);
    Choose(window->RadioGroupSonderzeichen, 1);
    Type(window->EditFreiesfeld[2], "Trapez");
    Type(window->Editcharset, "UTF-8");
    Type(window->EditWfDauer, "45");
    window->SpinEditLinieAb->setValue(25);
    window->CheckBoxMemoL->click();
    window->SpinEditstreicher->setValue(1);

    // Each change is kept at once, in the race file and in the profile.
    EXPECT_EQ(rf->Getkey(kStammdaten, "DialogDataWerte", 21, 0), "Y");
    EXPECT_EQ(Profile("Default", "VGitter"), "1");
    EXPECT_EQ(Profile("Default", "VGrGross"), "4");
    EXPECT_EQ(Profile("Default", "VfreiFeld3"), "Trapez");
    EXPECT_EQ(Profile("Default0", "LastSaveString"), "Default");

    Leave();
    Open(*rf);
    EXPECT_TRUE(window->CheckBoxBootsnameL->isChecked());
    EXPECT_FALSE(window->CheckBoxHandicapIMS->isChecked());
    EXPECT_TRUE(window->CheckBoxGitter->isChecked());
    EXPECT_FALSE(window->CheckBoxClubadresse->isChecked());
    EXPECT_TRUE(window->CheckBoxamtlkz->isChecked());
    EXPECT_TRUE(window->PlPkt_vertical->isChecked());
    EXPECT_TRUE(window->CheckBoxMemoL->isChecked());
    EXPECT_EQ(window->ComboBoxGross->currentIndex(), 4);
    EXPECT_EQ(window->ColorBox2->currentIndex(), 3);
    EXPECT_EQ(window->ComboBoxListenname->currentIndex(), 2);
    EXPECT_EQ(window->RadioGroupAusrichtung->currentIndex(), 1);
    EXPECT_EQ(window->RadioGroupSonderzeichen->currentIndex(), 1);
    EXPECT_EQ(window->EditFreiesfeld[2]->text(), "Trapez");
    EXPECT_EQ(window->EditFreiesfeld[0]->text(), "");
    EXPECT_EQ(window->Editcharset->text(), "UTF-8");
    EXPECT_EQ(window->EditWfDauer->text(), "45");
    EXPECT_EQ(window->SpinEditLinieAb->value(), 25);
    EXPECT_EQ(window->SpinEditstreicher->value(), 1);
    EXPECT_EQ(rf->Getkey(kStammdaten, "NumDiscards", 0, 0), "1");
    // The writers see what the controls show.
    const ViewOptions o = window->CurrentOptions();
    EXPECT_TRUE(o.bootsname && o.gitter && o.amtlKz && o.plPktVertical && o.memo);
    EXPECT_EQ(o.linieAbWert, 25);
    EXPECT_EQ(o.charset, "UTF-8");
    EXPECT_EQ(o.freiesFeld.at(2), "Trapez");
}

TEST_F(ViewSettingsWindowTest, ProfileOfTheListTypeIsSavedAndLoadedWithIt)
{
    Open(*rf);
    window->CheckListBoxlistenClick(ListGesamtergebnis);
    window->CheckBoxClubadresse->click();   // profile row: off for this profile
    window->CheckBoxBootsnameL->click();    // race-file row
    Leave();
    EXPECT_EQ(Profile("Default0", "LastSaveString"), "Default3");
    EXPECT_EQ(Profile("Desktop", "Aktuell"), "Default3");
    EXPECT_EQ(Profile("Default3", "VClubadresse"), "0");
    EXPECT_EQ(Profile("Default3", "VListen"), "3");

    // The last profile saved chooses the list type.
    Open(*rf);
    EXPECT_EQ(window->Selection().listType, ListGesamtergebnis);
    EXPECT_FALSE(window->CheckBoxClubadresse->isChecked());
    EXPECT_TRUE(window->CheckBoxBootsnameL->isChecked());

    // Back to the entry list: its own profile, the other one stays.
    window->CheckListBoxlistenClick(ListMeldeliste);
    window->CheckBoxClubadresse->click();
    Leave();
    EXPECT_EQ(Profile("Default0", "LastSaveString"), "Default");
    EXPECT_EQ(Profile("Default", "VClubadresse"), "1");
    EXPECT_EQ(Profile("Default3", "VClubadresse"), "0");

    // Another regatta of the installation takes the profile rows, but none of this regatta's elements.
    auto other = NewRaceFile("other.zrg");
    ui.shown.clear(); // the working-copy question of a second file in the folder, answered Yes
    Open(*other);
    EXPECT_EQ(window->Selection().listType, ListMeldeliste);
    EXPECT_TRUE(window->CheckBoxClubadresse->isChecked());
    EXPECT_FALSE(window->CheckBoxBootsnameL->isChecked());
    delete window.data();
}

TEST_F(ViewSettingsWindowTest, SwitchesHideTheirBoxesAndUntickThem)
{
    rf->Setkey(kStammdaten, "Zentral_Vorschoter", 0, 0, "N");
    rf->Setkey(kStammdaten, "Zentral_Jahrgang", 0, 0, "N");
    rf->Setkey(kStammdaten, "Zentral_IMSFunktionen", 0, 0, "N");
    rf->Setkey(kStammdaten, "Zentral_ORCFunktionen", 0, 0, "Y");
    Open(*rf);
    EXPECT_TRUE(window->CheckBoxVorschoterL->isHidden());
    EXPECT_FALSE(window->CheckBoxVorschoterL->isChecked());
    EXPECT_TRUE(window->CheckBoxMannschaftZ1->isHidden());
    EXPECT_FALSE(window->CheckBoxMannschaftZ1->isChecked());
    EXPECT_TRUE(window->CheckBoxJahrgangL->isHidden());
    EXPECT_TRUE(window->CheckBoxHandicapIMS->isHidden());
    EXPECT_FALSE(window->CheckBoxHandicapIMS->isChecked());
    EXPECT_FALSE(window->CheckBoxHandicapORC->isHidden());
    EXPECT_TRUE(window->CheckBoxHandicapORC->isChecked());
    EXPECT_TRUE(window->CheckBoxStartzeit->isChecked()); // its default follows the ORC Club switch
}

// The group-sailing choices have no control on these pages: a save writes back what was loaded.
TEST_F(ViewSettingsWindowTest, SettingsOfOtherPagesSurviveASave)
{
    IniDocument ini(rf->SettingsFileName());
    ini.WriteString("Default", "GSAnz", "4");
    ini.WriteString("Default", "GSBox2", "0");
    ini.WriteString("Default", "GSBox3", "5"); // a group that no longer exists
    ini.WriteString("Default", "VSchriftart", "Verdana");
    ini.UpdateFile();
    Open(*rf);
    window->CheckBoxGitter->click();
    Leave();
    EXPECT_EQ(Profile("Default", "GSAnz"), "4");
    EXPECT_EQ(Profile("Default", "GSBox2"), "0");
    EXPECT_EQ(Profile("Default", "GSBox1"), "-1");
    EXPECT_EQ(Profile("Default", "GSBox3"), "-1");
    EXPECT_EQ(Profile("Default", "VSchriftart"), "Verdana");
}

TEST_F(ViewSettingsWindowTest, OpeningTheWindowShowsTheFilesDiscardsAndLeavesTheFileUnchanged)
{
    // A regatta with two discards and no view settings kept yet, saved as it is.
    rf->Setkey(kStammdaten, "NumDiscards", 0, 0, "2");
    rf->savefile();
    rf.reset();
    rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
    ASSERT_FALSE(rf->IsChanged());
    ASSERT_TRUE(rf->Getkey(kStammdaten, "DialogDataWerte", 2, 0).isEmpty());

    Open(*rf);
    EXPECT_EQ(window->SpinEditstreicher->value(), 2);
    EXPECT_EQ(rf->Getkey(kStammdaten, "NumDiscards", 0, 0), "2");
    EXPECT_FALSE(rf->IsChanged());
    EXPECT_FALSE(rf->IsChangedSinceLastFlush());

    // A second activation (back from another window) reads the file again and still writes nothing.
    window->FormActivate();
    EXPECT_EQ(window->SpinEditstreicher->value(), 2);
    EXPECT_FALSE(rf->IsChanged());
}

} // namespace
