/*
 * Scores a small regatta through SingleRaceCalculation and SeriesCalculation and checks corrected
 * times, places, column headers and error texts for many handicap types. The fixture writes a
 * regatta file into a temporary directory, opens it as a TData_RaceFile and stores three fixed
 * finish times; a test then overwrites single keys to choose the type, the options and the
 * handicaps. Keys have to be set before Race() or Series() runs, because both read the file object
 * and leave their results in the fixture's rows, header and series. Row() then looks into the rows
 * of the last Race() call. The table-driven tests call SetUp() again for each case, so that no key
 * of one case reaches the next.
 */
#include "scoring/zrg_racecalculation.h"
#include "scoring/orcintcurve.h"

#include "core/localesettings.h"
#include "core/racefile.h"
#include "support/testsupport.h"
#include "support/localeguard.h"

#include <gtest/gtest.h>
#include <array>
#include <memory>

namespace {

using namespace CalculationMode;

// One value for each of the three yachts at the same address.
struct YachtValues {
    const char* key;
    // Both indexes go to Setkey unchanged, and 0 with 0 addresses a plain entry. For the Catstick
    // key idx1 is the wind class, with 1 for LW and 2 for MW; for the federation yardstick it is
    // idx2 that is 1.
    int idx1;
    int idx2;
    // Kept as text, so a case can also store an empty entry or a number outside the permitted
    // range.
    std::array<const char*, 3> values;
};

// A value of the group (usually at the race's element).
struct GroupValue {
    const char* key;
    // The race number in most rows, so an option set here applies to race 1 alone.
    int idx1;
    int idx2;
    const char* value;
};

// Three yachts of one group in race 1, started at 10:00:00 and finishing after 3600, 3700 and 3800 s.
class HandicapRace : public ::testing::Test {
protected:
    // Also the expected gesZeit of each yacht. SetUp writes the finish with a fixed hour of 11, so
    // the values must stay from 3600 to 7199.
    static constexpr std::array<int, 3> kElapsed = {3600, 3700, 3800};

    // Runs once before each test and is called again inside the table loops, where it has to bring
    // back a regatta without any handicap or option keys.
    void SetUp() override
    {
        // The literals are split after each \xFF because a hex escape takes in all hex digits that
        // follow it; "\xFF10" in one piece would be a different, too large character code. Each
        // list begins with the separator, so its first entry is empty and the two start times come
        // after it, one for each of the two races.
        QByteArray text = "[STAMMDATEN]\nregatta=Handicaps\nanzahl_wettfahrten=2\nwettfahrtstart=\xFF"
                          "10:00:00\xFF"
                          "10:00:00\n[Counter]\nMeldungen=3\nGruppen=1\n[FormatConversions]\n"
                          "ClassAndParticipationAssignments=DONE\nCertificatesIMSORCunificationV2=DONE\n"
                          "[G 1]\nName=Yachten\nWertungsart=Class\nRelStartzeit=\xFF"
                          "00:00:00\xFF"
                          "00:00:00\n";
        // The sail numbers become 11, 12 and 13, which is how the expected error texts tell the
        // yachts apart: "AUT     12" is always the second one.
        for (int i = 1; i <= 3; ++i)
            text += QStringLiteral("[M %1]\nNation=AUT\nSegelnr=%2\nClassesAssignedToYacht=G 1;\n")
                        .arg(i)
                        .arg(10 + i)
                        .toLatin1();
        dir.write("handicaps.zrg", text);
        rf.reset(); // its working copy goes with it
        // Without the reset before it, this assignment would build the new object while the old
        // one was still alive, since make_unique runs before the old pointer is released.
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("handicaps.zrg")}, ui);
        for (int i = 0; i < 3; ++i) {
            // The finish is the start at 10:00:00 plus the elapsed time. For 3700 s the remainder
            // over one hour is 100 s, which gives 11:01:40; for 3800 s it is 200 s, which gives
            // 11:03:20.
            const QString finish = QStringLiteral("11:%1:%2")
                                       .arg((kElapsed[i] - 3600) / 60, 2, 10, QChar('0'))
                                       .arg((kElapsed[i] - 3600) % 60, 2, 10, QChar('0'));
            rf->Setkey(Yacht(i), "Zielzeit", 1, 0, finish);
        }
    }
    // Errors have to come back through the error text and not as a message to the user. SetUp does
    // not empty ui.shown, so this covers all the cases a table test has run.
    void TearDown() override
    {
        EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
    }

    // Turns the zero-based index of the tests into the one-based section name, so Yacht(1) is "M
    // 2".
    static QString Yacht(int i) { return QStringLiteral("M %1").arg(i + 1); }

    // Sets the type for the group and the same certificate for all three yachts. An empty
    // certificate is written as well, so it replaces one set earlier in the same test. Handicaps
    // and options already stored stay as they are.
    void Score(const char* type, const char* certificate = "")
    {
        rf->Setkey("G 1", "Wertungsart", 0, 0, type);
        for (int i = 0; i < 3; ++i)
            rf->Setkey(Yacht(i), "Imsbrief_Version", 0, 0, certificate);
    }
    void SetGroup(const QList<GroupValue>& values)
    {
        for (const GroupValue& v : values)
            rf->Setkey("G 1", v.key, v.idx1, v.idx2, v.value);
    }
    void SetYachts(const QList<YachtValues>& values)
    {
        // Values are ordered by yacht, not by place: values[1] goes to "M 2".
        for (const YachtValues& v : values)
            for (int i = 0; i < 3; ++i)
                rf->Setkey(Yacht(i), v.key, v.idx1, v.idx2, v.values[std::size_t(i)]);
    }
    // An ORCint fixed-course line of the certificate (allowances at 6 to 20 kn).
    void SetCourseLine(int yacht, const char* key, const IMSHandicapLineType& line)
    {
        // The allowances are stored at the second index from 1 to HandicapColumns, so column k of
        // the line lands at k + 1.
        for (int k = 0; k < HandicapColumns; ++k)
            rf->Setkey(Yacht(yacht), key, 0, k + 1, QString::number(double(line[std::size_t(k)])));
    }

    QString Race(const QString& mode = QString(), const QString& group = QStringLiteral("G 1"))
    {
        rows.clear();
        // A successful calculation has to clear the text itself. If it left errText alone, "old"
        // would come back and the comparison with an empty string would fail.
        QString errText = "old";
        // Fills rows and header for race 1. The header is not reset here, so after a failed run it
        // may still hold values from the run before.
        SingleRaceCalculation(*rf, group, mode, "1", false, rows, header, errText);
        return errText;
    }
    QString Series()
    {
        QString errText = "old";
        SeriesCalculation(*rf, "G 1", QString(), "1", false, series, seriesHeader, errText);
        return errText;
    }
    // Finds a yacht by its ID, because the position in rows follows the result and not the order
    // of entry. The reference points into rows and is no longer valid after the next Race() call,
    // which clears the list.
    const wErgInhType& Row(int yacht) const
    {
        for (const wErgInhType& row : rows)
            if (row.ID == Yacht(yacht))
                return row;
        // Ends the test as failed when the yacht is absent, since there is no row a reference
        // could be bound to.
        throw std::runtime_error("no row");
    }

    LocaleGuard locale;
    TempProgramDir dir;
    RecordingUi ui;
    // Built from dir and ui, so it is declared after both: members are destroyed in reverse order,
    // and the race file has to go before the directory and the message receiver it was given.
    std::unique_ptr<TData_RaceFile> rf;
    wErgType rows;
    wDataType header;
    gErgType series;
    gDataType seriesHeader;
};

