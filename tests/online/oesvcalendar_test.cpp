/*
 * Follows a regatta from its record to the race file: the record becomes one line of fields parted
 * by semicolons, lines go to a cache file and come back, a line is cut into eight fields, and the
 * fields are searched or taken over into a race file's keys. These steps share the position of
 * each field, so a separator left inside a value would shift the ones after it.
 */
#include "online/oesvcalendar.h"

#include "core/racefile.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(OeSVCalendar, CacheLinesKeepEveryRegattaOnOneLineWithItsFieldsInPlace)
{
    Coesv_RegattaDO r;
    r.RH_No = 4711;
    // Left as it is, this name would break its line, and the rest would read as a second regatta
    // numbered 9999. CR and LF each become a blank, hence the two after "Wien", and a semicolon
    // becomes a comma.
    r.RH_Bezeichnung = "Frühjahrsregatta; Wien\r\n9999;Gefälscht";
    r.RH_YCKBez = "UY;CX";
    r.RH_KLKBez = "LASER;ILCA\n";
    r.RH_Type = "Y;ST";
    const QString line = CalendarCacheLine(r);
    EXPECT_EQ(line, "4711;Frühjahrsregatta, Wien  9999,Gefälscht;UY,CX;;;LASER,ILCA ;Y,ST");
    const QStringList f = CutCalendarLine(line);
    // The line holds seven fields, but the cut always has the eighth in these tests, empty here,
    // so index 7 can be read.
    ASSERT_EQ(f.size(), 8);
    EXPECT_EQ(f[2], "UY,CX");
    EXPECT_EQ(f[5], "LASER,ILCA ");
    EXPECT_EQ(f[6], "Y,ST");

    // Two regattas make two cache lines that read back as the same two records.
    TempProgramDir dir;
    Coesv_RegattaDO second;
    second.RH_No = 12;
    second.RH_Bezeichnung = "Herbst";
    ASSERT_TRUE(WriteCalendarCache(dir.file("oesv"), {line, CalendarCacheLine(second)}));
    const QStringList read = ReadCalendarCache(dir.file("oesv"));
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(CutCalendarLine(read[0]), f);
    EXPECT_EQ(CutCalendarLine(read[1])[1], "Herbst");

    EXPECT_EQ(CutCalendarLine("4711;Regatta;UYCX;01.05.2024;03.05.2024;LASER;YST"),
              QStringList({"4711", "Regatta", "UYCX", "01.05.2024", "03.05.2024", "LASER", "YST", ""}));
    // With no semicolon to cut at, the whole text lands in the seventh field and the number stays
    // empty.
    EXPECT_EQ(CutCalendarLine("nur"), QStringList({"", "", "", "", "", "", "nur", ""}));
}

TEST(OeSVCalendar, SearchIsCaseBlindAndFindsPartsOfAnyField)
{
    const QStringList f = CutCalendarLine("4711;Frühjahrsregatta, Wien;UYCX;01.05.2024;03.05.2024;LASER;YST");
    // An empty search matches the row, and "ahrsreg" lies in the middle of "Frühjahrsregatta", so
    // a hit need not begin a word.
    const struct {
        const char* search;
        bool match;
    } cases[] = {{"", true}, {"uycx", true}, {"ahrsreg", true}, {"aser", true}, {"4711", true}, {"ilca", false}};
    for (const auto& c : cases)
        EXPECT_EQ(CalendarLineMatches(QString::fromUtf8(c.search), f), c.match) << c.search;
}

