/*
 * Checks the ground that race and series scoring stands on: records start from known values, and
 * arithmetic either gives an exact, predictable result or throws. The record tests fill a header
 * with leftovers, run its initialiser and look for survivors, or read the defaults of a freshly
 * built row. The arithmetic tests pin rounding, integer limits and the integer key that stands for
 * a points value. Failures travel as EInternalCalculationError or ERaceCalculationError, and the
 * last test follows them to CatchCalculationErrors, which turns them into the returned text.
 */
#include "scoring/resultrecords.h"

#include "scoring/calculationarithmetic.h"
#include "scoring/calculationguard.h"
#include "scoring/racecalculationerror.h"

#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>

namespace {

// The values must differ from what InitWDataType sets, or the test would pass even if the
// initialiser skipped a field. A field added to wDataType needs a value here and a check in the
// test below.
void Dirty(wDataType& d)
{
    d.wettfahrtnummer = d.gesamtzahl = d.gemeldet = d.gestartet = d.gezeitet = 9;
    d.maxwindspeed = d.maxTAFreal = 9;
    d.pktsystemSign = -1;
    // The list holds pointers so that the assignment reaches the members; a list of QString values
    // would change only copies.
    for (QString* text : {&d.pktsystem, &d.DNFbetterDNS, &d.DNCaccA9, &d.wertungsart, &d.YS_Berechnung,
                          &d.BAZ_Berechnung, &d.IRC_Berechnung, &d.DHBerechnung, &d.ORCHandicap,
                          &d.ORCBerechnungsMethode, &d.IMSHandicap, &d.IMSBerechnung, &d.IMSPCSOption,
                          &d.IMSTriNumWind, &d.ORCTriNumWind})
        *text = "x";
    d.CourseLengthEintraege = 2;
    d.Courselength = {1.5f, -1.0f};
    d.IMSVariableCourseOverAllLength = 3;
    d.IMSschenkelanzahl = 1;
    d.IMSvblSpez = {IMSvblspeztype{3, 4, 5, 6, 7}};
    d.handicapheaders.fill("GPH");
    d.handicapFormatA.fill(8);
    d.handicapFormatB.fill(2);
    d.NullBootHandicaps.fill(650);
    d.YS_Seemeilenzeitfaktor = 1;
    d.YS_FestgelegteWettfahrtdauerFuerNullboot = 5;
}

} // namespace

TEST(ResultRecords, InitWDataTypeLeavesNothingOfAnEarlierRace)
{
    wDataType d;
    Dirty(d);
    InitWDataType(d);
    // A braced list in a range-for needs a single element type, so the integer and float fields
    // are checked in separate loops.
    for (std::int32_t v : {d.wettfahrtnummer, d.gesamtzahl, d.gemeldet, d.gestartet, d.gezeitet,
                           d.CourseLengthEintraege, d.IMSschenkelanzahl, d.YS_FestgelegteWettfahrtdauerFuerNullboot})
        EXPECT_EQ(v, 0);
    for (float v : {d.maxwindspeed, d.maxTAFreal, d.IMSVariableCourseOverAllLength, d.YS_Seemeilenzeitfaktor})
        EXPECT_EQ(v, 0.0f);
    // The sign resets to 1, not 0: it gives the ranking direction, where 1 puts the lowest total
    // first and -1 the highest.
    EXPECT_EQ(d.pktsystemSign, 1);
    for (const QString& text : {d.pktsystem, d.DNFbetterDNS, d.DNCaccA9, d.wertungsart, d.YS_Berechnung,
                                d.BAZ_Berechnung, d.IRC_Berechnung, d.DHBerechnung, d.ORCHandicap,
                                d.ORCBerechnungsMethode, d.IMSHandicap, d.IMSBerechnung, d.IMSPCSOption,
                                d.IMSTriNumWind, d.ORCTriNumWind})
        EXPECT_TRUE(text.isEmpty());
    EXPECT_TRUE(d.Courselength.isEmpty());
    EXPECT_TRUE(d.IMSvblSpez.isEmpty());
    for (int c = 0; c < HandicapColumns; ++c) {
        EXPECT_TRUE(d.handicapheaders[c].isEmpty());
        EXPECT_EQ(d.handicapFormatA[c], 0);
        EXPECT_EQ(d.handicapFormatB[c], 0);
        EXPECT_EQ(d.NullBootHandicaps[c], 0.0f);
    }
}

