/*
 * Checks the entry list window from its plain helper functions up to the running widgets.
 * Table-driven cases cover the columns that settings and handicap ticks produce, and the key and
 * column behind a sort item. A fixture with a new race file then checks how the settings slots are
 * loaded and saved. The window fixture extends it with three entries and drives TZRGMeldeliste by
 * clicks and keys. Test and window share one race file, so a test sets the keys that shape the
 * window before opening it and afterwards reads results from the widgets or straight from the
 * file.
 */
#include "entries/entrysettings.h"
#include "entries/entrysettingspage.h"
#include "entries/entrytable.h"
#include "entries/meldungdetail.h"
#include "entries/zrg_meldeliste.h"

#include "core/keynames.h"
#include "core/racefile.h"
#include "core/zrgsettings.h"
#include "support/testsupport.h"
#include "support/widgetclicks.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using C = TTableColumn;

// ---------------------------------------------------------------------------------------------------------
// Columns, sort items and cells

struct ColumnsCase {
    // Becomes the last part of the test's name, so gtest wants letters, digits and underscores
    // here and a different name for each case.
    const char* name;
    std::vector<int> slots; // settings slots on
    THandicapTicks ticks;
    bool team;
    // Expected columns in table order. The whole list is compared, so a missing, an extra and a
    // swapped column all fail.
    std::vector<TTableColumn> columns;
};

// Pointers to members let a case name just the ticks it switches on. The others keep the value a
// default THandicapTicks gives them.
THandicapTicks Ticks(std::initializer_list<bool THandicapTicks::*> on)
{
    THandicapTicks t;
    for (bool THandicapTicks::*tick : on)
        t.*tick = true;
    return t;
}

// Needs no state: the columns follow from settings, ticks and the team flag alone, so neither a
// race file nor a window is built.
class TableColumnsTest : public ::testing::TestWithParam<ColumnsCase> {};

// Switches the case's slots on in a default settings object, asks TableColumns for the specs and
// compares their columns with the expected list.
TEST_P(TableColumnsTest, ColumnsFollowTheSettingsAndTheHandicapMenu)
{
    // Not loaded from a race file, so S::ClubKz starts off here, although a new file loads it as
    // on. A case that wants the club column has to name the slot.
    TEntryDialogSettings settings;
    for (int slot : GetParam().slots)
        settings.on[slot] = true;
    std::vector<TTableColumn> columns;
    for (const TTableColumnSpec& spec : TableColumns(settings, GetParam().ticks, GetParam().team))
        columns.push_back(spec.column);
    EXPECT_EQ(columns, GetParam().columns);
}

namespace S = EntrySettingsSlot;
// The order of the columns is fixed by TableColumns and not by the case: S::Startnr is named last
// in its case, yet C::StartNr comes second in the table, and the ORCint ticks given as TriNum,
// ILC, GP come out as GP, ILC, TriNum. The ORC Club ticks are accepted and add nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, TableColumnsTest,
    ::testing::Values(
        ColumnsCase{"EverythingOff", {}, {}, false, {C::ID, C::Nation, C::Segelnr, C::Steuermann}},
        ColumnsCase{"OrcIntColumnsInOrder",
                    {},
                    Ticks({&THandicapTicks::orcIntTriNum, &THandicapTicks::orcIntIlc, &THandicapTicks::orcIntGp}),
                    false,
                    {C::ID, C::Nation, C::Segelnr, C::Steuermann, C::OrcIntGp, C::OrcIntIlc, C::TriNum}},
        ColumnsCase{"OrcClubEntriesAddNoColumn",
                    {},
                    Ticks({&THandicapTicks::orcClubGp, &THandicapTicks::orcClubTriNum}),
                    false,
                    {C::ID, C::Nation, C::Segelnr, C::Steuermann}},
        ColumnsCase{"HandicapSystemsInOrder",
                    {},
                    Ticks({&THandicapTicks::catstick, &THandicapTicks::dhTod, &THandicapTicks::dhTot,
                           &THandicapTicks::irc, &THandicapTicks::tcf, &THandicapTicks::yardstick}),
                    false,
                    {C::ID, C::Nation, C::Segelnr, C::Steuermann, C::Yardstick, C::Tcf, C::Irc, C::DhTot, C::DhTod,
                     C::Catstick}},
        ColumnsCase{"SettingsColumnsAndTeam",
                    {S::Meldedatum, S::ClubLang, S::ClubNr, S::ClubKz, S::Bootsklasse, S::Bootsname, S::Startnr},
                    {},
                    true,
                    {C::ID, C::StartNr, C::Nation, C::Segelnr, C::Bootsname, C::Steuermann, C::Bootsklasse, C::Team,
                     C::ClubKz, C::Club, C::ClubLangname, C::Meldedatum}}),
    [](const auto& info) { return std::string(info.param.name); });

