/*
 * Writes ORC certificate values as text into a race file and checks what the handicap getters read
 * from it, which ranges they accept and which numbered errors they raise. The fixture supplies one
 * yacht with a valid certificate version; a test adds the keys it needs, calls a getter with a
 * mode number and compares the returned float or the error text. A getter sees the store as it is
 * at the call, so the last write to a key decides the next result. The final test follows the same
 * values into the entry list's sort order.
 */
#include "scoring/orchandicaps.h"

#include "core/localesettings.h"
#include "core/meldeliste.h"
#include "core/racefile.h"
#include "scoring/racecalculationerror.h"
#include "support/testsupport.h"
#include "support/localeguard.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The yacht as the errors quote it: nation, then the sail number right-aligned in seven places, so
// "1234" is preceded by three spaces.
const QString kYacht = QStringLiteral("\"GER   1234\"");

class OrcHandicapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList(), ui);
        rf->Setkey(id, "Nation", 0, 0, "GER");
        rf->Setkey(id, "Segelnr", 0, 0, "1234");
        rf->Setkey(id, "Imsbrief_Version", 0, 0, "ORC1.1");
    }
    // The index goes into the first index of the key and the second stays 0. Single-valued keys
    // use index 0; the triple-number and non-spinnaker keys count from 1.
    void Set(const char* key, const QString& value, int idx1 = 0) { rf->Setkey(id, key, idx1, 0, value); }
    // The message of the error `call` raises; empty when it returns.
    static QString ErrorOf(const std::function<void()>& call)
    {
        // Only a calculation error becomes text. Another exception passes through and fails the
        // test instead of being mistaken for an expected message.
        try {
            call();
        } catch (const ERaceCalculationError& e) {
            return e.message();
        }
        return QString();
    }

    LocaleGuard locale;
    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    // The certificate version and name from SetUp belong to this entry. Further entries need a
    // version of their own before a getter accepts them.
    const QString id = QStringLiteral("M 1");
};

} // namespace

// Valid values are stored for all the getters first, so that the version text is the only thing
// that can make a call fail.
TEST_F(OrcHandicapTest, EveryGetterButNonSpiNeedsAnExactCertificateVersion)
{
    Set("Imsbrief_gp", "600");
    Set("Imsbrief_tmfoff", "1.0");
    Set("Imsbrief_pltO", "1.0");
    Set("Imsbrief_pldO", "50");
    // Index 1 is the time-on-time number for wind 0, index 4 the time-on-distance number for the
    // same wind.
    Set("Imsbrief_TriNumOff", "1.0", 1);
    Set("Imsbrief_TriNumOff", "600", 4);
    Set("Imsbrief_HandicapNonSpi", "0.95", 2);
    float plt = 0, pld = 0;
    const std::function<void()> certificateGetters[] = {
        [&] { ORCTimeOnTimeHandicap(*rf, id, false, 0); },
        [&] { ORCTimeOnDistanceHandicap(*rf, id, true, 0); },
        [&] { ORCPerformanceLine(*rf, id, false, 0, plt, pld); },
        [&] { ORCTripleNumberToT(*rf, id, false, 0, 0); },
        [&] { ORCTripleNumberToD(*rf, id, false, 0, 0); },
    };
    for (const QString version : {"ORC1.1", "IMS1.1"})
        for (const auto& call : certificateGetters) {
            Set("Imsbrief_Version", version);
            EXPECT_EQ(ErrorOf(call), "") << version.toStdString();
        }
    // The lower-case "ims1.1" must fail where "IMS1.1" passed: the comparison minds the case. An
    // empty version counts as no certificate.
    for (const QString version : {"", "ims1.1", "V1.1"}) {
        Set("Imsbrief_Version", version);
        for (const auto& call : certificateGetters)
            EXPECT_EQ(ErrorOf(call), "[E:504] No (valid) certificate for yacht " + kYacht) << version.toStdString();
        // The non-spinnaker getter still returns its number here, since it does not look at the
        // version.
        EXPECT_FLOAT_EQ(ORCNonSpiHandicap(*rf, id, 0), 0.95f);
    }
}

