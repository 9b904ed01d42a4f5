/*
 * Runs the single-race and series calculations on copies of stored race files and compares their
 * rows, headers and error texts with results worked out by hand. The fixture tests open a file,
 * change single values in it, call Race or Series, and then read the containers that the
 * calculation filled. Those containers belong to the fixture and hold the latest call's results,
 * so they must be read before the next call. A changed value stays in the open file until the next
 * Open, so later steps of a test build on earlier ones. The last test needs no race file and
 * checks how status texts are recognised by address.
 */
#include "scoring/racesettings.h"
#include "scoring/zrg_racecalculation.h"

#include "core/racefile.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

using namespace CalculationMode;

QString DataFile(const QString& name)
{
    return TestDataFile(name);
}

// A stored multi-valued text with `values` from element 1 on, written past Setkey's checks.
QString Elements(const QStringList& values)
{
    // The leading separator leaves element 0 empty, so the first value lands in element 1, which
    // is race 1 for the keys written this way. A list holding one empty text gives the separator
    // alone, that is, an empty value for race 1.
    return QChar(0xFF) + values.join(QChar(0xFF));
}

// Opens a copy of a race file from tests/data in a fresh program folder.
class RaceFileFixture : public ::testing::Test {
protected:
    // May be called several times in one test; each call starts again from the stored data and
    // drops all changes made so far. A failed ASSERT leaves only this function, so the calling
    // test would go on with whatever rf held before.
    void Open(const QString& name)
    {
        QFile source(DataFile(name));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << name.toStdString();
        dir.write(name, source.readAll());
        // The reset must come first: plain assignment would construct the new object while the old
        // one still exists, and both would work in the same folder.
        rf.reset(); // its working copy goes with it
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file(name)}, ui);
    }
    // Calculation errors have to come back as text. A message shown through ui fails the test
    // here, even if its own expectations all held.
    void TearDown() override { EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString(); }

    // Scores race 1 of the open file and returns the error text, empty on success. An empty group
    // is used together with the overall modes.
    QString Race(const QString& group, const QString& mode = QString(), bool preliminary = false)
    {
        // Without this, Row could find a yacht left over from an earlier calculation and hide that
        // the new one produced no rows.
        rows.clear();
        // The preset text makes an empty return value meaningful: it shows that the calculation
        // cleared the error itself and did not just leave it untouched.
        QString errText = "old";
        SingleRaceCalculation(*rf, group, mode, "1", preliminary, rows, header, errText);
        return errText;
    }
    // Takes the races as a text such as "1-5" or "1". The containers are passed as the last call
    // left them, so a second call in one test also checks that old series results are replaced.
    QString Series(const QString& group, const QString& races, const QString& mode = QString())
    {
        QString errText = "old";
        SeriesCalculation(*rf, group, mode, races, false, series, seriesHeader, errText);
        return errText;
    }
    // The reference points into rows and dangles after the next Race call, which clears them. An
    // unknown id throws, which fails the test at once instead of comparing a default row.
    const wErgInhType& Row(const QString& id) const
    {
        for (const wErgInhType& row : rows)
            if (row.ID == id)
                return row;
        throw std::runtime_error("no row " + id.toStdString());
    }
    // Same contract as Row, but for the series results; the reference is good only until the next
    // Series call.
    const gErgInhType& SeriesRow(const QString& id) const
    {
        for (const gErgInhType& row : series)
            if (row.ID == id)
                return row;
        throw std::runtime_error("no series row " + id.toStdString());
    }
    // Joins id and place in row order, for example "M 3:1", so that one comparison covers both the
    // sorting and the places, including shared ones.
    QStringList RaceOrder() const
    {
        QStringList out;
        for (const wErgInhType& row : rows)
            out << row.ID + ':' + QString::number(row.platz);
        return out;
    }

    // The order of these members matters: they are destroyed in reverse, so rf goes before the ui
    // and the folder that were handed to its constructor.
    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    wErgType rows;
    wDataType header;
    gErgType series;
    gDataType seriesHeader;
};

using FiveYachtRace = RaceFileFixture;

// Expected values of one row. A time of -1 stands for no time, and an empty status for a yacht
// scored by its finish.
struct RowExpectation {
    const char* id;
    int gesZeit;
    int berZeit;
    int platz;
    float punkte;
    const char* status;
};

} // namespace

