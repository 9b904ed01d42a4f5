#include "core/meldeliste.h"

#include "core/keyedvalues.h"
#include "core/racefile.h"
#include "support/testsupport.h"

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

    QStringList Ids(const QString& group, const QString& wildcard = QString(), const QString& sortKey = QString())
    {
        TData_Meldeliste list(*rf);
        list.GetMeldeliste(group, QString(), wildcard, QString(), false, sortKey, 0, 0);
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
