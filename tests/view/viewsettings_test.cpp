/*
 * Checks how the options of a results list are kept in two places at once: the race file's
 * "DialogDataWerte" elements and a named profile section of the settings. A save writes both and
 * notes the profile under "LastSaveString" in "Default0"; a load starts from that name, takes the
 * list type from it, and lets the race file and the regatta's switches decide over profile ticks.
 * A test that wants a certain profile must therefore save or write that name before it loads. The
 * tests share only the fixture's setup, as each gets a new folder, race file and settings
 * document.
 */
#include "view/viewsettings.h"

#include "core/inidocument.h"
#include "core/racefile.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

class ViewSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Nothing has written "view.zrg" in the new folder, so the race file starts without stored
        // view settings.
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("view.zrg")}, ui);
        // A regatta without crews and without handicap functions.
        for (const char* key : {"Zentral_Vorschoter", "Zentral_ORCFunktionen", "Zentral_IMSFunktionen",
                                "Zentral_YSZFunktionen", "Zentral_TCFFunktionen", "Zentral_BAZFunktionen"})
            rf->Setkey("STAMMDATEN", key, 0, 0, "N");
    }
    // Reads back the raw stored text, so a test can check what a save wrote without going through
    // the load it is also testing.
    QString Element(int element, int sub = 0)
    {
        return rf->Getkey("STAMMDATEN", "DialogDataWerte", element, sub);
    }

    // Declared before the race file, as is the recorder of messages: members are destroyed in
    // reverse order, so both outlive it.
    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    // Handed to the load and save calls directly; the test about repeated saves uses the settings
    // file on disk instead.
    IniDocument ini;
};

TEST_F(ViewSettingsTest, NewInstallationLeavesRaceFileRowsUnticked)
{
    ViewOptions options;
    const ViewSettingsVisibility shown = LoadViewSettings(options, *rf, ini);
    // Profile defaults say ticked, but the race file decides and holds nothing yet.
    for (bool ViewOptions::*field : {&ViewOptions::clubKz, &ViewOptions::bootsklasse, &ViewOptions::loa,
                                     &ViewOptions::rumpffarbe, &ViewOptions::bootsname, &ViewOptions::punkte,
                                     &ViewOptions::platz, &ViewOptions::gesZeit, &ViewOptions::berZeit})
        EXPECT_FALSE(options.*field);
    // Nothing is stored for these two either, yet they come up ticked, unlike the rows above.
    EXPECT_TRUE(options.clubadresse);
    EXPECT_TRUE(options.protoLetzter);
    EXPECT_EQ(options.gsAnz, 2);
    // The inner parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(options.gsBox, (QList<int>{-1, -1, -1, -1}));
    EXPECT_EQ(options.listType, 0);
    EXPECT_EQ(options.color1, 15);
    EXPECT_EQ(options.color2, 8);
    EXPECT_EQ(options.charset, "ISO-8859-1");
    EXPECT_FALSE(shown.vorschoter);
}