TEST_F(FiveYachtRace, TiesShareThePlaceAndStatusesFollowByPoints)
{
    Open("five_yacht_race.zrg");
    ASSERT_EQ(Race("G 1"), "");
    // M 1 finishes at 10:45:00, so 2400 seconds put the start at 10:05:00. M 2 and M 3 tie for
    // places 2 and 3 and each get (2 + 3) / 2 = 2.5 points. The status rows get one more than the
    // five yachts, 6. Class scoring applies no handicap, so both times are equal.
    const RowExpectation expected[] = {
        {"M 1", 2400, 2400, 1, 1.0f, ""},
        {"M 2", 2700, 2700, 2, 2.5f, ""},
        {"M 3", 2700, 2700, 2, 2.5f, ""},
        // Status rows follow the last placed row: one new points value, one place more.
        {"M 4", -1, -1, 3, 6.0f, "DNF"},
        {"M 5", -1, -1, 3, 6.0f, "DSQ"},
    };
    for (const RowExpectation& e : expected) {
        const wErgInhType& row = Row(e.id);
        EXPECT_EQ(row.gesZeit, e.gesZeit) << e.id;
        EXPECT_EQ(row.berZeit, e.berZeit) << e.id;
        EXPECT_EQ(row.platz, e.platz) << e.id;
        EXPECT_FLOAT_EQ(row.punkte, e.punkte) << e.id;
        EXPECT_EQ(row.status, e.status) << e.id;
        EXPECT_EQ(row.flag_StatusOnlyNoTimes, QString(e.status) != "") << e.id;
    }
    EXPECT_EQ(rows.first().ID, "M 1");
    EXPECT_EQ(rows[3].ID, "M 4"); // equal points: DNF before DSQ
    EXPECT_EQ(header.wettfahrtnummer, 1);
    EXPECT_EQ(header.gesamtzahl, 5);
    EXPECT_EQ(header.gemeldet, 5);
    // DNF and DSQ count as started, but only the three yachts with a time count in gezeitet below.
    EXPECT_EQ(header.gestartet, 5);
    EXPECT_EQ(header.gezeitet, 3);
    EXPECT_EQ(header.wertungsart, "Class");
    EXPECT_EQ(header.pktsystem, "Low-Point");

    // The class overall scores the same yachts the same way.
    ASSERT_EQ(Race("", ClassOverall), "");
    EXPECT_EQ(Row("M 3").platz, 2);
    EXPECT_EQ(Row("M 5").platz, 3);
}

TEST_F(FiveYachtRace, AYachtWithoutFinishIsNotYetFinishedOnlyInPreliminaryResults)
{
    Open("five_yacht_race.zrg");
    // An empty text removes the finish, while the status stays empty. M 2 also keeps a correction,
    // to show that it is dropped when there is no time to correct.
    rf->Setkey("M 1", "Zielzeit", 1, 0, "");
    rf->Setkey("M 2", "Zielzeit", 1, 0, "");
    rf->Setkey("M 2", "Zeitkorr", 1, 0, "30");
    // Final results refuse a missing finish. M 1 and M 2 both lack one, and the first in list
    // order is named.
    EXPECT_EQ(Race("G 1"), "[E:661] Invalid finishing time \"\" of yacht \"AUT     11\" in race 1");

    ASSERT_EQ(Race("G 1", QString(), true), "");
    // The only finisher leads. The two yachts still sailing share the next place, and the DNF and
    // DSQ rows share the one after that.
    EXPECT_EQ(RaceOrder(), QStringList({"M 3:1", "M 1:2", "M 2:2", "M 4:3", "M 5:3"}));
    const wErgInhType& m2 = Row("M 2");
    EXPECT_EQ(m2.status, "NochNichtDurchsZiel");
    EXPECT_EQ(m2.gesZeit, -1);
    EXPECT_EQ(m2.tonne, 0);
    EXPECT_EQ(m2.timecorrectionLetter, ""); // no correction without a time
    EXPECT_EQ(header.gezeitet, 1);

    // With "assume A9" the yacht did not take part.
    rf->Setkey("STAMMDATEN", "AssumeA9ifNotScored", 0, 0, "Y");
    // This is a final calculation again, yet it succeeds with the same two finishes missing. M 1
    // and M 2 leave the count of entries, 5 - 2 = 3, but still get points as rows of the race.
    ASSERT_EQ(Race("G 1"), "");
    EXPECT_EQ(Row("M 1").status, "NimmtNichtTeil");
    EXPECT_FLOAT_EQ(Row("M 1").punkte, 6.0f); // Low-Point: one more than the rows of the race
    EXPECT_EQ(header.gemeldet, 3);
    EXPECT_EQ(header.gezeitet, 1);
}

TEST_F(FiveYachtRace, TimeCorrectionsMarksAndPointsFactor)
{
    Open("five_yacht_race.zrg");
    rf->Setkey("M 1", "Zeitkorr", 1, 0, "95%");
    rf->Setkey("M 2", "Zeitkorr", 1, 0, "-30");
    rf->Setkey("STAMMDATEN", "wettfahrtpunktefak", 1, 0, "2");
    ASSERT_EQ(Race("G 1"), "");
    // A percentage scales the elapsed time, 2400 * 0.95 = 2280, while a plain number is added as
    // seconds, 2700 - 30 = 2670. The second correction also breaks the tie between M 2 and M 3.
    EXPECT_EQ(Row("M 1").gesZeit, 2280);
    EXPECT_EQ(Row("M 1").timecorrectionLetter, "%");
    EXPECT_EQ(Row("M 2").gesZeit, 2670);
    EXPECT_EQ(Row("M 2").timecorrectionLetter, "s");
    EXPECT_FLOAT_EQ(Row("M 2").timecorrection, -30.0f);
    EXPECT_EQ(RaceOrder(), QStringList({"M 1:1", "M 2:2", "M 3:3", "M 4:4", "M 5:4"}));
    // The factor doubles every row's points after the places are given.
    EXPECT_FLOAT_EQ(Row("M 3").punkte, 6.0f);
    // Before the factor M 3 has 3 points and the status rows have 6, so doubling gives 6 and 12.
    EXPECT_FLOAT_EQ(Row("M 4").punkte, 12.0f);

    // A yacht one mark short of the finish ranks after every finisher, whatever its time.
    rf->Setkey("STAMMDATEN", "Zentral_Tonnenwertung", 1, 0, "Y");
    // Both settings are needed: a mark noted while scoring at marks is off is refused with error
    // 665.
    rf->Setkey("M 1", "TonnenBisZumZiel", 1, 0, "1");
    ASSERT_EQ(Race("G 1"), "");
    EXPECT_EQ(Row("M 1").tonne, 1);
    // With 2280 seconds M 1 still has the shortest time, but M 2 and M 3 reached the finish and
    // take places 1 and 2.
    EXPECT_EQ(Row("M 1").platz, 3);
}