TEST(ResultRecords, InitGDataTypeLeavesNothingOfAnEarlierSeries)
{
    gDataType d;
    // As with Dirty, the leftovers differ from the expected reset values, and the lists are
    // non-empty so that a missed clear shows up.
    d.gesamtzahl = d.wettfahrtanzahl = d.anzstreicher = 4;
    d.streicherDetail_anz.fill(1);
    d.streicherDetail_wfanz.fill(2);
    d.streicherDetail_wf.fill({1, 2});
    d.wettfahrtnummern = {1, 2};
    d.gemeldet = d.gestartet = d.gezeitet = {3, 3};
    d.pktsystem = d.DNFbetterDNS = d.DNCaccA9 = d.wertungsart = "x";
    d.pktsystemSign = -1;
    d.lastSeriesEffectiveWfIdx = d.firstfinalRaceEffectiveWfIdx = 1;
    InitGDataType(d);
    EXPECT_EQ(d.gesamtzahl + d.wettfahrtanzahl + d.anzstreicher, 0);
    for (int q = 0; q < DiscardRules; ++q) {
        EXPECT_EQ(d.streicherDetail_anz[q], 0);
        EXPECT_EQ(d.streicherDetail_wfanz[q], 0);
        EXPECT_TRUE(d.streicherDetail_wf[q].isEmpty());
    }
    EXPECT_TRUE(d.wettfahrtnummern.isEmpty());
    EXPECT_TRUE(d.gemeldet.isEmpty() && d.gestartet.isEmpty() && d.gezeitet.isEmpty());
    EXPECT_TRUE(d.pktsystem.isEmpty() && d.DNFbetterDNS.isEmpty() && d.DNCaccA9.isEmpty() && d.wertungsart.isEmpty());
    EXPECT_EQ(d.pktsystemSign, 1);
    // Effective race indices count from 0, so 0 would mean the first race; -1 stands for no race.
    EXPECT_EQ(d.lastSeriesEffectiveWfIdx, -1);
    EXPECT_EQ(d.firstfinalRaceEffectiveWfIdx, -1);
}

TEST(ResultRecords, AFreshRaceRowHasNoResultYet)
{
    // No initialiser is called here: the values come from the member defaults alone, which code
    // that builds a row by hand relies on.
    const wErgInhType row;
    // Times, points and place use -1 for "not there yet", because 0 could be taken for a real
    // value.
    EXPECT_EQ(row.gesZeit, -1);
    EXPECT_EQ(row.berZeit, -1);
    EXPECT_EQ(row.tonne, 0);
    EXPECT_EQ(row.punkte, -1.0f);
    EXPECT_EQ(row.platz, -1);
    EXPECT_EQ(row.timecorrection, 0.0f);
    EXPECT_TRUE(row.timecorrectionLetter.isEmpty());
    EXPECT_EQ(row.impwind, -1.0f);
    for (float h : row.handicaps)
        EXPECT_EQ(h, -1.0f);
    EXPECT_TRUE(row.status.isEmpty());
    EXPECT_EQ(row.RDGMode, _KeinRDG);
    EXPECT_FALSE(row.Flag_IMSunterClub);
    // A row may be discarded unless scoring clears this flag; AddRaceToSeries then marks the slot
    // _NeinDarfNicht instead of _NeinDarf.
    EXPECT_TRUE(row.flag_discardable);
    EXPECT_FALSE(row.flag_StatusOnlyNoTimes);
}

TEST(ResultRecords, SeriesRecordsGetOneEmptySlotPerRace)
{
    // Five old rows against two yachts show that the list is cut to the new size, and the 12
    // points that a reused row is cleared. AddRaceToSeries adds to gPunkte, so a leftover would
    // end up in the new total.
    gErgType rows(5); // left over from an earlier series
    rows[0].gPunkte = 12;
    gDataType header;
    // Race 3 is named twice on purpose: slots follow positions in the list, not distinct race
    // numbers, so {3, 1, 3} gives three slots in the given order.
    InitSeriesRecords({"M 4", "M 2"}, {3, 1, 3}, rows, header);

    EXPECT_EQ(header.gesamtzahl, 2);
    EXPECT_EQ(header.wettfahrtanzahl, 3);
    EXPECT_EQ(header.wettfahrtnummern, (Twettfahrtenliste{3, 1, 3}));
    EXPECT_EQ(header.gemeldet, (QList<std::int32_t>{0, 0, 0}));
    EXPECT_EQ(header.gestartet.size(), 3);
    EXPECT_EQ(header.gezeitet.size(), 3);
    // The last index is the race count less one: 3 - 1 = 2.
    EXPECT_EQ(header.lastSeriesEffectiveWfIdx, 2);

    // ASSERT rather than EXPECT, since the lines below index into rows and would run past the end
    // of a shorter list.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].ID, "M 4");
    EXPECT_EQ(rows[1].ID, "M 2");
    for (const gErgInhType& row : rows) {
        EXPECT_EQ(row.gPunkte, 0.0f);
        EXPECT_EQ(row.gPlatz, -1);
        EXPECT_EQ(row.tPunkte, 0.0f);
        EXPECT_EQ(row.tPlatz, 0);
        ASSERT_EQ(row.wErgs.size(), 3);
        for (const gErgWfErg& slot : row.wErgs) {
            EXPECT_EQ(slot.wGesZeit, -1);
            EXPECT_EQ(slot.wBerZeit, -1);
            // A series slot starts with this flag set, unlike the race row above, where it starts
            // false.
            EXPECT_TRUE(slot.wflag_StatusOnlyNoTimes);
            EXPECT_EQ(slot.wPunkte, -1.0f);
            EXPECT_EQ(slot.wPlatz, -1);
            EXPECT_TRUE(slot.wStatus.isEmpty());
            EXPECT_FALSE(slot.teilgenommen);
            EXPECT_EQ(slot.gestrichen, _NeinDarf);
            EXPECT_EQ(slot.RDGMode, _KeinRDG);
        }
    }
}