struct ScoringCase {
    // Printed with a failed check, since all cases share the same assertions.
    const char* what;
    const char* type;
    const char* certificate;
    QList<GroupValue> group;
    QList<YachtValues> yachts;
    // Expected corrected times in whole seconds, by yacht and rounded to nearest: 3600 / 105 * 100
    // = 3428.6 is expected as 3429.
    std::array<int, 3> berZeit;
    std::array<int, 3> places;
    // Expected header of the first handicap column. It can differ within one type, as with "TCC",
    // "Shorth." and "NonSpi" for IRC.
    const char* caption;
};

} // namespace

// Elapsed 3600, 3700 and 3800 s; every corrected time below is worked out by hand from the formula of
// its type.
TEST_F(HandicapRace, EveryHandicapTypeScoresARaceAndASeries)
{
    // Time-on-time with a factor multiplies: 3700 * 0.95 = 3515. A yardstick divides: 3700 / 120 *
    // 100 = 3083.3. Single-number time-on-distance adds the course length times (650 - allowance):
    // 3700 + 10 * (650 - 600) = 4200. A performance line applies both its numbers: 3600 * 1.2 -
    // 100 * 10 = 3320. Where a type has several handicap keys, a second one may hold a decoy: the
    // short-handed IRC case sets the normal TCC to 2, so reading the wrong key would double every
    // time.
    const ScoringCase cases[] = {
        {"yardstick time-on-time", "Yardstick", "", {}, {{"Yardstick", 0, 0, {"100", "120", "90"}}},
         {3600, 3083, 4222}, {2, 1, 3}, "YST"},
        // The highest yardstick (120) sails on its elapsed time; 6 s per mile and point over 10 miles.
        {"yardstick time-on-distance", "Yardstick", "",
         {{"YS_Spez_Berechnungsart", 1, 0, "time-on-distance"},
          {"YS_Seemeilenzeitfaktor", 1, 0, "6"},
          {"YS_Spez_Course_Length", 1, 0, "10"}},
         {{"Yardstick", 0, 0, {"100", "120", "90"}}}, {4800, 3700, 5600}, {2, 1, 3}, "YST"},
        {"federation yardstick time-on-time", "Yardstick ÖSV", "", {}, {{"Yardstick", 0, 1, {"600", "720", "540"}}},
         {3600, 3083, 4222}, {2, 1, 3}, "YST"},
        // The allowance is added to the elapsed time, not to 600 times it (which would give 2161200,
        // 2220000 and 2281800 and rank the yachts by elapsed time alone).
        {"federation yardstick time-on-distance", "Yardstick ÖSV", "",
         {{"YS_Spez_Berechnungsart", 1, 0, "time-on-distance"},
          {"YS_Seemeilenzeitfaktor", 1, 0, "1"},
          {"YS_Spez_Course_Length", 1, 0, "10"}},
         {{"Yardstick", 0, 1, {"600", "720", "540"}}}, {4800, 3700, 5600}, {2, 1, 3}, "YST"},
        {"B.A.Z.", "B.A.Z.", "", {}, {{"B.A.Z.", 0, 0, {"105", "95.5", "110"}}}, {3429, 3874, 3455}, {1, 3, 2},
         "BAZ"},
        {"IRC normal", "IRC", "", {}, {{"IRCbrief_TCC", 0, 0, {"1.0", "0.95", "1.05"}}}, {3600, 3515, 3990},
         {2, 1, 3}, "TCC"},
        {"IRC short handed", "IRC", "", {{"IRC-Berechnungsart", 1, 0, "short handed"}},
         {{"IRCbrief_Short_Handed", 0, 0, {"1.0", "0.95", "1.05"}}, {"IRCbrief_TCC", 0, 0, {"2", "2", "2"}}},
         {3600, 3515, 3990}, {2, 1, 3}, "Shorth."},
        {"IRC non spi", "IRC", "", {{"IRC-Berechnungsart", 1, 0, "non spi"}},
         {{"IRCbrief_TCCNonspi", 0, 0, {"1.0", "0.95", "1.05"}}}, {3600, 3515, 3990}, {2, 1, 3}, "NonSpi"},
        {"TCF", "TCF", "", {}, {{"TCFScoringFactor", 0, 0, {"1.1", "0.9", "1.0"}}}, {3960, 3330, 3800}, {3, 1, 2},
         "TCF"},
        // Light wind throughout; the third yacht's spinnaker takes 20 off its light-wind number.
        {"Catstick", "Catstick", "", {{"Catstick-Berechnung", 1, 0, "LW"}},
         {{"Catstick", 1, 0, {"1000", "925", "1020"}},
          {"Catstick", 2, 0, {"800", "800", "800"}},
          {"Catstick", 3, 0, {"900", "900", "900"}},
          {"MitSpi", 0, 0, {"N", "N", "Y"}}},
         {3600, 4000, 3800}, {1, 3, 2}, "LW"},
        {"DH time-on-time", "DH", "", {{"DH-Berechnungsart", 1, 0, "time-on-time"}},
         {{"Dansk-TOT", 0, 0, {"1.0", "0.9", "1.2"}}}, {3600, 3330, 4560}, {2, 1, 3}, "DH tot"},
        // The lowest value (580) sails on its elapsed time, the others get the difference per mile off.
        {"DH time-on-distance", "DH", "", {{"DH_Course_Length", 1, 0, "10"}},
         {{"Dansk-TOD", 0, 0, {"600", "580", "630"}}}, {3400, 3700, 3300}, {2, 3, 1}, "DH"},
        {"ORC single number offshore", "ORC", "ORC1.1", {}, {{"Imsbrief_tmfoff", 0, 0, {"1.0", "0.95", "1.05"}}},
         {3600, 3515, 3990}, {2, 1, 3}, "ToT"},
        {"ORC single number inshore time-on-distance", "ORC", "ORC1.1",
         {{"ORC_Handicap", 1, 0, "Single Number Inshore"},
          {"ORC_Calculation_Method", 1, 0, "time-on-distance"},
          {"ORC_Course_Length", 1, 0, "10"}},
         {{"Imsbrief_ilcga", 0, 0, {"650", "600", "700"}}}, {3600, 4200, 3300}, {2, 3, 1}, "ToD"},
        {"ORC performance line", "ORC", "ORC1.1",
         {{"ORC_Handicap", 1, 0, "PLS Offshore"}, {"ORC_Course_Length", 1, 0, "10"}},
         {{"Imsbrief_pltO", 0, 0, {"1.2", "1.1", "1.0"}}, {"Imsbrief_pldO", 0, 0, {"100", "50", "20"}}},
         {3320, 3570, 3600}, {1, 2, 3}, "PLS-A"},
        {"ORC triple number inshore, medium wind", "ORC", "ORC1.1",
         {{"ORC_Handicap", 1, 0, "Triple Number Inshore"}, {"ORC-TriNum-Wind", 1, 0, "med"}},
         {{"Imsbrief_TriNumIn", 2, 0, {"1.0", "0.9", "1.1"}}}, {3600, 3330, 4180}, {2, 1, 3}, "TriIn ToT MED"},
        {"ORC double-handed performance line", "ORC", "ORC1.1",
         {{"ORC_Handicap", 1, 0, "Doublehanded"},
          {"ORC_Calculation_Method", 1, 0, "performance-line"},
          {"ORC_Course_Length", 1, 0, "10"}},
         {{"Imsbrief_plt2h", 0, 0, {"1.2", "1.1", "1.0"}}, {"Imsbrief_pld2h", 0, 0, {"100", "50", "20"}}},
         {3320, 3570, 3600}, {1, 2, 3}, "PLS-A"},
        {"ORC double-handed time-on-distance", "ORC", "ORC1.1",
         {{"ORC_Handicap", 1, 0, "Doublehanded"},
          {"ORC_Calculation_Method", 1, 0, "time-on-distance"},
          {"ORC_Course_Length", 1, 0, "10"}},
         {{"Imsbrief_DHToD", 0, 0, {"650", "600", "700"}}}, {3600, 4200, 3300}, {2, 3, 1}, "dhToD"},
        {"ORC Club with ORCint certificates", "ORC", "IMS1.1", {},
         {{"Imsbrief_tmfoff", 0, 0, {"1.0", "0.95", "1.05"}}}, {3600, 3515, 3990}, {2, 1, 3}, "ToT"},
        {"ORCint simple inshore time-on-time", "IMS", "IMS1.1",
         {{"IMS-Handicap", 1, 0, "Simple Inshore"}, {"IMS_Calculation_Method", 1, 0, "time-on-time"}},
         {{"Imsbrief_tmf", 0, 0, {"1.0", "0.95", "1.05"}}}, {3600, 3515, 3990}, {2, 1, 3}, "ToT"},
        {"ORCint simple offshore fixed wind", "IMS", "IMS1.1",
         {{"IMS-Handicap", 1, 0, "Simple Offshore"},
          {"IMS_Calculation_Method", 1, 0, "time-on-distance fix-wind-speed"},
          {"IMS_Spez_Course_Length", 1, 0, "10"}},
         {{"Imsbrief_gp", 0, 0, {"650", "600", "700"}}}, {3600, 4200, 3300}, {2, 3, 1}, "ToD"},
        {"ORCint simple offshore performance line", "IMS", "IMS1.1",
         {{"IMS-Handicap", 1, 0, "Simple Offshore"}, {"IMS_Spez_Course_Length", 1, 0, "10"}},
         {{"Imsbrief_pltO", 0, 0, {"1.2", "1.1", "1.0"}}, {"Imsbrief_pldO", 0, 0, {"100", "50", "20"}}},
         {3320, 3570, 3600}, {1, 2, 3}, "PLS-A"},
        // The double-handed allowance is added per mile under the performance-curve method too; multiplied
        // by the elapsed time it would put the best-rated yacht (700 s/nm) last.
        {"ORCint double-handed performance curve", "IMS", "IMS1.1",
         {{"IMS-Handicap", 1, 0, "Doublehanded"}, {"IMS_Spez_Course_Length", 1, 0, "10"}},
         {{"Imsbrief_DHToD", 0, 0, {"650", "600", "700"}}}, {3600, 4200, 3300}, {2, 3, 1}, "dhToD"},
        // A triple-number time-on-distance value is an allowance in seconds per mile: elapsed + 10 miles x
        // (650 - allowance), as the single number; multiplied by the elapsed time it would invert the order.
        {"ORCint triple number offshore time-on-distance, high wind", "IMS", "IMS1.1",
         {{"IMS-Handicap", 1, 0, "TripleNumber Offshore"},
          {"IMS-TriNum-Wind", 1, 0, "hi"},
          {"IMS_Calculation_Method", 1, 0, "time-on-distance fix-wind-speed"},
          {"IMS_Spez_Course_Length", 1, 0, "10"}},
         {{"Imsbrief_TriNumOff", 6, 0, {"650", "600", "700"}}}, {3600, 4200, 3300}, {2, 3, 1}, "Tri-WL HI"},
        {"ORC triple number inshore time-on-distance, medium wind", "ORC", "ORC1.1",
         {{"ORC_Handicap", 1, 0, "Triple Number Inshore"},
          {"ORC-TriNum-Wind", 1, 0, "med"},
          {"ORC_Calculation_Method", 1, 0, "time-on-distance"},
          {"ORC_Course_Length", 1, 0, "10"}},
         {{"Imsbrief_TriNumIn", 5, 0, {"650", "600", "700"}}}, {3600, 4200, 3300}, {2, 3, 1}, "TriIn ToD MED"},
        // Scored again at the winner's wind: no course gives a wind, so elapsed - 10 miles x allowance.
        {"ORCint non-spinnaker fixed wind", "IMS", "IMS1.1",
         {{"IMS-Handicap", 1, 0, "Non-Spi-NordseeWoche"},
          {"IMS_Calculation_Method", 1, 0, "time-on-distance fix-wind-speed"},
          {"IMS_Spez_Course_Length", 1, 0, "10"}},
         {{"Imsbrief_HandicapNonSpi", 1, 0, {"60", "65", "55"}}}, {3000, 3050, 3250}, {1, 2, 3}, "ToD"},
    };
    for (const ScoringCase& c : cases) {
        // Needed although the fixture has already been set up. The federation yardstick
        // time-on-time case, for example, sets no method and would otherwise inherit
        // "time-on-distance" from the case before it.
        SetUp();
        Score(c.type, c.certificate);
        SetGroup(c.group);
        SetYachts(c.yachts);
        // A failure here ends the whole test, because without a successful race the rows checked
        // below would say nothing.
        ASSERT_EQ(Race(), "") << c.what;
        EXPECT_EQ(header.handicapheaders[0], c.caption) << c.what;
        for (int i = 0; i < 3; ++i) {
            // The elapsed time must stay untouched by the handicap; only berZeit carries the
            // correction.
            EXPECT_EQ(Row(i).gesZeit, kElapsed[std::size_t(i)]) << c.what;
            EXPECT_EQ(Row(i).berZeit, c.berZeit[std::size_t(i)]) << c.what << " yacht " << i + 1;
            EXPECT_EQ(Row(i).platz, c.places[std::size_t(i)]) << c.what << " yacht " << i + 1;
        }
        // Has to follow Race(), as the series is compared with the race rows still held in the
        // fixture.
        ASSERT_EQ(Series(), "") << c.what;
        // The series must carry over the corrected time of the race. Its rows are matched by ID:
        // mid(2) drops "M " and leaves the one-based number, so "M 3" leads to Row(2).
        for (const gErgInhType& row : series)
            EXPECT_EQ(row.wErgs[0].wBerZeit, Row(row.ID.mid(2).toInt() - 1).berZeit) << c.what;
        // With race 1 as the only race scored, both lists have to begin with the same yacht.
        EXPECT_EQ(series.first().ID, rows.first().ID) << c.what;
    }
}