TEST_F(FiveYachtRace, ClassOnlyFilesScorePlacesWithoutARaceStart)
{
    Open("five_yacht_race.zrg");
    rf->Setkey("STAMMDATEN", "Zentral_ZRGTyp", 0, 0, "Klasse");
    rf->Setkey("STAMMDATEN", "wettfahrtstart", 1, 0, "");
    // In this file type every yacht without a status needs a finishing place, otherwise error 660
    // follows. M 4 and M 5 have a status and need none.
    for (const auto& [id, place] : {std::pair{"M 1", "3"}, {"M 2", "1"}, {"M 3", "2"}})
        rf->Setkey(id, "Zielplatz", 1, 0, place);
    ASSERT_EQ(Race("G 1"), "");
    // The entered place travels through the time fields, so the usual sorting by time puts the
    // yachts in order.
    EXPECT_EQ(Row("M 1").gesZeit, 3);
    EXPECT_EQ(Row("M 1").berZeit, 3);
    EXPECT_EQ(RaceOrder().mid(0, 3), QStringList({"M 2:1", "M 3:2", "M 1:3"}));
}

TEST_F(FiveYachtRace, SpecialModesOrderTheRowsThemselves)
{
    Open("five_yacht_race.zrg");
    ASSERT_EQ(Race("G 1", HandicapsOnly), "");
    EXPECT_EQ(header.gemeldet, 5);
    EXPECT_EQ(header.gestartet, 0);
    EXPECT_EQ(header.gezeitet, 0);
    // Nothing is scored in this mode, so even M 4 and M 5 appear without their DNF and DSQ.
    for (const wErgInhType& row : rows) {
        EXPECT_EQ(row.platz, -1);
        EXPECT_FLOAT_EQ(row.punkte, -1.0f);
        EXPECT_EQ(row.status, "");
    }

    ASSERT_EQ(Race("G 1", FinishingTimes), "");
    EXPECT_EQ(rows.first().ID, "M 1");
    // 36000 + 2700 = 38700 seconds since midnight, where the normal scoring of this yacht gives
    // 2400.
    EXPECT_EQ(rows.first().gesZeit, 10 * 3600 + 45 * 60); // the clock time, no start taken off
    EXPECT_EQ(rows.first().berZeit, -1);
    EXPECT_EQ(rows.first().platz, -1);

    ASSERT_EQ(Race("G 1", CourseSpeed), "");
    EXPECT_EQ(rows[0].ID, "M 1"); // list order (sail number)
    EXPECT_EQ(rows[4].ID, "M 5");
    // The second row is M 2, and its elapsed time is still worked out in this mode although the
    // rows are not sorted by it.
    EXPECT_EQ(rows[1].gesZeit, 2700);
    EXPECT_EQ(header.wertungsart, "");
}

namespace {

// One change to a freshly opened file and the exact error text that must follow from it.
struct ValidationCase {
    const char* what;
    std::function<void(TData_RaceFile&)> change;
    QString error;
};

} // namespace