// Limits are probed from both sides: an inshore TMF of 100 is accepted and 100.5 refused, a GP of
// 10 accepted and 9.99 refused. CDL differs, as 0 and negative numbers are valid there and only
// text that is no number fails. Mode 7 stands for an unknown mode and ends in the offshore TMF.
TEST_F(OrcHandicapTest, SingleNumbersAreCheckedAgainstTheirRanges)
{
    using Getter = float (*)(TData_RaceFile&, const QString&, bool, int);
    struct Case {
        Getter getter;
        int mode;
        const char* key;
        const char* value;
        // Holds the message up to the yacht's name, which the loop appends.
        const char* error; // empty: accepted
    };
    const char* e509 = "[E:509]Invalid doublehanded handicap in ORC certificate of yacht ";
    const Case cases[] = {
        {ORCTimeOnTimeHandicap, 1, "Imsbrief_tmf", "0.01", ""},
        {ORCTimeOnTimeHandicap, 1, "Imsbrief_tmf", "100", ""},
        {ORCTimeOnTimeHandicap, 1, "Imsbrief_tmf", "100.5", "[E:502] Invalid TMF inshore for yacht "},
        {ORCTimeOnTimeHandicap, 1, "Imsbrief_tmf", "0", "[E:502] Invalid TMF inshore for yacht "},
        {ORCTimeOnTimeHandicap, 0, "Imsbrief_tmfoff", "0.009", "[E:503] Invalid TMF offshore for yacht "},
        {ORCTimeOnTimeHandicap, 7, "Imsbrief_tmfoff", "", "[E:503] Invalid TMF offshore for yacht "},
        {ORCTimeOnTimeHandicap, 2, "Imsbrief_DHToT", "50", ""},
        {ORCTimeOnTimeHandicap, 2, "Imsbrief_DHToT", "0.1", ""},
        {ORCTimeOnTimeHandicap, 2, "Imsbrief_DHToT", "50.5", e509},
        {ORCTimeOnDistanceHandicap, 0, "Imsbrief_gp", "10", ""},
        {ORCTimeOnDistanceHandicap, 0, "Imsbrief_gp", "9.99", "[E:501] Invalid GP for yacht "},
        {ORCTimeOnDistanceHandicap, 0, "Imsbrief_gp", "", "[E:501] Invalid GP for yacht "},
        {ORCTimeOnDistanceHandicap, 0, "Imsbrief_gp", "-600", "[E:501] Invalid GP for yacht "},
        {ORCTimeOnDistanceHandicap, 1, "Imsbrief_ilcga", "590.5", ""},
        {ORCTimeOnDistanceHandicap, 1, "Imsbrief_ilcga", "0", "[E:500] Invalid ILC for yacht "},
        {ORCTimeOnDistanceHandicap, 2, "Imsbrief_DHToD", "5", e509},
        {ORCTimeOnDistanceHandicap, 3, "Imsbrief_CDL", "0", ""},
        {ORCTimeOnDistanceHandicap, 3, "Imsbrief_CDL", "-3.5", ""},
        {ORCTimeOnDistanceHandicap, 3, "Imsbrief_CDL", "abc", "[E:500] Invalid CDL for yacht "},
    };
    // The cases share one race file, so values of earlier cases stay stored. That does no harm
    // because a case first writes the key its getter reads.
    for (const Case& c : cases) {
        Set(c.key, c.value);
        // No accepted case has the value -1, so a result that was never assigned cannot pass.
        float result = -1;
        const QString error = ErrorOf([&] { result = c.getter(*rf, id, false, c.mode); });
        if (*c.error) {
            EXPECT_EQ(error, QString(c.error) + kYacht) << c.key << " " << c.value;
        } else {
            EXPECT_EQ(error, "") << c.key << " " << c.value;
            // QString::toFloat reads with the C locale, so the expected number does not depend on
            // the system's decimal separator.
            EXPECT_FLOAT_EQ(result, QString(c.value).toFloat()) << c.key;
        }
    }
}