TEST_F(HandicapRace, ColumnsShowEveryValueOfTheType)
{
    Score("ORC", "ORC1.1");
    // A performance line has two numbers per yacht, a time coefficient and an allowance per mile,
    // so it fills two columns and is a good probe for headers and formats.
    SetGroup({{"ORC_Handicap", 1, 0, "PLS Inshore"}, {"ORC_Course_Length", 1, 0, "10"}});
    SetYachts({{"Imsbrief_pltI", 0, 0, {"1.2", "1.1", "1.0"}}, {"Imsbrief_pldI", 0, 0, {"100", "50", "20"}}});
    ASSERT_EQ(Race(), "");
    EXPECT_EQ(header.handicapheaders[1], "PLS-B");
    // The coefficient and the allowance have separate formats, 6 and 3 against 5 and 1, so a
    // mix-up of the two columns would show.
    EXPECT_EQ(header.handicapFormatA[0], 6);
    EXPECT_EQ(header.handicapFormatB[0], 3);
    EXPECT_EQ(header.handicapFormatA[1], 5);
    EXPECT_EQ(header.handicapFormatB[1], 1);
    EXPECT_FLOAT_EQ(Row(0).handicaps[0], 1.2f);
    EXPECT_FLOAT_EQ(Row(0).handicaps[1], 100.0f);
    // The third column is not used by this type and must read 0.
    EXPECT_FLOAT_EQ(Row(0).handicaps[2], 0.0f);
    // 3800 * 1.0 - 20 * 10 miles = 3600.
    EXPECT_EQ(Row(2).berZeit, 3600);

    // A Catstick spinnaker lowers all three wind classes.
    SetUp();
    Score("Catstick");
    SetGroup({{"Catstick-Berechnung", 1, 0, "LW"}});
    // MitSpi is left unset on purpose of the check below: a yacht without the entry is treated as
    // carrying a spinnaker, which takes 20 off each number.
    SetYachts({{"Catstick", 1, 0, {"500", "500", "500"}},
               {"Catstick", 2, 0, {"600", "600", "600"}},
               {"Catstick", 3, 0, {"700", "700", "700"}}});
    ASSERT_EQ(Race(), "");
    // 500, 600 and 700 less 20 each. These whole numbers are exact as float, so the lists can be
    // compared directly.
    EXPECT_EQ(QList<float>({Row(0).handicaps[0], Row(0).handicaps[1], Row(0).handicaps[2]}),
              QList<float>({480, 570, 670}));
    EXPECT_EQ(header.handicapheaders[2], "SW");
}