TEST_F(FiveYachtRace, EveryCheckReportsItsNumberedError)
{
    // Where an entry writes through MemIniFile or sets two values, the single Setkey call would
    // not bring the calculation to the check that is meant.
    const ValidationCase cases[] = {
        {"switch", [](TData_RaceFile& f) { f.Setkey("STAMMDATEN", "Zentral_EintaegigeWf", 1, 0, "J"); },
         "[E:626] Invalid boolean data for <single-day-race>-option: \"J\" in race 1"},
        {"marks switch", [](TData_RaceFile& f) { f.Setkey("STAMMDATEN", "Zentral_Tonnenwertung", 1, 0, "yes"); },
         "[E:627] Invalid boolean data for <score-at-various-marks>-option: \"yes\" in race 1"},
        {"discardable switch", [](TData_RaceFile& f) { f.Setkey("STAMMDATEN", "Zentral_RaceDiscardable", 1, 0, "n"); },
         "[E:628] Invalid boolean data for <race discardable>-option: \"n\" in race 1"},
        {"A9", [](TData_RaceFile& f) { f.Setkey("STAMMDATEN", "AssumeA9ifNotScored", 0, 0, "X"); },
         "[E:629] Invalid boolean data for <assume A9 if not scored>-option: \"X\""},
        {"point system", [](TData_RaceFile& f) { f.Setkey("STAMMDATEN", "wertungssystem", 0, 0, "low-point"); },
         "[E:598] Invalid point system: \"low-point\""},
        {"missing start", [](TData_RaceFile& f) { f.Setkey("STAMMDATEN", "wettfahrtstart", 1, 0, ""); },
         "[E:608] Invalid time of race start: \"\" in race 1"},
        {"start on a day February does not have",
         [](TData_RaceFile& f) { f.Setkey("STAMMDATEN", "wettfahrtstart", 1, 0, "31.02.2024 10:00:00"); },
         "[E:608] Invalid time of race start: \"31.02.2024 10:00:00\" in race 1"},
        {"scoring type", [](TData_RaceFile& f) { f.Setkey("G 1", "Wertungsart", 0, 0, "Klasse"); },
         "[E:632] Invalid scoring type: \"Klasse\""},
        {"kangaroo", [](TData_RaceFile& f) { f.Setkey("STAMMDATEN", "KanguruhStart", 1, 0, "?"); },
         "[E:633] Invalid boolean data for Australian start option: \"?\" in race 1"},
        {"unknown status", [](TData_RaceFile& f) { f.Setkey("M 2", "Status", 1, 0, "XYZ"); },
         "[E:657] Invalid status value \"XYZ\" of yacht \"AUT     12\" in race 1"},
        {"redress type", [](TData_RaceFile& f) { f.Setkey("M 2", "Status", 1, 0, "RDG"); },
         "[E:658] Invalid RDG mode \"\" of yacht \"AUT     12\" in race 1"},
        {"discardable", [](TData_RaceFile& f) { f.Setkey("M 3", "StreichenErlaubt", 1, 0, "J"); },
         QString::fromUtf8("[E:659] Invalid boolean value \"J\" in `discardable´ option of yacht \"AUT     13\" in race 1")},
        {"finish", [](TData_RaceFile& f) { f.Setkey("M 3", "Zielzeit", 1, 0, "10:6x"); },
         "[E:661] Invalid finishing time \"10:6x\" of yacht \"AUT     13\" in race 1"},
        {"finish before start", [](TData_RaceFile& f) { f.Setkey("M 1", "Zielzeit", 1, 0, "10:04:59"); },
         "[E:662] Elapsed time is negative for yacht \"AUT     11\" in race 1"},
        {"time correction", [](TData_RaceFile& f) { f.MemIniFile.WriteString("M 1", "Zeitkorr", Elements({"5 min"})); },
         "[E:663] Invalid time correction value/percentage \"5 min\" of yacht \"AUT     11\" in race 1"},
        {"mark without marks scoring", [](TData_RaceFile& f) { f.Setkey("M 1", "TonnenBisZumZiel", 1, 0, "2"); },
         "[E:665] There is a mark \"2\" noted for yacht \"AUT     11\" in race 1. Change the race settings to allow scoring at marks."},
        {"mark out of range",
         [](TData_RaceFile& f) {
             // The switch has to be on, otherwise the mark is refused with error 665 before its
             // range counts. 50 is the first value above the limit of 49.
             f.Setkey("STAMMDATEN", "Zentral_Tonnenwertung", 1, 0, "Y");
             f.Setkey("M 1", "TonnenBisZumZiel", 1, 0, "50");
         },
         "[E:664] Invalid mark [0..49] \"50\" for yacht \"AUT     11\" in race 1"},
        {"place in a class-only file",
         [](TData_RaceFile& f) {
             // M 1 gets a place so that the check passes it and stops at M 2, which proves that
             // each yacht is looked at.
             f.Setkey("STAMMDATEN", "Zentral_ZRGTyp", 0, 0, "Klasse");
             f.Setkey("M 1", "Zielplatz", 1, 0, "1");
         },
         "[E:660] Invalid finishing rank \"\" of yacht \"AUT     12\" in race 1"},
        // The first fault in the order of the checks wins: race settings before the rows.
        {"two faults",
         [](TData_RaceFile& f) {
             // The bad status is stored first and the bad race setting second, so the expected 633
             // cannot come from the order of writing.
             f.Setkey("M 1", "Status", 1, 0, "XYZ");
             f.Setkey("STAMMDATEN", "KanguruhStart", 1, 0, "J");
         },
         "[E:633] Invalid boolean data for Australian start option: \"J\" in race 1"},
    };
    for (const ValidationCase& c : cases) {
        // A fresh copy for each case keeps the fault of one entry from masking the next one.
        Open("five_yacht_race.zrg");
        c.change(*rf);
        EXPECT_EQ(Race("G 1"), c.error) << c.what;
        // A series over race 1 alone runs the same checks and must pass the race's error on
        // unchanged.
        EXPECT_EQ(Series("G 1", "1"), c.error) << c.what << " (series)";
    }
}

namespace {

// One text read as a race start and as a finish, in a race on several days or on one.
struct DateRuleCase {
    const char* text;
    // Sets the single-day option of race 1. A time without a date is accepted only when it is on,
    // but a full date stays valid then too.
    bool singleDay;
    bool accepted;
};

} // namespace

