#include "core/meldeliste.h"

#include "core/keyedvalues.h"
#include "core/localesettings.h"
#include "core/racefile.h"
#include "support/testsupport.h"
#include "support/localeguard.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// M 1 to M 3 in group G 1, M 4 in G 2.
class EntryListGroupFilterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList(), ui);
        for (int i = 1; i <= 4; ++i) {
            const QString id = "M " + QString::number(i);
            rf->Setkey(id, "Segelnr", 0, 0, QString::number(i));
            rf->Setkey(id, "ClassesAssignedToYacht", 0, 0, i < 4 ? "G 1;" : "G 2;");
        }
        rf->Setkey("G 1", "Name", 0, 0, "Optimist");
        rf->Setkey("G 2", "Name", 0, 0, "Laser");
    }
    ~EntryListGroupFilterTest() override { SetOrcHandicapSortFunction({}); }

    QStringList Ids(const QString& group, const QString& wildcard = QString(), const QString& sortKey = QString(),
                    bool invert = false, int idx1 = 0)
    {
        TData_Meldeliste list(*rf);
        list.GetMeldeliste(group, QString(), wildcard, QString(), invert, sortKey, idx1, 0);
        QStringList ids;
        for (int i = 0; i < list.anzahl(); ++i)
            ids.append(list.id(i));
        return ids;
    }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
};

} // namespace

TEST_F(EntryListGroupFilterTest, FollowsAChangeOfTheGroupsBetweenLists)
{
    EXPECT_EQ(Ids("G 1"), QStringList({"M 1", "M 2", "M 3"}));
    rf->Setkey("M 2", "ClassesAssignedToYacht", 0, 0, "G 2;");
    EXPECT_EQ(Ids("G 1"), QStringList({"M 1", "M 3"}));
    EXPECT_EQ(Ids("G 2"), QStringList({"M 2", "M 4"}));
    EXPECT_TRUE(ui.shown.isEmpty());
}

TEST_F(EntryListGroupFilterTest, ReadsAfreshWhenASortFunctionChangesTheFile)
{
    // The sort value of M 1 moves M 3 to the other group while the list is being built.
    SetOrcHandicapSortFunction([](TData_RaceFile& file, const QString& id, int) -> double {
        if (id == "M 1")
            file.Setkey("M 3", "ClassesAssignedToYacht", 0, 0, "G 2;");
        return id.mid(2).toDouble();
    });
    EXPECT_EQ(Ids("G 1", QString(), "Imsbrief_gp"), QStringList({"M 1", "M 2"}));
}

TEST_F(EntryListGroupFilterTest, AnUnknownWildcardKeyIsReportedForEveryEntryOfTheRaces)
{
    const QString wildcard = QStringLiteral("Unbekannt") + QChar(ElementSeparator) + QStringLiteral("x");
    EXPECT_TRUE(Ids("G 1", wildcard).isEmpty());
    EXPECT_EQ(ui.shown.size(), 4); // the group filter comes after the wildcard, as the store's reports show
}

struct SortedGroupCase {
    const char* group;
    const char* sortKey;
    bool invert;
    QStringList expected;
};

TEST_F(EntryListGroupFilterTest, EachSortedListHoldsItsEntriesInTheOrderOfTheSort)
{
    // The lists of one state one after the other, as a start list asks for its groups.
    const char* boats[] = {"Delta", "alpha", "Charlie", "Bravo"};
    for (int i = 1; i <= 4; ++i)
        rf->Setkey("M " + QString::number(i), "Bootsname", 0, 0, boats[i - 1]);
    rf->Setkey("G 3", "includes", 0, 0, "1");
    rf->Setkey("G 3", "includes", 1, 0, "G 2");
    const SortedGroupCase cases[] = {
        {"G 1", "Bootsname", false, {"M 2", "M 3", "M 1"}},
        {"G 2", "Bootsname", false, {"M 4"}},
        {"G 1", "BootsnameInvertedSorting", false, {"M 1", "M 3", "M 2"}},
        {"G 1", "Bootsname", true, {"M 4"}},
        {"G 3", "BootsnameInvertedSorting", true, {"M 1", "M 3", "M 2"}}, // G 3 includes G 2
        {"", "Bootsname", false, {"M 2", "M 4", "M 3", "M 1"}},
        {"G 1", "Segelnr", false, {"M 1", "M 2", "M 3"}},
    };
    for (int pass = 0; pass < 2; ++pass) {
        for (const SortedGroupCase& c : cases)
            EXPECT_EQ(Ids(c.group, QString(), c.sortKey, c.invert), c.expected)
                << c.group << " " << c.sortKey << " invert " << c.invert << " pass " << pass;
        // Many other sections make every list short against the file: its values are read one by one.
        for (int g = 10; g < 50; ++g)
            rf->Setkey("G " + QString::number(g), "Name", 0, 0, "x");
    }
    EXPECT_TRUE(ui.shown.isEmpty());
}

TEST_F(EntryListGroupFilterTest, ASortedListFollowsAChangeOfTheSortValues)
{
    rf->Setkey("M 1", "Bootsname", 0, 0, "Zulu");
    rf->Setkey("M 2", "Bootsname", 0, 0, "Yankee");
    rf->Setkey("M 3", "Bootsname", 0, 0, "Xray");
    EXPECT_EQ(Ids("G 1", QString(), "Bootsname"), QStringList({"M 3", "M 2", "M 1"}));
    rf->Setkey("M 1", "Bootsname", 0, 0, "Alpha");
    EXPECT_EQ(Ids("G 1", QString(), "Bootsname"), QStringList({"M 1", "M 3", "M 2"}));
}

TEST_F(EntryListGroupFilterTest, NumbersSortByTheDecimalSeparatorInForceWhenTheListIsMade)
{
    // The store reads "," as "." in numbers; a separator of the user's locale beyond that is read as
    // the locale has it.
    const QString middleDot = QString::fromUtf8("1\u00B725");
    rf->Setkey("M 1", "TCFScoringFactor", 0, 0, "1.5");
    rf->Setkey("M 2", "TCFScoringFactor", 0, 0, middleDot);
    rf->Setkey("M 3", "TCFScoringFactor", 0, 0, "1.1");
    LocaleGuard locale(QChar(u'.'));
    const QStringList point = Ids("G 1", QString(), "TCFScoringFactor");
    locale.SetDecimalSeparator(QChar(0x00B7));
    const QStringList dot = Ids("G 1", QString(), "TCFScoringFactor");
    EXPECT_EQ(point, QStringList({"M 3", "M 1", "M 2"})); // no number under "."
    EXPECT_EQ(dot, QStringList({"M 3", "M 2", "M 1"}));
}

TEST_F(EntryListGroupFilterTest, ASortKeyTheStoreRefusesIsReportedForTheListedEntriesOnly)
{
    // A negative index is refused at every read: the keys are read for the group's three entries.
    EXPECT_EQ(Ids("G 1", QString(), "Zielplatz", false, -1), QStringList({"M 1", "M 2", "M 3"}));
    EXPECT_EQ(ui.shown.size(), 3);
}
