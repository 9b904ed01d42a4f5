/*
 * Builds lists of the entry sections ("M ...") and group sections ("G ...") of a race file and
 * checks which ids come out and in which order. A test writes values into the file through the
 * fixture; a helper then creates a new list object, lets it filter and sort, and returns the ids
 * for comparison. The functions for ORC handicaps and group start times are set outside the list
 * objects, so the fixture clears them after each test. Further tests cover removal, an entry's
 * place in the file, and sorted orders that must stay right while results change.
 */
#include "core/meldeliste.h"

#include "core/errors.h"
#include "core/keyedvalues.h"
#include "core/racefile.h"
#include "support/testsupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Joins the parts of a composite sort key, and the key and patterns of a wildcard filter.
const QString E = QString(QChar(ElementSeparator));

class MeldelisteTest : public ::testing::Test {
protected:
    // The race file takes its folder and its ui from the members declared before it, and no file
    // to open.
    MeldelisteTest() : rf(std::make_unique<TData_RaceFile>(dir.path(), QStringList(), ui)) {}
    ~MeldelisteTest() override
    {
        // Both functions are free-standing settings, so one left behind would still answer in the
        // next test and change its order.
        SetOrcHandicapSortFunction({});
        SetGroupStartTimeFunction({});
    }

    // The value comes before the indices here, unlike in Setkey, so that plain values need no
    // indices.
    void Set(const QString& id, const QString& key, const QString& value, int idx1 = 0, int idx2 = 0)
    {
        rf->Setkey(id, key, idx1, idx2, value);
    }
    // Entries M 1, M 2, ... with one value each of `key` (an empty one too: the note makes the section).
    void Entries(const QString& key, const QStringList& values)
    {
        for (int i = 0; i < values.size(); ++i) {
            Set("M " + QString::number(i + 1), "Notiz", "x");
            Set("M " + QString::number(i + 1), key, values[i]);
        }
    }
    QStringList Ids(const TData_Meldeliste& list) const
    {
        QStringList ids;
        for (int i = 0; i < list.anzahl(); ++i)
            ids.append(list.id(i));
        return ids;
    }
    // Builds a new list without filters on each call. idx1 goes to the sort alone: the race for
    // results, the number of the value for Yardstick.
    QStringList Sorted(const QString& sortKey, int idx1 = 0)
    {
        TData_Meldeliste list(*rf);
        list.GetMeldeliste("", "", "", "", false, sortKey, idx1, 0);
        return Ids(list);
    }
    // Passes an empty sort key, so the ids that pass the filters keep their file order.
    QStringList Filtered(const QString& group, const QString& races, const QString& wildcard,
                         const QString& fullText, bool invert = false)
    {
        TData_Meldeliste list(*rf);
        list.GetMeldeliste(group, races, wildcard, fullText, invert, "", 0, 0);
        return Ids(list);
    }
    // Unlike in GetWertungsgruppenListe, invert stands last here, because few calls need it.
    QStringList Groups(const QString& races, const QString& wildcard, const QString& sortKey = "",
                       int idx1 = 0, bool invert = false)
    {
        TData_Wertungsgruppenliste list(*rf);
        list.GetWertungsgruppenListe(races, wildcard, invert, sortKey, idx1, 0);
        QStringList ids;
        for (int i = 0; i < list.anzahl(); ++i)
            ids.append(list.id(i));
        return ids;
    }

    // The order of these members matters: rf is built from dir and ui, so they must be constructed
    // before it and destroyed after it.
    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
};

} // namespace

TEST_F(MeldelisteTest, WithoutFiltersListsEveryEntryInFileOrder)
{
    // Written out of numeric order and with a group in between, to show that the list follows the
    // file and takes only M sections.
    for (const char* id : {"M 3", "G 1", "M 1", "M 12"})
        Set(id, "Notiz", "x");
    EXPECT_EQ(Filtered("", "", "", ""), QStringList({"M 3", "M 1", "M 12"}));
    // Without a filter each entry passes, so the inverted list has nothing left to show.
    EXPECT_EQ(Filtered("", "", "", "", true), QStringList());
    EXPECT_EQ(Filtered("", "", "", "   "), QStringList({"M 3", "M 1", "M 12"})); // blanks only
}