// A sort item's text yields three things: the race file key to sort by, that key's first index and
// the column to switch on. "Catstick LW" shows all three: key "Catstick", index 1, effect
// TickCatstick. An empty text gives nation plus sail number and switches nothing on.
TEST(TableSortChoice, ItemsSortByTheirKeyAndSwitchTheirColumnOn)
{
    using E = TTableSortChoice::Effect;
    // The item texts are matched with their blanks: the leading one in " Segelnr." and the double
    // one in "Nation  Segelnr." belong to the text, as in the table's headers.
    const struct {
        const char* item;
        const char* key;
        int idx1;
        E effect;
    } cases[] = {
        {"Nation  Segelnr.", "Nat+Segelnr", 0, E::None},
        {" Segelnr.", "Segelnr", 0, E::None},
        {"Bootsname", "Bootsname", 0, E::TickBootsname},
        {"Yardstick-ÖSV", "Nat+Segelnr", 0, E::None},
        {"IRC", "IRCbrief_TCC", 0, E::TickIrc},
        {"ORCint GP", "Imsbrief_gp", 0, E::TickOrcIntGp},
        {"Catstick LW", "Catstick", 1, E::TickCatstick},
        {"", "Nat+Segelnr", 0, E::None},
    };
    for (const auto& c : cases) {
        // Decoded as UTF-8 because one item has an umlaut; the keys are plain ASCII, for which
        // Latin-1 is enough.
        const TTableSortChoice choice = TableSortChoiceForItem(QString::fromUtf8(c.item));
        EXPECT_EQ(choice.sortKey, QString::fromLatin1(c.key)) << c.item;
        EXPECT_EQ(choice.idx1, c.idx1) << c.item;
        EXPECT_EQ(choice.effect, c.effect) << c.item;
    }
    // The key joins two names with the character 0xFF. It is added as a QChar because a lone byte
    // 0xFF inside a narrow literal is not valid UTF-8 and would be decoded to the replacement
    // character.
    EXPECT_EQ(TableSortChoiceForItem("Team").sortKey, QString("Mannschaftskennung") + QChar(0xFF) + "Segelnr");
}

// ---------------------------------------------------------------------------------------------------------
// Settings slots

class EntrySettingsTest : public ::testing::Test {
protected:
    // Nothing has written regatta.zrg in the temporary folder, so the race file starts as a new
    // one and holds just the number of races set here. Tests about defaults rely on that.
    void SetUp() override
    {
        SetProgramFolder(dir.path());
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
        rf->Setkey(kStammdaten, "anzahl_wettfahrten", 0, 0, "1");
    }
    // Runs before the members are destroyed, so the program folder is cleared while the temporary
    // folder still exists and does not carry over into the next test.
    void TearDown() override { SetProgramFolder(QString()); }
    // Reads the stored text itself, past TEntryDialogSettings, so a test sees what was saved and
    // not what Load makes of it. The second index reaches flags kept beside the slots: (1, 1)
    // holds meldegeld and (9, 1) the boat data switch.
    QString Slot(int idx1, int idx2 = 0) { return rf->Getkey(kStammdaten, kDiaDataYachtsDiologSettings, idx1, idx2); }

    // Members are destroyed in reverse order, so rf goes first, while the folder and the message
    // recorder it was given still exist. Keep rf last.
    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
};

// Loading the defaults and saving them again must leave a new file as it was: a key the file lacks
// may not appear in it just because the settings were looked at.
TEST_F(EntrySettingsTest, NewFileLoadsEverythingButTheClubOffAndSavingChangesNothing)
{
    TEntryDialogSettings s;
    s.Load(*rf);
    // One comparison covers both halves of the rule: S::ClubKz has to be on, and any other slot
    // off.
    for (int slot = 0; slot < S::Count; ++slot)
        EXPECT_EQ(s.on[std::size_t(slot)], slot == S::ClubKz) << slot;
    EXPECT_FALSE(s.bootdaten);
    EXPECT_TRUE(s.nation.isEmpty());
    EXPECT_EQ(s.sortIndex, 0);
    EXPECT_EQ(s.crewMinimum, 0);
    // The whole in-memory file is compared as bytes, so even a key written with its default value
    // would show up as a difference.
    const QByteArray before = rf->MemIniFile.ToBytes();
    s.Save(*rf);
    EXPECT_EQ(rf->MemIniFile.ToBytes(), before);
}

