#include "core/certificates.h"

#include "core/racefile.h"
#include "core/texthelpers.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Builds an RMS line by putting texts at their 1-based columns; the gaps are blanks.
class RmsLine {
public:
    RmsLine& put(int column, const QString& text)
    {
        const qsizetype end = column - 1 + text.size();
        if (m_line.size() < end)
            m_line = m_line.leftJustified(end, u' ');
        m_line.replace(column - 1, text.size(), text);
        return *this;
    }
    QString text() const { return m_line; }

private:
    QString m_line;
};

// Seven numbers of seven columns each, as the per-wind columns hold them.
QString Seven(double first, double step, int count = 7)
{
    QString s;
    for (int i = 0; i < count; ++i)
        s += QString::number(first + i * step, 'f', 1).rightJustified(7, u' ');
    return s;
}

// An ORCint certificate over the whole layout (the last field ends at column 1445).
QString OrcintLine()
{
    RmsLine l;
    l.put(1, "GER").put(4, "123456").put(10, "04001234").put(18, "GER 1234").put(30, "Seeadler")
        .put(54, "X-41").put(72, "Werft").put(90, "Designer").put(108, " 2005").put(113, "SVWS")
        .put(149, "Hans Meier").put(185, "Hafenweg 1").put(221, "D-12345 Musterstadt").put(257, "d Int")
        .put(266, "R ").put(268, "  850").put(273, "05.03.2024").put(284, "09:07:03").put(293, " 12.50")
        .put(333, "  0.512").put(340, "  612.3").put(347, " 1.0234").put(354, "  590.5").put(361, " 1.0100")
        .put(368, "   55.3");
    l.put(375, Seven(700, -10)).put(424, Seven(710, -10)).put(473, Seven(720, -10)).put(522, Seven(730, -10))
        .put(571, Seven(740, -10)).put(620, Seven(40, 1, 6)).put(662, Seven(150, 1, 6))
        .put(704, Seven(800, -10)).put(753, Seven(600, -10)).put(802, Seven(590, -10))
        .put(851, Seven(580, -10)).put(900, Seven(570, -10)).put(949, Seven(560, -10))
        .put(998, Seven(550, -10)).put(1047, Seven(540, -10)).put(1096, Seven(530, -10))
        .put(1145, Seven(520, -10));
    // Triple numbers: time-on-time low/medium/high offshore, then inshore, each 8 columns.
    l.put(1194, "  0.9876  1.0123  1.0456").put(1218, "  0.9700  1.0000  1.0300");
    l.put(1241, "  601.0").put(1248, " 0.9900").put(1255, "0.9800").put(1261, "  44.1").put(1267, " 1.0345")
        .put(1274, " 1.0200").put(1281, "  66.6").put(1287, "  605.5").put(1294, "REF-000777").put(1306, " 10.123")
        .put(1313, "  12.000");
    // Time-on-distance triples and the rest: 7-column values in 8-column fields.
    l.put(1361, "  600.1").put(1368, "  610.2").put(1375, "  620.3").put(1382, "  630.4").put(1389, "  640.5")
        .put(1396, "  650.6").put(1403, "  700.7").put(1410, " 0.9500").put(1417, "  701.0").put(1424, " 0.9100")
        .put(1431, "  702.0").put(1438, " 0.9200");
    return l.text();
}

// An ORC Club certificate whose line stops inside the first per-wind column.
QString ShortClubLine()
{
    RmsLine l;
    l.put(1, "AUT").put(4, "000042").put(10, "04009999").put(18, "AUT--12").put(30, "Bora").put(54, "Dehler 34")
        .put(221, "Hauptplatz Wien").put(257, "C").put(273, "01.06.2023").put(284, "18:30:00").put(340, "  650.0")
        .put(347, " 0.9876").put(375, "  700.0  690.0");
    return l.text();
}