struct SortCase {
    const char* name;
    const char* key;
    QStringList values; // of M 1, M 2, ...
    QStringList expected;
};

// GoogleTest finds this by the argument's type and prints the case name instead of the raw bytes
// of the struct.
void PrintTo(const SortCase& c, std::ostream* os)
{
    *os << c.name;
}

// Adds the parameter to the fixture, so the TEST_P body can use both GetParam() and the helpers.
class MeldelisteSortTest : public MeldelisteTest, public ::testing::WithParamInterface<SortCase> {};

TEST_P(MeldelisteSortTest, OrdersBySortKey)
{
    const SortCase& c = GetParam();
    // The suffix belongs to the sort key only. For "YardstickInvertedSorting" the values are
    // stored under "Yardstick", while the sort below still gets the full key.
    Entries(QString::fromUtf8(c.key).remove("InvertedSorting"), c.values);
    EXPECT_EQ(Sorted(QString::fromUtf8(c.key)), c.expected);
    // Many other sections make the list short against the file, so its values are read one by one.
    for (qsizetype g = 1; g <= 8 * c.values.size(); ++g)
        Set("G " + QString::number(g), "Name", "x");
    // Three values now stand beside 24 G sections. How the values are fetched must not show in the
    // order.
    EXPECT_EQ(Sorted(QString::fromUtf8(c.key)), c.expected) << "in a file of many other sections";
    // An undefined sort key would be reported through the ui, so an empty record shows that the
    // key of each case is known.
    EXPECT_TRUE(ui.shown.isEmpty());
}

// Inversion turns round the complete order, ties and empty values included: Laser, Laser, Ixylon
// sorts as M 3, M 1, M 2 and inverted as M 2, M 1, M 3, and the empty Yardstick moves from the end
// to the front. The lambda at the end makes each case name part of the test name, so names must be
// unique and hold no blanks or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Keys, MeldelisteSortTest,
    ::testing::Values(
        // zeros go in front of the whole text, so "SUI 7" sorts after 12
        SortCase{"SailNumbers", "Segelnr", {"12", "SUI 7", "7"}, {"M 3", "M 1", "M 2"}},
        // by the last word; "Surname, first name" is compared as written
        SortCase{"Helms", "Steuermann", {"Anna Zeller", "Bernd Albers", "Zeller, Anna", "carl zeller"},
                 {"M 2", "M 1", "M 4", "M 3"}},
        SortCase{"EqualValuesByEntryNumber", "Bootsklasse", {"Laser", "Laser", "Laser"}, {"M 1", "M 2", "M 3"}},
        SortCase{"InvertedReversesAll", "BootsklasseInvertedSorting", {"Laser", "Laser", "Ixylon"},
                 {"M 2", "M 1", "M 3"}},
        // numbers by value, an empty one after all numbers, negatives in order
        SortCase{"NumbersByValue", "Yardstick", {"105", "", "95", "1000", "-5", "-10"},
                 {"M 6", "M 5", "M 3", "M 1", "M 4", "M 2"}},
        SortCase{"InvertedNumbers", "YardstickInvertedSorting", {"105", "", "95"}, {"M 2", "M 1", "M 3"}},
        SortCase{"Decimals", "TCFScoringFactor", {"1.25", "0.975", "1.2"}, {"M 2", "M 3", "M 1"}},
        SortCase{"UpperCased", "Bootsname", {"beta", "Alpha", "", "ALPHA"}, {"M 2", "M 4", "M 1", "M 3"}},
        // beyond ASCII as the full upper case: "ä" as "Ä" (after "Z"), "ß" as "SS"
        SortCase{"UpperCasedBeyondAscii", "Bootsname", {"ärger", "Zorro", "Ärger", "straße", "STRASSE"},
                 {"M 4", "M 5", "M 2", "M 1", "M 3"}},
        // a value longer than the padding sorts by its whole text
        SortCase{"LongerThanThePadding", "Bootsname", {QString(70, u'A') + "B", QString(70, u'A') + "A"},
                 {"M 2", "M 1"}}),
    [](const ::testing::TestParamInfo<SortCase>& info) { return info.param.name; });