// PointsKey scales points by 10000 and rounds to an integer, so that equality does not hang on the
// last bits of a float. RankSeries gives totals with the same key a shared place if nothing else
// separates them.
TEST(ResultRecords, PointsKeys)
{
    struct Case {
        float points;
        std::int32_t key;
    };
    // 214748 x 10000 = 2147480000 still fits below the 32-bit limit of 2147483647; 214749 in the
    // list further down gives 2147490000 and does not.
    const Case cases[] = {
        {1.5f, 15000},    {0.0f, 0},       {-1.0f, -10000},  {3.3f, 33000}, // 3.2999999523 x 10000
        {2.00004f, 20000}, {0.75f, 7500}, {5.7f, 57000},    {214748.0f, 2147480000},
        {0.00005f, 0},    // 0.49999999 x 10^-4 in single precision
        {0.25f, 2500},
        {0.00015f, 2},    // 1.50000007 x 10^-4 in single precision
    };
    for (const Case& c : cases)
        EXPECT_EQ(PointsKey(c.points), c.key) << c.points;
    EXPECT_EQ(PointsKey(2.00004f), PointsKey(2.0f)); // less than 0.00005 apart: equal points
    // 2.0001 x 10000 rounds to 20001 against 20000, so one step of the fourth decimal is enough to
    // tell points apart.
    EXPECT_NE(PointsKey(2.0001f), PointsKey(2.0f));

    // NaN needs its own case: it compares false with both limits, so a check written as "below
    // minimum or above maximum" would let it through.
    for (float bad : {214749.0f, -214749.0f, 1e30f, std::numeric_limits<float>::infinity(),
                      std::numeric_limits<float>::quiet_NaN()}) {
        try {
            PointsKey(bad);
            ADD_FAILURE() << bad;
        } catch (const EInternalCalculationError& e) {
            EXPECT_TRUE(e.message().startsWith("Internal calculation error: points key of")) << e.message().toStdString();
        }
    }
}

TEST(CalculationArithmetic, RoundingHalvesToEvenOrUp)
{
    struct Case {
        double value;
        std::int32_t halfEven;
        std::int32_t halvesUp;
    };
    // The two roundings part only at exact halves. Halves up goes towards plus infinity, not away
    // from zero, so -2.5 gives -2 and -3.5 gives -3, while half to even gives -2 and -4.
    const Case cases[] = {
        {2.5, 2, 3},     {3.5, 4, 4},      {-2.5, -2, -2}, {-3.5, -4, -3}, {2.4999, 2, 2},
        {32.5, 32, 33},  {0.0, 0, 0},      {-0.5, 0, 0},   {1e-8, 0, 0},
        {2147483647.0, 2147483647, 2147483647}, {-2147483648.0, -2147483647 - 1, -2147483647 - 1},
        {2147483647.4, 2147483647, 2147483647},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoundHalfEven(c.value, "v"), c.halfEven) << c.value;
        EXPECT_EQ(RoundHalvesUp(c.value, "v"), c.halvesUp) << c.value;
    }
    // A redress average to one decimal, halves up: 3.25 -> 3.3, 2.75 -> 2.8 (single precision would give 3.2).
    EXPECT_EQ(RoundHalvesUp(13.0 / 4 * 10, "average"), 33);
    EXPECT_EQ(RoundHalvesUp(11.0 / 4 * 10, "average"), 28);

    // The range applies to the rounded value: 2147483647.4 above still rounds to the maximum, but
    // 2147483647.5 rounds to 2147483648 and must throw.
    for (double bad : {2147483647.5, -2147483648.6, 1e300, std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::quiet_NaN()})
        EXPECT_THROW(RoundHalfEven(bad, "v"), EInternalCalculationError) << bad;
}