// A start and a finish are read by one rule: what the one takes the other takes, no day counts on into
// the next month, and no time passes a clock's minutes or seconds.
TEST_F(FiveYachtRace, StartAndFinishAreReadByOneDateRule)
{
    // The leap day separates the years: 29 February is taken in 2024 and refused in 2023. The
    // other refused texts each break one limit, such as minute 61, second 75, hour 24 or day 31 in
    // June.
    const DateRuleCase cases[] = {
        {"01.06.2024 10:00:00", false, true},
        {"2024-06-01 10:00:00", false, true},
        {"29.02.2024 10:00:00", false, true},
        {"29.02.2023 10:00:00", false, false},
        {"31.06.2024 10:00:00", false, false},
        {"2024-06-31 10:00:00", false, false},
        {"01.06.2024 10:61:00", false, false},
        {"01.06.2024 10:00:75", false, false},
        {"01.06.2024 24:00:00", false, false},
        {"01.06.2051 10:00:00", false, false},
        {"10:00:00", false, false},
        {"10:00:00", true, true},
        {"01.06.2024 10:00:00", true, true},
        {"10:61:00", true, false},
        {"31.06.2024 10:00:00", true, false},
        {"29.02.2023 10:00:00", true, false},
        {"-10:00:00", true, false},
    };
    for (const DateRuleCase& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        // The surrounding times must be valid for the race type under test: they carry a date in a
        // race over several days and none in a single-day race.
        const QString day = c.singleDay ? QString() : QStringLiteral("2024-06-01 ");
        // Runs before each half of a case, so the text tried as a start is gone when it is tried
        // as a finish.
        const auto setUp = [&] {
            Open("five_yacht_race.zrg");
            rf->Setkey("STAMMDATEN", "Zentral_EintaegigeWf", 1, 0, c.singleDay ? "Y" : "N");
            rf->Setkey("STAMMDATEN", "wettfahrtstart", 1, 0, day + "09:00:00");
            for (const auto& [id, finish] : {std::pair{"M 1", "10:45:00"}, {"M 2", "10:50:00"}, {"M 3", "10:50:00"},
                                             {"M 5", "10:47:00"}})
                rf->Setkey(id, "Zielzeit", 1, 0, day + finish);
        };

        setUp();
        rf->Setkey("STAMMDATEN", "wettfahrtstart", 1, 0, text);
        // An accepted start must give no error at all. That works because the accepted texts all
        // lie before the finishes set above, the earliest of which is 10:45:00.
        EXPECT_EQ(Race("G 1"),
                  c.accepted ? QString() : "[E:608] Invalid time of race start: \"" + text + "\" in race 1")
            << "start " << c.text << (c.singleDay ? " (one day)" : "");

        setUp();
        rf->Setkey("M 1", "Zielzeit", 1, 0, text);
        // An accepted finish before the start is scored as such; only the reading counts here.
        const QString error = Race("G 1");
        // For example, 29.02.2024 is read correctly as a finish but lies before the start on
        // 2024-06-01, so error 662 still counts as accepted here.
        if (c.accepted)
            EXPECT_TRUE(error.isEmpty() || error.startsWith("[E:662]")) << error.toStdString();
        else
            EXPECT_EQ(error, "[E:661] Invalid finishing time \"" + text + "\" of yacht \"AUT     11\" in race 1")
                << "finish " << c.text << (c.singleDay ? " (one day)" : "");
    }
}

TEST_F(FiveYachtRace, RedressWithoutFinishNeedsNoTimeAndAPointFactorMustBeANumber)
{
    Open("five_yacht_race.zrg");
    rf->Setkey("M 2", "Status", 1, 0, "RDG");
    // RDG needs a valid type beside it; without one the calculation stops with error 658.
    rf->Setkey("M 2", "RDG-Type", 1, 0, "RDGa");
    rf->Setkey("M 2", "Zielzeit", 1, 0, "");
    ASSERT_EQ(Race("G 1"), "");
    EXPECT_TRUE(Row("M 2").flag_StatusOnlyNoTimes);
    EXPECT_EQ(Row("M 2").RDGMode, _RDGa);

    // Written directly because the text has to reach the calculation's own check of the factor.
    rf->MemIniFile.WriteString("STAMMDATEN", "wettfahrtpunktefak", Elements({"zwei"}));
    EXPECT_EQ(Race("G 1"), "[E:630] Invalid point factor: \"zwei\" in race 1");
}

