/*
 * Checks the groups window and the rules behind it: which scoring types a regatta offers, under
 * which names they are stored, and how groups are created, renamed, ordered, linked, timed and
 * deleted. The base fixture puts groups straight into a new race file, opens the window on it and
 * replaces the name box by a list of prepared answers. After a step the tests compare the window's
 * lists with the keys in the race file. A derived fixture uses real message boxes instead of the
 * recorder and answers them by key. Groups added past the window are seen once it is opened or
 * refreshed.
 */
#include "entries/zrg_gruppen.h"

#include "core/keynames.h"
#include "core/racefile.h"
#include "entries/grouprules.h"
#include "gui/enhedit.h"
#include "gui/messageboxui.h"
#include "core/zrgsettings.h"
#include "support/officerkeys.h"
#include "support/taborder.h"
#include "support/testsupport.h"
#include "support/widgetclicks.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Keeps race file, message recorder and window together for one test. New groups get the IDs "G
// 1", "G 2" and so on in the order they are added, and the tests rely on these names.
class GruppenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolder(dir.path());
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
        rf->Setkey(kStammdaten, "anzahl_wettfahrten", 0, 0, "3");
    }
    // The window works on the race file and must be gone before it. A window that closed itself
    // has left a null pointer, for which the delete does nothing.
    void TearDown() override
    {
        delete window.data();
        SetProgramFolder(QString());
    }
    // Writes the group past the window, so call it before OpenWindow or refresh afterwards. An
    // empty type is allowed and gives a group without a scoring type.
    QString AddGroup(const QString& name, const QString& type = "Yardstick")
    {
        const QString id = rf->NewWertungsgruppeID();
        rf->Setkey(id, "Name", 0, 0, name);
        rf->Setkey(id, "Wertungsart", 0, 0, type);
        return id;
    }
    QString Key(const QString& id, const QString& key, int idx1 = 0, int idx2 = 0)
    {
        return rf->Getkey(id, key, idx1, idx2);
    }
    TZRGGruppen* OpenWindow()
    {
        window = new TZRGGruppen(*rf);
        // Replaces the modal name box, which would otherwise wait for a user. The function uses
        // the fixture, which is safe to do because TearDown deletes the window while the fixture
        // still lives.
        window->InputQuery = [this](const QString& caption, const QString& prompt, QString& text) {
            // Recorded before the answer is chosen, so a cancelled question counts too. The third
            // part is the text the box would open with, which shows whether a rename offers the
            // old name.
            asked.append(caption + u'|' + prompt + u'|' + text);
            if (names.isEmpty())
                return false; // cancelled
            // Taken from the front, so a test lists its answers in the order of the questions.
            // Once the list is used up, further questions count as cancelled.
            text = names.takeFirst();
            return true;
        };
        window->show();
        QCoreApplication::processEvents(); // activation, which reads the race file
        window->RefreshFromRaceFile();
        return window;
    }
    QStringList Rows(QListWidget* list)
    {
        QStringList rows;
        for (int i = 0; i < list->count(); ++i)
            rows.append(list->item(i)->text());
        return rows;
    }
    // Gives the texts of the ticked rows in list order; a partly ticked row would not count.
    QStringList CheckedRows(QListWidget* list)
    {
        QStringList rows;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->checkState() == Qt::Checked)
                rows.append(list->item(i)->text());
        return rows;
    }
    // Picks by the shown name, which can differ from the stored one: "ORCint" is stored as "IMS".
    void PickType(const QString& shown)
    {
        const int index = window->ComboBoxArt->findText(shown);
        // An ASSERT in a helper leaves just the helper: the test goes on after a type that is not
        // offered, marked as failed.
        ASSERT_GE(index, 0) << shown.toStdString();
        window->ComboBoxArt->setCurrentIndex(index);
        // setCurrentIndex alone does not send activated, the signal for a choice by the user, so
        // it is sent by hand.
        Q_EMIT window->ComboBoxArt->activated(index);
    }
    void SelectGroup(int row) { window->ListBoxGruppen->setCurrentRow(row); }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    QPointer<TZRGGruppen> window;
    QStringList names; // answers of the name box, in order
    // Caption, prompt and preset text of the questions so far, joined by "|".
    QStringList asked;
};

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Scoring types

struct OfferCase {
    const char* name;
    const char* zrgTyp;
    std::vector<std::pair<const char*, const char*>> switches; // STAMMDATEN key (".1" for element 0,1), value
    // Expected texts of the type box in their order, compared as a whole.
    QStringList shown;
};