// Mode 1 reads the "I" pair, mode 2 the "2h" pair, and mode 0 as well as the unknown mode 5 the
// "O" pair. The distance part may be 0 or negative, as -12 and 0 show.
TEST_F(OrcHandicapTest, PerformanceLineReadsItsPairByMode)
{
    Set("Imsbrief_pltO", "1.01");
    Set("Imsbrief_pldO", "55.3");
    Set("Imsbrief_pltI", "0.98");
    Set("Imsbrief_pldI", "-12");
    Set("Imsbrief_plt2h", "1.02");
    Set("Imsbrief_pld2h", "0");
    struct Case {
        int mode;
        float plt, pld;
    };
    for (const Case c : {Case{0, 1.01f, 55.3f}, Case{5, 1.01f, 55.3f}, Case{1, 0.98f, -12}, Case{2, 1.02f, 0}}) {
        float plt = -1, pld = -1;
        ORCPerformanceLine(*rf, id, false, c.mode, plt, pld);
        EXPECT_FLOAT_EQ(plt, c.plt) << c.mode;
        EXPECT_FLOAT_EQ(pld, c.pld) << c.mode;
    }

    // A pair that cannot be read leaves both values at 0.
    Set("Imsbrief_pldI", "x");
    // Starting from -1 shows that the failing call itself clears both values. The time part 0.98
    // is readable, yet it is dropped together with the bad distance part.
    float plt = -1, pld = -1;
    EXPECT_EQ(ErrorOf([&] { ORCPerformanceLine(*rf, id, false, 1, plt, pld); }),
              "[E:523] Invalid PLS data for yacht " + kYacht);
    EXPECT_EQ(plt, 0);
    EXPECT_EQ(pld, 0);
}

TEST_F(OrcHandicapTest, TripleNumbersByCourseAndWind)
{
    const char* wind[] = {"0.97", "1.00", "1.03"};
    const char* distance[] = {"630", "640", "650"};
    // Winds 0 to 2 map to indexes 1 to 3 for time and 4 to 6 for distance: for i = 1, index 2 gets
    // "1.00" and index 5 gets "640".
    for (int i = 0; i < 3; ++i) {
        Set("Imsbrief_TriNumIn", wind[i], i + 1);
        Set("Imsbrief_TriNumIn", distance[i], i + 4);
    }
    for (int w = 0; w < 3; ++w) {
        EXPECT_FLOAT_EQ(ORCTripleNumberToT(*rf, id, false, 1, w), QString(wind[w]).toFloat());
        EXPECT_FLOAT_EQ(ORCTripleNumberToD(*rf, id, false, 1, w), QString(distance[w]).toFloat());
    }
    const QString offshoreError = "[E:548] Invalid WL-TriNum-TMF in ORCint certificate " + kYacht;
    const QString inshoreError = "[E:549] Invalid CR-TriNum-TMF in ORCint certificate " + kYacht;
    EXPECT_EQ(ErrorOf([&] { ORCTripleNumberToT(*rf, id, false, 0, 0); }), offshoreError); // none offshore
    // Wind 3 must be refused before the read: index 3 + 1 = 4 holds the distance 630, which would
    // otherwise be taken for a time factor.
    EXPECT_EQ(ErrorOf([&] { ORCTripleNumberToT(*rf, id, false, 1, 3); }), inshoreError);  // no such wind
    // Likewise wind -1 would reach index 3, the time factor 1.03, when a distance is asked for.
    EXPECT_EQ(ErrorOf([&] { ORCTripleNumberToD(*rf, id, false, 1, -1); }), inshoreError);
    // Double-handed is no triple-number course, whatever the certificate holds.
    EXPECT_EQ(ErrorOf([&] { ORCTripleNumberToT(*rf, id, false, 2, 0); }),
              "[E:552] Doubled-Handed cannot be combinde with TripleNumber scoring.");
    // Both limits are tried on index 2, the time factor of wind 1: 1000.5 is too high and 0.0005
    // too low.
    Set("Imsbrief_TriNumIn", "1000.5", 2);
    EXPECT_EQ(ErrorOf([&] { ORCTripleNumberToT(*rf, id, false, 1, 1); }), inshoreError);
    Set("Imsbrief_TriNumIn", "0.0005", 2);
    EXPECT_EQ(ErrorOf([&] { ORCTripleNumberToT(*rf, id, false, 1, 1); }), inshoreError);
}