// First an unchanged load and save must reproduce the file, then four changed members must reach
// their keys. S::Startnr stays "Y" throughout although the boat data are off: a disabled box does
// not lose its stored tick.
TEST_F(EntrySettingsTest, RoundTripKeepsEverySlotIncludingBoxesOfSwitchedOffBoatData)
{
    // Start number, owner and boat class stored "Y" while the boat data are off.
    for (int slot : {S::Startnr, S::Eigner, S::Bootsklasse, S::Memo, S::Ukw})
        rf->Setkey(kStammdaten, kDiaDataYachtsDiologSettings, slot, 0, "Y");
    // An explicit "N" takes part in the byte comparison too, so a stored off value may be neither
    // dropped nor rewritten.
    rf->Setkey(kStammdaten, kDiaDataYachtsDiologSettings, S::Geschlecht, 0, "N");
    rf->Setkey(kStammdaten, kDiaDataYachtsDiologSettings, S::Nation, 0, "AUT");
    // -1 means that no sort item is chosen. It is a value of its own and must come back as -1, not
    // as item 0.
    rf->Setkey(kStammdaten, kDiaDataYachtsDiologSettings, S::Sort, 0, "-1");
    rf->Setkey(kStammdaten, kDiaDataYachtsDiologSettings, S::CrewMinimum, 0, "2");
    TEntryDialogSettings s;
    s.Load(*rf);
    EXPECT_TRUE(s.on[S::Startnr]);
    EXPECT_TRUE(s.on[S::Eigner]);
    EXPECT_TRUE(s.on[S::Bootsklasse]);
    EXPECT_TRUE(s.on[S::Memo]);
    EXPECT_FALSE(s.bootdaten);
    EXPECT_EQ(s.sortIndex, -1);
    const QByteArray before = rf->MemIniFile.ToBytes();
    s.Save(*rf);
    EXPECT_EQ(rf->MemIniFile.ToBytes(), before);

    // Switching a stored slot off writes "N" over the "Y"; the key is not removed.
    s.on[S::Memo] = false;
    s.meldegeld = true;
    s.nation = "GER";
    s.sortIndex = 3;
    s.Save(*rf);
    EXPECT_EQ(Slot(S::Memo), u"N");
    EXPECT_EQ(Slot(1, 1), u"Y");
    EXPECT_EQ(Slot(S::Nation), u"GER");
    EXPECT_EQ(Slot(S::Sort), u"3");
    EXPECT_EQ(Slot(S::Startnr), u"Y");
}

// Bad stored numbers are mended while loading: "x1" is no number and gives 0, not 1, and a crew
// minimum of 9 is brought down to 5.
TEST_F(EntrySettingsTest, UnreadableNumbersLoadAsZero)
{
    rf->Setkey(kStammdaten, kDiaDataYachtsDiologSettings, S::Sort, 0, "x1");
    rf->Setkey(kStammdaten, kDiaDataYachtsDiologSettings, S::CrewMinimum, 0, "9");
    TEntryDialogSettings s;
    s.Load(*rf);
    EXPECT_EQ(s.sortIndex, 0);
    EXPECT_EQ(s.crewMinimum, 5);
}

// KeepSortChoice takes the box's index once the box has items, even -1 for nothing chosen. While
// the box has no items its index says nothing, so the stored choice is taken: 0 items with index 0
// gives the 4 from the file, 6 items with index 2 gives 2.
TEST_F(EntrySettingsTest, SortChoiceIsTheBoxesUnlessTheBoxIsStillEmpty)
{
    rf->Setkey(kStammdaten, kDiaDataYachtsDiologSettings, S::Sort, 0, "4");
    const struct {
        int boxItems, boxIndex, saved;
    } cases[] = {{6, 2, 2}, {6, -1, -1}, {0, -1, 4}, {0, 0, 4}};
    for (const auto& c : cases) {
        TEntryDialogSettings s;
        // 9 is no expected result in the table, so a call that left sortIndex untouched would fail
        // in every case.
        s.sortIndex = 9;
        s.KeepSortChoice(*rf, c.boxItems, c.boxIndex);
        EXPECT_EQ(s.sortIndex, c.saved) << c.boxItems << " " << c.boxIndex;
    }
}