// gtest finds this function through the type's namespace and prints the case's name with it;
// without it a failure would show the raw bytes of the struct.
void PrintTo(const OfferCase& c, std::ostream* os)
{
    *os << c.name;
}

// Adds the parameter to the existing fixture through WithParamInterface. TestWithParam is itself
// derived from testing::Test and would bring in that base a second time.
class OfferedTypesTest : public GruppenTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(OfferedTypesTest, TypeBoxOffersWhatTheRegattaSwitchesOn)
{
    const OfferCase& c = GetParam();
    rf->Setkey(kStammdaten, "Zentral_ZRGTyp", 0, 0, c.zrgTyp);
    for (const auto& [key, value] : c.switches) {
        // Splits the short form used in the table: "Zentral_YSZFunktionen.1" loses its last two
        // characters and is written to element (0, 1); a key without the ending goes to (0, 0).
        QString k = key;
        const bool second = k.endsWith(".1");
        rf->Setkey(kStammdaten, second ? k.chopped(2) : k, 0, second ? 1 : 0, value);
    }
    QStringList shown;
    for (const TWertungsartItem& item : OfferedWertungsarten(*rf))
        shown.append(item.shown);
    EXPECT_EQ(shown, c.shown);
}

// "Defaults" sets no switch and still gets seven types, so an absent key does not mean off for
// Yardstick, both ORC types and TCF; the last case has to store "N" to be rid of them.
// "Everything" adds B.A.Z., IRC, Catstick and DH, which need a "Y". With "Klasse" as regatta type
// the Yardstick switch has no effect.
INSTANTIATE_TEST_SUITE_P(
    Regattas, OfferedTypesTest,
    ::testing::Values(
        OfferCase{"ClassOnly", "Klasse", {{"Zentral_YSZFunktionen", "Y"}}, {"Class", "PickUp"}},
        OfferCase{"Defaults",
                  "Mixed",
                  {},
                  {"Class", "Yardstick", QString::fromUtf8("Yardstick ÖSV"), "ORC-Club", "ORCint", "TCF", "PickUp"}},
        OfferCase{"Everything",
                  "Mixed",
                  {{"Zentral_YSZFunktionen.1", "Y"},
                   {"Zentral_BAZFunktionen", "Y"},
                   {"Zentral_IRCFunktionen", "Y"},
                   {"Zentral_CATFunktionen", "Y"},
                   {"Zentral_DHFunktionen", "Y"}},
                  {"Class", "Yardstick", QString::fromUtf8("Yardstick ÖSV"), "B.A.Z.", "ORC-Club", "IRC", "ORCint",
                   "Catstick", "DH", "TCF", "PickUp"}},
        OfferCase{"NothingButTheFixedTwo",
                  "Mixed",
                  {{"Zentral_YSZFunktionen", "N"},
                   {"Zentral_YSZFunktionen.1", "N"},
                   {"Zentral_ORCFunktionen", "N"},
                   {"Zentral_IMSFunktionen", "N"},
                   {"Zentral_TCFFunktionen", "N"}},
                  {"Class", "PickUp"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Two shown names have another stored form: ORC-Club is stored as ORC and ORCint as IMS. Other
// names pass unchanged in both directions, and "orcint" shows that the spelling in small letters
// is recognised too.
TEST(WertungsartNames, TwoTypesAreStoredUnderOtherNames)
{
    EXPECT_EQ(WertungsartStoredForm("ORC-Club"), "ORC");
    EXPECT_EQ(WertungsartStoredForm("orcint"), "IMS");
    EXPECT_EQ(WertungsartStoredForm("Yardstick"), "Yardstick");
    EXPECT_EQ(WertungsartDisplayName("ORC"), "ORC-Club");
    EXPECT_EQ(WertungsartDisplayName("IMS"), "ORCint");
    EXPECT_EQ(WertungsartDisplayName("DH"), "DH");
}

// ---------------------------------------------------------------------------------------------------------
// The window

TEST_F(GruppenTest, WithoutGroupsOnlyNewIsOffered)
{
    // There are no groups yet, so there is nothing to rename, delete or define: those actions are
    // disabled and the panels hidden.
    OpenWindow();
    EXPECT_EQ(window->windowTitle(), "Ostrel RS Gruppen");
    EXPECT_EQ(window->ListBoxGruppen->count(), 0);
    EXPECT_TRUE(window->ActionNeu->isEnabled());
    EXPECT_FALSE(window->ActionAendern->isEnabled());
    EXPECT_FALSE(window->ActionLoeschen->isEnabled());
    EXPECT_TRUE(window->PanelDefinitionLeft3->isHidden());
    EXPECT_TRUE(window->StringGridStartzeit->isHidden());
    // The windows behind these buttons are not given to this window yet.
    EXPECT_FALSE(window->ActionPickUp->isEnabled());
    EXPECT_FALSE(window->ButtonZuordnen->isEnabled());
    EXPECT_FALSE(window->SpeedButtonOeSV->isEnabled());

    window->ActionNeu->trigger(); // cancelled
    // Nothing but blanks counts as no name, so it ends with the same message as the cancelled box.
    names = {"   "};
    window->ActionNeu->trigger();
    EXPECT_EQ(ui.shown, QStringList({"Undefinierte Gruppe !", "Undefinierte Gruppe !"}));
    EXPECT_EQ(asked.first(), "OstrelNG ng Gruppe Neu||");
    // Neither attempt may leave a section behind; group sections start with "G ".
    EXPECT_TRUE(rf->MemIniFile.ReadSections().filter("G ").isEmpty());
}

TEST_F(GruppenTest, NewGroupIsNamedTrimmedTypedByRegattaAndReleasedForEveryRace)
{
    rf->Setkey("STAMMDATEN", "keine teilnahmen Beschraenkung", 0, 0, "Y");
    OpenWindow();
    names = {"  Laser Radial  "};
    window->ActionNeu->trigger();
    EXPECT_EQ(Key("G 1", "Name"), "Laser Radial");
    EXPECT_EQ(Key("G 1", "Wertungsart"), "Yardstick");
    // Races are counted from 1, and a new group gets its own "Y" for each of the three.
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(Key("G 1", "freigabe", r), "Y");
    EXPECT_EQ(window->SelectedGroupID(), "G 1");
    EXPECT_FALSE(window->PanelDefinitionLeft3->isHidden());
    EXPECT_EQ(window->ComboBoxArt->currentText(), "Yardstick");
    // A row is made of number, race name and mark in brackets. With name and mark empty, the two
    // blanks and "[]" remain; a race 2 named "Lang" with mark "Q" would read "(2) Lang [Q]".
    EXPECT_EQ(Rows(window->CheckListBoxWfSperren), QStringList({"(1)  []", "(2)  []", "(3)  []"}));
    EXPECT_EQ(CheckedRows(window->CheckListBoxWfSperren).size(), 3);

    // Set while the window is open and without a refresh: the type of a new group follows the
    // regatta type at the moment of its creation.
    rf->Setkey(kStammdaten, "Zentral_ZRGTyp", 0, 0, "Klasse");
    names = {"Opti"};
    window->ActionNeu->trigger();
    EXPECT_EQ(Key("G 2", "Wertungsart"), "Class");
    EXPECT_EQ(window->SelectedGroupID(), "G 2");
}

// The whole road of the issue: three groups, typed, reordered, linked, with start times, the race file
// checked after each step.
TEST_F(GruppenTest, ThreeGroupsTypedReorderedLinkedAndTimed)
{
    // Makes race 3 one that lasts several days, for which the start time grid takes offsets beyond
    // 24 hours.
    rf->Setkey(kStammdaten, "Zentral_EintaegigeWf", 3, 0, "N");
    OpenWindow();
    names = {"Laser", "Opti", "Kielboote"};
    for (int i = 0; i < 3; ++i)
        window->ActionNeu->trigger();
    EXPECT_EQ(Rows(window->ListBoxGruppen), QStringList({"Laser", "Opti", "Kielboote"}));

    // Type them.
    SelectGroup(0);
    PickType("Class");
    SelectGroup(2);
    PickType("ORC-Club");
    SelectGroup(1);
    PickType("ORCint");
    // The race file holds the stored forms, while the box goes on showing the names picked.
    EXPECT_EQ(Key("G 1", "Wertungsart"), "Class");
    EXPECT_EQ(Key("G 2", "Wertungsart"), "IMS");
    EXPECT_EQ(Key("G 3", "Wertungsart"), "ORC");
    SelectGroup(2);
    EXPECT_EQ(window->ComboBoxArt->currentText(), "ORC-Club");

    // Reorder: Kielboote up, then first up and last down change nothing.
    window->SpeedButtonhochClick();
    // Moving changes the order of the rows, not the IDs: Kielboote is still "G 3", now in the
    // second row.
    EXPECT_EQ(Rows(window->ListBoxGruppen), QStringList({"Laser", "Kielboote", "Opti"}));
    EXPECT_EQ(window->SelectedGroupID(), "G 3");
    // The sort key is the row counted from 0, and moving one group writes it for all three: Laser
    // 0, Kielboote 1, Opti 2.
    EXPECT_EQ(Key("G 1", "GruppenSortierkriterium"), "0");
    EXPECT_EQ(Key("G 3", "GruppenSortierkriterium"), "1");
    EXPECT_EQ(Key("G 2", "GruppenSortierkriterium"), "2");
    SelectGroup(0);
    // The first group cannot go further up nor the last further down; the order stays and so does
    // the selection.
    window->SpeedButtonhochClick();
    SelectGroup(2);
    window->SpeedButtonrunterClick();
    EXPECT_EQ(Rows(window->ListBoxGruppen), QStringList({"Laser", "Kielboote", "Opti"}));
    EXPECT_EQ(window->SelectedGroupID(), "G 2");

    // Link Opti and Kielboote into Laser, then unlink Opti.
    SelectGroup(0);
    QListWidget* links = window->CheckListBoxVerknuepfung;
    EXPECT_FALSE(links->item(0)->flags() & Qt::ItemIsEnabled); // its own row
    // Row 2 is Opti, G 2, and row 1 is Kielboote, G 3. They are ticked in the order 2, 1 but
    // stored as G 3, G 2: the list of links follows the rows, not the order of the ticks.
    links->item(2)->setCheckState(Qt::Checked);
    links->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(Key("G 1", "includes", 0), "2");
    EXPECT_EQ(Key("G 1", "includes", 1), "G 3");
    EXPECT_EQ(Key("G 1", "includes", 2), "G 2");
    links->item(2)->setCheckState(Qt::Unchecked);
    // Element 0 is the number of links, and the IDs start at element 1. Unticking Opti brings the
    // number down from 2 to 1.
    EXPECT_EQ(Key("G 1", "includes", 0), "1");
    EXPECT_EQ(Key("G 1", "includes", 1), "G 3");
    // Going to another group and back fills the link list anew, so the ticks compared next come
    // from the race file.
    SelectGroup(1);
    SelectGroup(0);
    EXPECT_EQ(CheckedRows(links), QStringList({"Kielboote"}));

    // Start times: valid, invalid, and an offset in the multi-day race 3.
    window->PageControlGruppen->setCurrentWidget(window->TabSheetStartzeit);
    // Group rows follow the group order: Laser, Kielboote, Opti.
    window->StringGridStartzeitSetEditText(TStartTimeGrid::kTimeRow, 1, "10:00:00");
    // Group rows hold the time after the race's start, not a time of day: Kielboote starts five
    // minutes after 10:00:00.
    window->StringGridStartzeitSetEditText(TStartTimeGrid::kFirstGroupRow + 1, 1, "00:05:00");
    window->StringGridStartzeitSetEditText(TStartTimeGrid::kFirstGroupRow + 2, 1, "1x:00:00");
    // Race 3 is entered with three digits for the hours; "026:00:00" is stored without the leading
    // zero as "26:00:00".
    window->StringGridStartzeitSetEditText(TStartTimeGrid::kFirstGroupRow, 3, "026:00:00");
    window->StringGridStartzeitSetEditText(TStartTimeGrid::kFirstGroupRow + 2, 3, "002:30:00");
    EXPECT_EQ(Key(kStammdaten, "wettfahrtstart", 1), "10:00:00");
    EXPECT_EQ(Key(kStammdaten, "wettfahrtstart", 2), "");
    EXPECT_EQ(Key("G 3", "RelStartzeit", 1), "00:05:00");
    EXPECT_EQ(Key("G 2", "RelStartzeit", 1), "");
    EXPECT_EQ(Key("G 1", "RelStartzeit", 3), "26:00:00"); // a group starting the next day
    EXPECT_EQ(Key("G 2", "RelStartzeit", 3), "02:30:00");
    // The cell's editor refuses such a text; handed over anyway, it changes nothing.
    EXPECT_EQ(window->StringGridStartzeit->item(TStartTimeGrid::kFirstGroupRow + 2, 1)->text(), "undefiniert");
    // Start of the race plus the group's offset, in seconds: 36000 + 300 = 36300, that is
    // 10:05:00.
    EXPECT_EQ(rf->GetWertungsgruppenStartzeit("G 3", 1), 10 * 3600 + 300);
}

TEST_F(GruppenTest, TypeNotOfferedIsShownAsStoredAndNeverEmptied)
{
    AddGroup("IRC-Flotte", "IRC"); // IRC is switched off by default
    AddGroup("Jollen", "Yardstick");
    // Saving clears the changed mark, so the check of IsChanged further down catches a write
    // caused by merely showing the groups.
    rf->savefile();
    OpenWindow();
    EXPECT_EQ(window->ComboBoxArt->currentText(), "IRC");
    // Changing the group, changing the page and refreshing all fill the type box again. Since IRC
    // is not on offer, this is where the stored type could get lost.
    SelectGroup(1);
    SelectGroup(0);
    window->PageControlGruppen->setCurrentWidget(window->TabSheetStartzeit);
    window->PageControlGruppen->setCurrentWidget(window->TabSheetGruppen);
    window->RefreshFromRaceFile();
    EXPECT_EQ(Key("G 1", "Wertungsart"), "IRC");
    EXPECT_FALSE(rf->IsChanged()); // showing groups writes nothing

    PickType("Class");
    EXPECT_EQ(Key("G 1", "Wertungsart"), "Class");
    // Selecting another group and coming back shows what was stored for the first one.
    SelectGroup(1);
    SelectGroup(0);
    EXPECT_EQ(window->ComboBoxArt->currentText(), "Class");
    EXPECT_EQ(window->ComboBoxArt->findText("IRC"), -1); // offered no more once changed
}

// Two groups share a name, so a search by name would tick the wrong row or both. The link to the
// first one must tick row 0 and leave row 1 alone.
TEST_F(GruppenTest, LinksAreFoundByIdNeverByName)
{
    const QString a = AddGroup("Gleich");
    const QString b = AddGroup("Gleich");
    const QString c = AddGroup("Dritte");
    rf->Setkey(c, "includes", 0, 0, "2");
    rf->Setkey(c, "includes", 1, 0, "G 99"); // a group deleted long ago
    rf->Setkey(c, "includes", 2, 0, a);
    OpenWindow();
    SelectGroup(2);
    QListWidget* links = window->CheckListBoxVerknuepfung;
    EXPECT_EQ(links->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(links->item(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(links->item(2)->checkState(), Qt::Unchecked);
    // An ID that belongs to no group gives -1, which a caller has to expect, because links to
    // deleted groups can remain in a file.
    EXPECT_EQ(window->LinkListIndexOfGroup("G 99"), -1);
    EXPECT_EQ(window->LinkListIndexOfGroup(b), 1);

    // The tick rewrites the links from the ticked rows. The dead "G 99" has no row and drops out,
    // so the number stays 2, now for a and b.
    links->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(Key(c, "includes", 0), "2");
    EXPECT_EQ(Key(c, "includes", 1), a);
    EXPECT_EQ(Key(c, "includes", 2), b);
}

TEST_F(GruppenTest, ReleasedRacesOffsetAndRankingFactorAreWrittenForTheSelectedGroup)
{
    rf->Setkey(kStammdaten, "keine teilnahmen Beschraenkung", 0, 0, "Y");
    rf->Setkey(kStammdaten, "StammdatenDataGruppensegeln", 0, 0, "Y");
    rf->Setkey(kStammdaten, "wettfahrtname", 2, 0, "Lang");
    rf->Setkey(kStammdaten, "wettfahrtgruppenkennzeichen", 2, 0, "Q");
    AddGroup("Laser");
    AddGroup("Opti");
    OpenWindow();
    EXPECT_FALSE(window->PanelPlatzOffset->isHidden());
    EXPECT_TRUE(window->PanelRanglfaktor->isHidden());
    SelectGroup(1);
    // Item 1 is race 2, as rows count from 0 and races from 1.
    EXPECT_EQ(window->CheckListBoxWfSperren->item(1)->text(), "(2) Lang [Q]");
    window->CheckListBoxWfSperren->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(Key("G 2", "freigabe", 2), "N");
    // The release belongs to the selected group: race 2 is locked for G 2 and stays released for G
    // 1.
    EXPECT_EQ(Key("G 1", "freigabe", 2), "Y");

    window->OffsetPlatz->setValue(4);
    EXPECT_EQ(Key("G 2", "GruppenPlatzOffset"), "4");
    window->EditRangPkte->setFocus();
    window->EditRangPkte->selectAll();
    // Typed with a decimal comma and stored with a point, so "1,5" becomes "1.5" in the race file.
    QTest::keyClicks(window->EditRangPkte, "1,5");
    EXPECT_EQ(Key("G 2", "GruppenRanglistenpkte"), "1.5");
    // Back at the first group the box shows that group's 0. Filling it must not carry over the 4
    // entered for G 2.
    SelectGroup(0);
    EXPECT_EQ(window->OffsetPlatz->value(), 0);
    EXPECT_EQ(Key("G 1", "GruppenPlatzOffset"), "0");
}

TEST_F(GruppenTest, RenameAndDelete)
{
    AddGroup("Laser");
    AddGroup("Opti");
    AddGroup("Kielboote");
    rf->Setkey("G 2", "includes", 0, 0, "1");
    rf->Setkey("G 2", "includes", 1, 0, "G 1");
    OpenWindow();

    // The name list is still empty, so this question counts as cancelled. The recorded text ends
    // in "Laser": a rename offers the present name.
    window->SpeedButtonAendernClick(); // cancelled: keeps the name
    EXPECT_EQ(asked.last(), QString::fromUtf8("OstrelNG ng Gruppe ändern|Name|Laser"));
    EXPECT_EQ(Key("G 1", "Name"), "Laser");
    names = {" "};
    window->SpeedButtonAendernClick();
    EXPECT_EQ(ui.shown.last(), "Undefinierte Gruppe !");
    names = {"Laser Std"};
    window->SpeedButtonAendernClick();
    EXPECT_EQ(Key("G 1", "Name"), "Laser Std");
    // The name appears in the group list and in the link list, and both have to follow the rename.
    EXPECT_EQ(window->ListBoxGruppen->item(0)->text(), "Laser Std");
    EXPECT_EQ(window->CheckListBoxVerknuepfung->item(0)->text(), "Laser Std");

    // One answer is queued for the first question. With the queue used up, the recorder answers
    // the second question with Yes.
    ui.answers = {CoreUi::Answer::No};
    window->SpeedButtonLoeschenClick();
    EXPECT_EQ(ui.shown.last(), "Soll die Gruppe gelöscht werden ?\nLaser Std");
    EXPECT_TRUE(rf->MemIniFile.SectionExists("G 1"));

    window->SpeedButtonLoeschenClick(); // answered Yes
    EXPECT_FALSE(rf->MemIniFile.SectionExists("G 1"));
    // Deleting a group also takes it out of the links of others: G 2 had one link, to G 1, and now
    // has none.
    EXPECT_EQ(Key("G 2", "includes", 0), "0");
    EXPECT_EQ(Rows(window->ListBoxGruppen), QStringList({"Opti", "Kielboote"}));
    EXPECT_EQ(window->SelectedGroupID(), "G 2");
}

// A group without a scoring type holds up the closing. Answering No keeps the window, turns to the
// groups page and selects the group concerned; answering Yes closes all the same.
TEST_F(GruppenTest, ClosingWithAGroupWithoutTypeAsksFirst)
{
    AddGroup("Laser");
    AddGroup("Ohne", "");
    AddGroup("Opti");
    OpenWindow();
    window->PageControlGruppen->setCurrentWidget(window->TabSheetStartzeit);
    ui.answers = {CoreUi::Answer::No};
    EXPECT_FALSE(window->close());
    // Stops the test if the window is gone, because the lines below use it.
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(ui.shown.last(), "ACHTUNG mindestens eine Gruppe hat keine  ?");
    EXPECT_EQ(window->PageControlGruppen->currentWidget(), window->TabSheetGruppen);
    EXPECT_EQ(window->SelectedGroupID(), "G 2");
    EXPECT_EQ(window->ComboBoxArt->currentIndex(), -1);
    PickType("Class");
    EXPECT_EQ(Key("G 2", "Wertungsart"), "Class");

    // Takes the type from another group past the window, so the next closing asks again although G
    // 2 is settled.
    rf->Setkey("G 3", "Wertungsart", 0, 0, "");
    ui.answers = {CoreUi::Answer::Yes};
    EXPECT_TRUE(window->close());
    // Closing has written out the pending changes.
    EXPECT_FALSE(rf->IsChangedSinceLastFlush());
}

// Laser lists its own entry and that of the linked Opti; the entry without a group is left out.
// Sail numbers are compared as numbers: 7 comes before 12, which a comparison of texts would turn
// round.
TEST_F(GruppenTest, MembersShowTheGroupAndItsLinkedGroupsBySailNumber)
{
    const QString laser = AddGroup("Laser", "Yardstick");
    const QString opti = AddGroup("Opti");
    rf->Setkey(laser, "includes", 0, 0, "1");
    rf->Setkey(laser, "includes", 1, 0, opti);
    struct Entry {
        const char* sail;
        const char* helm;
        const char* group;
    };
    for (const Entry& e : {Entry{"12", "Anna", "G 1;"}, Entry{"7", "Bernd", "G 2;"}, Entry{"3", "Carl", ""}}) {
        const QString id = rf->NewMeldungID();
        rf->Setkey(id, "Segelnr", 0, 0, e.sail);
        rf->Setkey(id, "Steuermann", 0, 0, e.helm);
        rf->Setkey(id, "Bootsklasse", 0, 0, "Jolle");
        rf->Setkey(id, "Yardstick", 0, 0, "105");
        rf->Setkey(id, "ClassesAssignedToYacht", 0, 0, e.group);
    }
    OpenWindow();
    EXPECT_EQ(Rows(window->ListBoxTeilnehmer), QStringList({"  1) 7 Bernd, Jolle, 105", "  2) 12 Anna, Jolle, 105"}));

    TGruppenRules rules(*rf);
    // The position counts from 0 and is shown from 1, padded to three places: 8 gives "  9)" and
    // 99 gives "100)". For the type "Class" the handicap after the last comma stays empty, while
    // Yardstick shows 105.
    EXPECT_EQ(rules.MemberRowText(8, "M 1", "Class"), "  9) 12 Anna, Jolle, ");
    EXPECT_EQ(rules.MemberRowText(9, "M 1", "Class"), " 10) 12 Anna, Jolle, ");
    EXPECT_EQ(rules.MemberRowText(99, "M 1", "Class"), "100) 12 Anna, Jolle, ");
}

TEST_F(GruppenTest, FederationLinkedGroupShowsItsRegattaAndUnknownSendersWriteNothing)
{
    const QString id = AddGroup("Laser");
    // Further elements of the name tie the group to a federation regatta: element 1 holds its ID,
    // which the list shows behind the name, and element 7 the text shown after the slash.
    rf->Setkey(id, "Name", 0, 1, "4711");
    rf->Setkey(id, "Name", 0, 7, "ILCA 7");
    // With account and password stored, the federation button is shown; without them it stays
    // hidden, as a test further down checks.
    rf->Setkey(kStammdaten, "OeSV_Account", 0, 0, "user");
    rf->Setkey(kStammdaten, "OeSV_PW", 0, 0, "secret");
    OpenWindow();
    EXPECT_EQ(window->ListBoxGruppen->item(0)->text(), "Laser[OeSV-ID:4711]");
    EXPECT_FALSE(window->PanelOeSV->isHidden());
    EXPECT_EQ(window->LabelOeSV->text(), "OeSV-ID: 4711 / ILCA 7");
    EXPECT_FALSE(window->SpeedButtonOeSV->isHidden());
    EXPECT_FALSE(window->SpeedButtonOeSV->isEnabled()); // the federation window comes later

    QString opened;
    // The button becomes usable once this function is set and the window refreshed. It gets the
    // group's ID and the federation ID.
    window->OpenFederationWindow = [&](const QString& group, const QString& number) { opened = group + "/" + number; };
    window->RefreshFromRaceFile();
    window->SpeedButtonOeSV->click();
    EXPECT_EQ(opened, "G 1/4711");

    // A control the window does not know. GlobalChange must name its class in the message and
    // leave the race file alone.
    QLineEdit stranger;
    // Saved first, so that IsChanged shows a write made by the call that follows.
    rf->savefile();
    window->GlobalChange(&stranger);
    EXPECT_EQ(ui.shown.last(), "Internal error: Unexpected sender. Data could not be saved!\nQLineEdit");
    EXPECT_FALSE(rf->IsChanged());
}

// A button hidden in a tool bar stays hidden when the bar lays itself out again.
TEST_F(GruppenTest, TheFederationButtonStaysHiddenWithoutALoginWhenTheWindowIsResized)
{
    AddGroup("Laser");
    OpenWindow();
    ASSERT_TRUE(window->SpeedButtonOeSV->isHidden());
    // Made larger and then narrower, with the events handled after each step, so the tool bar lays
    // itself out in both directions.
    window->resize(window->width() + 200, window->height() + 50);
    QCoreApplication::processEvents();
    window->resize(window->width() - 150, window->height());
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->SpeedButtonOeSV->isHidden());
}

// Two groups are needed because a group's own row in the link list is disabled: with the second
// one there is a row that can be ticked.
TEST_F(GruppenTest, TabVisitsTheShownControlsInReadingOrder)
{
    AddGroup("Laser", "Class");
    AddGroup("Opti", "Class");
    OpenWindow();
    ExpectTabOrderInReadingOrder(window);
}

namespace {

// The window with its real message boxes, answered by key.
class GruppenOwnBoxTest : public GruppenTest {
protected:
    // Does not call the base version, because the race file has to be created with the real
    // message boxes instead of the recorder. The date format is set so that the typed digits are
    // read as day, month, year.
    void SetUp() override
    {
        SetProgramFolder(dir.path());
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, boxes);
        rf->Setkey(kStammdaten, "anzahl_wettfahrten", 0, 0, "3");
        rf->Setkey(kStammdaten, "DateFormat", 0, 0, "dd.mm.yyyy");
    }
    // boxes belongs to this class and is destroyed before the base class's rf, so the race file
    // that uses it is released here, after the window. The base version then finds a null window
    // and clears the program folder.
    void TearDown() override
    {
        delete window.data();
        rf.reset();
        GruppenTest::TearDown();
    }
    QString CellText(int row, int column) const { return window->StringGridStartzeit->item(row, column)->text(); }
    // Row and column of the current cell as a pair, to compare both at once. Columns stand for
    // races, with race 1 in column 1.
    std::pair<int, int> CurrentCell() const
    {
        return {window->StringGridStartzeit->currentRow(), window->StringGridStartzeit->currentColumn()};
    }

    MessageBoxUi boxes;
};

} // namespace

// A start day its month does not have is refused with the window's own message, answered by key: the
// activation that follows leaves the officer in that cell's editor on the start-time page. A change another window
// made is read on the way back, and the cell stays.
TEST_F(GruppenOwnBoxTest, BackFromItsOwnMessageTheGridCellStaysAndAnotherWindowsChangeIsRead)
{
    AddGroup("Laser");
    AddGroup("Opti");
    OpenWindow();
    officer::ShowActive(window);
    ClickTab(window->PageControlGruppen, window->TabSheetStartzeit);
    QTableWidget* grid = window->StringGridStartzeit;
    grid->setFocus(Qt::TabFocusReason);
    // The grid starts at the time of race 1. Up leads to the date row and Right to race 2, the
    // cell this test is about.
    ASSERT_EQ(CurrentCell(), std::make_pair(int(TStartTimeGrid::kTimeRow), 1));
    officer::Press(Qt::Key_Up);
    officer::Press(Qt::Key_Right);
    ASSERT_EQ(CurrentCell(), std::make_pair(int(TStartTimeGrid::kDateRow), 2));
    {
        // Prepared before the keys are typed: the message box is modal and holds up the typing
        // call until it is answered.
        officer::ModalAnswers answers;
        answers.ThenMessageConfirmed();
        // Typed without points, which the editor puts in itself: 31022026 becomes 31.02.2026.
        // February has no 31st, so Enter is answered by the message.
        officer::TypeAndEnter("31022026");
        answers.WaitDone();
        EXPECT_EQ(answers.Messages(), QStringList{"Kein gültiges Datum: 31.02.2026"});
    }
    officer::ActivationComesBack(window);
    EXPECT_EQ(window->PageControlGruppen->currentWidget(), window->TabSheetStartzeit);
    EXPECT_EQ(CurrentCell(), std::make_pair(int(TStartTimeGrid::kDateRow), 2));
    // Kept for correction in the cell's editor, which has the focus; the cell and the file as they were.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    // The checks that follow use the editor, so the test stops if the focus is not in a line edit.
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(grid->isAncestorOf(editor));
    EXPECT_EQ(editor->text(), "31.02.2026");
    EXPECT_EQ(CellText(TStartTimeGrid::kDateRow, 2), "");
    EXPECT_EQ(Key(kStammdaten, "wettfahrtstart", 2), "");
    officer::Press(Qt::Key_Escape); // the officer gives the day up
    EXPECT_EQ(QApplication::focusWidget(), grid);

    // Writes to the race file the way another window would. The new offset of Opti for race 3 must
    // show in its cell, while page, current cell and focus stay as they were.
    officer::ChangeInAnotherWindow(window, [this] { rf->Setkey("G 2", "RelStartzeit", 3, 0, "00:10:00"); });
    EXPECT_EQ(CellText(TStartTimeGrid::kFirstGroupRow + 1, 3), "00:10:00");
    EXPECT_EQ(window->PageControlGruppen->currentWidget(), window->TabSheetStartzeit);
    EXPECT_EQ(CurrentCell(), std::make_pair(int(TStartTimeGrid::kDateRow), 2));
    EXPECT_EQ(QApplication::focusWidget(), grid);
    // The arrow keys go on from the cell kept.
    officer::Press(Qt::Key_Down);
    EXPECT_EQ(CurrentCell(), std::make_pair(int(TStartTimeGrid::kTimeRow), 2));
}