TEST_F(MeldelisteTest, SortsByNationThenSailNumberAndByCompositeKeys)
{
    const char* entries[][2] = {{"GER", "12"}, {"AUT", "7"}, {"GER", "7"}, {"AT", "1"}};
    for (int i = 0; i < 4; ++i) {
        Set("M " + QString::number(i + 1), "Nation", entries[i][0]);
        Set("M " + QString::number(i + 1), "Segelnr", entries[i][1]);
    }
    // The nation decides first, AT before AUT before GER; the sail number only separates the two
    // GER boats, 7 before 12.
    EXPECT_EQ(Sorted("Nat+Segelnr"), QStringList({"M 4", "M 2", "M 3", "M 1"}));

    // Race results: place in race 2, then status; without a place the status decides.
    const char* results[][2] = {{"2", ""}, {"", "DNS"}, {"1", ""}, {"", "DNF"}};
    for (int i = 0; i < 4; ++i) {
        // Results are stored with the race as first index, and the sort below must be given the
        // same 2 to find them.
        Set("M " + QString::number(i + 1), "Zielplatz", results[i][0], 2);
        Set("M " + QString::number(i + 1), "Status", results[i][1], 2);
    }
    // Places 1 and 2 lead with M 3 and M 1. The two entries without a place follow by status, DNF
    // before DNS.
    EXPECT_EQ(Sorted("Zielplatz" + E + "Status", 2), QStringList({"M 3", "M 1", "M 4", "M 2"}));

    // M 3 gets no value and so comes last. The sail numbers set above still hold and order the two
    // in "A": M 4 with 1 before M 2 with 7.
    Set("M 1", "Mannschaftskennung", "B");
    Set("M 2", "Mannschaftskennung", "A");
    Set("M 4", "Mannschaftskennung", "A");
    EXPECT_EQ(Sorted("Mannschaftskennung" + E + "Segelnr"), QStringList({"M 4", "M 2", "M 1", "M 3"}));
}

TEST_F(MeldelisteTest, YardstickSortsByTheNumberTheCallerChooses)
{
    Set("M 1", "Yardstick", "110", 0, 0);
    Set("M 1", "Yardstick", "90", 0, 1);
    Set("M 2", "Yardstick", "100", 0, 0);
    Set("M 2", "Yardstick", "95", 0, 1);
    // The index handed to the sort picks the second index of the stored value: 0 compares 110 with
    // 100, 1 compares 90 with 95, which swaps the two boats.
    EXPECT_EQ(Sorted("Yardstick", 0), QStringList({"M 2", "M 1"}));
    EXPECT_EQ(Sorted("Yardstick", 1), QStringList({"M 1", "M 2"}));
}

TEST_F(MeldelisteTest, AnUnknownSortKeyIsReportedOnceAndSortsByWhatCameBefore)
{
    Entries("Bootsklasse", {"Laser", "Laser", "Ixylon"});
    // Ixylon comes before the two Lasers, and these, being equal, fall back to their entry
    // numbers.
    EXPECT_EQ(Sorted("Bootsklasse" + E + "Unbekannt" + E + "Segelnr"), QStringList({"M 3", "M 1", "M 2"}));
    // One message for the whole sort, not one for each of the three entries. The assertion also
    // has to stop the test here, as the next line reads element 0.
    ASSERT_EQ(ui.shown.size(), 1);
    EXPECT_EQ(ui.shown[0], QString::fromUtf8("Interner Fehler: Sort-Key \"Unbekannt\" übergeben an GetMeldeliste() "
                                             "ist undefiniert."));
}