// Walks through eight pairs of slot and tick and checks both directions: one slot on must set its
// own tick alone, and one tick on must set its own slot alone.
TEST(HandicapMenuSlots, EachTickedEntryHasItsSlotAndTheOthersKeepTheirTick)
{
    const struct {
        int slot;
        bool THandicapTicks::*tick;
    } cases[] = {{S::Yardstick, &THandicapTicks::yardstick}, {S::Tcf, &THandicapTicks::tcf},
                 {S::OrcIntGp, &THandicapTicks::orcIntGp},   {S::OrcIntIlc, &THandicapTicks::orcIntIlc},
                 {S::OrcClubGp, &THandicapTicks::orcClubGp}, {S::DhTod, &THandicapTicks::dhTod},
                 {S::DhTot, &THandicapTicks::dhTot},         {S::Catstick, &THandicapTicks::catstick}};
    for (const auto& c : cases) {
        TEntryDialogSettings settings;
        settings.on[c.slot] = true;
        THandicapTicks ticks;
        // These three ticks have no slot in the table above. They are set beforehand to show that
        // loading leaves them as they are.
        ticks.orcIntTriNum = ticks.orcClubTriNum = ticks.irc = true;
        TicksFromSettings(settings, ticks);
        EXPECT_TRUE(ticks.*c.tick) << c.slot;
        EXPECT_TRUE(ticks.orcIntTriNum && ticks.orcClubTriNum && ticks.irc) << c.slot;
        // Together with the check of the tick itself, a sum of 1 rules out a slot that sets a
        // second system's tick as well.
        int ticked = 0;
        for (const auto& other : cases)
            ticked += ticks.*other.tick;
        EXPECT_EQ(ticked, 1) << c.slot;

        TEntryDialogSettings back;
        // Starts with all slots on, so writing a single tick has to switch the seven other
        // handicap slots off; starting from off would not show that.
        back.on.fill(true);
        THandicapTicks only;
        only.*c.tick = true;
        TicksIntoSettings(only, back);
        for (const auto& other : cases)
            EXPECT_EQ(back.on[other.slot], other.slot == c.slot) << c.slot << " " << other.slot;
        EXPECT_TRUE(back.on[S::Memo]); // no handicap slot
    }
}

// Clicking the boat data box acts on the boxes under it. Starting from all on, ticking clears some
// of them, such as the owner and the MMSI, and unticking clears all of BootdatenBoxes. The memo
// box lies outside this and keeps its tick both times.
TEST(EntrySettingsBootdaten, ClickTicksAndUnticksItsBoxes)
{
    TEntryDialogSettings s;
    s.on.fill(true);
    s.BootdatenClicked(true);
    for (int slot : {S::Bootsklasse, S::Bootsname, S::AmtlKz, S::Startnr, S::Memo})
        EXPECT_TRUE(s.on[slot]) << slot;
    for (int slot : {S::Eigner, S::Schiffsfarbe, S::Ukw, S::LoA, S::Mmsi})
        EXPECT_FALSE(s.on[slot]) << slot;
    s.on.fill(true);
    s.BootdatenClicked(false);
    for (int slot : TEntryDialogSettings::BootdatenBoxes)
        EXPECT_FALSE(s.on[slot]) << slot;
    EXPECT_FALSE(s.on[S::Startnr]);
    EXPECT_TRUE(s.on[S::Memo]);
    EXPECT_FALSE(s.bootdaten);
}

// ---------------------------------------------------------------------------------------------------------
// The window: settings tab and table view, driven as the user does