TEST(CalculationArithmetic, OverflowAndDivisionByZeroAreReported)
{
    const std::int32_t max = std::numeric_limits<std::int32_t>::max();
    const std::int32_t min = std::numeric_limits<std::int32_t>::min();
    // The first three results land exactly on a limit and must pass; the three throws after them
    // lie one step or more beyond it.
    EXPECT_EQ(CheckedAdd(max - 1, 1, "a"), max);
    EXPECT_EQ(CheckedSubtract(min + 1, 1, "a"), min);
    EXPECT_EQ(CheckedMultiply(-65536, 32768, "a"), min);
    EXPECT_THROW(CheckedAdd(max, 1, "a"), EInternalCalculationError);
    EXPECT_THROW(CheckedSubtract(min, 1, "a"), EInternalCalculationError);
    // The minimum has no positive counterpart in 32 bits: -1 times it is 2147483648, one more than
    // the maximum.
    EXPECT_THROW(CheckedMultiply(min, -1, "a"), EInternalCalculationError);
    EXPECT_EQ(CheckedDivide(3, 4, "a"), 0.75);
    EXPECT_THROW(CheckedDivide(3, 0, "a"), EInternalCalculationError);
    // The divisor is not zero here, but the quotient of about 1e616 exceeds a double, so the
    // result has to be checked as well as the divisor.
    EXPECT_THROW(CheckedDivide(1e308, 1e-308, "a"), EInternalCalculationError);
    // 1e39 is an ordinary double but lies above the largest float, about 3.4e38.
    EXPECT_THROW(CheckedSingle(1e39, "a"), EInternalCalculationError);
    EXPECT_EQ(CheckedSingle(-2.5, "a"), -2.5f);

    try {
        CheckedDivide(5, 0, "speed");
        ADD_FAILURE();
    } catch (const EInternalCalculationError& e) {
        EXPECT_EQ(e.message(), "Internal calculation error: speed divides by zero");
    }
    // An empty group or yacht and race number 0 are left out together with their separators, and
    // the blanks inside a sail number are kept.
    EXPECT_EQ(CalculationPlace("G 1", 3, "AUT   1234"), "group G 1, race 3, yacht AUT   1234");
    EXPECT_EQ(CalculationPlace("", 2, ""), "race 2");
    EXPECT_EQ(CalculationPlace("", 0, ""), "");
}

TEST(CalculationGuard, EveryFailureBecomesItsText)
{
    struct Case {
        std::function<void()> body;
        QString text;
    };
    const QString place = "group G 1, races \"1-3\"";
    // An empty text means success, so an exception with an empty message must not come back as
    // one; it gets a text of its own. An ERaceCalculationError with a message passes through
    // unchanged, without the place. Other failures get the internal prefix and the place, even a
    // thrown int that is no std::exception.
    const Case cases[] = {
        {[] {}, ""},
        {[] { throw ERaceCalculationError("[E:700] Invalid race number"); }, "[E:700] Invalid race number"},
        {[] { throw EInternalCalculationError("points key of 1e+30 out of range: 1e+34"); },
         "Internal calculation error: points key of 1e+30 out of range: 1e+34 (group G 1, races \"1-3\")"},
        // A failure that names its own place keeps it.
        {[] { throw EInternalCalculationError("speed divides by zero", "group G 2, race 1, yacht GER     7"); },
         "Internal calculation error: speed divides by zero (group G 2, race 1, yacht GER     7)"},
        {[] { throw std::out_of_range("list index 7"); },
         "Internal calculation error: list index 7 (group G 1, races \"1-3\")"},
        {[] { throw 42; }, "Internal calculation error: unknown failure (group G 1, races \"1-3\")"},
        {[] { throw ERaceCalculationError(""); },
         "Internal calculation error: failure without message (group G 1, races \"1-3\")"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CatchCalculationErrors(place, c.body), c.text);
        // Given as a callable, the place is made once where the text names it, and never otherwise.
        int made = 0;
        EXPECT_EQ(CatchCalculationErrors(
                      [&] {
                          ++made;
                          return place;
                      },
                      c.body),
                  c.text);
        // The count is 0 on success, for a plain race error and for a failure that brings its own
        // place (G 2 in the list), and 1 where the guard had to add the place.
        EXPECT_EQ(made, c.text.contains(place) ? 1 : 0) << c.text.toStdString();
    }
}
