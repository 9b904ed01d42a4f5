/*
 * Checks the parts of a race office result file: its data line, the head lines before the results,
 * the file name and the address of the results service. SampleHeader supplies one filled header,
 * which the head test uses as it stands and the line test also changes, so its values recur in the
 * expected texts. The address test works in a program folder of its own, because the host comes
 * from the settings.
 */
#include "online/raceofficeresult.h"

#include "core/zrgsettings.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

namespace {

// Sid stays unset, which is why the expected data line begins with a semicolon.
TRaceOfficeHeader SampleHeader()
{
    TRaceOfficeHeader h;
    h.Regatta = "Frühjahrspreis";
    h.Klasse = "Alle";
    h.Listentyp = "Ergebnis";
    h.Listenart = "Gesamtergebnis";
    h.Streicher = 1;
    h.Jahrgang = "Y";
    h.SumStarter = 14;
    h.DateTime = QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3));
    h.Rlpunkte = "1.00";
    return h;
}

TEST(RaceOfficeResult, DataLineHasTwelveFieldsWithEmptyCommentAndNoMedalRace)
{
    const QString line = BuildRaceOfficeHeader(SampleHeader());
    EXPECT_EQ(line, ";Frühjahrspreis;Alle;Ergebnis;Gesamtergebnis;;1;N;Y;14;05.03.2024 09:07:03;1.00");
    EXPECT_EQ(line.split(';').size(), 12);

    TRaceOfficeHeader h = SampleHeader();
    h.Sid = "RO-7";
    h.Klasse = "Laser";
    h.Listenart.clear();
    h.Regatta = "Cup; Wien\r\n2024"; // a separator inside a value must not shift the columns
    const QStringList fields = BuildRaceOfficeHeader(h).split(';');
    ASSERT_EQ(fields.size(), 12);
    EXPECT_EQ(fields[0], "RO-7");
    // Each replaced character becomes one blank: the semicolon joins the blank after it, and CR
    // and LF give two more.
    EXPECT_EQ(fields[1], "Cup  Wien  2024");
    EXPECT_EQ(fields[2], "Laser");
    EXPECT_EQ(fields[4], "");
}

TEST(RaceOfficeResult, HeadHoldsTheSectionsInOrder)
{
    const QStringList head = RaceOfficeResultHead(SampleHeader());
    ASSERT_EQ(head.size(), 8);
    EXPECT_EQ(head[0], "Info: ");
    EXPECT_EQ(head[1], "[[[event]]]");
    // The titles end with a semicolon and the data line does not, so this line splits into
    // thirteen parts, the last one empty, against twelve.
    EXPECT_EQ(head[2], "Sid;Regatta;Klasse;Listentyp;Listenart;Kommentar;Streicher;Medalrace;Jahrgang;SumStarter;"
                       "DateTime;Rlpunkte;");
    EXPECT_EQ(head[3], BuildRaceOfficeHeader(SampleHeader()));
    EXPECT_EQ(head.mid(4), (QStringList{"[[[organisation]]]", "[[[races]]]", "[[[protokoll]]]", "[[[html]]]"}));
}

TEST(RaceOfficeResult, FileNameTakesTheRaceFileNameUpToItsFirstDotNeverAFolder)
{
    const QDateTime now(QDate(2024, 3, 5), QTime(14, 2, 9));
    // The folder has to go before the cut at the first dot: in the first row a cut of the whole
    // path would end at "Regatta" instead of "Cup".
    const struct {
        const char* raceFile;
        const char* name;
    } cases[] = {{"/home/x/Regatta.2024/Cup.v2.~zrg", "Cup_20240305_140209.csv"},
                 {"/data/kieler.woche/KW.zrg", "KW_20240305_140209.csv"},
                 {"noname", "noname_20240305_140209.csv"}};
    for (const auto& c : cases)
        EXPECT_EQ(RaceOfficeResultFileName(c.raceFile, now), QString(c.name)) << c.raceFile;
}

TEST(RaceOfficeResult, AddressIsHttpsWithTheConfiguredHostOnly)
{
    TempProgramDir dir;
    SetProgramFolder(dir.path());
    // Blanks around the host are dropped and a port is kept. A path, a user or a scheme in it
    // gives no address at all, not a mended one.
    const struct {
        const char* host;
        const char* url;
    } cases[] = {{"results.example.org", "https://results.example.org/webservices/ostrel/2016/results.php"},
                 {" 127.0.0.1:8443 ", "https://127.0.0.1:8443/webservices/ostrel/2016/results.php"},
                 {"", ""},
                 {"evil.org/x?", ""},
                 {"user@host", ""},
                 {"http://host", ""}};
    for (const auto& c : cases) {
        ZrgSettings settings;
        settings.WriteString("RaceOffice", "Host", c.host);
        settings.UpdateFile();
        EXPECT_EQ(RaceOfficeResultsUrl(), QString(c.url)) << c.host;
    }
    // The program folder is set for the whole process, so it is put back before dir goes out of
    // scope.
    SetProgramFolder(QString());
}

} // namespace