TEST_F(MeldelisteTest, OrcHandicapSortComesFromTheSuppliedFunction)
{
    Entries("Segelnr", {"1", "2", "3", "4"});
    // Without a function the sort still works: the entries come in number order and nothing is
    // reported.
    EXPECT_EQ(Sorted("Imsbrief_gp"), QStringList({"M 1", "M 2", "M 3", "M 4"})); // none supplied yet
    SetOrcHandicapSortFunction([](TData_RaceFile&, const QString& id, int mode) -> double {
        // Stands for a boat whose handicap can't be had. The sort must catch the exception and put
        // that entry last in both modes.
        if (id == "M 2")
            throw EZrgError("[E:560] No certificate");
        // The two modes run in opposite directions, so a mix-up shows. Mode 0 gives M 1 699, M 3
        // 697 and M 4 696, hence M 4 first; the other mode gives 501, 503 and 504, hence M 1
        // first.
        return mode == 0 ? 700.0 - id.mid(2).toInt() : 500.0 + id.mid(2).toInt();
    });
    EXPECT_EQ(Sorted("Imsbrief_gp"), QStringList({"M 4", "M 3", "M 1", "M 2"}));
    EXPECT_EQ(Sorted("Imsbrief_ilcga"), QStringList({"M 1", "M 3", "M 4", "M 2"}));
    EXPECT_TRUE(ui.shown.isEmpty());
}

TEST_F(MeldelisteTest, FiltersByRacesWildcardAndFullText)
{
    Set("STAMMDATEN", "anzahl_wettfahrten", "3");
    const char* helms[] = {"Hans Müller", "Eva Müller", "Otto Meier"};
    const char* nations[] = {"GER", "AUT", "GER"};
    for (int i = 0; i < 3; ++i) {
        Set("M " + QString::number(i + 1), "Steuermann", QString::fromUtf8(helms[i]));
        Set("M " + QString::number(i + 1), "Nation", nations[i]);
    }
    // Marks M 2 as not sailing races 1 and 2. Here the race is the second index; race 3 has no
    // mark and counts as sailed.
    Set("M 2", "ParticipationsOfYacht", "N", 0, 1);
    Set("M 2", "ParticipationsOfYacht", "N", 0, 2);

    // One sailed race in the range is enough to stay: M 2 sails neither 1 nor 2 and drops out, but
    // race 3 keeps it in the next list.
    EXPECT_EQ(Filtered("", "1-2", "", ""), QStringList({"M 1", "M 3"}));
    EXPECT_EQ(Filtered("", "2-3", "", ""), QStringList({"M 1", "M 2", "M 3"}));
    EXPECT_EQ(Filtered("", "1-2", "", "", true), QStringList({"M 2"}));
    EXPECT_EQ(Filtered("", "40", "", ""), QStringList({"M 1", "M 2", "M 3"})); // no valid race: filter off
    // The pattern may be a part of the value and ignores case, so "müll" finds both Müllers.
    EXPECT_EQ(Filtered("", "", "Steuermann" + E + "müll", ""), QStringList({"M 1", "M 2"}));
    // Key and pattern alternate, and one matching pair is enough: "xyz" finds no helm, but "aut"
    // finds the nation of M 2.
    EXPECT_EQ(Filtered("", "", "Steuermann" + E + "xyz" + E + "Nation" + E + "aut", ""), QStringList({"M 2"}));
    EXPECT_EQ(Filtered("", "", "Steuermann" + E, ""), QStringList()); // an empty pattern matches nothing
    // Each word must occur somewhere in the entry, in different values if need be. M 2 lacks "ger"
    // and M 3 lacks "müller".
    EXPECT_EQ(Filtered("", "", "", QString::fromUtf8("müller ger")), QStringList({"M 1"}));
    EXPECT_EQ(Filtered("", "", "", QString::fromUtf8(" MEIER  ")), QStringList({"M 3"}));
}