TEST_F(FiveYachtRace, PointFactorsReadAsNumbersWhateverTheirForm)
{
    struct FactorCase {
        const char* text;
        float factor;
    };
    // Leading zeros, surrounding blanks, an exponent and a bare trailing point are all read as
    // numbers. An empty text counts as factor 1.
    const FactorCase cases[] = {{"1.00", 1.0f},       {"2", 2.0f},       {"2.0", 2.0f},   {"2.50", 2.5f},
                                {"0.5", 0.5f},        {" 3 ", 3.0f},     {"007", 7.0f},   {"2.01", 2.01f},
                                {"1234567", 1234567}, {"1.5e1", 15.0f}, {"1.", 1.0f}, {"", 1.0f}};
    Open("five_yacht_race.zrg");
    ASSERT_EQ(Race("G 1"), "");
    // Copied as a value, since the row it comes from is gone after the next Race call. With 2.5
    // points unweighted, factor 2.5 must give 6.25.
    const float unweighted = Row("M 3").punkte;
    for (const FactorCase& c : cases) {
        rf->MemIniFile.WriteString("STAMMDATEN", "wettfahrtpunktefak", Elements({c.text}));
        ASSERT_EQ(Race("G 1"), "") << c.text;
        EXPECT_FLOAT_EQ(Row("M 3").punkte, unweighted * c.factor) << c.text;
    }
    // A text that only begins like a number is refused whole; it is not cut to its valid part.
    for (const char* text : {"2.00x", "1.0.0", "-"}) {
        rf->MemIniFile.WriteString("STAMMDATEN", "wettfahrtpunktefak", Elements({text}));
        EXPECT_EQ(Race("G 1"), QStringLiteral("[E:630] Invalid point factor: \"%1\" in race 1").arg(text)) << text;
    }
}

TEST_F(FiveYachtRace, HandicapTypesCheckTheirSettingsBeforeTheYachtsHandicaps)
{
    Open("five_yacht_race.zrg");
    rf->Setkey("G 1", "Wertungsart", 0, 0, "Yardstick");
    // No yacht has a yardstick: the first in list order is named.
    EXPECT_EQ(Race("G 1"), "[E:666] Invalid yardstick of yacht \"AUT     11\" in race 1");
    EXPECT_EQ(Race("", YardOverall), "[E:666] Invalid yardstick of yacht \"AUT     11\" in race 1");
    // Its own settings are checked before.
    rf->Setkey("G 1", "YS_Spez_Berechnungsart", 1, 0, "time on time");
    // The yardsticks are still missing at this point, so getting 635 instead of 666 proves which
    // check runs first.
    EXPECT_EQ(Race("G 1"), "[E:635] Invalid YS Specification: \"time on time\" in race 1");
}

using SeriesFile = RaceFileFixture;

TEST_F(SeriesFile, TwoDiscardsANonDiscardableRaceAWeightedRaceAndRedress)
{
    Open("series_discards.zrg");
    ASSERT_EQ(Series("G 1", "1-5"), "");
    EXPECT_EQ(seriesHeader.anzstreicher, 2);
    EXPECT_EQ(seriesHeader.wettfahrtanzahl, 5);
    EXPECT_EQ(seriesHeader.wertungsart, "Class");
    EXPECT_EQ(seriesHeader.gemeldet, QList<std::int32_t>({5, 5, 5, 5, 5}));
    // In race 5 the missing time is that of M 4, which did not finish.
    EXPECT_EQ(seriesHeader.gezeitet, QList<std::int32_t>({5, 4, 5, 5, 4}));

    struct Expected {
        const char* id;
        float total;
        int place;
        QList<gestrichenType> discards;
    };
    // N is a score that counts but could have been dropped, X a dropped one, and F a score that
    // must count because race 3 is not discardable.
    const gestrichenType N = _NeinDarf, X = _ja, F = _NeinDarfNicht;
    // M 1 shows why F matters: from 1 2 3 1 4 the 4 goes, then the 2, because the 3 is protected,
    // leaving 1 + 3 + 1 = 5. For M 5 the redress average is 5.75, rounded to 5.8, and as its
    // second-worst score it is dropped with the 8, leaving 15.
    const Expected expected[] = {
        {"M 2", 4, 1, {X, N, F, X, N}},   // 2 1 1 3 2: of the two 2s the earlier goes
        {"M 1", 5, 2, {N, X, F, N, X}},   // 1 2 3 1 4
        {"M 3", 7, 3, {X, N, F, N, X}},   // 3 3 2 2 6
        {"M 4", 12, 4, {X, N, F, N, X}},  // 4 4 4 4 12 (DNF, doubled)
        {"M 5", 15, 5, {N, X, F, N, X}},  // 5 5.8 5 5 8
    };
    for (int i = 0; i < 5; ++i) {
        const Expected& e = expected[i];
        const gErgInhType& row = series[i];
        EXPECT_EQ(row.ID, e.id);
        EXPECT_FLOAT_EQ(row.gPunkte, e.total) << e.id;
        EXPECT_EQ(row.gPlatz, e.place) << e.id;
        // Slots count from 0 while races count from 1, so slot j belongs to race j + 1.
        for (int j = 0; j < 5; ++j)
            EXPECT_EQ(row.wErgs[j].gestrichen, e.discards[j]) << e.id << " race " << j + 1;
    }
    // Redress a): the average of the other four races (5, 5, 5, 8) to one decimal.
    EXPECT_FLOAT_EQ(SeriesRow("M 5").wErgs[1].wPunkte, 5.8f);
    EXPECT_EQ(SeriesRow("M 5").wErgs[1].wStatus, "RDG");
    // A DNF among five yachts scores 6, and the race's factor of 2 makes it 12.
    EXPECT_FLOAT_EQ(SeriesRow("M 4").wErgs[4].wPunkte, 12.0f);
    EXPECT_EQ(SeriesRow("M 4").wErgs[4].wPlatz, 5);

    // The overall mode scores all groups' yachts as one class.
    ASSERT_EQ(Series("", "1-5", ClassOverall), "");
    EXPECT_EQ(series.first().ID, "M 2");
    EXPECT_EQ(series.last().ID, "M 5");
}