TEST_F(HandicapRace, TheYardstickCorrectionOfARaceIsPartOfTheNumber)
{
    Score("Yardstick");
    SetYachts({{"Yardstick", 0, 0, {"100", "100", "100"}}});
    // The lower-case letter must be accepted and reported as "Y". The 5 is added to the yardstick
    // of 100, not to the time.
    rf->Setkey("M 2", "Zeitkorr", 1, 0, "y+5");
    ASSERT_EQ(Race(), "");
    EXPECT_FLOAT_EQ(Row(1).handicaps[0], 105.0f);
    EXPECT_EQ(Row(1).timecorrectionLetter, "Y");
    EXPECT_FLOAT_EQ(Row(1).timecorrection, 5.0f);
    EXPECT_EQ(Row(1).berZeit, 3524); // 3700 / 105 * 100 = 3523.8

    // Too large a correction gets its own error 667, while a bad yardstick itself is reported as
    // 666.
    rf->Setkey("M 2", "Zeitkorr", 1, 0, "Y+500");
    EXPECT_EQ(Race(),
              "[E:667] Invalid yardstick correction (check race result data) of yacht \"AUT     12\" in race 1");
}

TEST_F(HandicapRace, BazIsReadWithEitherDecimalSeparator)
{
    Score("B.A.Z.");
    SetYachts({{"B.A.Z.", 0, 0, {"105", "95.5", "110"}}});
    // The stored text stays the same while the separator changes, so the point in "95.5" has to be
    // understood even when the locale uses a comma. 3700 / 95.5 * 100 = 3874.3.
    for (const QChar separator : {QChar(','), QChar('.')}) {
        locale.SetDecimalSeparator(separator);
        ASSERT_EQ(Race(), "") << QString(separator).toStdString();
        EXPECT_FLOAT_EQ(Row(1).handicaps[0], 95.5f);
        EXPECT_EQ(Row(1).berZeit, 3874);
    }
    // Goes straight into the ini data in memory instead of through Setkey. Text that is no number
    // gives the same error as the 0 below, a value that cannot serve as a divisor.
    rf->MemIniFile.WriteString("M 2", "B.A.Z.", "9x5");
    EXPECT_EQ(Race(), "[E:666] Invalid BAZ of yacht \"AUT     12\" in race 1");
    rf->Setkey("M 2", "B.A.Z.", 0, 0, "0");
    EXPECT_EQ(Race(), "[E:666] Invalid BAZ of yacht \"AUT     12\" in race 1");
    // A negative value is refused too, but under 667 instead of 666.
    rf->Setkey("M 2", "B.A.Z.", 0, 0, "-95.5");
    EXPECT_EQ(Race(), "[E:667] Invalid BAZ correction (check race result data) of yacht \"AUT     12\" in race 1");
}