TEST_F(MeldelisteTest, GroupFilterTakesIncludedGroupsAndTheGroupsRaces)
{
    Set("STAMMDATEN", "anzahl_wettfahrten", "4");
    Set("G 1", "includes", "1");
    // G 1 takes in G 2, so entries assigned to G 2 alone belong to the list of G 1 as well.
    Set("G 1", "includes", "G 2", 1);
    Set("G 2", "Name", "Zwei");
    Set("M 1", "ClassesAssignedToYacht", "G 1;");
    Set("M 2", "ClassesAssignedToYacht", "G 2;");
    Set("M 3", "ClassesAssignedToYacht", "G 3;G 2");  // text after the last ";" is no group
    // Guards against comparing by prefix: "G 12" starts with "G 1" but is another group.
    Set("M 4", "ClassesAssignedToYacht", "G 12;");
    Set("M 5", "Segelnr", "5");                          // in no group
    // M 2 sails races 1 to 3 not for G 2; M 1 has no participation element and sails them all.
    Set("M 2", "ParticipationsOfYacht", "G 2", 1, 0);
    for (int r = 1; r <= 3; ++r)
        Set("M 2", "ParticipationsOfYacht", "N", 1, r);

    EXPECT_EQ(Filtered("G 1", "", "", ""), QStringList({"M 1", "M 2"}));
    EXPECT_EQ(Filtered("G 2", "", "", ""), QStringList({"M 2"}));
    // M 2 is in G 1 by way of G 2, and its marks for G 2 rule out races 1 to 3. With "3;4" below,
    // race 4 is unmarked and brings it back.
    EXPECT_EQ(Filtered("G 1", "1-3", "", ""), QStringList({"M 1"}));
    EXPECT_EQ(Filtered("G 1", "3;4", "", ""), QStringList({"M 1", "M 2"}));
    EXPECT_EQ(Filtered("G 1", "", "", "", true), QStringList({"M 3", "M 4", "M 5"}));
}

TEST_F(MeldelisteTest, ListOperationsStayInsideTheList)
{
    Entries("Bootsname", {"A", "Bravo", "Charlie"});
    TData_Meldeliste list(*rf);
    EXPECT_EQ(list.anzahl(), 0);
    // A list not built yet gives 0 rather than failing; after the build the longest name,
    // "Charlie", gives 7.
    EXPECT_EQ(list.MaxStrLength("Bootsname", 0, 0), 0);
    list.GetMeldeliste("", "", "", "", false, "", 0, 0);
    EXPECT_EQ(list.MaxStrLength("Bootsname", 0, 0), 7);
    EXPECT_EQ(list.id(-1), "");
    EXPECT_EQ(list.id(3), "");
    // Unknown ids and indices outside the list are ignored, as the unchanged list below shows.
    list.RemoveID("M 9");
    list.RemoveIDX(5);
    list.RemoveIDX(-1);
    EXPECT_EQ(Ids(list), QStringList({"M 1", "M 2", "M 3"}));
    list.RemoveIDX(0);
    list.RemoveID("M 3");
    EXPECT_EQ(Ids(list), QStringList({"M 2"}));
    list.GetMeldeliste("", "", "", "", false, "", 0, 0); // a new build replaces the content
    EXPECT_EQ(list.anzahl(), 3);
}

TEST_F(MeldelisteTest, EachListedEntryKnowsItsPlaceAmongTheFilesEntries)
{
    Entries("Bootsname", {"Delta", "Alpha", "Charlie", "Bravo"});
    // Negated entry numbers turn the order round, so list index and file place differ under this
    // key as well.
    SetOrcHandicapSortFunction([](TData_RaceFile&, const QString& id, int) { return -id.mid(2).toDouble(); });
    // The reference for Position(): places count the M sections in file order from 0, whatever the
    // list's own order.
    const QStringList files = rf->SectionsWithPrefix(u"M ");
    // Sorted from the order of every entry, and (by the ORC handicap) for the list alone.
    for (const char* sortKey : {"Bootsname", "Imsbrief_gp", ""}) {
        TData_Meldeliste list(*rf);
        list.GetMeldeliste("", "", "", "", false, sortKey, 0, 0);
        // Removal must take away the stored place along with the id, or the places after it shift.
        // By Bootsname the list is M 2, M 4, M 3, M 1; the two removals leave M 3 and M 1, with
        // places 2 and 0.
        list.RemoveIDX(1);
        list.RemoveID(list.id(0));
        ASSERT_EQ(list.anzahl(), 2) << sortKey;
        for (int i = 0; i < list.anzahl(); ++i)
            EXPECT_EQ(list.Position(i), files.indexOf(list.id(i))) << sortKey << " " << list.id(i).toStdString();
        EXPECT_EQ(list.Position(2), -1);
    }
}