QString HeaderLine()
{
    RmsLine l;
    l.put(1, "NatCertNoFileId   SailNo      YachtName").put(257, "C_Type   ").put(273, "Date       ")
        .put(284, "Time     ").put(340, "GPH    ").put(1194, "OTN_Low OTN_Med OTN_High");
    return l.text();
}

class CertificateStoreTest : public ::testing::Test {
protected:
    void SetUp() override { rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList(), ui); }
    QString Key(const char* key, int idx1 = 0, int idx2 = 0) { return rf->Getkey(id, key, idx1, idx2); }
    void StoreRms(const QString& line)
    {
        RMSdatatype r;
        ParseRMSLine(line, r);
        rf->SetRMSDataToID(r, id);
    }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    const QString id = QStringLiteral("M 1");
};

} // namespace

TEST(ParseRMSLine, CutsFixedColumnsUntrimmed)
{
    RMSdatatype r;
    ParseRMSLine(OrcintLine(), r);
    EXPECT_EQ(r.nat, "GER");
    EXPECT_EQ(r.certnr, "123456");
    EXPECT_EQ(r.sailnumb, "GER 1234    ");
    EXPECT_EQ(r.name, QString("Seeadler").leftJustified(24, u' '));
    EXPECT_EQ(r.yr1999, " 2005");
    EXPECT_EQ(r.c_type, "d Int    ");
    EXPECT_EQ(r.d, "R ");
    EXPECT_EQ(r.gph, "  612.3");
    EXPECT_EQ(r.pltI, "0.9800"); // the inshore line sits far behind the offshore one
    EXPECT_EQ(r.pldI, "  44.1");
    EXPECT_EQ(r.cdl, " 10.123 "); // 8 columns reach into the next field
    EXPECT_EQ(r.GDHTOT, " 0.9200");
    // The triple blocks overlap the single values they consist of.
    EXPECT_EQ(r.TriOff, "  0.9876  1.0123  1.0456");
    EXPECT_EQ(r.OTNMED, "  1.0123");
    EXPECT_EQ(r.TriIn, "  0.9700  1.0000  1.030");
    EXPECT_EQ(r.ITNHIG, "  1.030 "); // its last column is the first of the next field
}

TEST(ParseRMSLine, LineEndingEarlyLeavesLaterFieldsShortOrEmpty)
{
    RMSdatatype r;
    r.pltI = "stale"; // every field is assigned, none keeps an earlier value
    ParseRMSLine(ShortClubLine(), r);
    EXPECT_EQ(r.c_type, "C        ");
    EXPECT_EQ(r.wl, "  700.0  690.0");
    EXPECT_EQ(r.ol, "");
    EXPECT_EQ(r.pltI, "");
    EXPECT_EQ(r.GDHTOT, "");
}

// A certificate line of the published width is whole, and so is any line that ends where a value of it
// ends: what it lacks may be the blanks an editor dropped. Cut anywhere else, inside a number or before
// the end of the GPH, it is cut. Every column of a whole ORCint line, with and without the blanks before
// the cut: a value ends where the next column of the whole line is a blank (numbers stand to the right
// of their columns, each after a blank), or where the next value fills its columns from their first (the
// 6-column number in column 1255, the reference number in 1294); the reference number, a text to the
// left of its twelve columns, may end in any of them.
TEST(IsCutRmsLine, ALineIsCutOnlyInsideItsData)
{
    const QString whole = OrcintLine();
    ASSERT_EQ(whole.size(), RmsPublishedWidth);
    EXPECT_FALSE(IsCutRmsLine(whole));
    EXPECT_FALSE(IsCutRmsLine(whole + "   "));
    EXPECT_FALSE(IsCutRmsLine(QString(200, u' ')));
    int cut = 0;
    for (qsizetype end = 1; end < whole.size(); ++end) {
        const QString line = whole.left(end);
        qsizetype last = end;
        while (last > 0 && line[last - 1] == u' ')
            --last;
        const bool valueEnds = whole[last] == u' ' || last == 1254 || last == 1293 || (last >= 1294 && last <= 1305);
        const bool expected = last > 0 && (last < RmsHeadWidth || !valueEnds);
        EXPECT_EQ(IsCutRmsLine(line), expected) << end;
        EXPECT_EQ(IsCutRmsLine(line.left(last)), expected) << end;
        EXPECT_EQ(IsCutRmsLine(QByteArrayView(line.toLatin1())), expected) << end;
        cut += expected;
    }
    EXPECT_GT(cut, 900);
    EXPECT_LT(cut, 1300);
    // The short ORC Club line stops inside the first per-wind column, after its first value: whole.
    EXPECT_FALSE(IsCutRmsLine(ShortClubLine()));
}