TEST_F(SeriesFile, DiscardRestrictionsAndTheirErrors)
{
    Open("series_discards.zrg");
    rf->Setkey("STAMMDATEN", "NumDiscards", 0, 0, "1");
    rf->Setkey("STAMMDATEN", "DiscardsRacesRestrictions", 0, 0, "1-2");
    ASSERT_EQ(Series("G 1", "1-5"), "");
    EXPECT_EQ(seriesHeader.anzstreicher, 1);
    // Only races 1 and 2 may be dropped, so the total is 4 + 4 + 4 + 4 + 12 = 28 less one 4, which
    // is 24.
    EXPECT_EQ(SeriesRow("M 4").wErgs[0].gestrichen, _ja); // not its 12 of race 5
    EXPECT_FLOAT_EQ(SeriesRow("M 4").gPunkte, 24);

    rf->Setkey("STAMMDATEN", "DiscardsRacesRestrictions", 0, 0, "x");
    EXPECT_EQ(Series("G 1", "1-5"), "[E:703] Error in definition of discards \"x\" for series result.");
    // The faulty restriction "x" is still stored. The next call succeeds because a negative number
    // means no discards, and the restriction is then not needed.
    rf->Setkey("STAMMDATEN", "NumDiscards", 0, 0, "-1");
    ASSERT_EQ(Series("G 1", "1-5"), "");
    EXPECT_EQ(seriesHeader.anzstreicher, 0);
    EXPECT_FLOAT_EQ(SeriesRow("M 4").gPunkte, 28);
}

TEST_F(SeriesFile, TieBreaksByBestScoresThenByTheLastRace)
{
    Open("series_tiebreaks.zrg");
    ASSERT_EQ(Series("G 1", "1-3"), "");
    QStringList order;
    for (const gErgInhType& row : series)
        order << row.ID + ':' + QString::number(row.gPlatz) + ':' + QString::number(double(row.gPunkte));
    // Each entry is id, place and total. Equal totals of 6 and of 14 still lead to different
    // places, so each tie was broken and none is shared.
    EXPECT_EQ(order, QStringList({"M 2:1:6", "M 1:2:6", "M 3:3:6", "M 4:4:14", "M 5:5:14", "M 6:6:17"}));
}

TEST_F(FiveYachtRace, ARaceOfStatusRowsOnlyIsPlacedFromOneByPoints)
{
    Open("five_yacht_race.zrg");
    rf->Setkey("M 1", "Status", 1, 0, "DNS");
    rf->Setkey("M 2", "Status", 1, 0, "OCS");
    rf->Setkey("M 3", "Status", 1, 0, "DNC");
    // DNC as not entered: it scores one more than the rows, the others the reference of the yachts that
    // came to the start (5).
    rf->Setkey("STAMMDATEN", "DNCA9", 0, 0, "Y");
    ASSERT_EQ(Race("G 1"), "");
    // With no finisher the places start at 1. The four yachts with 5 points share it, and the DNC
    // yacht with 6 points gets the next place.
    EXPECT_EQ(RaceOrder(), QStringList({"M 4:1", "M 2:1", "M 5:1", "M 1:1", "M 3:2"}));
    EXPECT_FLOAT_EQ(rows.first().punkte, 5.0f);
    EXPECT_FLOAT_EQ(rows.last().punkte, 6.0f);
    // DNF, OCS and DSQ count as started; DNS and DNC do not.
    EXPECT_EQ(header.gestartet, 3);
    EXPECT_EQ(header.gezeitet, 0);
}

TEST_F(SeriesFile, AYachtNotTakingPartInARaceGetsItsSlotMarked)
{
    Open("series_discards.zrg");
    // The 4 selects race 4, whose result is in slot 3 of the yacht's series row.
    rf->Setkey("M 1", "ParticipationsOfYacht", 0, 4, "N");
    ASSERT_EQ(Series("G 1", "1-5"), "");
    const gErgWfErg& slot = SeriesRow("M 1").wErgs[3];
    EXPECT_FALSE(slot.teilgenommen);
    // The slot is kept and filled instead of left out, so the later races keep their positions in
    // wErgs.
    EXPECT_EQ(slot.wStatus, "NimmtNichtTeil");
    EXPECT_FLOAT_EQ(slot.wPunkte, 6.0f); // one more than the yachts listed
    EXPECT_EQ(seriesHeader.gemeldet[3], 4);
    EXPECT_TRUE(SeriesRow("M 2").wErgs[3].teilgenommen);
}

namespace {

struct TypeSettingCase {
    const char* type;
    // An empty list leaves the group's settings as the file has them, which shows what an unset
    // value does for that type.
    QList<std::pair<const char*, const char*>> groupKeys; // race 1 values of the group
    QString error;
};

} // namespace

