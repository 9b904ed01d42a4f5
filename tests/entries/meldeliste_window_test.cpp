/*
 * Checks the entry list window: which sort items it offers, how sorting, search and group filter
 * fill the list, and how list and editor stay on the same entry. The fixture stores three entries,
 * OpenWindow shows the list and refreshes it as an activation would, and the helpers then act on
 * its controls. List, editor and tests share one race file, whose settings slots hold the chosen
 * sort item and the fields shown. Later tests work by keys and real message boxes and read the
 * saved file again. The window must be deleted before that race file is replaced.
 */
#include "entries/zrg_meldeliste.h"

#include "core/keynames.h"
#include "core/racefile.h"
#include "entries/meldelistemodel.h"
#include "entries/meldungdetail.h"
#include "entries/typedtext.h"
#include "core/zrgsettings.h"
#include "gui/enhedit.h"
#include "gui/messageboxui.h"
#include "support/localeguard.h"
#include "support/officerkeys.h"
#include "support/taborder.h"
#include "support/testsupport.h"
#include "support/widgetclicks.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QSplitter>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Texts as the race file stores them. Surname and first name go into elements 0 and 1 of the same
// key, and an empty yardstick stands for none.
struct EntryData {
    const char* nation;
    const char* segelnr;
    const char* bootsname;
    const char* surname;
    const char* firstName;
    const char* startNr;
    const char* klasse;
    const char* yardstick;
};

// Three entries whose order differs under every sort item:
//   nation+sail: M 2 (AUT 9), M 3 (GER 7), M 1 (GER 12)    sail: M 3, M 2, M 1
//   helm: M 1 Albers, M 3 Meier, M 2 Zeller                  class: M 2 Europe, M 1 Laser, M 3 Laser
//   boat: M 2 Anna, M 3 Mira, M 1 Zora                       start number: M 1, M 3, M 2
//   yardstick: M 2 (90), M 1 (100), M 3 (none)
const EntryData kEntries[] = {
    {"GER", "12", "Zora", "Albers", "Bernd", "1", "Laser", "100"},
    {"AUT", "9", "Anna", "Zeller", "Anna", "3", "Europe", "90"},
    {"GER", "7", "Mira", "Meier", "Carl", "2", "Laser", ""},
};

class MeldelisteWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolder(dir.path());
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
        rf->Setkey(kStammdaten, "anzahl_wettfahrten", 0, 0, "2");
        for (const EntryData& e : kEntries) {
            // IDs are given in the order of the table, so its rows become M 1, M 2 and M 3, the
            // names the tests use.
            const QString id = rf->NewMeldungID();
            rf->Setkey(id, "Nation", 0, 0, e.nation);
            rf->Setkey(id, "Segelnr", 0, 0, e.segelnr);
            rf->Setkey(id, "Bootsname", 0, 0, e.bootsname);
            rf->Setkey(id, "Steuermann", 0, 0, e.surname);
            rf->Setkey(id, "Steuermann", 1, 0, e.firstName);
            rf->Setkey(id, "StartNr", 0, 0, e.startNr);
            rf->Setkey(id, "Bootsklasse", 0, 0, e.klasse);
            rf->Setkey(id, "Yardstick", 0, 0, e.yardstick);
        }
        rf->Setkey(kStammdaten, kDiaDataYachtsDiologSettings, 11, 0, "Y"); // the boat-name field is offered
        // Leaves nothing unwritten, so a test can tell its own changes by IsChangedSinceLastFlush.
        rf->flushfile();
    }
    void TearDown() override
    {
        delete window.data();
        SetProgramFolder(QString());
    }
    // G 1 "Laser" gets M 1 and M 3, and G 2 "Europe" gets M 2. It changes only the race file, so
    // it is called before the window opens or has to be followed by a refresh.
    void EnableGroups()
    {
        rf->Setkey(kStammdaten, "Zentral_Gruppen", 0, 0, "Y");
        const QString g1 = rf->NewWertungsgruppeID();
        rf->Setkey(g1, "Name", 0, 0, "Laser");
        const QString g2 = rf->NewWertungsgruppeID();
        rf->Setkey(g2, "Name", 0, 0, "Europe");
        rf->Setkey("M 1", "ClassesAssignedToYacht", 0, 0, "G 1;");
        rf->Setkey("M 3", "ClassesAssignedToYacht", 0, 0, "G 1;");
        rf->Setkey("M 2", "ClassesAssignedToYacht", 0, 0, "G 2;");
    }
    // The explicit refresh fills the list whether or not the platform activates the window. Events
    // pending from showing it are handled first.
    TZRGMeldeliste* OpenWindow()
    {
        window = new TZRGMeldeliste(*rf);
        window->show();
        QCoreApplication::processEvents();
        window->RefreshFromRaceFile();
        return window;
    }
    // The ID lies in the item's user data, apart from its text, which changes with the sort item.
    QStringList RowIDs() const
    {
        QStringList ids;
        for (int i = 0; i < window->ListBox->count(); ++i)
            ids.append(window->ListBox->item(i)->data(Qt::UserRole).toString());
        return ids;
    }
    QStringList RowTexts() const
    {
        QStringList texts;
        for (int i = 0; i < window->ListBox->count(); ++i)
            texts.append(window->ListBox->item(i)->text());
        return texts;
    }
    QString SelectedID() const { return window->RowID(window->ListBox->currentRow()); }
    // setCurrentIndex does not emit `activated`, which Qt sends only for a choice made by the
    // user, so it is emitted by hand. A failed ASSERT leaves this helper but not the test.
    void ChooseSort(const QString& item)
    {
        const int index = window->ComboBoxSort->findText(item);
        ASSERT_GE(index, 0) << item.toStdString();
        window->ComboBoxSort->setCurrentIndex(index);
        Q_EMIT window->ComboBoxSort->activated(index);
    }
    // Setting the text does not filter yet; the Return key does.
    void Search(const QString& text)
    {
        window->EditFilter->setText(text);
        QTest::keyClick(window->EditFilter, Qt::Key_Return);
    }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    // Turns null when a test deletes the window itself, so the delete in TearDown can always run.
    QPointer<TZRGMeldeliste> window;
};

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Sort items