TEST(ParseRMSLine, TranslatesTheDosCodePageFirst)
{
    RMSdatatype r;
    // 0x81 is "ü" and 0xE1 "ß" in the DOS code page; the translation keeps every column in place.
    ParseRMSLine(RmsLine().put(30, QString("M") + QChar(0x81) + "ller").put(54, QString("Stra") + QChar(0xE1) + "e").text(),
                 r);
    EXPECT_EQ(TrimBlanks(r.name), QString::fromUtf8("Müller"));
    EXPECT_EQ(r.type_, QString::fromUtf8("Straße"));
}

TEST(RMSField, ReadsOneFieldAsTheWholeLineIsRead)
{
    const QString line = RmsLine().put(1, "GER").put(30, QString("M") + QChar(0x81) + "ller").text();
    struct Case {
        QString RMSdatatype::*field;
        QString text;
    } cases[] = {
        {&RMSdatatype::nat, "GER"},
        {&RMSdatatype::name, QString::fromUtf8("Müller")},    // the DOS code page translated
        {&RMSdatatype::sailnumb, "            "},             // blanks kept
        {&RMSdatatype::type_, ""},                            // past the end of a short line
    };
    for (const Case& c : cases)
        EXPECT_EQ(RMSField(line, c.field), c.text) << c.text.toStdString();
}

TEST(ParseRMSLine, HeaderLineIsRecognised)
{
    RMSdatatype header, orcint, club, empty;
    ParseRMSLine(HeaderLine(), header);
    ParseRMSLine(OrcintLine(), orcint);
    ParseRMSLine(ShortClubLine(), club);
    ParseRMSLine(QString(), empty);
    EXPECT_TRUE(IsRMSHeaderLine(header));
    EXPECT_FALSE(IsRMSHeaderLine(orcint));
    EXPECT_FALSE(IsRMSHeaderLine(club));
    EXPECT_TRUE(IsRMSHeaderLine(empty));
}

TEST(CertificateNumbers, RunsOfDigitsAndPoints)
{
    const QString field = "  40.0  41.0-42.5x43";
    EXPECT_EQ(NthCertificateNumber(field, 1), "40.0");
    EXPECT_EQ(NthCertificateNumber(field, 3), "42.5"); // "-" separates, it is no sign
    EXPECT_EQ(NthCertificateNumber(field, 4), "43");
    EXPECT_EQ(NthCertificateNumber(field, 5), "");
    EXPECT_EQ(NthCertificateNumber("", 1), "");
}

TEST(CertificateSailNumber, SplitsAKnownNationCode)
{
    struct Case {
        const char* text;
        const char* nation;
        const char* number;
    };
    const Case cases[] = {
        {"GER 1234    ", "GER", "1234"},
        {"XYZ-55", "", "XYZ-55"}, // no nation code: the whole field is the number
        {"AUT--12", "AUT", "12"},
        {"SUI", "SUI", ""},
        {"12", "", "12"},
    };
    for (const Case& c : cases) {
        const SplitSailNumber s = SplitCertificateSailNumber(c.text);
        EXPECT_EQ(s.nation, c.nation) << c.text;
        EXPECT_EQ(s.number, c.number) << c.text;
    }
}