TEST(OeSVCalendar, CacheRoundTripCreatesTheFolderAndKeepsNamesOutsideTheCodePage)
{
    TempProgramDir dir;
    const QString folder = dir.file("oesv");
    // A folder that does not exist yet reads as an empty list; the write below creates it.
    EXPECT_TRUE(ReadCalendarCache(folder).isEmpty());
    const QStringList lines = {"1;Regatta Őrség;UYCX;;;LASER;YST", "2;Zweite;YCA;;;OPTI;KR"};
    ASSERT_TRUE(WriteCalendarCache(folder, lines));
    EXPECT_EQ(ReadCalendarCache(folder), lines);
    // The byte F6 is "ö" in the single-byte code page and not valid UTF-8 at this place, so the
    // file has to be read by the code page.
    dir.write("oesv/OeSVKalender.csv", QByteArray("3;W\xF6rthersee;UYCW\r\n"));
    EXPECT_EQ(ReadCalendarCache(folder), QStringList({"3;Wörthersee;UYCW"}));
    // A cache saved by an editor in UTF-16 of either byte order.
    const QString line = QStringLiteral("5;Wörthersee Őrség;UYCW\r\n");
    QByteArray big("\xFE\xFF"), little("\xFF\xFE");
    // Splits each UTF-16 unit into its two bytes behind the matching byte order mark: "Ő", U+0150,
    // becomes 01 50 in big and 50 01 in little.
    for (const QChar c : line) {
        big.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
        little.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    }
    for (const QByteArray& bytes : {big, little}) {
        dir.write("oesv/OeSVKalender.csv", bytes);
        EXPECT_EQ(ReadCalendarCache(folder), QStringList({"5;Wörthersee Őrség;UYCW"}));
    }
    // A zero byte makes it no text: unreadable, and nothing of it reaches a regatta's name.
    dir.write("oesv/OeSVKalender.csv", QByteArray("3;W\xF6rther\0see;UYCW\r\n", 20));
    // The list is empty for a missing folder too, so the flag is what marks this case. It starts
    // as true, so the call itself has to clear it.
    bool readable = true;
    EXPECT_TRUE(ReadCalendarCache(folder, &readable).isEmpty());
    EXPECT_FALSE(readable);
}

class TakeOverTest : public ::testing::Test {
protected:
    void SetUp() override { rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("t.zrg")}, ui); }
    QString Get(const QString& id, const QString& key, int a, int b) { return rf->Getkey(id, key, a, b); }
    TempProgramDir dir;
    RecordingUi ui;
    // Declared after the directory and the ui it is built with, so it is destroyed before them.
    std::unique_ptr<TData_RaceFile> rf;
    const QStringList row = CutCalendarLine("4711;Herbst;UYCX;01.09.2024;02.09.2024;LASER;KR");
};

TEST_F(TakeOverTest, MasterDataGroupOrOnlyTheTypeKeys)
{
    TakeOverCalendarRow(*rf, "Stammdaten", {}, row);
    EXPECT_EQ(Get("STAMMDATEN", "regatta", 2, 0), "4711");
    EXPECT_EQ(Get("STAMMDATEN", "OeSVSettings", 0, 0), "4711");
    EXPECT_EQ(Get("STAMMDATEN", "regatta", 0, 0), "Herbst");
    EXPECT_EQ(Get("STAMMDATEN", "Zentral_Verbandsclub", 0, 0), "UYCX");
    EXPECT_EQ(Get("STAMMDATEN", "ueberschrift", 2, 0), "02.09.2024");
    EXPECT_EQ(Get("STAMMDATEN", "HeaderBoatType", 0, 0), "LASER");
    EXPECT_EQ(Get("STAMMDATEN", "Zentral_ZRGTyp", 0, 0), "Klasse");
    EXPECT_EQ(Get("STAMMDATEN", "Zentral_YSZFunktionen", 0, 1), "N");

    QStringList yst = row;
    yst[6] = "YST";
    TakeOverCalendarRow(*rf, "Gruppe", "G7", yst);
    // Positions 1 to 8 of the group's key: the number fills the first two and the class the last
    // two, so i = 6 and i = 7 both expect "LASER".
    const QStringList expected = {"4711", "4711", "Herbst", "UYCX", "01.09.2024", "02.09.2024", "LASER", "LASER"};
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(Get("G7", "Name", 0, i + 1), expected[i]) << i;
    // The type keys follow the latest row: "KR" had set "Klasse" in this same race file, and "YST"
    // now replaces it with "Mixed".
    EXPECT_EQ(Get("STAMMDATEN", "Zentral_ZRGTyp", 0, 0), "Mixed");
    EXPECT_EQ(Get("STAMMDATEN", "DiaDataYachtsDiologSettings", 9, 1), "Y");

    // A fresh race file, as the first already holds these keys. An unknown destination fills
    // neither master data nor group, yet the type keys are still written.
    TData_RaceFile other(dir.path(), QStringList{dir.file("u.zrg")}, ui);
    TakeOverCalendarRow(other, "anderswo", "G7", row);
    EXPECT_EQ(other.Getkey("STAMMDATEN", "regatta", 2, 0), "");
    EXPECT_EQ(other.Getkey("G7", "Name", 0, 1), "");
    EXPECT_EQ(other.Getkey("STAMMDATEN", "Zentral_ZRGTyp", 0, 0), "Klasse");
}

} // namespace
