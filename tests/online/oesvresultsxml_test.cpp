/*
 * Checks the XML document with regatta results that goes to the federation, from the lines built
 * out of race file and results to the encoded bytes and the file on disk. The fixture fills a race
 * file with master data and two entries, M1 complete and M2 almost empty, plus matching results
 * for two races. Each test changes a few keys and compares the lines written. Blanks at the start
 * and end of a line are part of the comparison, so a change of indentation shows up as a failure.
 */
#include "online/oesvresultsxml.h"

#include "core/racefile.h"
#include "support/testsupport.h"
#include "support/localeguard.h"

#include <QDir>
#include <QLocale>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString S = "STAMMDATEN";

class OeSVResultsXmlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("herbst.cup.zrg")}, ui);
        // Long and with special characters on purpose. The title is cut to 30 characters, which
        // ends it at "Trau", and only then escaped, so that &amp; counts as one character.
        rf->Setkey(S, "regatta", 0, 0, "Herbstpreis am Attersee & Traunsee 2024 <Final>");
        rf->Setkey(S, "regatta", 2, 0, "4711");
        rf->Setkey(S, "ueberschrift", 1, 0, "01.09.2024");
        rf->Setkey(S, "ueberschrift", 2, 0, "02.09.2024");
        rf->Setkey(S, "Zentral_Verbandsclub", 0, 0, "UYCA");
        rf->Setkey(S, "HeaderBoatType", 0, 0, "Yardstick");
        rf->Setkey(S, "wettfahrtname", 1, 0, "Auftakt");
        // The last index is the row of the person. Row 1 is the race officer, row 2 the
        // Schiedsobmann, and the Obmann fields of the header must take row 2, Olga Richter.
        rf->Setkey(S, "organisation", 0, 1, "2");
        rf->Setkey(S, "organisation", 1, 1, "Wettfahrtleiter");
        rf->Setkey(S, "organisation", 3, 1, "Leiter");
        rf->Setkey(S, "organisation", 1, 2, "Schiedsobmann");
        rf->Setkey(S, "organisation", 2, 2, "Olga");
        rf->Setkey(S, "organisation", 3, 2, "Richter");
        rf->Setkey("M1", "Nation", 0, 0, "AUT");
        rf->Setkey("M1", "Segelnr", 0, 0, "123");
        rf->Setkey("M1", "Bootsklasse", 0, 0, "Laser");
        rf->Setkey("M1", "Yardstick", 0, 1, "113");
        rf->Setkey("M1", "Steuermann", 0, 0, "Müller");
        rf->Setkey("M1", "Steuermann", 1, 0, "Jörg");
        rf->Setkey("M1", "Steuermann", 0, 1, "M");
        rf->Setkey("M1", "SwissSailingMitgliedsID", 0, 0, "900");
        // A crew name is one text and is split at its first blank: first name Anna, surname Maria
        // Berger.
        rf->Setkey("M1", "Vorschoter", 1, 0, "Anna Maria Berger");
        rf->Setkey("M1", "VorschoterJG", 1, 0, "1999");
        rf->Setkey("M1", "Vorschoter", 3, 0, "Dritter"); // member 2 is empty: the crew ends before
        rf->Setkey("M2", "Segelnr", 0, 0, "77");

        gdata.gesamtzahl = 2;
        gdata.wettfahrtanzahl = 2;
        gdata.anzstreicher = 1;
        gErgInhType a;
        a.ID = "M1";
        a.gPlatz = 1;
        a.gPunkte = 1234.5f;
        a.wErgs = {{}, {}};
        // 3723 seconds are 1 hour, 2 minutes and 3 seconds, written as 01:02:03.
        a.wErgs[0].wGesZeit = 3723;
        a.wErgs[0].wPlatz = 1;
        a.wErgs[0].wPunkte = 1.0f;
        // 90000 seconds are 25 hours; the expected text is 01:00:00, so whole days drop out of the
        // time.
        a.wErgs[1].wGesZeit = 90000;
        a.wErgs[1].wPlatz = 4;
        a.wErgs[1].wPunkte = 12.5f;
        a.wErgs[1].gestrichen = _ja;
        // M2 shares the race results of M1 and differs in identity, place and points, so its block
        // differs mainly through its sparse entry.
        gErgInhType b = a;
        b.ID = "M2";
        b.gPlatz = 2;
        b.gPunkte = 2.0f;
        gerg = {a, b};
    }

    // Cuts out the block of one participant, counted from 0, with its opening and closing line. An
    // index past the last block gives an empty list.
    QStringList ParticipantLines(const QStringList& lines, int index)
    {
        // Starts at -1 so that the first opening line brings it to 0.
        int seen = -1;
        QStringList out;
        for (const QString& l : lines) {
            if (l == " <rt_teilnehmer>")
                ++seen;
            if (seen == index)
                out << l;
            if (seen == index && l == " </rt_teilnehmer>")
                break;
        }
        return out;
    }

    TempProgramDir dir;
    RecordingUi ui;
    // Declared after `dir` and `ui`, which are passed to it, so it is destroyed before them.
    std::unique_ptr<TData_RaceFile> rf;
    gDataType gdata;
    gErgType gerg;
};