TEST(CertificateAddress, SplitsAtTheFirstRunOfFourDigits)
{
    struct Case {
        const char* text;
        const char* plz;
        const char* ort;
    };
    const Case cases[] = {
        {"D-12345 Musterstadt      ", "D-12345", "Musterstadt"},
        {"A-1010 Wien", "A-1010", "Wien"},
        {"Postfach 12 Wien", "", "Postfach 12 Wien"}, // no four digits in a row
        {"12 3456 Ort", "12 3456", "Ort"},
        {"8000", "8000", ""},
    };
    for (const Case& c : cases) {
        const SplitAddress a = SplitCertificateAddressLine(c.text);
        EXPECT_EQ(a.plz, c.plz) << c.text;
        EXPECT_EQ(a.ort, c.ort) << c.text;
    }
}

TEST(ParseIRCLine, FieldsInRecordOrderTrimmed)
{
    IRCdatatype r;
    ParseIRCLine(" Blue Moon , GBR 4711,1234,31/12/2024,2024, 1.0230,x,0.998,0.975,8,1.01,180,10.5,3.4,2.1,2,"
                 "2024,2010,1,0.5,40,120,A,ignored",
                 r);
    EXPECT_EQ(r.BoatName, "Blue Moon");
    EXPECT_EQ(r.SailNo, "GBR 4711");
    EXPECT_EQ(r.TCC, "1.0230");
    EXPECT_EQ(r.tccShortHanded, "0.998");
    EXPECT_EQ(r.TCCNonspi, "0.975");
    EXPECT_EQ(r.Headsails, "2");
    EXPECT_EQ(r.Category, "A"); // text after the 23rd field is dropped

    IRCdatatype s;
    s.Category = "stale";
    ParseIRCLine("Only,Two", s);
    EXPECT_EQ(s.SailNo, "Two");
    EXPECT_EQ(s.CertNo, "");
    EXPECT_EQ(s.Category, "");
}

TEST(ParseIRCLine, QuotedFieldKeepsItsCommasUnquotedCommaSplits)
{
    IRCdatatype quoted;
    ParseIRCLine("\"Moon, Blue\",GBR 1,77,,2024,1.0230", quoted);
    EXPECT_EQ(quoted.BoatName, "Moon, Blue");
    EXPECT_EQ(quoted.SailNo, "GBR 1");
    EXPECT_EQ(quoted.TCC, "1.0230");

    IRCdatatype escaped;
    ParseIRCLine(" \"The \"\"Best\"\", Boat\" ,GBR 2", escaped);
    EXPECT_EQ(escaped.BoatName, "The \"Best\", Boat");
    EXPECT_EQ(escaped.SailNo, "GBR 2");

    // Without quotes a comma in the name shifts every later field by one.
    IRCdatatype unquoted;
    ParseIRCLine("Moon, Blue,GBR 1,77,,2024,1.0230", unquoted);
    EXPECT_EQ(unquoted.BoatName, "Moon");
    EXPECT_EQ(unquoted.SailNo, "Blue");
    EXPECT_EQ(unquoted.TCC, "2024");

    // A quote that is never closed is an ordinary character.
    IRCdatatype stray;
    ParseIRCLine("\"Moon,GBR 1", stray);
    EXPECT_EQ(stray.BoatName, "\"Moon");
    EXPECT_EQ(stray.SailNo, "GBR 1");
}

TEST(IrcFieldReader, GivesTheFieldsOfParseIRCLineOneAfterTheOther)
{
    const QString line = QStringLiteral(" \"The \"\"Best\"\", Boat\" , GBR 2 ,\"Moon,7");
    IrcFieldReader reader(line);
    EXPECT_EQ(reader.Next(), u"The \"Best\", Boat");
    EXPECT_EQ(reader.Next(), u"GBR 2");
    EXPECT_EQ(reader.Next(), u"\"Moon");
    EXPECT_EQ(reader.Next(), u"7");
    EXPECT_TRUE(reader.Next().isEmpty());
    EXPECT_TRUE(reader.Next().isEmpty());
}