TEST_F(ViewSettingsTest, SettingsComeBackThroughRaceFileAndProfile)
{
    ViewOptions saved;
    saved.listType = ListGesamtergebnis;
    saved.entryMode = ModeNachWertungsgruppen;
    saved.raceSet = "1-3";
    saved.discards = 1;
    saved.bootsname = true;
    saved.platz = true;
    saved.clubadresse = false;
    saved.logoOben = true;
    saved.color1 = 3;
    saved.charset = "UTF-8";
    saved.grGross = 4;
    saved.freiesFeld[1] = "Sponsor";
    saved.gsBox[2] = 5;
    // Only the third group is ticked, so a mix-up of positions or a blanket value would show in
    // the checks below.
    saved.groupLines = {{"G 1", "G 1;A (Class)", false}, {"G 2", "G 2;B (Class)", false}, {"G 3", "G 3;C (Class)", true}};
    SaveViewSettings(saved, *rf, ini, ViewProfileName(saved.listType));

    // The list type is part of the profile's name: list 3 is kept in "Default3".
    EXPECT_EQ(ini.ReadString("Default0", "LastSaveString"), "Default3");
    EXPECT_EQ(ini.ReadString("Desktop", "Aktuell"), "Default3");
    EXPECT_EQ(ini.ReadString("Default3", "vbootsname"), "1"); // key names ignore case
    // Element 8 holds one tick per group, the sub index being the group's position; the profile
    // keeps the same ticks as 0 and 1 under "LGruppe0" onwards.
    EXPECT_EQ((QStringList{Element(8, 0), Element(8, 1), Element(8, 2)}), (QStringList{"N", "N", "Y"}));
    EXPECT_EQ((QStringList{ini.ReadString("Default3", "LGruppe0"), ini.ReadString("Default3", "LGruppe1"),
                           ini.ReadString("Default3", "LGruppe2")}),
              (QStringList{"0", "0", "1"}));
    EXPECT_EQ(Element(21), "Y");

    // The discards field writes the file's own number as it changes; the load shows that number.
    rf->Setkey("STAMMDATEN", "NumDiscards", 0, 0, "1");
    ViewOptions loaded;
    // Every tick is the opposite of the one saved, so the load has to overwrite them to pass.
    loaded.groupLines = {{"G 1", "G 1;A (Class)", true}, {"G 2", "G 2;B (Class)", true}, {"G 3", "G 3;C (Class)", false}};
    LoadViewSettings(loaded, *rf, ini);
    EXPECT_EQ(loaded.listType, ListGesamtergebnis);
    EXPECT_EQ(loaded.entryMode, ModeNachWertungsgruppen);
    EXPECT_EQ(loaded.raceSet, "1-3");
    EXPECT_EQ(loaded.discards, 1);
    EXPECT_TRUE(loaded.bootsname);
    EXPECT_TRUE(loaded.platz);
    EXPECT_FALSE(loaded.punkte);
    EXPECT_FALSE(loaded.clubadresse);
    EXPECT_TRUE(loaded.logoOben);
    EXPECT_EQ(loaded.color1, 3);
    EXPECT_EQ(loaded.charset, "UTF-8");
    EXPECT_EQ(loaded.grGross, 4);
    EXPECT_EQ(loaded.freiesFeld.at(1), "Sponsor");
    EXPECT_EQ(loaded.gsBox.at(2), 5);
    EXPECT_FALSE(loaded.groupLines.at(0).checked);
    EXPECT_TRUE(loaded.groupLines.at(2).checked);
}

// The same settings saved again skip their writes only while nothing they wrote changed: an element
// of the race file set by someone else, the settings file changed on disk, or other settings.
TEST_F(ViewSettingsTest, ASaveOfTheSameSettingsRestoresWhatOthersChangedSince)
{
    ViewOptions saved;
    saved.listType = ListGesamtergebnis;
    saved.raceSet = "1-3";
    saved.bootsname = true;
    const QString profile = ViewProfileName(saved.listType);
    const QString zrgIni = rf->SettingsFileName();
    // Without a settings document as argument the save works on the race file's own settings file,
    // so each check opens that file anew.
    SaveViewSettings(saved, *rf, profile);
    ASSERT_EQ(Element(1), "1-3");
    ASSERT_EQ(IniDocument(zrgIni).ReadString("Default3", "VBootsname"), "1");

    rf->Setkey("STAMMDATEN", "Zielzeit", 1, 0, "11:00:00"); // a value no setting reads
    // Element 1 holds the race set. The options still say "1-3", so the next save has to notice
    // the "2" and put "1-3" back.
    rf->Setkey("STAMMDATEN", "DialogDataWerte", 1, 0, "2");
    SaveViewSettings(saved, *rf, profile);
    EXPECT_EQ(Element(1), "1-3");

    // This time the race file stays as saved and only the settings file differs, changed through a
    // second document.
    IniDocument other(zrgIni);
    other.WriteString("Default3", "VBootsname", "0");
    other.UpdateFile();
    SaveViewSettings(saved, *rf, profile);
    EXPECT_EQ(IniDocument(zrgIni).ReadString("Default3", "VBootsname"), "1");

    saved.bootsname = false;
    SaveViewSettings(saved, *rf, profile);
    EXPECT_EQ(IniDocument(zrgIni).ReadString("Default3", "VBootsname"), "0");
}