namespace {

// Like ScoringCase, but with the one error text that both the race and the series have to return.
struct ErrorCase {
    const char* what;
    const char* type;
    const char* certificate;
    QList<GroupValue> group;
    QList<YachtValues> yachts;
    // The complete text, compared exactly, including its number and the padded sail number.
    const char* error;
};

} // namespace

TEST_F(HandicapRace, BadHandicapsStopTheRaceWithTheirNumberedError)
{
    // Most cases spoil a single yacht, so the text must name that one. Some values lie close to a
    // limit: 9 passes as a Danish time-on-time factor and 9.5 does not, and a line coefficient of
    // 0.0004 or -0.0001 counts as 0. The performance-line cases with a zero coefficient set no
    // course length either, yet the certificate error is expected, so that check has to come
    // before the one for the length.
    const ErrorCase cases[] = {
        {"no yardstick", "Yardstick", "", {}, {{"Yardstick", 0, 0, {"100", "", "90"}}},
         "[E:666] Invalid yardstick of yacht \"AUT     12\" in race 1"},
        {"no federation yardstick", "Yardstick ÖSV", "", {}, {{"Yardstick", 0, 1, {"600", "100", "540"}}},
         "[E:666] Invalid yardstick OeSV of yacht \"AUT     12\" in race 1"},
        {"IRC out of range", "IRC", "", {}, {{"IRCbrief_TCC", 0, 0, {"1.0", "101", "1.0"}}},
         "[E:668] Invalid IRC(normal) handicap \"101\" of yacht \"AUT     12\" in race 1"},
        {"TCF 0", "TCF", "", {}, {{"TCFScoringFactor", 0, 0, {"1.0", "0", "1.0"}}},
         "[E:669] Invalid TCF \"0\" of yacht \"AUT     12\" in race 1"},
        {"Catstick medium wind", "Catstick", "", {{"Catstick-Berechnung", 1, 0, "LW"}},
         {{"Catstick", 1, 0, {"500", "500", "500"}},
          {"Catstick", 2, 0, {"600", "2001", "600"}},
          {"Catstick", 3, 0, {"700", "700", "700"}}},
         "[E:671] Invalid MW Catstick \"2001\" of yacht \"AUT     12\" in race 1"},
        {"Catstick spinnaker", "Catstick", "", {{"Catstick-Berechnung", 1, 0, "LW"}},
         {{"Catstick", 1, 0, {"500", "500", "500"}},
          {"Catstick", 2, 0, {"600", "600", "600"}},
          {"Catstick", 3, 0, {"700", "700", "700"}},
          {"MitSpi", 0, 0, {"Y", "J", "Y"}}},
         "[E:673] Invalid Catstick Spi Boolean\"J\" of yacht \"AUT     12\" in race 1"},
        {"Danish time-on-time above 9", "DH", "", {{"DH-Berechnungsart", 1, 0, "time-on-time"}},
         {{"Dansk-TOT", 0, 0, {"9", "9.5", "1"}}},
         "[E:675] Invalid DH time-on-time handicap \"9.5\" of yacht \"AUT     12\" in race 1"},
        {"Danish time-on-distance 0", "DH", "", {}, {{"Dansk-TOD", 0, 0, {"600", "0", "600"}}},
         "[E:674] Invalid DH time-on-distance handicap \"0\" of yacht \"AUT     12\" in race 1"},
        // A time coefficient of 0 would tie every yacht at a corrected time of 0.
        {"ORC performance line 0", "ORC", "ORC1.1", {{"ORC_Handicap", 1, 0, "PLS Offshore"}},
         {{"Imsbrief_pltO", 0, 0, {"1.0", "0", "1.0"}}, {"Imsbrief_pldO", 0, 0, {"10", "10", "10"}}},
         "[E:678] Bad ORC certificate data (PLSA=0) of yacht \"AUT     12"},
        {"ORC double-handed performance line 0", "ORC", "ORC1.1",
         {{"ORC_Handicap", 1, 0, "Doublehanded"}, {"ORC_Calculation_Method", 1, 0, "performance-line"}},
         {{"Imsbrief_plt2h", 0, 0, {"0.0004", "1", "1"}}, {"Imsbrief_pld2h", 0, 0, {"10", "10", "10"}}},
         "[E:678] Bad ORC certificate data (PLSA=0) of yacht \"AUT     11"},
        {"ORCint performance line 0", "IMS", "IMS1.1", {{"IMS-Handicap", 1, 0, "Simple Inshore"}},
         {{"Imsbrief_pltI", 0, 0, {"1", "1", "-0.0001"}}, {"Imsbrief_pldI", 0, 0, {"10", "10", "10"}}},
         "[E:682] Bad ORCint certificate data (PLSA=0) of yacht \"AUT     13"},
        {"ORC non-spinnaker performance line", "ORC", "ORC1.1",
         {{"ORC_Handicap", 1, 0, "Non-Spi-NordseeWoche"}, {"ORC_Calculation_Method", 1, 0, "performance-line"}}, {},
         "[E:683] Invalid ORC specification: \"performance-line\" in race 1"},
        {"ORCint non-spinnaker performance curve", "IMS", "IMS1.1", {{"IMS-Handicap", 1, 0, "Non-Spi-NordseeWoche"}},
         {{"Imsbrief_HandicapNonSpi", 1, 0, {"60", "60", "60"}}},
         "[E:682-1] Bad ORCint certificate data (NONSpi=0) of yacht \"AUT     11"},
        {"ORC time-on-time factor of the certificate", "ORC", "ORC1.1", {},
         {{"Imsbrief_tmfoff", 0, 0, {"1.0", "1.0", "0"}}}, "[E:503] Invalid TMF offshore for yacht \"AUT     13\""},
        // No course length: the allowance per mile cannot be applied.
        {"no ORC course length", "ORC", "ORC1.1",
         {{"ORC_Handicap", 1, 0, "Single Number Offshore"}, {"ORC_Calculation_Method", 1, 0, "time-on-distance"}},
         {{"Imsbrief_gp", 0, 0, {"600", "600", "600"}}}, "[E:600] Invalid course length: \"\" in race 1"},
    };
    for (const ErrorCase& c : cases) {
        // Gives each case a fresh file; an option or handicap left by the previous case could
        // otherwise raise a different error first.
        SetUp();
        Score(c.type, c.certificate);
        SetGroup(c.group);
        SetYachts(c.yachts);
        // Nothing later depends on this result, so a mismatch is recorded and the remaining cases
        // still run.
        EXPECT_EQ(Race(), c.error) << c.what;
        // The series has to stop with the same text as the single race and not pass over the
        // yacht.
        EXPECT_EQ(Series(), c.error) << c.what << " (series)";
    }
}