TEST_F(OeSVResultsXmlTest, RegattaModeWritesHeaderAndParticipantLinesInOrder)
{
    const TOeSVResultsXml xml = BuildOeSVResultsXml(*rf, {}, gdata, gerg);
    EXPECT_FALSE(xml.RH_NULL);
    // Takes everything up to and including the line that opens the results. If that line were
    // missing, indexOf would give -1 and the head would be empty, which fails the comparison.
    const QStringList head = xml.Lines.mid(0, xml.Lines.indexOf(" <re_ergebnis>") + 1);
    // The short title gets a plus sign in front, which comes on top of the 30 characters kept.
    const QStringList expected = {
        "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>",
        "<regatten>",
        "<info>",
        "<User>Ostrel Regatta Scoring</User>",
        "<Programm>Ostrel Regatta Scoring</Programm>",
        "</info>",
        "<regatta>",
        "<rh_header>",
        " <RH_No>4711</RH_No> ",
        " <RH_RTKBez>+Herbstpreis am Attersee &amp; Trau</RH_RTKBez>",
        " <RH_Datvon>01.09.2024</RH_Datvon>",
        " <RH_Datbis>02.09.2024</RH_Datbis>",
        " <RH_YCKBez>UYCA</RH_YCKBez>",
        " <RH_Bezeichnung>Herbstpreis am Attersee &amp; Trau</RH_Bezeichnung>",
        " <RH_KLKBez>Yardstick</RH_KLKBez>",
        " <RH_Freigabeno></RH_Freigabeno>",
        " <RH_Type>YST</RH_Type>",
        " <RH_NoRaces>2</RH_NoRaces>",
        " <RH_NoStreicher>1</RH_NoStreicher>",
        " <RH_NoStarters>2</RH_NoStarters>",
        "<RH_LizenzNr>NULL</RH_LizenzNr>",
        "<RH_ObmannVorname>Olga</RH_ObmannVorname>",
        "<RH_ObmannNachname>Richter</RH_ObmannNachname>",
        "</rh_header>",
        " <re_ergebnis>",
    };
    EXPECT_EQ(head, expected);

    // The helmsman's block has the first name before the surname, a crew member's block the other
    // way round and one blank deeper. The second race has no name, so its Name line is left out
    // entirely.
    const QStringList first = {
        " <rt_teilnehmer>",
        "  <RT_Place>1</RT_Place>",
        "  <RT_Jurypunkte>1234.50</RT_Jurypunkte>",
        "  <RT_SegelNr>AUT 123</RT_SegelNr>",
        "  <Class>Laser</Class>",
        "  <RT_YST>113</RT_YST>",
        "  <rc_crew>",
        "   <RC_AdrID>900</RC_AdrID>",
        "   <RC_Vorname>Jörg</RC_Vorname>",
        "   <RC_Nachname>Müller</RC_Nachname>",
        "   <RC_Land>AUT</RC_Land>",
        "   <RC_Sex>M</RC_Sex>",
        "  </rc_crew>",
        "   <rc_crew>",
        "    <RC_Nachname>Maria Berger</RC_Nachname>",
        "    <RC_Vorname>Anna</RC_Vorname>",
        "    <Birthday>1999</Birthday>",
        "   </rc_crew>",
        "   <rw-wettfahrt>",
        "    <Name>Auftakt</Name>",
        "    <Number>1</Number>",
        "    <WR_Zeit>01:02:03</WR_Zeit>",
        "    <WR_Place>1</WR_Place>",
        "    <WR_Punkte>1.00</WR_Punkte>",
        "    <WR_Streicher>false</WR_Streicher>",
        "   </rw-wettfahrt>",
        "   <rw-wettfahrt>",
        "    <Number>2</Number>",
        "    <WR_Zeit>01:00:00</WR_Zeit>",
        "    <WR_Place>4</WR_Place>",
        "    <WR_Punkte>12.50</WR_Punkte>",
        "    <WR_Streicher>true</WR_Streicher>",
        "   </rw-wettfahrt>",
        " </rt_teilnehmer>",
    };
    EXPECT_EQ(ParticipantLines(xml.Lines, 0), first);
    // Without a nation the sail number stands alone; without crew only the helmsman's block is written.
    const QStringList second = ParticipantLines(xml.Lines, 1);
    EXPECT_TRUE(second.contains("  <RT_SegelNr>77</RT_SegelNr>"));
    // Three blanks mark the block of a crew member; the helmsman's starts with two and is not
    // counted here.
    EXPECT_EQ(second.count("   <rc_crew>"), 0);
    EXPECT_EQ(xml.Lines.mid(xml.Lines.size() - 3),
              QStringList({" </re_ergebnis>", "</regatta>", "</regatten>"}));
}