class EntryTableWindowTest : public EntrySettingsTest {
protected:
    // The base class creates the race file, so it has to run first. The three entries get the IDs
    // "M 1", "M 2" and "M 3" in this order, and tests further down name them directly.
    void SetUp() override
    {
        EntrySettingsTest::SetUp();
        // Nation, sail number, boat name, helm, Yardstick number. The order of entry, Zora, Anna,
        // Mira, differs both from the order by nation and from the order by boat name, so a table
        // left unsorted is noticed.
        const char* entries[][5] = {
            {"GER", "12", "Zora", "Albers", "100"}, {"AUT", "9", "Anna", "Zeller", "90"}, {"GER", "7", "Mira", "Meier", ""}};
        for (const auto& e : entries) {
            const QString id = rf->NewMeldungID();
            rf->Setkey(id, "Nation", 0, 0, e[0]);
            rf->Setkey(id, "Segelnr", 0, 0, e[1]);
            rf->Setkey(id, "Bootsname", 0, 0, e[2]);
            rf->Setkey(id, "Steuermann", 0, 0, e[3]);
            rf->Setkey(id, "Yardstick", 0, 0, e[4]);
        }
        // The handicap menu unticks systems the regatta has switched off, so the Yardstick system
        // is switched on for the tests that use its entry.
        rf->Setkey(kStammdaten, "Zentral_YSZFunktionen", 0, 0, "Y");
        rf->flushfile();
    }
    // The window works on the race file and has to go before it. If no window is open, the pointer
    // is null and the delete does nothing.
    void TearDown() override
    {
        delete window.data();
        EntrySettingsTest::TearDown();
    }
    // Handles the pending show events first, then refreshes explicitly, so the race file is read
    // even where the platform has not activated the window.
    void OpenWindow()
    {
        window = new TZRGMeldeliste(*rf);
        window->show();
        QCoreApplication::processEvents();
        window->RefreshFromRaceFile();
    }
    // Clicks the tab instead of setting the page, so the window goes through the same page change
    // as with a user. Leaving the settings tab is what stores the slots, so tests call this before
    // they read them.
    void ShowTab(QWidget* page)
    {
        QTabWidget* tabs = window->PageControlTeilnehmer;
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(tabs->indexOf(page)).center());
    }
    // Starts at column 1 because column 0 holds the hidden ID. Entry i of the result therefore
    // belongs to model column i + 1.
    QStringList Headers()
    {
        QStringList headers;
        const QAbstractItemModel* model = window->StringGrid->model();
        for (int c = 1; c < model->columnCount(); ++c)
            headers.append(model->headerData(c, Qt::Horizontal).toString());
        return headers;
    }
    // The column is the model's, counted with the hidden ID column: the fifth header is read with
    // Cell(row, 5).
    QString Cell(int row, int column) { return window->StringGrid->model()->index(row, column).data().toString(); }
    // In viewport coordinates, which is why the clicks go to the table's viewport(). Column 1 is
    // used because the hidden column 0 has no area to click on.
    QPoint RowCenter(int row)
    {
        return window->StringGrid->visualRect(window->StringGrid->model()->index(row, 1)).center();
    }
    // Asks the window each time, so it stays right after a test has opened a second window. A
    // window must be open.
    TEntrySettingsPage& page() { return *window->SettingsPage(); }
    // On the box's indicator: a box stretched over the column takes clicks on its caption only.
    static void Click(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }

    // Turns null by itself when the window is destroyed, so a test may delete the window and
    // TearDown does not delete it again.
    QPointer<TZRGMeldeliste> window;
};

// Stored ticks must survive both the building of the page and the save. The one loss wanted is the
// owner's tick, cleared by the click on the boat data box; start number and boat class keep
// theirs.
TEST_F(EntryTableWindowTest, SettingsLoadWithoutClobberingAndSaveOnLeavingTheTab)
{
    for (int slot : {S::Startnr, S::Eigner, S::Bootsklasse})
        rf->Setkey(kStammdaten, kDiaDataYachtsDiologSettings, slot, 0, "Y");
    OpenWindow();
    ShowTab(window->TabSheetEinstellungen);
    // The boat data are off: their boxes are disabled but keep the stored ticks.
    EXPECT_TRUE(page().SlotBox(S::Bootsklasse)->isChecked());
    EXPECT_FALSE(page().SlotBox(S::Bootsklasse)->isEnabled());
    EXPECT_TRUE(page().SlotBox(S::Startnr)->isChecked());
    EXPECT_TRUE(window->DetailEditor()->ScrollBoxBoot->isHidden());

    Click(page().SlotBox(S::Memo));
    Click(page().CheckBoxBootdatenAll);
    EXPECT_TRUE(page().SlotBox(S::Bootsklasse)->isEnabled());
    EXPECT_FALSE(page().SlotBox(S::Eigner)->isChecked()); // the click's own effect
    page().EditVorBelNation->clear();
    QTest::keyClicks(page().EditVorBelNation, "SUI");
    // The slots are written on leaving the tab, so the file is read after this step.
    ShowTab(window->TabSheetMeldeliste);
    EXPECT_EQ(Slot(S::Memo), u"Y");
    EXPECT_EQ(Slot(9, 1), u"Y");
    EXPECT_EQ(Slot(S::Eigner), u"N");
    EXPECT_EQ(Slot(S::Startnr), u"Y");
    EXPECT_EQ(Slot(S::Nation), u"SUI");
    EXPECT_FALSE(window->DetailEditor()->ScrollBoxBoot->isHidden());

    // A deactivation and the next activation keep every choice.
    window->FlushPending();
    window->RefreshFromRaceFile();
    window->FlushPending();
    EXPECT_EQ(Slot(S::Startnr), u"Y");
    EXPECT_EQ(Slot(S::Bootsklasse), u"Y");
    EXPECT_TRUE(page().SlotBox(S::Memo)->isChecked());
}