TEST_F(CertificateStoreTest, OrcintLineFillsYachtAndCertificateKeys)
{
    StoreRms(OrcintLine());
    EXPECT_EQ(Key("Nation"), "GER");
    EXPECT_EQ(Key("Segelnr"), "1234");
    EXPECT_EQ(Key("Bootsname"), "Seeadler");
    EXPECT_EQ(Key("Bootsklasse"), "X-41");
    EXPECT_EQ(Key("Bootslaenge"), "12.50");
    EXPECT_EQ(Key("ClubKz"), "SVWS");
    EXPECT_EQ(Key("Eigner"), "Hans Meier");
    EXPECT_EQ(Key("Strasse"), "Hafenweg 1");
    EXPECT_EQ(Key("PLZ"), "D-12345");
    EXPECT_EQ(Key("Ort"), "Musterstadt");

    EXPECT_EQ(Key("Imsbrief_Version"), "IMS1.1"); // a lower-case "d" counts as "D"
    EXPECT_EQ(rf->GetCertificateType(id), _IMSCertificate);
    EXPECT_EQ(Key("Imsbrief_YachtTyp"), "R");
    EXPECT_EQ(Key("Imsbrief_nat"), "GER");
    EXPECT_EQ(Key("Imsbrief_fileID"), "04001234");
    EXPECT_EQ(Key("Imsbrief_baujahr"), "2005");
    EXPECT_EQ(Key("Imsbrief_crwgt"), "850");
    EXPECT_EQ(Key("Imsbrief_datum"), "2024-03-05 09:07:03");
    EXPECT_EQ(Key("Imsbrief_gp"), "612.3");
    EXPECT_EQ(Key("Imsbrief_CDL"), "10.123");
    EXPECT_EQ(Key("Imsbrief_ilcga"), "590.5");
    EXPECT_EQ(Key("Imsbrief_tmf"), "1.0234");
    EXPECT_EQ(Key("Imsbrief_tmfoff"), "1.0345");
    EXPECT_EQ(Key("Imsbrief_pltO"), "1.0100");
    EXPECT_EQ(Key("Imsbrief_pldI"), "44.1");
    EXPECT_EQ(Key("Imsbrief_plt2h"), "1.0200");
    EXPECT_EQ(Key("Imsbrief_pld2h"), "66.6");
    EXPECT_EQ(Key("Imsbrief_osn"), "605.5");
    EXPECT_EQ(Key("Imsbrief_referenceNo"), "REF-000777");

    EXPECT_EQ(Key("Imsbrief_HandicapWindwardLeeward", 0, 1), "700.0");
    EXPECT_EQ(Key("Imsbrief_HandicapWindwardLeeward", 0, 7), "640.0");
    EXPECT_EQ(Key("Imsbrief_HandicapVariableRun", 0, 3), "500.0");
    EXPECT_EQ(Key("Imsbrief_AngleVariableUp", 0, 6), "45.0");
    // Six numbers only: the seventh stays empty although the next column follows at once.
    EXPECT_EQ(Key("Imsbrief_AngleVariableUp", 0, 7), "");
    EXPECT_EQ(Key("Imsbrief_AngleVariableDown", 0, 1), "150.0");

    EXPECT_EQ(Key("Imsbrief_TriNumOff", 0, 2), "1.0123");
    EXPECT_EQ(Key("Imsbrief_TriNumOff", 1), "0.9876");
    EXPECT_EQ(Key("Imsbrief_TriNumOff", 3), "1.0456");
    EXPECT_EQ(Key("Imsbrief_TriNumOff", 4), "600.1");
    EXPECT_EQ(Key("Imsbrief_TriNumOff", 6), "620.3");
    EXPECT_EQ(Key("Imsbrief_TriNumIn", 0, 3), "1.030"); // TriIn is one column shorter
    EXPECT_EQ(Key("Imsbrief_TriNumIn", 2), "1.0000");
    EXPECT_EQ(Key("Imsbrief_TriNumIn", 5), "640.5");
    EXPECT_EQ(Key("Imsbrief_DHToD"), "601.0");
    EXPECT_EQ(Key("Imsbrief_DHToT"), "0.9900");
    EXPECT_EQ(Key("Imsbrief_HandicapNonSpi", 1), "700.7");
    EXPECT_EQ(Key("Imsbrief_HandicapNonSpi", 2), "0.9500");
    EXPECT_EQ(Key("GNSTOD", 2), "701.0");
    EXPECT_EQ(Key("GDHTOT", 2), "0.9200");
    EXPECT_EQ(Key("GDHTOT", 0), "");
    EXPECT_TRUE(ui.shown.isEmpty());
}