TEST_F(OrcHandicapTest, NonSpiReadsTimeOnDistanceOnlyInMode1)
{
    Set("Imsbrief_HandicapNonSpi", "700.7", 1);
    EXPECT_FLOAT_EQ(ORCNonSpiHandicap(*rf, id, 1), 700.7f);
    // Index 1 is filled but mode 0 needs index 2, so the call fails rather than fall back on the
    // distance value.
    EXPECT_EQ(ErrorOf([&] { ORCNonSpiHandicap(*rf, id, 0); }),
              "[E:548-2] Invalid NON Spi NW TOT in in ORCint certificate " + kYacht);
    Set("Imsbrief_HandicapNonSpi", "0.95", 2);
    EXPECT_FLOAT_EQ(ORCNonSpiHandicap(*rf, id, 0), 0.95f);
    EXPECT_FLOAT_EQ(ORCNonSpiHandicap(*rf, id, 2), 0.95f);
    Set("Imsbrief_HandicapNonSpi", "0", 1);
    EXPECT_EQ(ErrorOf([&] { ORCNonSpiHandicap(*rf, id, 1); }),
              "[E:548-1] Invalid NON Spi NW TOT in ORCint certificate " + kYacht);
}

TEST_F(OrcHandicapTest, StoredPointIsReadUnderACommaLocale)
{
    Set("Imsbrief_tmf", "1.0234");
    // The separator changes after the value was stored as text with a point, so the getter's own
    // parsing is what is tested.
    locale.SetDecimalSeparator(u',');
    EXPECT_FLOAT_EQ(ORCTimeOnTimeHandicap(*rf, id, false, 1), 1.0234f);
}

TEST_F(OrcHandicapTest, EntryListSortsByTheHandicapTheEngineHandsIn)
{
    InstallOrcHandicapSort();
    const QString ids[] = {"M 1", "M 2", "M 3"};
    const char* gph[] = {"650", "600", "5"}; // the third is no valid GPH and gets no sort value
    const char* ilc[] = {"590", "610", "620"};
    for (int i = 0; i < 3; ++i) {
        // M 2 and M 3 get no version from SetUp; without one the handicap getters refuse an entry.
        rf->Setkey(ids[i], "Imsbrief_Version", 0, 0, "ORC1.1");
        rf->Setkey(ids[i], "Imsbrief_gp", 0, 0, gph[i]);
        rf->Setkey(ids[i], "Imsbrief_ilcga", 0, 0, ilc[i]);
    }
    TData_Meldeliste list(*rf);
    // By plain number the 5 would come first. It lies below the GP minimum of 10, so M 3 goes to
    // the end and the order is 600, 650, then M 3.
    list.GetMeldeliste("", "", "", "", false, "Imsbrief_gp", 0, 0);
    ASSERT_EQ(list.anzahl(), 3);
    EXPECT_EQ(list.id(0), "M 2");
    EXPECT_EQ(list.id(1), "M 1");
    EXPECT_EQ(list.id(2), "M 3"); // without a sort value at the end
    // The same list object is filled again with another key: 590, 610, 620 puts M 1 first, and M 3
    // is now last by its valid value.
    list.GetMeldeliste("", "", "", "", false, "Imsbrief_ilcga", 0, 0);
    EXPECT_EQ(list.id(0), "M 1");
    EXPECT_EQ(list.id(2), "M 3");
}