TEST_F(HandicapRace, AYachtThatDoesNotSailTheRaceStillNeedsAValidHandicap)
{
    Score("TCF");
    SetYachts({{"TCFScoringFactor", 0, 0, {"1.0", "", "1.0"}}});
    // Together with the empty finish time below, this makes the second yacht a non-participant of
    // race 1. Her handicap is still checked, so the empty TCF stops the race.
    rf->Setkey("STAMMDATEN", "AssumeA9ifNotScored", 0, 0, "Y");
    rf->Setkey("M 2", "Zielzeit", 1, 0, "");
    EXPECT_EQ(Race(), "[E:669] Invalid TCF \"\" of yacht \"AUT     12\" in race 1");
    // Only the handicap is repaired; the finish time stays empty, and the race is now scored.
    rf->Setkey("M 2", "TCFScoringFactor", 0, 0, "1.0");
    ASSERT_EQ(Race(), "");
    EXPECT_EQ(Row(1).status, "NimmtNichtTeil");
    // -1 stands for no corrected time.
    EXPECT_EQ(Row(1).berZeit, -1);
}

namespace {
// The same numbers as the TCF texts the next two tests store; the two have to be changed together.
constexpr std::array<float, 3> kFactors = {1.1f, 0.9f, 1.0f};
} // namespace

TEST_F(HandicapRace, TheListModesShowHandicapsWithoutCorrectedTimes)
{
    Score("TCF");
    SetYachts({{"TCFScoringFactor", 0, 0, {"1.1", "0.9", "1.0"}}});
    // Both modes have to return the handicap columns, but leave the corrected time at -1 even
    // though all three yachts have finished.
    for (const QString& mode : {HandicapsOnly, FinishingTimes}) {
        ASSERT_EQ(Race(mode), "") << mode.toStdString();
        EXPECT_EQ(header.handicapheaders[0], "TCF");
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(Row(i).handicaps[0], kFactors[std::size_t(i)]);
            EXPECT_EQ(Row(i).berZeit, -1) << mode.toStdString();
        }
    }
}

TEST_F(HandicapRace, AKangarooStartScoresByThePlace)
{
    Score("TCF");
    SetYachts({{"TCFScoringFactor", 0, 0, {"1.1", "0.9", "1.0"}}});
    rf->Setkey("STAMMDATEN", "KanguruhStart", 1, 0, "Y");
    // The places entered are 3, 2 and 1. They agree neither with the order of the elapsed times
    // (1, 2, 3) nor with that of the TCF times 3960, 3330 and 3800 (3, 1, 2), so scoring by time
    // would be noticed.
    for (int i = 0; i < 3; ++i)
        rf->Setkey(Yacht(i), "Zielplatz", 1, 0, QString::number(3 - i));
    ASSERT_EQ(Race(), "");
    for (int i = 0; i < 3; ++i) {
        // In this mode the place takes the seat of the corrected time.
        EXPECT_EQ(Row(i).berZeit, 3 - i);
        EXPECT_EQ(Row(i).platz, 3 - i);
        // The factor is still shown although it has no influence on the result.
        EXPECT_FLOAT_EQ(Row(i).handicaps[0], kFactors[std::size_t(i)]);
    }

    // Nor is the order of an ORCint course scored again at the winner's wind: the place is no time.
    Score("IMS", "IMS1.1");
    // SetUp is not called in between, because the kangaroo start and the places entered above must
    // remain in force.
    SetGroup({{"IMS-Handicap", 1, 0, "Windward/Leeward"},
              {"IMS_Spez_Course_Length", 1, 0, "5"},
              {"Scratch_Boat", 1, 0, "Standard"}});
    for (int i = 0; i < 3; ++i)
        SetCourseLine(i, "Imsbrief_HandicapWindwardLeeward", {900 - 10.0f * i, 760, 680, 630, 600, 580, 560});
    ASSERT_EQ(Race(), "");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Row(i).berZeit, 3 - i);
        EXPECT_EQ(Row(i).platz, 3 - i);
    }
}