TEST_F(CertificateStoreTest, NewCertificateKeepsYachtDataAndReplacesCertificateValues)
{
    rf->Setkey(id, "Bootsname", 0, 0, "Eigener Name");
    rf->Setkey(id, "Ort", 0, 0, "Graz");
    StoreRms(OrcintLine());
    StoreRms(ShortClubLine());
    EXPECT_EQ(Key("Bootsname"), "Eigener Name");
    EXPECT_EQ(Key("Nation"), "GER"); // filled by the first line, kept by the second
    EXPECT_EQ(Key("PLZ"), "");       // "Ort" was set, so the address is not split
    EXPECT_EQ(Key("Ort"), "Graz");
    EXPECT_EQ(rf->GetCertificateType(id), _ClubCertificate);
    EXPECT_EQ(Key("Imsbrief_certnr"), "000042");
    EXPECT_EQ(Key("Imsbrief_gp"), "650.0");
    EXPECT_EQ(Key("Imsbrief_datum"), "2023-06-01 18:30:00");
    EXPECT_EQ(Key("Imsbrief_HandicapWindwardLeeward", 0, 2), "690.0");
    // What the short line leaves empty is gone, not kept from the earlier certificate.
    for (const char* key : {"Imsbrief_pltI", "Imsbrief_ilcga", "Imsbrief_CDL", "Imsbrief_YachtTyp",
                            "Imsbrief_HandicapOlympic", "Imsbrief_TriNumOff", "Imsbrief_HandicapNonSpi", "GNSTOD"})
        EXPECT_TRUE(rf->MemIniFile.ReadString(id, key).isEmpty()) << key;
    EXPECT_EQ(Key("Imsbrief_HandicapWindwardLeeward", 0, 3), "");
}

TEST_F(CertificateStoreTest, SailNumberAndAddressSplitOnAFreshEntry)
{
    StoreRms(ShortClubLine());
    EXPECT_EQ(Key("Nation"), "AUT");
    EXPECT_EQ(Key("Segelnr"), "12");
    EXPECT_EQ(Key("PLZ"), "");
    EXPECT_EQ(Key("Ort"), "Hauptplatz Wien");
}

TEST_F(CertificateStoreTest, UnknownKindChangesOnlyEmptyYachtKeys)
{
    StoreRms(OrcintLine());
    rf->Setkey(id, "Bootsname", 0, 0, "");
    StoreRms(RmsLine().put(18, "XYZ-55").put(30, "Fremd").put(257, "X").put(273, "01.01.2020").put(340, "  500.0")
                 .text());
    EXPECT_EQ(Key("Bootsname"), "Fremd");
    EXPECT_EQ(Key("Segelnr"), "1234");
    EXPECT_EQ(Key("Imsbrief_Version"), "IMS1.1");
    EXPECT_EQ(Key("Imsbrief_gp"), "612.3");
}

TEST_F(CertificateStoreTest, HeaderLineStoresNothing)
{
    StoreRms(HeaderLine());
    EXPECT_TRUE(rf->MemIniFile.ReadString(id, "Bootsname").isEmpty());
    EXPECT_TRUE(rf->MemIniFile.ReadString(id, "Imsbrief_Version").isEmpty());
    EXPECT_TRUE(rf->MemIniFile.ReadString(id, "Segelnr").isEmpty());
    EXPECT_TRUE(rf->MemIniFile.ReadString(id, "Ort").isEmpty());
}