TEST_F(MeldelisteTest, GroupListFollowsTheGroupOrderAndFilters)
{
    Set("G 1", "Wertungsart", "Yardstick");
    Set("G 2", "Wertungsart", "B.A.Z.");
    Set("G 3", "Wertungsart", "IMS");
    Set("G 10", "Wertungsart", "Yardstick ÖSV");
    Set("G 3", "GruppenSortierkriterium", "-1");
    // The criterion -1 puts G 3 ahead of the groups that have none.
    EXPECT_EQ(Groups("", ""), QStringList({"G 3", "G 1", "G 2", "G 10"}));
    // For groups the first part is the key and the others are values to accept, not further pairs
    // as in the entries' filter.
    EXPECT_EQ(Groups("", "Wertungsart" + E + "Yardstick" + E + QString::fromUtf8("Yardstick ÖSV") + E + "B.A.Z."),
              QStringList({"G 1", "G 2", "G 10"}));
    EXPECT_EQ(Groups("", "Wertungsart" + E + "IMS"), QStringList({"G 3"}));
    EXPECT_EQ(Groups("", "Wertungsart" + E + "IMS", "", 0, true), QStringList({"G 1", "G 2", "G 10"}));
    EXPECT_EQ(Groups("", "Wertungsart" + E + "ims"), QStringList()); // exact, case included
    // An explicit sort key overrides the group order, so G 3 loses its lead and stands by its text
    // "IMS".
    EXPECT_EQ(Groups("", "", "Wertungsart"), QStringList({"G 2", "G 3", "G 1", "G 10"}));

    Set("G 2", "freigabe", "N", 2);
    // One race closed to the group is enough to drop it: G 2 is missing for "1-2" though only race
    // 2 is marked, and returns for "1". For entries it is the other way round, where one sailed
    // race keeps them.
    EXPECT_EQ(Groups("1-2", ""), QStringList({"G 3", "G 1", "G 10"}));
    EXPECT_EQ(Groups("1", ""), QStringList({"G 3", "G 1", "G 2", "G 10"}));
}

TEST_F(MeldelisteTest, GroupListByStartTimeTakesGroupsStartingInTheRace)
{
    Set("G 1", "RelStartzeit", "00:10:00", 2);
    Set("G 2", "RelStartzeit", "00:05:00", 2);
    Set("G 3", "RelStartzeit", "00:05:00", 2);
    Set("G 4", "RelStartzeit", "00:01:00", 1); // starts in race 1 only
    Set("G 5", "RelStartzeit", "bad", 2);
    // Settles the tie with G 2, which starts at the same time: the group with a criterion goes
    // first.
    Set("G 3", "GruppenSortierkriterium", "0");
    SetGroupStartTimeFunction([](TData_RaceFile& rf, const QString& id, int race) {
        const QString rel = rf.Getkey(id, "RelStartzeit", race, 0);
        // Minutes are added to a fixed base, so "00:10:00" gives 39600 + 600 = 40200. The negative
        // value for G 5 means no start and keeps it off the list.
        return rel == "bad" ? -1 : 39600 + rel.mid(3, 2).toInt() * 60;
    });
    EXPECT_EQ(Groups("", "", "RelStartzeit", 2), QStringList({"G 3", "G 2", "G 1"}));

    // By default the race file's own start times answer (no race start: the relative start alone).
    SetGroupStartTimeFunction({});
    // G 1 moves from last to first, so the new order can only come from the changed value, not
    // from an order kept earlier.
    Set("G 1", "RelStartzeit", "00:01:00", 2);
    EXPECT_EQ(Groups("", "", "RelStartzeit", 2), QStringList({"G 1", "G 3", "G 2"}));
}