TEST_F(OeSVResultsXmlTest, ClassOnlyAndGroupModeWithoutNumber)
{
    rf->Setkey(S, "Zentral_ZRGTyp", 0, 0, "Klasse");
    // The last index picks the group's own values: 3 the title, 5 and 6 the first and last day, 7
    // the boat class.
    rf->Setkey("G1", "Name", 0, 3, "Gruppenregatta");
    rf->Setkey("G1", "Name", 0, 5, "03.09.2024");
    rf->Setkey("G1", "Name", 0, 6, "04.09.2024");
    rf->Setkey("G1", "Name", 0, 7, "Optimist");
    const TOeSVResultsXml xml = BuildOeSVResultsXml(*rf, {"G1"}, gdata, gerg);
    // The master data still holds 4711, but in group mode that number is not used; the document
    // says NULL, and the flag reports it to the caller.
    EXPECT_TRUE(xml.RH_NULL);
    const QStringList& L = xml.Lines;
    EXPECT_TRUE(L.contains(" <RH_No>NULL</RH_No> "));
    EXPECT_TRUE(L.contains(" <RH_RTKBez>+Gruppenregatta</RH_RTKBez>"));
    EXPECT_TRUE(L.contains(" <RH_Datbis>04.09.2024</RH_Datbis>"));
    EXPECT_TRUE(L.contains(" <RH_KLKBez>Optimist</RH_KLKBez>"));
    EXPECT_TRUE(L.contains(" <RH_Freigabeno></RH_Freigabeno>")); // from the master data in both modes
    EXPECT_TRUE(L.contains(" <RH_Type>KR</RH_Type>"));
    // With the type "Klasse" the boat class, the yardstick number and the sailed time are left out
    // for every participant, though the entries still have them.
    for (const QString& l : L) {
        EXPECT_FALSE(l.contains("<Class>") || l.contains("<RT_YST>") || l.contains("<WR_Zeit>")) << l.toStdString();
    }
}