TEST_F(HandicapRace, ACorrectedTimeBeyond32BitsIsAnErrorNotAWrap)
{
    Score("B.A.Z.");
    // 3700 / 0.0001 * 100 = 3,700,000,000, more than the 2,147,483,647 a signed 32-bit integer can
    // hold. The value is positive, so it gets past the checks for a bad B.A.Z. and fails only at
    // the result.
    SetYachts({{"B.A.Z.", 0, 0, {"100", "0.0001", "100"}}});
    const QString error = Race();
    EXPECT_TRUE(error.startsWith("Internal calculation error: corrected time out of range")) << error.toStdString();
    // Where it happened: the group, the race and the yacht whose time it was.
    EXPECT_TRUE(error.endsWith("(group G 1, race 1, yacht AUT     12)")) << error.toStdString();
}

TEST_F(HandicapRace, AYachtAtAMarkIsScoredOnTheCourseToThatMark)
{
    Score("ORC", "ORC1.1");
    rf->Setkey("STAMMDATEN", "Zentral_Tonnenwertung", 1, 0, "Y");
    // The second index of the course length is the mark: 0 holds the full 10 miles, 1 the 8 miles
    // to mark 1. No ORC_Handicap is set, and the default then reads the allowance from
    // Imsbrief_gp.
    SetGroup({{"ORC_Calculation_Method", 1, 0, "time-on-distance"},
              {"ORC_Course_Length", 1, 0, "10"},
              {"ORC_Course_Length", 1, 1, "8"}});
    SetYachts({{"Imsbrief_gp", 0, 0, {"600", "600", "600"}}});
    // Places the third yacht at mark 1; the other two have sailed the full course.
    rf->Setkey("M 3", "TonnenBisZumZiel", 1, 0, "1");
    ASSERT_EQ(Race(), "");
    // 10 miles * (650 - 600) = 500 s, while the yacht at the mark gets only 8 * 50 = 400 s.
    EXPECT_EQ(Row(0).berZeit, 3600 + 500);
    EXPECT_EQ(Row(2).berZeit, 3800 + 400);
    EXPECT_EQ(Row(2).tonne, 1);
    // The corrected time alone would not decide this: the second yacht has 3700 + 500 = 4200 s,
    // exactly as many as this one.
    EXPECT_EQ(Row(2).platz, 3); // behind every yacht that finished
}

// ORCint constructed courses: the line of the course from the certificate, the performance curve and
// the winner's wind.
TEST_F(HandicapRace, OrcIntCourseTimeOnTimeTurnsAllowancesIntoFactors)
{
    Score("IMS", "IMS1.1");
    // The columns stand for 6, 8, 10, 12, 14, 16 and 20 kn, so a wind of 12 kn selects index 3.
    // The lines below differ only there; any other column would give all yachts the factor 1.
    SetGroup({{"IMS-Handicap", 1, 0, "Windward/Leeward"},
              {"IMS_Calculation_Method", 1, 0, "time-on-time"},
              {"IMS_Spez_wind", 1, 0, "12"}});
    SetCourseLine(0, "Imsbrief_HandicapWindwardLeeward", {600, 600, 600, 600, 600, 600, 600});
    SetCourseLine(1, "Imsbrief_HandicapWindwardLeeward", {600, 600, 600, 500, 600, 600, 600});
    SetCourseLine(2, "Imsbrief_HandicapWindwardLeeward", {600, 600, 600, 750, 600, 600, 600});
    ASSERT_EQ(Race(), "");
    EXPECT_FLOAT_EQ(Row(0).handicaps[3], 1.0f); // 600 s per mile is the factor 1
    EXPECT_FLOAT_EQ(Row(1).handicaps[3], 1.2f);
    EXPECT_EQ(header.handicapheaders[0], " 6 kn");
    EXPECT_EQ(header.handicapheaders[6], "20 kn");
    EXPECT_EQ(header.handicapFormatB[0], 4);
    // The factor is 600 divided by the allowance: 3700 * 600 / 500 = 4440 and 3800 * 600 / 750 =
    // 3040, which turns the slowest yacht into the winner.
    EXPECT_EQ((std::array<int, 3>{Row(0).berZeit, Row(1).berZeit, Row(2).berZeit}),
              (std::array<int, 3>{3600, 4440, 3040}));
    EXPECT_EQ(Row(2).platz, 1);
    EXPECT_EQ(header.IMSPCSOption, "PCS-Option: WindOfWinner");

    // An allowance need not be 0 to be refused: 9 s per mile at the chosen wind stops the race as
    // bad certificate data.
    SetCourseLine(2, "Imsbrief_HandicapWindwardLeeward", {600, 600, 600, 9, 600, 600, 600});
    EXPECT_EQ(Race(), "[E:686] Bad ORCint certificate data of yacht \"AUT     13\"");
}

