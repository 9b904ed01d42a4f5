#include "scoring/participation.h"

#include "core/racefile.h"
#include "scoring/racecalculationerror.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

const QString kParticipations = QStringLiteral("ParticipationsOfYacht");

// An entry's participation written element by element: elements split by "|", sub-elements by ","
// ("G 1,N" is element "G 1" with "N" in race 1). Empty parts stay unwritten, so they read as the key's
// default.
struct Participation {
    const char* id;
    const char* text;
};

const Participation kEntries[] = {
    {"M 1", nullptr},              // no key at all
    {"M 2", ",,N"},                // misses race 2 as a whole
    {"M 3", "|G 1,N|G 2,,,N"},     // G 1 without race 1, G 2 without race 3
    {"M 4", "||G 1,N"},            // the empty element 1 ends the groups: G 1 is not listed
    {"M 5", "|G 1,,N|G 1,N"},      // G 1 listed twice: the first decides
    {"M 6", ",,,,N|G 2,,,,Y"},     // element 0 rules over the group's "Y"
    {"M 7", "|G 2,n,N,,,,,,,,N"},  // only a capital "N" excludes; a race beyond the text is the default
    {"M 8", "N|G 1"},              // sub-element 0 of element 0 counts only for race 0
};

const QStringList kGroupIds = {QString(), QStringLiteral("G 1"), QStringLiteral("G 2"), QStringLiteral("G 3")};

class SeriesParticipationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList(), ui);
        rf->Setkey("STAMMDATEN", "anzahl_wettfahrten", 0, 0, "12");
        for (const Participation& entry : kEntries) {
            rf->Setkey(entry.id, "Segelnr", 0, 0, QString(entry.id).mid(2));
            ids.append(entry.id);
            if (!entry.text)
                continue;
            const QStringList elements = QString(entry.text).split(u'|');
            for (int k = 0; k < int(elements.size()); ++k) {
                const QStringList subs = elements[k].split(u',');
                for (int r = 0; r < int(subs.size()); ++r) {
                    if (!subs[r].isEmpty())
                        rf->Setkey(entry.id, kParticipations, k, r, subs[r]);
                }
            }
        }
    }
    void TearDown() override { EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString(); }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    QStringList ids;
};

} // namespace

TEST_F(SeriesParticipationTest, AnswersAsTheStoreReadForEveryEntryRaceAndGroup)
{
    // Race 3 twice: a race list may name a race again.
    const QList<int> races = {0, 1, 2, 3, 4, 10, 11, 3};
    const SeriesParticipation table(*rf, ids, races);
    for (int e = 0; e < int(ids.size()); ++e) {
        ASSERT_TRUE(table.Holds(e)) << ids[e].toStdString();
        for (int r = 0; r < int(races.size()); ++r) {
            for (const QString& group : kGroupIds) {
                EXPECT_EQ(table.Participates(e, r, group), ParticipatesInRace(*rf, ids[e], races[r], group))
                    << ids[e].toStdString() << " race " << races[r] << " group '" << group.toStdString() << "'";
            }
        }
    }

    // The answers the texts above were written for.
    struct Case {
        int entry;
        int raceIndex;
        const char* group;
        bool takesPart;
    };
    const Case cases[] = {
        {0, 1, "G 1", true},  {1, 2, "", false},     {1, 2, "G 3", false}, {1, 3, "G 1", true},
        {2, 1, "G 1", false}, {2, 1, "G 2", true},   {2, 3, "G 2", false}, {2, 3, "", true},
        {2, 1, "G 3", true},  {3, 1, "G 1", true},   {4, 1, "G 1", true},  {4, 2, "G 1", false},
        {5, 4, "G 2", false}, {5, 4, "", false},     {6, 1, "G 2", true},  {6, 2, "G 2", false},
        {6, 5, "G 2", false}, {6, 6, "G 2", true},   {7, 0, "", false},    {7, 1, "G 1", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(table.Participates(c.entry, c.raceIndex, c.group), c.takesPart)
            << ids[c.entry].toStdString() << " race " << races[c.raceIndex] << " group " << c.group;
}

TEST_F(SeriesParticipationTest, LeavesAddressesTheStoreRefusesToTheCaller)
{
    // Neither a blank ID nor a negative race is read while the table is made: the store would report it.
    const SeriesParticipation blank(*rf, {QStringLiteral("M 2"), QStringLiteral(" ")}, {1, 2});
    EXPECT_TRUE(blank.Holds(0));
    EXPECT_FALSE(blank.Holds(1));
    EXPECT_FALSE(blank.Holds(2));
    EXPECT_FALSE(blank.Participates(0, 1, QString()));
    EXPECT_THROW(blank.Participates(1, 0, QString()), EInternalCalculationError);
    EXPECT_THROW(blank.Participates(0, 2, QString()), EInternalCalculationError);

    const SeriesParticipation negative(*rf, ids, {1, -1});
    for (int e = 0; e < int(ids.size()); ++e)
        EXPECT_FALSE(negative.Holds(e));

    const SeriesParticipation none;
    EXPECT_FALSE(none.Holds(0));
}