TEST_F(FiveYachtRace, TheScoringTypesSettingsAreCheckedBeforeTheHandicaps)
{
    // Several entries set a valid first value to get past one check to the next:
    // "time-on-distance" passes for Yardstick, though B.A.Z. refuses it, so that the following
    // factor is tested. Unset values differ by type: DH and ORC go on to the yachts, while
    // Catstick and IMS stop at a missing setting.
    const TypeSettingCase cases[] = {
        {"IRC", {{"IRC-Berechnungsart", "spi"}}, "[E:637] Invalid IRC Specification: \"spi\" in race 1"},
        {"B.A.Z.", {{"BAZ_Spez_Berechnungsart", "time-on-distance"}},
         "[E:635] Invalid BAZ Specification: \"time-on-distance\" in race 1"},
        {"Yardstick", {{"YS_Spez_Berechnungsart", "time-on-distance"}, {"YS_Seemeilenzeitfaktor", "schnell"}},
         "[E:636] Invalid YS Seemeilenzeitfaktor: \"schnell\" in race 1"},
        {"Catstick", {}, "[E:638] Invalid Catstick Wind Type: \"\" in race 1"},
        {"DH", {{"DH-Berechnungsart", "tod"}}, "[E:640] Invalid DH Specification: \"tod\" in race 1"},
        {"DH", {}, "[E:641] Invalid DH for yacht \"AUT     11\" in race 1"},
        {"ORC", {{"ORC_Handicap", "Single Number"}}, "[E:642-1] Invalid ORC Specification: \"Single Number\" in race 1"},
        {"ORC", {{"ORC_Handicap", "Triple Number Inshore"}, {"ORC-TriNum-Wind", "max"}},
         "[E:643] Invalid ORC Triple Number Wind Setting: \"max\" in race 1"},
        {"ORC", {}, "[E:644] No valid ORC calculation handicaps for yacht \"AUT     11\" in race 1"},
        {"IMS", {{"IMS-Handicap", "Simple"}}, "[E:645] Invalid ORCint Handicap Type: \"Simple\" in race 1"},
        {"IMS", {{"IMS_Calculation_Method", "pcs"}}, "[E:646] Invalid ORCint Calculation Method: \"pcs\" in race 1"},
        {"IMS", {}, "[E:648] Invalid ORCint # of Legs: \"\" in race 1"},
        {"IMS", {{"IMS-Handicap", "Simple Inshore"}}, "[E:655] No valid certificate for yacht \"AUT     11\""},
        // A type without settings of its own goes on to the yachts' handicaps.
        {"TCF", {}, "[E:669] Invalid TCF \"\" of yacht \"AUT     11\" in race 1"},
    };
    for (const TypeSettingCase& c : cases) {
        Open("five_yacht_race.zrg");
        rf->Setkey("G 1", "Wertungsart", 0, 0, c.type);
        for (const auto& [key, value] : c.groupKeys)
            rf->Setkey("G 1", key, 1, 0, value);
        EXPECT_EQ(Race("G 1"), c.error) << c.type;
    }
}

// A decoded status is known again by the address of its text, and by nothing else: not by a copy of
// its characters, another text of the program or an address inside a text.
TEST(DecodedStatus, IsKnownByTheAddressOfItsTextAlone)
{
    // Decoded values run from 1 to the count, because 0 is the answer for a text that is not
    // known.
    for (int decoded = 1; decoded <= int(kAcceptedStatusCount); ++decoded) {
        const QString* text = AcceptedStatusOfDecoded(std::uint8_t(decoded));
        ASSERT_NE(text, nullptr) << decoded;
        EXPECT_EQ(DecodedOfAcceptedStatus(text), decoded) << text->toStdString();
        // Built from the characters so that it is a separate object with equal content; a
        // comparison by value would wrongly find it.
        const QString copy = QString(text->constData(), text->size());
        EXPECT_EQ(DecodedOfAcceptedStatus(&copy), 0) << text->toStdString();
        // Used only as an address and never read as a string. It lies inside the text because a
        // QString is larger than one pointer; were it not, this would be the next text.
        const auto* inside = reinterpret_cast<const QString*>(reinterpret_cast<const char*>(text) + sizeof(void*));
        EXPECT_EQ(DecodedOfAcceptedStatus(inside), 0) << text->toStdString();
    }
    EXPECT_EQ(AcceptedStatusOfDecoded(std::uint8_t(kAcceptedStatusCount + 1)), nullptr);
    // The objects just after the last text and just before the first.
    const std::uintptr_t last = std::uintptr_t(AcceptedStatusOfDecoded(std::uint8_t(kAcceptedStatusCount)));
    // The neighbours are computed as integers, so no pointer arithmetic leaves the array. They
    // catch a range check that is off by one at either end.
    EXPECT_EQ(DecodedOfAcceptedStatus(reinterpret_cast<const QString*>(last + sizeof(QString))), 0);
    const std::uintptr_t first = std::uintptr_t(AcceptedStatusOfDecoded(1));
    EXPECT_EQ(DecodedOfAcceptedStatus(reinterpret_cast<const QString*>(first - sizeof(QString))), 0);
    // A genuine status text of the program that is not among the accepted ones, followed by the
    // null pointer; both must give 0.
    EXPECT_EQ(DecodedOfAcceptedStatus(&RaceStatus::NimmtNichtTeil), 0);
    EXPECT_EQ(DecodedOfAcceptedStatus(nullptr), 0);
}