TEST_F(HandicapRace, OrcIntCoursePerformanceCurveScoresAtTheWindOfTheWinner)
{
    Score("IMS", "IMS1.1");
    // No calculation method is given, so the performance curve applies. The option asks for
    // variable winds, yet the header is expected to report the wind of the winner.
    SetGroup({{"IMS-Handicap", 1, 0, "Windward/Leeward"},
              {"IMS_Calculation_Method_OPTION", 1, 0, "PCS-Option: VariableWinds"},
              {"IMS_Spez_Course_Length", 1, 0, "5"},
              {"Scratch_Boat", 1, 0, "Standard"}});
    const IMSHandicapLineType line = {900, 760, 680, 630, 600, 580, 560};
    // One line for all three, so that differences in the results can come only from the elapsed
    // times.
    for (int i = 0; i < 3; ++i)
        SetCourseLine(i, "Imsbrief_HandicapWindwardLeeward", line);
    ASSERT_EQ(Race(), "");
    EXPECT_EQ(header.IMSPCSOption, "PCS-Option: WindOfWinner");
    // "Standard" takes a fixed scratch line, not the line of one of the yachts.
    EXPECT_EQ(header.NullBootHandicaps, (IMSHandicapLineType{650, 510, 426, 370, 330, 300, 258}));
    // The first yacht is the fastest, so it sets the race's wind; with equal lines every yacht then
    // keeps its elapsed time as its corrected time.
    EXPECT_FLOAT_EQ(header.maxTAFreal, 720.0f);
    // The winner needs 3600 s / 5 miles = 720 s per mile, which lies between the 760 at 8 kn and
    // the 680 at 10 kn. The others need 740 and 760, so their implied wind is lower.
    EXPECT_FLOAT_EQ(header.maxwindspeed, Row(0).impwind);
    EXPECT_GT(Row(0).impwind, Row(1).impwind);
    EXPECT_GT(Row(1).impwind, Row(2).impwind);
    // One second of tolerance, as the time passes through the curve and back and is then rounded.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(Row(i).berZeit, kElapsed[std::size_t(i)], 1) << i;
    EXPECT_EQ(Row(0).platz, 1);
    EXPECT_EQ(Row(2).platz, 3);

    // Every time-on-distance method divides by the course length.
    rf->Setkey("G 1", "IMS_Spez_Course_Length", 1, 0, "0");
    EXPECT_EQ(Race(), "[E:600] Invalid course length: \"0\" in race 1");
}

TEST_F(HandicapRace, TheRealScratchBoatSailsTheRaceCourse)
{
    Score("IMS", "IMS1.1");
    // Scratch_Boat is not set, which selects a real yacht instead of the standard line.
    SetGroup({{"IMS-Handicap", 1, 0, "Windward/Leeward"},
              {"IMS_Calculation_Method", 1, 0, "time-on-distance fix-wind-speed"},
              {"IMS_Spez_wind", 1, 0, "10"},
              {"IMS_Spez_Course_Length", 1, 0, "5"}});
    SetYachts({{"Imsbrief_gp", 0, 0, {"620", "580", "600"}}});
    // The three lines differ in every column, so the scratch line in the header shows which yacht
    // supplied it.
    SetCourseLine(0, "Imsbrief_HandicapWindwardLeeward", {900, 760, 680, 630, 600, 580, 560});
    SetCourseLine(1, "Imsbrief_HandicapWindwardLeeward", {880, 740, 660, 610, 580, 560, 540});
    SetCourseLine(2, "Imsbrief_HandicapWindwardLeeward", {890, 750, 670, 620, 590, 570, 550});
    ASSERT_EQ(Race(), "");
    // The lowest GPH (580) makes the second yacht the scratch boat.
    EXPECT_EQ(header.NullBootHandicaps, (IMSHandicapLineType{880, 740, 660, 610, 580, 560, 540}));
    // Allowances in seconds per mile get 1 here, where the factors of the time-on-time method get
    // 4.
    EXPECT_EQ(header.handicapFormatB[0], 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_GT(Row(i).berZeit, 0) << i;
}

TEST_F(HandicapRace, ARealScratchBoatWithoutTheCoursesDataFallsBackToTheStandardLine)
{
    Score("IMS", "IMS1.1");
    SetGroup({{"IMS-Handicap", 1, 0, "Windward/Leeward"},
              {"IMS_Calculation_Method", 1, 0, "time-on-distance fix-wind-speed"},
              {"IMS_Spez_wind", 1, 0, "10"},
              {"IMS_Spez_Course_Length", 1, 0, "5"}});
    SetYachts({{"Imsbrief_gp", 0, 0, {"620", "580", "600"}}});
    // All three yachts have the same line, so the scratch line can only start with 900 if it comes
    // from one of them.
    for (int i = 0; i < 3; ++i)
        SetCourseLine(i, "Imsbrief_HandicapWindwardLeeward", {900, 760, 680, 630, 600, 580, 560});
    // The fastest certificate of the regatta belongs to a yacht of another group that has no
    // windward/leeward line: she cannot be the scratch boat of this course.
    rf->Setkey("M 4", "ClassesAssignedToYacht", 0, 0, "G 2;");
    rf->Setkey("M 4", "Segelnr", 0, 0, "14");
    rf->Setkey("M 4", "Imsbrief_Version", 0, 0, "IMS1.1");
    // Lower than the 580 of the second yacht, so by this number alone she would be chosen.
    rf->Setkey("M 4", "Imsbrief_gp", 0, 0, "500");
    ASSERT_EQ(Race(), "");
    // The fallback goes to the standard line and not to the yacht with the next lowest value,
    // whose own line would be usable.
    EXPECT_EQ(header.NullBootHandicaps, ORCintStandardScratchLine);
    for (int i = 0; i < 3; ++i)
        EXPECT_GT(Row(i).berZeit, 0) << i;
}

TEST_F(HandicapRace, AHugeLegCountEndsAtTheFirstLegWithoutALength)
{
    Score("IMS", "IMS1.1");
    // The leg count still fits into 32 bits, but only leg 1 has any data. The calculation must
    // stop at leg 2 and not work through, or reserve room for, two billion legs.
    SetGroup({{"IMS-Handicap", 1, 0, "Variable Course"},
              {"IMS_Spez_schenkelanzahl", 1, 0, "2000000000"},
              {"IMS_Spez_schenkel_laenge", 1, 1, "2.5"},
              {"IMS_Spez_schenkel_kursdir", 1, 1, "0"},
              {"IMS_Spez_schenkel_winddir", 1, 1, "0"}});
    EXPECT_EQ(Race(), "[E:649] Invalid ORCint leg length \"\" of ORCint leg 2 in race 1");
}
