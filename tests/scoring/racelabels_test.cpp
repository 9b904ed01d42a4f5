/*
 * Checks the text and numbers derived from a race file's settings: race titles, short race labels,
 * first and last finish times, and course speeds. The fixture writes a small regatta as keys, and
 * each test then adds or overwrites a few keys before calling the functions under test. Within a
 * test the writes add up, so later expectations depend on earlier ones and the order of steps
 * matters. Any message the recording UI has collected by the end fails the test, so bad input must
 * be reported through results alone.
 */
#include "scoring/racelabels.h"

#include "core/racefile.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

const QString kStamm = QStringLiteral("STAMMDATEN");
constexpr int kGerman = 0;
constexpr int kEnglish = 1;

// Five races starting at 10:00; two one-design groups G 1 and G 2 starting five minutes later.
class RaceLabelsTest : public ::testing::Test {
protected:
    // Index 0 holds values for the whole regatta, and 1 to 5 the values of single races. The
    // relative start is added to the race start, so both groups start at 10:05:00, which the speed
    // figures below rely on.
    void SetUp() override
    {
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList(), ui);
        rf->Setkey(kStamm, "anzahl_wettfahrten", 0, 0, "5");
        rf->Setkey(kStamm, "DateFormat", 0, 0, "dd.mm.yyyy");
        for (int race = 1; race <= 5; ++race)
            rf->Setkey(kStamm, "wettfahrtstart", race, 0, "10:00:00");
        for (const char* group : {"G 1", "G 2"}) {
            rf->Setkey(group, "Wertungsart", 0, 0, "Class");
            for (int race = 1; race <= 5; ++race)
                rf->Setkey(group, "RelStartzeit", race, 0, "00:05:00");
        }
    }
    void TearDown() override { EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString(); }

    // The sail number is the ID without its first two characters, so "M 12" gives "12". Calling
    // this again for the same yacht with another race adds a finish and keeps the earlier ones.
    void Entry(const QString& id, const QString& group, const QString& finish, int race = 1)
    {
        rf->Setkey(id, "ClassesAssignedToYacht", 0, 0, group + ";");
        rf->Setkey(id, "Segelnr", 0, 0, id.mid(2));
        rf->Setkey(id, "Zielzeit", race, 0, finish);
    }
    // "first | last".
    QString Finish(int race, const QString& group = "G 1")
    {
        // The filler text shows whether both outputs are really overwritten: without finishers the
        // result must be " | ", not "old | old".
        QString first = "old", last = "old";
        FirstAndLastFinish(*rf, race, group, first, last);
        return first + " | " + last;
    }

    // Members are destroyed in reverse order, so the race file goes before the UI and the
    // directory it was constructed with. Keep it declared last.
    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
};