TEST_F(OeSVResultsXmlTest, ASeriesOverSomeRacesNumbersAndNamesEachBlockByItsRace)
{
    rf->Setkey(S, "wettfahrtname", 3, 0, "Samstag");
    rf->Setkey(S, "wettfahrtname", 4, 0, "Sonntag");
    // The results stay at positions 0 and 1, and this list says which races they belong to:
    // position 0 is race 3, position 1 is race 4. In the other tests the list is not set and the
    // numbers run from 1.
    gdata.wettfahrtnummern = {3, 4};
    const QStringList first = ParticipantLines(BuildOeSVResultsXml(*rf, {}, gdata, gerg).Lines, 0);
    // The place is gathered too, to show that each result stays with its race: place 1 with race
    // 3, place 4 with race 4.
    QStringList blocks;
    for (const QString& l : first)
        if (l.startsWith("    <Name>") || l.startsWith("    <Number>") || l.startsWith("    <WR_Place>"))
            blocks << l.trimmed();
    EXPECT_EQ(blocks, QStringList({"<Name>Samstag</Name>", "<Number>3</Number>", "<WR_Place>1</WR_Place>",
                                   "<Name>Sonntag</Name>", "<Number>4</Number>", "<WR_Place>4</WR_Place>"}));
}

TEST_F(OeSVResultsXmlTest, MasterDataWithoutDaysWritesTheHeadingDayOnly)
{
    // With both days empty the heading text stands in for the start date, just as it is, and the
    // line for the end date is not written at all.
    rf->Setkey(S, "ueberschrift", 1, 0, "");
    rf->Setkey(S, "ueberschrift", 2, 0, "");
    rf->Setkey(S, "ueberschrift", 0, 0, "Herbst 2024");
    const QStringList L = BuildOeSVResultsXml(*rf, {}, gdata, gerg).Lines;
    EXPECT_TRUE(L.contains(" <RH_Datvon>Herbst 2024</RH_Datvon>"));
    EXPECT_FALSE(L.join('\n').contains("RH_Datbis"));
}

TEST(OeSVResultsXml, PointsIgnoreTheLocale)
{
    // Austrian German writes a decimal comma; the points must keep the decimal point and have no
    // thousands separator.
    const LocaleGuard locale(QLocale(QLocale::German, QLocale::Austria));
    // The value is first rounded to five significant digits and then written with two decimals:
    // 123456.7 becomes 123460 and then 123460.00, while 1.23456 becomes 1.2346 and then 1.23.
    const struct {
        double points;
        const char* text;
    } cases[] = {{12.5, "12.50"}, {1234.5, "1234.50"}, {0, "0.00"}, {123456.7, "123460.00"}, {1.23456, "1.23"}};
    for (const auto& c : cases)
        EXPECT_EQ(OeSVPointsText(c.points), QString(c.text)) << c.points;
}

TEST(OeSVResultsXml, BytesAreLatin1WithReferencesAndNoControlCharacters)
{
    // The control character \x01 vanishes but the tab stays. Ő has no place in Latin-1 and becomes
    // the reference &#336;, while ü and ß are single bytes. Each line ends with CR LF.
    const QByteArray bytes = EncodeOeSVResultsXml({QString::fromUtf8("Müller\x01Őz\tß"), "x"});
    EXPECT_EQ(bytes, QByteArray("M\xFCller&#336;z\t\xDF\r\nx\r\n"));
}

TEST(OeSVResultsXml, FileNameFromTheBaseNameAndFolderCreated)
{
    const QDateTime now(QDate(2024, 9, 2), QTime(18, 5, 9));
    // Only the part before the first dot of the file name counts, so herbst.cup.zrg gives herbst,
    // and dots in folder names do no harm. Hour, minute and second are padded to two digits each.
    EXPECT_EQ(OeSVResultsFileName("/home/a.b/regatten/herbst.cup.zrg", now), "herbst_20240902_180509.xml");
    TempProgramDir dir;
    // The folder oesv does not exist in the fresh directory and has to be created by the call.
    const QString path = WriteOeSVResultsXml(dir.file("oesv"), "/x.y/herbst.zrg", now, {"<a>ö</a>"});
    EXPECT_EQ(path, dir.file("oesv/herbst_20240902_180509.xml"));
    EXPECT_EQ(dir.read("oesv/herbst_20240902_180509.xml"), QByteArray("<a>\xF6</a>\r\n"));
}

} // namespace