// A new regatta's entry editor offers the club beside the sail number and the names; the officer who
// unticks "Club Abk." has it gone for good, the choice stored.
TEST_F(EntryTableWindowTest, ANewRegattaOffersTheClubFieldUntilItIsUnticked)
{
    // Nothing is stored for the club slot yet, so the field shown here comes from the default that
    // a new file loads.
    OpenWindow();
    window->ActionNeu->trigger();
    TMeldungDetailEditor* editor = window->DetailEditor();
    EXPECT_TRUE(editor->EditClubKz->isVisible());
    EXPECT_TRUE(editor->ButtonDB_Clubs->isVisible());
    ShowTab(window->TabSheetEinstellungen);
    EXPECT_TRUE(page().SlotBox(S::ClubKz)->isChecked());
    Click(page().SlotBox(S::ClubKz));
    ShowTab(window->TabSheetMeldeliste);
    EXPECT_EQ(Slot(S::ClubKz), u"N");
    EXPECT_FALSE(editor->EditClubKz->isVisible());

    // A second window on the same race file: its state can come from the stored "N" alone, as the
    // first window's widgets are gone.
    delete window.data();
    OpenWindow();
    window->ActionNeu->trigger();
    EXPECT_FALSE(window->DetailEditor()->EditClubKz->isVisible());
    ShowTab(window->TabSheetEinstellungen);
    EXPECT_FALSE(page().SlotBox(S::ClubKz)->isChecked());
}

// Unlike the slots, which wait until the tab is left, this regatta switch goes into the race file
// with the click: it is read while the settings tab is still open.
TEST_F(EntryTableWindowTest, CentralSwitchIsWrittenAtOnce)
{
    rf->Setkey(kStammdaten, "Zentral_Vorschoter", 0, 0, "N");
    OpenWindow();
    EXPECT_FALSE(page().CheckBoxCrew->isChecked());
    ShowTab(window->TabSheetEinstellungen);
    Click(page().CheckBoxCrew);
    EXPECT_EQ(rf->Getkey(kStammdaten, "Zentral_Vorschoter", 0, 0), u"Y");
    Click(page().CheckBoxCrew);
    EXPECT_EQ(rf->Getkey(kStammdaten, "Zentral_Vorschoter", 0, 0), u"N");
}

// M 3 is turned from GER 7 into GER 12, the number of M 1. The same entry is shown before and
// after the box is clicked, so the red field comes from the box and not from the data.
TEST_F(EntryTableWindowTest, DuplicateSailNumberCheckFollowsItsBox)
{
    rf->Setkey("M 3", "Segelnr", 0, 0, "12"); // GER 12 twice
    OpenWindow();
    TMeldungDetailEditor* editor = window->DetailEditor();
    window->ListBox->setCurrentRow(window->ListRowOfEntry("M 1"));
    EXPECT_TRUE(editor->EditSegelnr->styleSheet().isEmpty());
    ShowTab(window->TabSheetEinstellungen);
    Click(page().CheckBoxdoppelteSegelnr);
    ShowTab(window->TabSheetMeldeliste);
    window->ListBox->setCurrentRow(window->ListRowOfEntry("M 1"));
    EXPECT_TRUE(editor->EditSegelnr->styleSheet().contains("red"));
}