TEST_F(RaceLabelsTest, TitlesInBothLanguages)
{
    rf->Setkey(kStamm, "wettfahrtname", 3, 0, "Medal Race");
    struct Case {
        int race;
        int language;
        const char* title;
    };
    const Case cases[] = {
        {2, kGerman, "2. Wettfahrt"},   {2, kEnglish, "2. Race"},
        {2, 7, "2. Race"}, // every index but German's gives English
        {3, kGerman, "Medal Race"},     {3, kEnglish, "Medal Race"},
        {-1, kGerman, "Pre-. Wettfahrten"}, {-1, kEnglish, "Pre-. Races"},
        {0, kGerman, "0"},              {-2, kEnglish, "-2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RaceTitle(*rf, c.race, c.language), c.title) << c.race << "/" << c.language;
}

TEST_F(RaceLabelsTest, LabelsNumberRacesWithinTheirGroupCode)
{
    for (const auto& [race, code] : {std::pair{1, "Q"}, {2, "Q"}, {3, "F"}, {4, "Q"}})
        rf->Setkey(kStamm, "wettfahrtgruppenkennzeichen", race, 0, code);
    const QStringList german{RaceGroupLabel(*rf, 1, kGerman), RaceGroupLabel(*rf, 2, kGerman),
                             RaceGroupLabel(*rf, 3, kGerman), RaceGroupLabel(*rf, 4, kGerman),
                             RaceGroupLabel(*rf, 5, kGerman)};
    // The number counts the races with the same code up to this one: race 4 is the third Q, hence
    // Q3. F occurs once and gets no number, and race 5 has no code, so its own number is used.
    EXPECT_EQ(german, QStringList({"Q1", "Q2", "F", "Q3", "5.Wf"}));
    EXPECT_EQ(RaceGroupLabel(*rf, 5, kEnglish), "5.R.");
    EXPECT_EQ(RaceGroupLabel(*rf, -1, kGerman), "Pre");
    EXPECT_EQ(RaceGroupLabel(*rf, 0, kEnglish), "0");

    // Codes compare exactly, and only races of the regatta count.
    rf->Setkey(kStamm, "wettfahrtgruppenkennzeichen", 5, 0, "f");
    EXPECT_EQ(RaceGroupLabel(*rf, 5, kGerman), "f");
    rf->Setkey(kStamm, "anzahl_wettfahrten", 0, 0, "3");
    EXPECT_EQ(RaceGroupLabel(*rf, 2, kGerman), "Q2");
    EXPECT_EQ(RaceGroupLabel(*rf, 4, kGerman), "Q3"); // earlier races still count
}

TEST_F(RaceLabelsTest, FinishTimesLeaveOutYachtsStillAtMarks)
{
    rf->Setkey(kStamm, "Zentral_EintaegigeWf", 1, 0, "N");
    Entry("M 1", "G 1", "2024-06-14 14:51:00");
    Entry("M 2", "G 1", "2024-06-14 14:03:10");
    Entry("M 3", "G 1", "2024-06-14 13:00:00"); // two marks to go: not finished
    rf->Setkey("M 3", "TonnenBisZumZiel", 1, 0, "2");
    Entry("M 4", "G 1", "2024-06-14 15:30:00"); // an impossible mark count is no finish either
    rf->Setkey("M 4", "TonnenBisZumZiel", 1, 0, "50");
    Entry("M 5", "G 1", "not a time");          // skipped
    Entry("M 6", "G 2", "2024-06-14 12:00:00"); // another group
    // M 3 is earlier than M 2 and M 4 later than M 1, so counting either of them would change one
    // end of the result.
    EXPECT_EQ(Finish(1), "14.06.2024 14:03:10 | 14.06.2024 14:51:00");
    EXPECT_TRUE(Finish(1, "").startsWith("14.06.2024 12:00:00 |")); // no group: every entry

    rf->Setkey("M 3", "TonnenBisZumZiel", 1, 0, "0");
    EXPECT_TRUE(Finish(1).startsWith("14.06.2024 13:00:00 |"));
}

TEST_F(RaceLabelsTest, SingleDayFinishTimesTakeTheRaceStartsDate)
{
    // The fixture never writes this switch, so the test rests on its reading as "Y", under which a
    // finish may be a bare time of day.
    ASSERT_EQ(rf->Getkey(kStamm, "Zentral_EintaegigeWf", 1, 0), "Y");
    Entry("M 1", "G 1", "14:51:00");
    Entry("M 2", "G 1", "14:03:10");
    EXPECT_EQ(Finish(1), "14:03:10 | 14:51:00"); // the start has no date

    rf->Setkey(kStamm, "wettfahrtstart", 1, 0, "2024-06-14 10:00:00");
    EXPECT_EQ(Finish(1), "14.06.2024 14:03:10 | 14.06.2024 14:51:00");
    rf->Setkey(kStamm, "DateFormat", 0, 0, "yyyy-mm-dd");
    EXPECT_EQ(Finish(1), "2024-06-14 14:03:10 | 2024-06-14 14:51:00");
}

TEST_F(RaceLabelsTest, NoFinishTimesWhereOnlyPlacesAreRecorded)
{
    Entry("M 1", "G 1", "14:51:00");
    rf->Setkey(kStamm, "KanguruhStart", 1, 0, "Y");
    EXPECT_EQ(Finish(1), " | ");
    rf->Setkey(kStamm, "KanguruhStart", 1, 0, "J"); // an invalid switch counts as off
    EXPECT_EQ(Finish(1), "14:51:00 | 14:51:00");
    EXPECT_EQ(Finish(2), " | "); // nobody finished race 2
    EXPECT_EQ(Finish(-1), " | "); // no race: nothing read, no box
    // This regatta-wide setting empties the result by itself; the race's own switch still counts
    // as off here.
    rf->Setkey(kStamm, "Zentral_ZRGTyp", 0, 0, "Klasse");
    EXPECT_EQ(Finish(1), " | ");
}

TEST_F(RaceLabelsTest, CourseLengthMustBePositive)
{
    rf->Setkey(kStamm, "wettfahrtgruppenkennzeichen", 2, 0, "F");
    struct Case {
        int race;
        const char* length;
        const char* error;
    };
    const Case cases[] = {
        {1, "", "Error: RO course length=\"\" in 1.Wf"},
        {2, "0", "Error: RO course length=\"0\" in F"},
        {1, "-3", "Error: RO course length=\"-3\" in 1.Wf"},
        {1, "5 nm", "Error: RO course length=\"5 nm\" in 1.Wf"},
    };
    // The error text takes its language from this global, which is put back at the end for the
    // other tests. An ASSERT in between would return early and leave it changed.
    const int language = LanguageIndex;
    LanguageIndex = kGerman;
    for (const Case& c : cases) {
        rf->Setkey(kStamm, "wettfahrtbahnl", c.race, 0, c.length);
        // Starting from 1 shows that a refused course length also resets the figures.
        float max = 1, mean = 1, min = 1;
        int notFinished = 1;
        QString error;
        CourseSpeedCalculation(*rf, "G 1", c.race, max, mean, min, notFinished, error);
        EXPECT_EQ(error, c.error) << c.length;
        EXPECT_EQ(max + mean + min, 0.0f);
        EXPECT_EQ(notFinished, 0);
    }
    // The races before the series have no course of their own; nothing is read at a negative index.
    float max = 0, mean = 0, min = 0;
    int notFinished = 0;
    QString error;
    CourseSpeedCalculation(*rf, "G 1", -1, max, mean, min, notFinished, error);
    EXPECT_EQ(error, "Error: RO course length=\"\" in Pre");
    LanguageIndex = language;
}

TEST_F(RaceLabelsTest, CourseSpeedsOfTheFinishedYachts)
{
    rf->Setkey(kStamm, "wettfahrtbahnl", 1, 0, "5");
    rf->Setkey(kStamm, "wettfahrtbahnl", 3, 0, "5");
    Entry("M 1", "G 1", "10:55:00"); // 3000 s
    Entry("M 2", "G 1", "11:05:00"); // 3600 s
    // Written without Entry so that the yacht belongs to the group but has no finish time.
    rf->Setkey("M 3", "ClassesAssignedToYacht", 0, 0, "G 1;");
    rf->Setkey("M 3", "Segelnr", 0, 0, "3");
    float max = 0, mean = 0, min = 0;
    int notFinished = 0;
    QString error = "old";
    CourseSpeedCalculation(*rf, "G 1", 1, max, mean, min, notFinished, error);
    EXPECT_EQ(error, "");
    // Length 5 in 3000 s is 5 / (3000 / 3600) = 6, and in 3600 s it is 5. The mean is that of the
    // speeds, (6 + 5) / 2 = 5.5, not the speed at the mean time, about 5.45.
    EXPECT_FLOAT_EQ(max, 6.0f);
    EXPECT_FLOAT_EQ(min, 5.0f);
    EXPECT_FLOAT_EQ(mean, 5.5f);
    EXPECT_EQ(notFinished, 1); // M 3 has neither finish nor status

    // Race 3 has a course length, so the call gets past that check and finds no finisher. The mean
    // of 5.5 left by the previous call must be cleared.
    CourseSpeedCalculation(*rf, "G 1", 3, max, mean, min, notFinished, error);
    EXPECT_EQ(error, "No yacht scored in in race 3");
    EXPECT_EQ(mean, 0.0f);
}

} // namespace

// The times of several races at once, as a series list's protocol rows ask for them: each race as it
// gives them alone, in the order asked, whatever kind of race it is.
TEST_F(RaceLabelsTest, FinishTimesOfSeveralRacesAtOnce)
{
    rf->Setkey(kStamm, "Zentral_EintaegigeWf", 2, 0, "N");
    rf->Setkey(kStamm, "KanguruhStart", 3, 0, "Y");
    rf->Setkey(kStamm, "wettfahrtstart", 4, 0, "2024-06-14 10:00:00");
    Entry("M 1", "G 1", "14:51:00", 1);
    Entry("M 2", "G 1", "14:03:10", 1);
    Entry("M 3", "G 1", "14:03:10", 1); // a tie goes to the earlier entry
    Entry("M 1", "G 1", "2024-06-15 11:00:00", 2);
    Entry("M 2", "G 1", "2024-06-15 10:40:00", 2);
    Entry("M 1", "G 1", "13:00:00", 3);
    Entry("M 1", "G 1", "12:00:00", 4);
    Entry("M 2", "G 1", "12:30:00", 4);
    // With a mark to go M 2 drops out, leaving M 1 as both first and last in race 4.
    rf->Setkey("M 2", "TonnenBisZumZiel", 4, 0, "1");
    // Unsorted, with race 1 twice and an index that is no race, so a result stored by race number
    // or skipped would shift the list.
    const QList<int> races = {4, 1, 2, 3, 5, -1, 1};
    const QList<FirstAndLast> all = FirstAndLastFinishes(*rf, races, "G 1");
    ASSERT_EQ(all.size(), races.size());
    QStringList together, alone;
    for (qsizetype i = 0; i < races.size(); ++i) {
        together << all[i].first + " | " + all[i].last;
        alone << Finish(races[i]);
    }
    EXPECT_EQ(together, alone);
    // The literal values catch a mistake that the single and the combined call share, which
    // comparing the two cannot show.
    EXPECT_EQ(together, QStringList({"14.06.2024 12:00:00 | 14.06.2024 12:00:00", "14:03:10 | 14:51:00",
                                     "15.06.2024 10:40:00 | 15.06.2024 11:00:00", " | ", " | ", " | ",
                                     "14:03:10 | 14:51:00"}));
}