// A list sorted by a race's results is kept between changes and brought up to date by moving the
// entries whose results changed: after every change it lists as a sort made afresh on the same values
// does, ties (equal times, record numbers that read alike) and the reverse order included.
TEST_F(MeldelisteTest, AListByResultsAfterEveryChangeListsAsAFreshSort)
{
    // "M 1" and "M 01" read as the same number and start with equal times, so only a further rule
    // can separate them.
    const QStringList ids = {"M 1", "M 2", "M 3", "M 01", "M 5", "M 6", "M 7", "M 8"};
    const QStringList times = {"11:10:00", "11:12:00", "11:10:00", "11:10:00", "", "11:05:00", "11:20:00", ""};
    for (int i = 0; i < ids.size(); ++i) {
        Set(ids[i], "Notiz", "x");
        Set(ids[i], "Zielzeit", times[i], 1);
        // M 8 doesn't sail race 1: it is missing from the list filtered by race but present in the
        // unfiltered one.
        Set(ids[i], "ParticipationsOfYacht", i == 7 ? "N" : "Y", 0, 1);
    }
    const QString byResult = "Zielzeit" + E + "Status";
    // Returns two lists sorted by the results of race 1, one of all entries and one of those
    // sailing that race.
    const auto lists = [](TData_RaceFile& f, const QString& sort) {
        QList<QStringList> shown;
        for (const QString& races : {QString(), QString("1")}) {
            TData_Meldeliste list(f);
            list.GetMeldeliste("", races, "", "", false, sort, 1, 0);
            QStringList listed;
            for (int i = 0; i < list.anzahl(); ++i)
                listed << list.id(i);
            shown << listed;
        }
        return shown;
    };
    // Copies the current content into a new race file through its bytes. That object has no order
    // kept from before, so its lists are the measure for the updated ones.
    const auto afresh = [&](const QString& sort) {
        TData_RaceFile fresh(dir.path(), QStringList(), ui);
        fresh.MemIniFile.LoadFromBytes(rf->MemIniFile.ToBytes());
        return lists(fresh, sort);
    };
    struct Change {
        const char* what;
        std::function<void()> make;
    };
    // The changes build on each other and are checked one by one, so their order is part of the
    // test.
    const QList<Change> changes = {
        {"a time moved to the front", [&] { Set("M 7", "Zielzeit", "10:00:00", 1); }},
        {"a time moved among equal ones", [&] { Set("M 1", "Zielzeit", "11:05:00", 1); }},
        {"a time equal to others, the record number read alike", [&] { Set("M 6", "Zielzeit", "11:10:00", 1); }},
        {"a time taken away", [&] { Set("M 2", "Zielzeit", "", 1); }},
        {"a status beside a time", [&] { Set("M 3", "Status", "DSQ", 1); }},
        {"a status alone", [&] { Set("M 5", "Status", "DNF", 1); }},
        {"a time in another race", [&] { Set("M 5", "Zielzeit", "09:00:00", 2); }},
        {"the boat not sailing the race finishes", [&] { Set("M 8", "Zielzeit", "11:00:00", 1); }},
        {"most times at once",
         [&] {
             // Runs from 12:59 for the first entry down to 12:10 for the eighth, which reverses
             // the order of all of them in one step.
             for (int i = 0; i < ids.size(); ++i)
                 Set(ids[i], "Zielzeit", QStringLiteral("12:%1:00").arg(59 - 7 * i, 2, 10, QChar('0')), 1);
         }},
        {"one time after that", [&] { Set("M 01", "Zielzeit", "08:00:00", 1); }},
    };
    // The second round starts from the values the first one left, so some changes, such as the DSQ
    // of M 3, write what is already there.
    for (const QString& sort : {byResult, byResult + E + "InvertedSorting"}) {
        SCOPED_TRACE(sort.toStdString());
        // The result is dropped on purpose; without this call the first change would meet no list
        // built before it.
        lists(*rf, sort); // the lists of the state kept from here on
        for (const Change& change : changes) {
            SCOPED_TRACE(change.what);
            change.make();
            EXPECT_EQ(lists(*rf, sort), afresh(sort));
        }
    }
}