struct SortItemsCase {
    const char* name;
    // Applied after a fixed set of switches has been turned off, so a row lists only what it needs
    // on.
    std::vector<std::pair<const char*, const char*>> switches; // STAMMDATEN key (".1" for element 0,1), value
    const char* zrgTyp;
    // The first list is what SortItems(false) must return, the second what SortItems(true) must
    // return. The order counts, because the index of an item is what the race file stores.
    QStringList items;
    QStringList tableItems;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of the struct.
// Failures then print the row's name instead of its bytes.
void PrintTo(const SortItemsCase& c, std::ostream* os)
{
    *os << c.name;
}

class SortItemsTest : public MeldelisteWindowTest, public ::testing::WithParamInterface<SortItemsCase> {};

TEST_P(SortItemsTest, SortBoxOffersWhatTheRegattaSwitchesOn)
{
    const SortItemsCase& c = GetParam();
    // Several switches are on by default; each case starts with all of them off.
    for (const char* key : {"Zentral_YSZFunktionen", "Zentral_YSZFunktionen.1", "Zentral_TCFFunktionen",
                            "Zentral_IMSFunktionen", "Zentral_ORCFunktionen"})
        rf->Setkey(kStammdaten, QString(key).remove(".1"), 0, QString(key).endsWith(".1") ? 1 : 0, "N");
    for (const auto& [key, value] : c.switches) {
        QString name = key;
        // The suffix is looked up before it is cut off: "Zentral_YSZFunktionen.1" becomes element
        // 0,1 of "Zentral_YSZFunktionen".
        const int sub = name.endsWith(".1") ? 1 : 0;
        name.remove(".1");
        rf->Setkey(kStammdaten, name, 0, sub, value);
    }
    rf->Setkey(kStammdaten, "Zentral_ZRGTyp", 0, 0, c.zrgTyp);
    // Built after the switches are stored and asked directly; no window is needed for this.
    const TMeldelisteModel model(*rf);
    EXPECT_EQ(model.SortItems(false), c.items);
    EXPECT_EQ(model.SortItems(true), c.tableItems);
}

// Positions matter here: a stored 4 selects "Bootsname", counted from 0. The leading space of "
// Segelnr." is part of the item's text, by which other tests look it up.
const QStringList kBasicItems = {"Nation  Segelnr.", " Segelnr.", "Steuermann/-frau", "Bootsklasse", "Bootsname",
                                 "Startnr"};
const std::vector<std::pair<const char*, const char*>> kAllSwitches = {
    {"Zentral_Mannschaften", "Y"}, {"Zentral_YSZFunktionen", "Y"}, {"Zentral_YSZFunktionen.1", "Y"},
    {"Zentral_TCFFunktionen", "Y"}, {"Zentral_IRCFunktionen", "Y"}, {"Zentral_ORCFunktionen", "Y"},
    {"Zentral_DHFunktionen", "Y"},  {"Zentral_CATFunktionen", "Y"}};

// The rows pin four rules. Without switches only the basic items appear, and "ORCint GP" is
// offered in the table list alone. The type "Klasse" drops the handicaps but keeps "Team". Only a
// capital "Y" switches something on, so "y" for TCF adds no item.
INSTANTIATE_TEST_SUITE_P(
    Switches, SortItemsTest,
    ::testing::Values(
        SortItemsCase{"nothing_on", {}, "Yardstick", kBasicItems, kBasicItems},
        SortItemsCase{"every_handicap_on",
                      kAllSwitches,
                      "Yardstick",
                      kBasicItems + QStringList{"Team", "Yardstick", "Yardstick-ÖSV", "TCF", "IRC", "DH ToD", "DH ToT",
                                                "Catstick LW"},
                      kBasicItems + QStringList{"Team", "Yardstick", "Yardstick-ÖSV", "TCF", "IRC", "ORCint GP",
                                                "DH ToD", "DH ToT", "Catstick LW"}},
        SortItemsCase{"class_only_offers_team_but_no_handicap",
                      kAllSwitches,
                      "Klasse",
                      kBasicItems + QStringList{"Team"},
                      kBasicItems + QStringList{"Team"}},
        SortItemsCase{"only_yes_switches_on",
                      {{"Zentral_TCFFunktionen", "y"}, {"Zentral_DHFunktionen", "Y"}},
                      "Yardstick",
                      kBasicItems + QStringList{"DH ToD", "DH ToT"},
                      kBasicItems + QStringList{"DH ToD", "DH ToT"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------------------
// Sorting the window's list

struct SortCase {
    const char* item;
    QStringList ids;
    // Rows showing the composite number leave this empty, and the test takes the text from the
    // race file.
    QStringList texts; // empty: the composite nation and sail number of each row
};

class SortOrderTest : public MeldelisteWindowTest, public ::testing::WithParamInterface<SortCase> {};

TEST_P(SortOrderTest, ChoosingASortItemOrdersTheListAndStoresTheChoice)
{
    const SortCase& c = GetParam();
    // The last row needs the "Yardstick" item, which is offered only with this switch on.
    rf->Setkey(kStammdaten, "Zentral_YSZFunktionen", 0, 0, "Y");
    OpenWindow();
    ChooseSort(c.item);
    EXPECT_EQ(RowIDs(), c.ids);
    QStringList expected = c.texts;
    if (expected.isEmpty())
        for (const QString& id : c.ids)
            expected.append(rf->Getkey(id, "Nat+Segelnr", 0, 0));
    EXPECT_EQ(RowTexts(), expected);
    // The choice is kept as an index in slot 23, where the next activation looks for it.
    EXPECT_EQ(rf->Getkey(kStammdaten, kDiaDataYachtsDiologSettings, 23, 0), QString::number(window->ComboBoxSort->currentIndex()));
    EXPECT_EQ(window->PanelLeftButton->text(), "Anzahl Meldungen.:3/3");
}

// Numbers sort by value: sail numbers run 7, 9, 12 and yardsticks 90, 100, where sorting as text
// would put 12 and 100 first. The entry without a yardstick comes last. The two boats of class
// Laser stay in the order M 1, M 3.
INSTANTIATE_TEST_SUITE_P(
    Items, SortOrderTest,
    ::testing::Values(SortCase{"Nation  Segelnr.", {"M 2", "M 3", "M 1"}, {}},
                      SortCase{" Segelnr.", {"M 3", "M 2", "M 1"}, {}},
                      SortCase{"Steuermann/-frau",
                               {"M 1", "M 3", "M 2"},
                               {"Albers, Bernd", "Meier, Carl", "Zeller, Anna"}},
                      SortCase{"Bootsklasse", {"M 2", "M 1", "M 3"}, {"Europe", "Laser", "Laser"}},
                      SortCase{"Bootsname", {"M 2", "M 3", "M 1"}, {"Anna", "Mira", "Zora"}},
                      SortCase{"Startnr", {"M 1", "M 3", "M 2"}, {"1", "2", "3"}},
                      SortCase{"Yardstick", {"M 2", "M 1", "M 3"}, {"90", "100", ""}}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so other characters are
        // replaced. Adding the index keeps the names apart when the replacement makes them equal.
        // The cast matters because isalnum is undefined for negative values, which the bytes of
        // non-ASCII letters can have.
        std::string name = QString(info.param.item).toStdString();
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return "item_" + std::to_string(info.index) + "_" + name;
    });

TEST_F(MeldelisteWindowTest, ShownEntryStaysSelectedAcrossResortAndActivation)
{
    OpenWindow();
    EXPECT_EQ(RowIDs(), (QStringList{"M 2", "M 3", "M 1"})); // item 0 when nothing is stored
    // Picking a row must move the editor along, so both the window's ID and the editor's are
    // checked.
    window->ListBox->setCurrentRow(2); // the user picks GER 12
    EXPECT_EQ(window->rechteMeldeID, "M 1");
    EXPECT_EQ(window->DetailEditor()->MeldungID(), "M 1");

    // Sorted by boat name, "Zora" is last again, so M 1 is back in row 2; the ID is what shows
    // that the entry itself was kept.
    ChooseSort("Bootsname");
    EXPECT_EQ(SelectedID(), "M 1");
    EXPECT_EQ(window->ListBox->currentRow(), 2);
    window->RefreshFromRaceFile(); // coming back to the window keeps the stored sort and the entry
    EXPECT_EQ(window->ComboBoxSort->currentText(), "Bootsname");
    EXPECT_EQ(SelectedID(), "M 1");
    EXPECT_EQ(window->DetailEditor()->MeldungID(), "M 1");
}

TEST_F(MeldelisteWindowTest, StoredSortSlotSelectsItsItemAndMinusOneTheFirst)
{
    rf->Setkey(kStammdaten, kDiaDataYachtsDiologSettings, 23, 0, "4");
    OpenWindow();
    EXPECT_EQ(window->ComboBoxSort->currentText(), "Bootsname");
    EXPECT_EQ(RowIDs(), (QStringList{"M 2", "M 3", "M 1"}));
    // -1 quietly means the first item, unlike the unusable texts in the next test, which bring a
    // message.
    rf->Setkey(kStammdaten, kDiaDataYachtsDiologSettings, 23, 0, "-1");
    window->RefreshFromRaceFile();
    EXPECT_EQ(window->ComboBoxSort->currentIndex(), 0);
    EXPECT_TRUE(ui.shown.isEmpty());
}

TEST_F(MeldelisteWindowTest, UnusableSortSlotFallsBackToTheFirstItemWithOneMessage)
{
    // One text that is no number and one number past the last item.
    for (const char* stored : {"abc", "17"}) {
        SCOPED_TRACE(stored);
        ui.shown.clear();
        // Each text gets a window of its own, as the message is expected once per window.
        delete window.data();
        rf->Setkey(kStammdaten, kDiaDataYachtsDiologSettings, 23, 0, stored);
        OpenWindow();
        // A second refresh, besides the one in OpenWindow, must not repeat the message.
        window->RefreshFromRaceFile();
        ASSERT_EQ(ui.shown.size(), 1);
        EXPECT_TRUE(ui.shown[0].contains(stored));
        EXPECT_EQ(window->ComboBoxSort->currentIndex(), 0);
        // The rest of the activation ran: the list is filled and an entry is shown.
        EXPECT_EQ(RowIDs(), (QStringList{"M 2", "M 3", "M 1"}));
        EXPECT_EQ(window->rechteMeldeID, "M 2");
        EXPECT_EQ(rf->Getkey(kStammdaten, kDiaDataYachtsDiologSettings, 23, 0), stored); // the file is not changed by reading it
    }
}

// ---------------------------------------------------------------------------------------------------------
// Filters

TEST_F(MeldelisteWindowTest, SearchTextFiltersOnEnterAndNoMatchKeepsTheShownEntry)
{
    OpenWindow();
    window->ListBox->setCurrentRow(1); // M 3
    // Both words must be found, in whatever order, case and field: "laser" is the class and "ger"
    // the nation. M 2 is AUT and Europe and drops out.
    Search("laser ger");
    EXPECT_EQ(RowIDs(), (QStringList{"M 3", "M 1"}));
    EXPECT_EQ(SelectedID(), "M 3");
    EXPECT_EQ(window->PanelLeftButton->text(), "Anzahl Meldungen.:2/2");

    // The list becomes empty, but the editor stays on M 3. That is why the empty search afterwards
    // can select M 3 again rather than the first row.
    Search("nobody");
    EXPECT_EQ(window->ListBox->count(), 0);
    EXPECT_EQ(window->PanelLeftButton->text(), "Anzahl Meldungen.:");
    EXPECT_EQ(window->rechteMeldeID, "M 3");
    EXPECT_EQ(window->DetailEditor()->MeldungID(), "M 3");

    Search("");
    EXPECT_EQ(RowIDs(), (QStringList{"M 2", "M 3", "M 1"}));
    EXPECT_EQ(SelectedID(), "M 3");
}

TEST_F(MeldelisteWindowTest, GroupFilterListsTheGroupsEntries)
{
    EnableGroups();
    OpenWindow();
    EXPECT_FALSE(window->ComboBoxFilter->isHidden());
    EXPECT_FALSE(window->ToolButtonautoGr2->isHidden());
    QStringList items;
    for (int i = 0; i < window->ComboBoxFilter->count(); ++i)
        items.append(window->ComboBoxFilter->itemText(i));
    EXPECT_EQ(items, (QStringList{"Alle(?)", "Laser", "Europe"}));

    // Item 0 stands for all entries, so item 1 is the first group. The two Laser boats keep the
    // order by nation and sail number, GER 7 before GER 12.
    window->ComboBoxFilter->setCurrentIndex(1);
    Q_EMIT window->ComboBoxFilter->activated(1);
    EXPECT_EQ(RowIDs(), (QStringList{"M 3", "M 1"}));
    PickFromOpenList(window->ComboBoxFilter, 2);
    EXPECT_EQ(RowIDs(), (QStringList{"M 2"}));
    EXPECT_EQ(window->GroupIDByName("Europe"), "G 2");
    // Group names are compared with their case, and an unknown name gives an empty ID.
    EXPECT_EQ(window->GroupIDByName("europe"), "");

    // Every activation refills the filter; the group filtered by stays.
    window->FlushPending();
    // Refilling the box could fall back to item 0 and show every entry; the text and the rows
    // together show that it does not.
    window->RefreshFromRaceFile();
    EXPECT_EQ(window->ComboBoxFilter->currentText(), "Europe");
    EXPECT_EQ(RowIDs(), (QStringList{"M 2"}));
}

// From the list through the shown entry's fields, Tab stops only where the user can see and type.
TEST_F(MeldelisteWindowTest, TabVisitsTheShownControlsInReadingOrder)
{
    EnableGroups();
    // Hidden fields would be left out of the Tab order, so as many as possible are switched on to
    // be covered by the check.
    for (int slot = 0; slot <= 30; ++slot) // every field of the entry shown
        rf->Setkey(kStammdaten, kDiaDataYachtsDiologSettings, slot, 0, "Y");
    rf->Setkey(kStammdaten, kDiaDataYachtsDiologSettings, 9, 1, "Y");
    OpenWindow();
    window->resize(1400, 1000);
    window->ListBox->setCurrentRow(0);
    ExpectTabOrderInReadingOrder(window);
}

TEST_F(MeldelisteWindowTest, GroupsSwitchedOffHideTheFilterAndStopFiltering)
{
    EnableGroups();
    OpenWindow();
    window->ComboBoxFilter->setCurrentIndex(2);
    Q_EMIT window->ComboBoxFilter->activated(2);
    ASSERT_EQ(RowIDs(), (QStringList{"M 2"}));

    // The box still stands on "Europe" when the groups go. Hidden, it must not go on filtering, so
    // all three entries have to come back.
    rf->Setkey(kStammdaten, "Zentral_Gruppen", 0, 0, "N");
    window->RefreshFromRaceFile();
    EXPECT_TRUE(window->ComboBoxFilter->isHidden());
    EXPECT_TRUE(window->LabelFilter->isHidden());
    EXPECT_TRUE(window->ToolButtonautoGr2->isHidden());
    EXPECT_EQ(RowIDs(), (QStringList{"M 2", "M 3", "M 1"}));
}

TEST_F(MeldelisteWindowTest, EmptyRaceFileShowsNoEntry)
{
    // The entries are deleted before the window opens, so it never had one to show and its ID
    // stays empty.
    for (const char* id : {"M 1", "M 2", "M 3"})
        rf->DeleteID(id);
    OpenWindow();
    EXPECT_EQ(window->ListBox->count(), 0);
    EXPECT_EQ(window->PanelLeftButton->text(), "Anzahl Meldungen.:");
    EXPECT_TRUE(window->rechteMeldeID.isEmpty());
}

// ---------------------------------------------------------------------------------------------------------
// The editor beside the list

TEST_F(MeldelisteWindowTest, EditorWriteRefillsTheListAndStaysOnItsEntry)
{
    OpenWindow();
    ChooseSort("Bootsname");
    // Row 0 by boat name is M 2, whose name is about to change.
    window->ListBox->setCurrentRow(0); // M 2 "Anna"
    QLineEdit* boatName = window->DetailEditor()->EditBootsname;
    boatName->selectAll();
    // Every key is written at once and refills the list. "Zz" sorts after "Zora", so M 2 moves
    // from the first row to the last, and the selection has to go with it.
    QTest::keyClicks(boatName, "Zz");
    EXPECT_EQ(rf->Getkey("M 2", "Bootsname", 0, 0), "Zz");
    EXPECT_EQ(RowIDs(), (QStringList{"M 3", "M 1", "M 2"}));
    EXPECT_EQ(SelectedID(), "M 2");
    EXPECT_EQ(RowTexts().last(), "Zz");

    // Typing the entry out of the search keeps the editor, and its writes, on that entry.
    Search("zz");
    ASSERT_EQ(RowIDs(), (QStringList{"M 2"}));
    // After the first Backspace the name is "Z", which "zz" no longer matches, so the row
    // disappears while the user is still typing. The remaining keys must go on writing to M 2.
    QTest::keyClick(boatName, Qt::Key_Backspace);
    QTest::keyClick(boatName, Qt::Key_Backspace);
    QTest::keyClicks(boatName, "Kiel");
    EXPECT_EQ(window->ListBox->count(), 0);
    EXPECT_EQ(window->rechteMeldeID, "M 2");
    EXPECT_EQ(rf->Getkey("M 2", "Bootsname", 0, 0), "Kiel");
    // Guards against the editor following the list to another entry and writing the typed name
    // there.
    EXPECT_EQ(rf->Getkey("M 3", "Bootsname", 0, 0), "Mira");
}

TEST_F(MeldelisteWindowTest, DeactivationWritesTheWorkingCopy)
{
    OpenWindow();
    // Storing the sort index changes the race file in memory, which gives the deactivation
    // something to write.
    ChooseSort("Bootsname"); // a change in memory only
    ASSERT_TRUE(rf->IsChangedSinceLastFlush());
    QEvent deactivate(QEvent::WindowDeactivate);
    // The event is sent directly, so the test does not depend on another window taking the focus.
    QCoreApplication::sendEvent(window, &deactivate);
    EXPECT_FALSE(rf->IsChangedSinceLastFlush());
    // The key name is plain ASCII, so reading the bytes as Latin-1 is enough, whatever encoding
    // the file has.
    EXPECT_TRUE(QString::fromLatin1(dir.read(QFileInfo(rf->WorkFileName()).fileName())).contains("DiaDataYachtsDiologSettings"));
}

TEST_F(MeldelisteWindowTest, ListWidthIsRestoredAndStoredInSettings)
{
    {
        // Written through an object of its own that is gone before the window opens, so the window
        // has to find the width in the settings.
        ZrgSettings settings;
        settings.WriteInteger("DefaultMeldeliste", "Splitter6", 260);
        settings.UpdateFile();
    }
    OpenWindow();
    window->resize(1000, 600);
    // Called after the resize, so that the stored 260 is applied to a window wide enough for it.
    window->ApplyCentralSettings();
    QCoreApplication::processEvents();
    EXPECT_EQ(window->Splitter6->sizes().value(0), 260);
    window->close();
    QCoreApplication::processEvents();
    // A new settings object, so the value comes from what closing the window left in the settings.
    EXPECT_EQ(ZrgSettings().ReadInteger("DefaultMeldeliste", "Splitter6", 0), 260);
}

// ---------------------------------------------------------------------------------------------------------
// Plain rules

TEST(MeldelisteModelRules, RowToSelectPrefersTheShownEntryThenThePreviousRow)
{
    // The arguments are the rows, the previous row and the ID of the shown entry. M 9 is found in
    // row 2 although the previous row was 0. M 5 is not listed, so the previous row counts if it
    // exists: 1 stays 1, while 7 and -1 fall back to 0. Without rows the answer is -1, no
    // selection.
    const QList<TListRow> rows = {{"M 4", ""}, {"M 2", ""}, {"M 9", ""}};
    EXPECT_EQ(TMeldelisteModel::RowToSelect(rows, 0, "M 9"), 2);
    EXPECT_EQ(TMeldelisteModel::RowToSelect(rows, 1, "M 5"), 1);
    EXPECT_EQ(TMeldelisteModel::RowToSelect(rows, 7, "M 5"), 0);
    EXPECT_EQ(TMeldelisteModel::RowToSelect(rows, -1, ""), 0);
    EXPECT_EQ(TMeldelisteModel::RowToSelect({}, 0, "M 4"), -1);
}

TEST(MeldelisteModelRules, OnlyKeysTheCurrentItemShowsOrSortsByRefillTheList)
{
    // A key counts when it is part of the row text, even if the item is named after another one: "
    // Segelnr." shows nation and sail number together, so a new nation refills it. "Team" likewise
    // depends on the sail number as well as on its own key.
    struct Case {
        const char* key;
        const char* item;
        bool refill;
    } cases[] = {
        {"Nation", "Nation  Segelnr.", true},    {"Segelnr", " Segelnr.", true},
        {"Nation", " Segelnr.", true},           {"Bootsname", "Nation  Segelnr.", false},
        {"Bootsname", "Bootsname", true},        {"Steuermann", "Steuermann/-frau", true},
        {"StartNr", "Bootsname", false},         {"Mannschaftskennung", "Team", true},
        {"Segelnr", "Team", true},               {"Nation", "Startnr", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TMeldelisteModel::KeyAffectsList(c.key, c.item), c.refill) << c.key << " / " << c.item;
}

namespace {

// The names of `w` and its ancestors up to `window` that are hidden.
QString HiddenAncestors(QWidget* w, QWidget* window)
{
    QStringList hidden;
    // Stops at `window` or at the top of the tree. isHidden is true only for widgets hidden
    // themselves, not for those merely inside a hidden parent, so the result names the ones
    // responsible.
    for (; w && w != window; w = w->parentWidget())
        if (w->isHidden())
            hidden.append(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
    return hidden.join(u',');
}

} // namespace

// A new regatta with a yardstick group and none of the settings tab's fields ticked: the yardstick, the
// boat class and the boat name are there all the same, and what is typed into them is saved. The entry
// date's caption goes with its field.
TEST_F(MeldelisteWindowTest, AYardstickGroupShowsTheFieldsItsScoringReads)
{
    // SetUp has switched the boat name field on; this takes it back, so that only the scoring
    // group can bring it up.
    rf->Setkey(kStammdaten, kDiaDataYachtsDiologSettings, 11, 0, "");
    OpenWindow();
    window->resize(1400, 1000);
    MakeActiveWindow(window);
    window->ListBox->setCurrentRow(0);
    TMeldungDetailEditor* editor = window->DetailEditor();
    // Asks whether the field would show within the window, with hidden parents between them taken
    // into account.
    EXPECT_FALSE(editor->EditYSZ->isVisibleTo(window));
    EXPECT_FALSE(editor->EditBootsname->isVisibleTo(window));
    EXPECT_FALSE(editor->LabelMeldedatum->isVisibleTo(window));

    // The scoring group made in another window; back in the entry list the yardstick field shows.
    officer::ChangeInAnotherWindow(window, [&] {
        // The type of scoring is what counts, not the name: the group is made while another window
        // is in front, and the list learns of it when it becomes active again.
        const QString group = rf->NewWertungsgruppeID();
        rf->Setkey(group, "Name", 0, 0, "Yardstick");
        rf->Setkey(group, "Wertungsart", 0, 0, "Yardstick");
    });
    const QString id = window->rechteMeldeID;
    ASSERT_FALSE(id.isEmpty());
    // The casts give the list one element type; from three different widget classes it could not
    // be deduced.
    for (QWidget* field : {static_cast<QWidget*>(editor->EditYSZ), static_cast<QWidget*>(editor->EditClass),
                           static_cast<QWidget*>(editor->EditBootsname)})
        EXPECT_TRUE(field->isVisibleTo(window)) << HiddenAncestors(field, window).toStdString();
    EXPECT_FALSE(editor->LabelMeldedatum->isVisibleTo(window));
    EXPECT_FALSE(editor->EditMeldedatum->isVisibleTo(window));

    editor->EditYSZ->setFocus(Qt::TabFocusReason);
    // Keys go to the widget that has the focus after setFocus, where the user's keys would go.
    QTest::keyClicks(QApplication::focusWidget(), "107");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    editor->EditBootsname->setFocus(Qt::TabFocusReason);
    editor->EditBootsname->selectAll();
    TypeText(QApplication::focusWidget(), QStringLiteral("Möwe"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // The window goes before the race file it uses. The old object is then reset before the new
    // one opens the same file, so the values checked come from the file.
    delete window.data();
    ASSERT_TRUE(rf->savefile());
    rf.reset();
    rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
    EXPECT_EQ(rf->Getkey(id, "Yardstick", 0, 0), "107");
    EXPECT_EQ(rf->Getkey(id, "Bootsname", 0, 0), "Möwe");
}

// "Teilnehmer löschen ?" answered "Nein" in the real message box: the activation that follows keeps the
// participation group chosen for the entry and its list, so the next tick goes to that group.
TEST_F(MeldelisteWindowTest, AfterItsOwnQuestionTheParticipationGroupStays)
{
    EnableGroups();
    // The race file is about to be opened anew with another user interface, and the groups set in
    // memory would be lost without saving.
    ASSERT_TRUE(rf->savefile());
    // Shows real message boxes in place of the recorder. It is a local variable, so the window and
    // the race file that use it must be gone before the test returns.
    MessageBoxUi boxes;
    rf.reset();
    rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, boxes);
    OpenWindow();
    window->resize(1400, 1000);
    officer::ShowActive(window);
    // The row depends on the sorting, so it is looked up by ID.
    window->ListBox->setCurrentRow(int(RowIDs().indexOf("M 1")));
    ASSERT_EQ(window->rechteMeldeID, "M 1");
    TMeldungDetailEditor* editor = window->DetailEditor();
    PickFromOpenList(editor->ComboBoxTeilnahme, 1);
    ASSERT_EQ(editor->ComboBoxTeilnahme->currentText(), "Laser");
    // Called on the spot, so `rows` is the state before the question: each text with "+" if the
    // item can be ticked and "-" if not. The same text is built again afterwards for comparison.
    const auto rows = [editor] {
        QStringList texts;
        for (int i = 0; i < editor->CheckListBoxTeilnahme->count(); ++i)
            texts << editor->CheckListBoxTeilnahme->item(i)->text()
                         + (editor->CheckListBoxTeilnahme->item(i)->flags() & Qt::ItemIsEnabled ? "+" : "-");
        return texts;
    }();
    {
        // Has to exist before the click, which does not return while the message box is open.
        officer::ModalAnswers answers;
        answers.ThenMessageEscaped();
        QTest::mouseClick(window->ToolButtonLoeschenDetail, Qt::LeftButton);
        answers.WaitDone();
        EXPECT_EQ(answers.Messages(), QStringList{"Teilnehmer löschen ?\nGER 12 Zora (Albers, Bernd)"});
    }
    // Closing the box makes the window active again, and this activation refills the boxes. It is
    // the step that could reset the chosen group, so it is awaited before the checks.
    officer::ActivationComesBack(window);
    EXPECT_EQ(window->rechteMeldeID, "M 1");
    EXPECT_EQ(editor->ComboBoxTeilnahme->currentText(), "Laser");
    QStringList after;
    for (int i = 0; i < editor->CheckListBoxTeilnahme->count(); ++i)
        after << editor->CheckListBoxTeilnahme->item(i)->text()
                     + (editor->CheckListBoxTeilnahme->item(i)->flags() & Qt::ItemIsEnabled ? "+" : "-");
    EXPECT_EQ(after, rows);

    // Nor does a look at another window that changed nothing.
    officer::VisitAnotherWindow(window);
    EXPECT_EQ(editor->ComboBoxTeilnahme->currentText(), "Laser");
    // Done here and not in TearDown, because `boxes` is destroyed at the end of this test while
    // the fixture's members live on.
    delete window.data();
    rf.reset();
}

// The question names the entry it deletes, and Enter answers it "Nein": the entry stays.
TEST_F(MeldelisteWindowTest, TheDeleteQuestionNamesTheEntryAndEnterKeepsIt)
{
    ASSERT_TRUE(rf->savefile());
    MessageBoxUi boxes;
    rf.reset();
    rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, boxes);
    OpenWindow();
    officer::ShowActive(window);
    // The Delete key goes to the widget with the focus; in the editor it would erase text instead
    // of asking about the entry.
    window->ListBox->setFocus(Qt::TabFocusReason);
    window->ListBox->setCurrentRow(int(RowIDs().indexOf("M 2")));
    {
        officer::ModalAnswers answers;
        // Enter presses the default button, so this also fails if the default ever becomes "Ja".
        answers.ThenMessageConfirmed();
        officer::Press(Qt::Key_Delete);
        answers.WaitDone();
        // Nation, sail number, boat and helm make up the line, so the officer can see which entry
        // is meant.
        EXPECT_EQ(answers.Messages(), QStringList{"Teilnehmer löschen ?\nAUT 9 Anna (Zeller, Anna)"});
    }
    officer::ActivationComesBack(window);
    // Checked twice, in the list and in the race file, since a deleted entry could linger in
    // either.
    EXPECT_TRUE(RowIDs().contains("M 2"));
    EXPECT_FALSE(rf->Getkey("M 2", "Segelnr", 0, 0).isEmpty());
    delete window.data();
    rf.reset();
}

// On the table page Tab starts at the tab bar and goes through the page's boxes, the table and its
// buttons in reading order.
TEST_F(MeldelisteWindowTest, TabOnTheTablePageFollowsReadingOrder)
{
    EnableGroups();
    OpenWindow();
    window->resize(1400, 1000);
    MakeActiveWindow(window);
    // The page is brought up by a click on its tab, as its controls take no part in the Tab order
    // while it is hidden.
    ClickTab(window->PageControlTeilnehmer, window->TabSheetTabelle);
    ExpectTabOrderInReadingOrder(window, window->PageControlTeilnehmer->tabBar());
}

// Seven entries typed in a row as the officer types them, by keys alone: Ctrl+N, then each field in
// Tab's order, a name with "Ł" among them (a letter the race file's code page lacks), the group ticked
// with Space. No message opens on the way and no key goes astray: every field of every entry is in the
// race file, in its working copy and in the file saved and opened again (now UTF-8 with its mark).
TEST_F(MeldelisteWindowTest, SevenEntriesTypedByKeysKeepEveryFieldAndEveryLetter)
{
    // A decimal point regardless of the machine's locale, so the TCF texts typed below, such as
    // "1.015", are read alike everywhere.
    const LocaleGuard point(u'.');
    EnableGroups();
    const QString tcfGroup = rf->NewWertungsgruppeID(); // G 3: asks for the TCF, the class and the boat
    rf->Setkey(tcfGroup, "Name", 0, 0, "Kiel TCF");
    rf->Setkey(tcfGroup, "Wertungsart", 0, 0, "TCF");
    rf->Setkey(kStammdaten, "Zentral_TCFFunktionen", 0, 0, "Y");
    rf->flushfile();
    // The working copy has no UTF-8 mark yet, so the mark found later must come from the letters
    // typed.
    ASSERT_FALSE(dir.read(QFileInfo(rf->WorkFileName()).fileName()).startsWith("\xEF\xBB\xBF"));
    OpenWindow();
    window->resize(1400, 1000);
    MakeActiveWindow(window);
    const officer::ModalAnswers noBox; // any message box is a failure
    // ASCII characters go in as key presses; letters such as "Ł" take the other helper, as there
    // is no plain key for them.
    const auto type = [](const QString& text) {
        for (const QChar c : text) {
            if (c.unicode() < 0x80)
                officer::Type(QString(c));
            else
                officer::TypeLetters(QString(c));
        }
    };
    struct Typed {
        QString id, segelnr, surname, firstName, tcf, boatClass, boatName, group;
    };
    QList<Typed> typed;
    for (int i = 1; i <= 7; ++i) {
        const QString n = QString::number(i);
        // Three entries exist already, so the first pass makes M 4 with sail number 101, TCF 1.015
        // and group G 2. The second pass gets G 3 and the third G 1, so each of the three groups
        // is ticked in turn.
        const Typed t{"M " + QString::number(3 + i), "10" + n, QStringLiteral("Łuczak") + n,
                      i % 2 ? QStringLiteral("Łukasz") : QStringLiteral("Anna"), "1.0" + n + "5",
                      i % 2 ? "Laser" : "J/70", QStringLiteral("Łódka ") + n, "G " + QString::number(1 + i % 3)};
        typed << t;
        officer::Press(Qt::Key_N, Qt::ControlModifier);
        // The new entry must exist and be shown before anything is typed, or the keys would change
        // the entry shown before.
        ASSERT_EQ(window->rechteMeldeID, t.id);
        ASSERT_EQ(QApplication::focusWidget(), window->DetailEditor()->EditNation);
        // Typed in small letters and expected as "POL" later: the field changes the case.
        type("pol");
        officer::Press(Qt::Key_Tab);
        type(t.segelnr);
        officer::Press(Qt::Key_Tab);
        type(t.surname);
        officer::Press(Qt::Key_Tab);
        type(t.firstName);
        // Four presses for three fields: the first leaves the first name for the birth year, and
        // the last leaves the yardstick for the TCF.
        for (int k = 0; k < 4; ++k) // birth year, club, yardstick
            officer::Press(Qt::Key_Tab);
        // Stops the test when the Tab order has changed, before texts land in the wrong fields.
        ASSERT_EQ(QApplication::focusWidget(), window->DetailEditor()->EditTCF);
        type(t.tcf);
        officer::Press(Qt::Key_Tab);
        type(t.boatClass);
        officer::Press(Qt::Key_Tab);
        type(t.boatName);
        officer::Press(Qt::Key_Tab);
        QListWidget* groups = window->DetailEditor()->CheckListBoxGruppenZuordnung;
        ASSERT_EQ(QApplication::focusWidget(), groups);
        officer::Press(Qt::Key_Home);
        // Starts from the first row and goes down to the wanted ID. The limit ends the loop if the
        // ID is missing from the list, and the check of the stored groups then fails.
        for (int k = 0; k < 3 && groups->currentItem()->data(Qt::UserRole).toString() != t.group; ++k)
            officer::Press(Qt::Key_Down);
        officer::Press(Qt::Key_Space);
    }
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join(u'\n').toStdString();
    // The same check serves the race file in memory, the working copy and the saved file, so a
    // letter lost at any of these stages shows up.
    const auto expectTyped = [&typed](TData_RaceFile& file) {
        for (const Typed& t : typed) {
            SCOPED_TRACE(t.id.toStdString());
            EXPECT_EQ(file.Getkey(t.id, "Nation", 0, 0), "POL");
            EXPECT_EQ(file.Getkey(t.id, "Segelnr", 0, 0), t.segelnr);
            EXPECT_EQ(file.Getkey(t.id, "Steuermann", 0, 0), t.surname);
            EXPECT_EQ(file.Getkey(t.id, "Steuermann", 1, 0), t.firstName);
            EXPECT_EQ(file.Getkey(t.id, "TCFScoringFactor", 0, 0), t.tcf);
            EXPECT_EQ(file.Getkey(t.id, "Bootsklasse", 0, 0), t.boatClass);
            EXPECT_EQ(file.Getkey(t.id, "Bootsname", 0, 0), t.boatName);
            // Just the one ticked group, with its semicolon; an additional tick would make the
            // text longer.
            EXPECT_EQ(file.Getkey(t.id, "ClassesAssignedToYacht", 0, 0), t.group + ";");
        }
    };
    expectTyped(*rf);

    // The working copy the window writes when the officer turns to another window, read as a race file.
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(window, &deactivate);
    ASSERT_FALSE(rf->IsChangedSinceLastFlush());
    const QByteArray workingCopy = dir.read(QFileInfo(rf->WorkFileName()).fileName());
    // "Ł" cannot be written in the ANSI code page, so the file has changed to UTF-8 and now starts
    // with the mark.
    EXPECT_TRUE(workingCopy.startsWith("\xEF\xBB\xBF"));
    {
        // A folder of its own keeps this second race file away from the working files of the one
        // still open. `copy` is declared after `other` and is therefore closed before the folder
        // goes.
        TempProgramDir other;
        other.write("copy.zrg", workingCopy);
        TData_RaceFile copy(other.path(), QStringList{other.file("copy.zrg")}, ui);
        expectTyped(copy);
    }
    ASSERT_TRUE(rf->savefile());
    // The last look is at the saved file alone, so the window and the old object are taken down
    // before the file is opened again.
    delete window.data();
    rf.reset();
    rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
    expectTyped(*rf);
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join(u'\n').toStdString();
}