TEST_F(ViewSettingsTest, ProfileNameGivesTheListType)
{
    ViewOptions entryList;
    SaveViewSettings(entryList, *rf, ini, "Default0");
    // List 0 has no number in its profile name: "Default0" is noted as "Default".
    EXPECT_EQ(ini.ReadString("Default0", "LastSaveString"), "Default");
    ViewOptions loaded;
    // A value other than the expected 0, so that the 0 must come from the load.
    loaded.listType = 5;
    LoadViewSettings(loaded, *rf, ini);
    EXPECT_EQ(loaded.listType, 0);

    ini.WriteString("Default0", "LastSaveString", "Default3");
    ini.WriteString("Default3", "VGitter", "1");
    LoadViewSettings(loaded, *rf, ini);
    EXPECT_EQ(loaded.listType, 3);
    EXPECT_TRUE(loaded.gitter);

    // A name that gives no list number means list 0; the 3 from the load before does not linger.
    ini.WriteString("Default0", "LastSaveString", "Profil X");
    LoadViewSettings(loaded, *rf, ini);
    EXPECT_EQ(loaded.listType, 0);
}

TEST_F(ViewSettingsTest, CrewAndHandicapBoxesFollowTheRegattaSwitches)
{
    // The profile ticks both crew boxes, but the fixture switched crews off for the regatta, so
    // the first load unticks both.
    ini.WriteString("Default0", "LastSaveString", "Default2");
    ini.WriteString("Default2", "VVorschoter", "1");
    ini.WriteString("Default2", "VVorschoterZ1", "1");
    ViewOptions options;
    LoadViewSettings(options, *rf, ini);
    EXPECT_FALSE(options.vorschoterL);
    EXPECT_FALSE(options.mannschaftZ1);

    rf->Setkey("STAMMDATEN", "Zentral_Vorschoter", 0, 0, "Y");
    ViewSettingsVisibility shown = LoadViewSettings(options, *rf, ini);
    EXPECT_TRUE(shown.vorschoter);
    EXPECT_TRUE(options.vorschoterL);
    EXPECT_FALSE(options.mannschaftZ1); // crew on further lines wins over crew in columns

    rf->Setkey("STAMMDATEN", "Zentral_YSZFunktionen", 0, 0, "Y");
    rf->Setkey("STAMMDATEN", "Zentral_YSZFunktionen", 0, 1, "Y");
    rf->Setkey("STAMMDATEN", "OeSV_Account", 0, 0, "konto");
    shown = LoadViewSettings(options, *rf, ini);
    // Being shown and being ticked are separate: the account is enough to show this box, but not
    // to tick it.
    EXPECT_TRUE(shown.handicapYSZOeSV);
    EXPECT_TRUE(options.handicapYSZ);
    EXPECT_FALSE(options.handicapYSZOeSV); // no federation password
    EXPECT_FALSE(options.handicapORC);
}

TEST_F(ViewSettingsTest, OutOfRangeStoredChoicesFallBack)
{
    rf->Setkey("STAMMDATEN", "DialogDataWerte", 0, 0, "x");
    rf->Setkey("STAMMDATEN", "DialogDataWerte", 2, 0, "zwei");
    // No profile name was noted, so the load reads the section "Default".
    ini.WriteString("Default", "VColor1", "40");
    ini.WriteString("Default", "VGrNormal", "9");
    ViewOptions options;
    LoadViewSettings(options, *rf, ini);
    EXPECT_EQ(options.race, 1);
    // The number comes from "NumDiscards", which this file lacks, so 0 results whatever element 2
    // holds.
    EXPECT_EQ(options.discards, 0);
    // The stored 40 gives way to 15, the same colour a new installation gets.
    EXPECT_EQ(options.color1, 15);
    EXPECT_EQ(options.grNormal, 1);
}

} // namespace