// A sail number typed that another boat of the same nation had was taken without a word; the race
// window then listed two boats no officer could tell apart.
TEST_F(EntryTableWindowTest, ASailNumberTypedThatAnotherBoatHasIsNamedWhenTheFieldIsLeft)
{
    OpenWindow();
    // Qt gives the keyboard focus to a widget in the active window, and the check under test runs
    // when the field loses that focus.
    MakeActiveWindow(window);
    TMeldungDetailEditor* editor = window->DetailEditor();
    ClickListRow(window->ListBox, window->ListRowOfEntry("M 3"));
    QLineEdit* sail = editor->EditSegelnr->lineEdit();
    struct Case {
        const char* typed;
        const char* message; // nullptr: nothing said
    };
    const Case cases[] = {
        {"12", "Die Segelnummer GER 12 hat schon: M 1 (Zora)."},
        {"9", nullptr},  // AUT 9 is another nation's
        {"77", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The recorder collects messages, so those of the round before have to go.
        ui.shown.clear();
        sail->setFocus(Qt::MouseFocusReason);
        // Selecting the old text makes the typed digits replace it; otherwise they would be added
        // to the number left by the round before.
        sail->selectAll();
        QTest::keyClicks(sail, c.typed);
        QTest::keyClick(sail, Qt::Key_Tab);
        EXPECT_EQ(rf->Getkey("M 3", "Segelnr", 0, 0), c.typed); // the entry stays as typed
        if (c.message) {
            // Stops here if nothing was said, because first() must not be called on an empty list.
            ASSERT_EQ(ui.shown.size(), 1);
            EXPECT_TRUE(ui.shown.first().startsWith(c.message)) << ui.shown.first().toStdString();
        } else {
            EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
        }
    }
    // Passing through the field without typing says nothing again.
    rf->Setkey("M 3", "Segelnr", 0, 0, "12");
    // M 3 now holds a duplicate number set past the editor. Silence on leaving the field thus
    // shows that typing sets off the check, not the duplicate alone.
    ui.shown.clear();
    sail->setFocus(Qt::TabFocusReason);
    QTest::keyClick(sail, Qt::Key_Tab);
    EXPECT_TRUE(ui.shown.isEmpty());
}

TEST_F(EntryTableWindowTest, TableShowsTheEntriesAndASortItemSwitchesItsColumnOn)
{
    rf->Setkey(kStammdaten, kDiaDataYachtsDiologSettings, S::ClubKz, 0, "N"); // the club switched off: the table shows the helm last
    OpenWindow();
    ShowTab(window->TabSheetTabelle);
    ASSERT_EQ(window->StringGrid->model()->rowCount(), 3);
    EXPECT_TRUE(window->StringGrid->isColumnHidden(0));
    EXPECT_EQ(Headers(), (QStringList{"Nation  Segelnr.", " Segelnr.", "Steuermann/-frau"}));
    EXPECT_EQ(Cell(0, 1), u"AUT"); // nation and sail number order

    QComboBox* sort = window->ComboBoxSort2;
    const int boatName = sort->findText("Bootsname");
    sort->setCurrentIndex(boatName);
    // setCurrentIndex does not send activated, which QComboBox keeps for a choice by the user, so
    // the signal is sent by hand.
    Q_EMIT sort->activated(boatName);
    EXPECT_EQ(Headers(), (QStringList{"Nation  Segelnr.", " Segelnr.", "Bootsname", "Steuermann/-frau"}));
    // The boat name has moved into column 3 and the helm to column 4; by boat name the rows now
    // run Anna, Mira, Zora.
    EXPECT_EQ(Cell(0, 3), u"Anna");
    EXPECT_EQ(Cell(2, 3), u"Zora");
    EXPECT_TRUE(page().SlotBox(S::Bootsname)->isChecked());
    // The sort box of the list page follows the one of the table page, and both hold the items at
    // the same positions.
    EXPECT_EQ(window->ComboBoxSort->currentIndex(), boatName);

    // The handicap menu adds its column; its tick is stored with the settings.
    window->MenuYardstick->trigger();
    EXPECT_EQ(Headers().last(), u"YSZ");
    // Row 0 is still Anna, whose Yardstick number is 90; the new column is the fifth shown.
    EXPECT_EQ(Cell(0, 5), u"90");
    ShowTab(window->TabSheetMeldeliste);
    EXPECT_EQ(Slot(S::Yardstick), u"Y");
    EXPECT_EQ(Slot(S::Bootsname), u"Y");
}

// The group box refills itself when it is entered (groups may have been added meanwhile) and at every
// activation; neither the focus coming back from its own list nor the activation drops the group picked.
TEST_F(EntryTableWindowTest, AGroupPickedInTheOpenListFiltersTheTableAndStays)
{
    // Both ways of picking from the open list run through the same steps, since each moves the
    // focus in and out of the box, which refills on entry.
    const struct {
        const char* way;
        void (*pick)(QComboBox*, int);
    } ways[] = {{"click", PickFromOpenList}, {"Return", PickWithReturnInOpenList}};
    rf->Setkey(kStammdaten, "Zentral_Gruppen", 0, 0, "Y");
    rf->Setkey("G 1", "Name", 0, 0, "Laser");
    rf->Setkey("G 2", "Name", 0, 0, "Opti");
    rf->Setkey("M 1", "ClassesAssignedToYacht", 0, 0, "G 1;");
    rf->Setkey("M 2", "ClassesAssignedToYacht", 0, 0, "G 2;");
    rf->Setkey("M 3", "ClassesAssignedToYacht", 0, 0, "G 2;");
    OpenWindow();
    ShowTab(window->TabSheetTabelle);
    QComboBox* groups = window->ComboBoxGruppen;
    for (const auto& way : ways) {
        // Item 0 filters nothing and shows all three entries, so the second round also starts from
        // the full table. Item 2 is "Opti" with M 2 and M 3, and of these AUT 9 comes first.
        way.pick(groups, 0);
        ASSERT_EQ(window->StringGrid->model()->rowCount(), 3) << way.way;
        way.pick(groups, 2);
        EXPECT_EQ(groups->currentText(), "Opti") << way.way;
        EXPECT_EQ(window->StringGrid->model()->rowCount(), 2) << way.way;
        EXPECT_EQ(Cell(0, 2), u"9") << way.way;

        // Stands for leaving the window and coming back to it, which refills the box.
        window->FlushPending();
        window->RefreshFromRaceFile();
        EXPECT_EQ(groups->currentText(), "Opti") << way.way;
        EXPECT_EQ(window->StringGrid->model()->rowCount(), 2) << way.way;
    }
}

TEST_F(EntryTableWindowTest, DoubleClickOpensTheEntryAndTypingThereLandsInTheFile)
{
    OpenWindow();
    ShowTab(window->TabSheetTabelle);
    // Remembered before the clicks, so the test can tell that the editor opened this very entry.
    const QString id = window->TableModel().IDOfRow(1);
    QTest::mouseClick(window->StringGrid->viewport(), Qt::LeftButton, {}, RowCenter(1));
    QTest::mouseDClick(window->StringGrid->viewport(), Qt::LeftButton, {}, RowCenter(1));
    EXPECT_EQ(window->PageControlTeilnehmer->currentWidget(), window->TabSheetMeldeliste);
    EXPECT_EQ(window->rechteMeldeID, id);
    QLineEdit* surname = window->DetailEditor()->EditSteuermann;
    surname->selectAll();
    QTest::keyClicks(surname, "Huber");
    // Read right after the keys, with no tab change or flush between: the editor writes into the
    // race file while the user types.
    EXPECT_EQ(rf->Getkey(id, "Steuermann", 0, 0), u"Huber");
}

TEST_F(EntryTableWindowTest, DelInTheTableDeletesTheEntryAfterTheQuestion)
{
    OpenWindow();
    ShowTab(window->TabSheetTabelle);
    const QString id = window->TableModel().IDOfRow(0);
    QTest::mouseClick(window->StringGrid->viewport(), Qt::LeftButton, {}, RowCenter(0));
    // The first round answers No and must leave the entry's section in place; the second answers
    // Yes and must remove both section and table row.
    ui.answers = {CoreUi::Answer::No};
    QTest::keyClick(window->StringGrid, Qt::Key_Delete);
    EXPECT_TRUE(rf->MemIniFile.SectionExists(id));
    ui.answers = {CoreUi::Answer::Yes};
    QTest::keyClick(window->StringGrid, Qt::Key_Delete);
    EXPECT_FALSE(rf->MemIniFile.SectionExists(id));
    EXPECT_EQ(window->StringGrid->model()->rowCount(), 2);
}

TEST_F(EntryTableWindowTest, NoEntriesGiveTheHeaderAlone)
{
    // Deleted before the window opens, so the table is built empty and not emptied later.
    for (const QString& id : {QString("M 1"), QString("M 2"), QString("M 3")})
        rf->DeleteID(id);
    OpenWindow();
    ShowTab(window->TabSheetTabelle);
    EXPECT_EQ(window->StringGrid->model()->rowCount(), 0);
    EXPECT_FALSE(window->StringGrid->currentIndex().isValid());
}

// Stored ticks load as they are, so TCF is ticked although its system is off. The entry is
// unticked when the menu opens, while Yardstick, whose system is on, keeps its tick.
TEST_F(EntryTableWindowTest, HandicapMenuUnticksSystemsSwitchedOff)
{
    rf->Setkey(kStammdaten, kDiaDataYachtsDiologSettings, S::Tcf, 0, "Y");
    rf->Setkey(kStammdaten, kDiaDataYachtsDiologSettings, S::Yardstick, 0, "Y");
    rf->Setkey(kStammdaten, "Zentral_TCFFunktionen", 0, 0, "N");
    OpenWindow();
    EXPECT_TRUE(window->MenuTCF->isChecked());
    // popup() returns at once, unlike exec(), so the test can go on and close the menu itself.
    window->PopupMenuHandicaps->popup(QPoint(0, 0));
    QCoreApplication::processEvents();
    window->PopupMenuHandicaps->close();
    EXPECT_FALSE(window->MenuTCF->isChecked());
    EXPECT_TRUE(window->MenuYardstick->isChecked());
}

} // namespace