TEST_F(CertificateStoreTest, InvalidCertificateDateIsStoredEmpty)
{
    StoreRms(RmsLine().put(257, "C").put(273, "31.13.2024").put(284, "10:00:00").put(340, "  600.0").text());
    EXPECT_EQ(Key("Imsbrief_Version"), "ORC1.1");
    EXPECT_EQ(Key("Imsbrief_datum"), "");
}

TEST_F(CertificateStoreTest, CertificateTypeComparesExactly)
{
    struct Case {
        const char* version;
        certificateType type;
    };
    const Case cases[] = {
        {"", _NoCertificate}, {"IMS1.1", _IMSCertificate}, {"ORC1.1", _ClubCertificate},
        {"ims1.1", _NoCertificate}, {"V1.1", _NoCertificate},
    };
    for (const Case& c : cases) {
        rf->Setkey(id, "Imsbrief_Version", 0, 0, c.version);
        EXPECT_EQ(rf->GetCertificateType(id), c.type) << c.version;
    }
}

TEST_F(CertificateStoreTest, IrcLineFillsEmptyYachtKeysAndEveryCertificateKey)
{
    rf->Setkey(id, "Segelnr", 0, 0, "99");
    IRCdatatype r;
    ParseIRCLine("\"Moon, Blue\",GBR 4711,1234,31/12/2024,2024,1.0230,x,0.998,0.975,8,1.01,180,10.5,3.4,2.1,2,"
                 "2024,2010,1,0.5,40,120,A",
                 r);
    rf->SetIRCDataToID(r, id);
    EXPECT_EQ(Key("Nation"), "GBR");
    EXPECT_EQ(Key("Segelnr"), "99");
    EXPECT_EQ(Key("Bootsname"), "Moon, Blue");
    EXPECT_EQ(Key("IRCbrief_BoatName"), "Moon, Blue");
    EXPECT_EQ(Key("IRCbrief_SailNo"), "GBR 4711");
    EXPECT_EQ(Key("IRCbrief_CertNo"), "1234");
    EXPECT_EQ(Key("IRCbrief_ValidDate"), "31/12/2024");
    EXPECT_EQ(Key("IRCbrief_TCC"), "1.0230");
    EXPECT_EQ(Key("IRCbrief_E"), "x");
    EXPECT_EQ(Key("IRCbrief_Short_Handed"), "0.998");
    EXPECT_EQ(Key("IRCbrief_TCCNonspi"), "0.975");
    EXPECT_EQ(Key("IRCbrief_DLR"), "180");
    EXPECT_EQ(Key("IRCbrief_SSSBaseValue"), "0.5");
    EXPECT_EQ(Key("IRCbrief_Category"), "A");

    // A second certificate replaces the certificate keys but not the yacht's name.
    IRCdatatype second;
    ParseIRCLine("Other,GBR 1,55", second);
    rf->SetIRCDataToID(second, id);
    EXPECT_EQ(Key("Bootsname"), "Moon, Blue");
    EXPECT_EQ(Key("IRCbrief_BoatName"), "Other");
    EXPECT_EQ(Key("IRCbrief_TCC"), "");
}

TEST(ParseRMSLine, AShortRealLineIsNoHeaderAndKeepsItsFields)
{
    // A line that ends before the date and GPH columns: nation, certificate, sail number and name.
    const QString line = QString("GER123456FILE0001GER 4711     ").leftJustified(29, ' ') + "Seeadler";
    RMSdatatype record;
    ParseRMSLine(line, record);
    EXPECT_FALSE(IsRMSHeaderLine(record));
    EXPECT_EQ(TrimBlanks(record.name), "Seeadler");
    EXPECT_EQ(TrimBlanks(record.nat), "GER");
}
