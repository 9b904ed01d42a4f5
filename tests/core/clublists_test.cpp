#include "core/clublists.h"

#include "core/ansicodepage.h"
#include "support/testsupport.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// A program folder with the four club lists, each in its own layout.
class ClubListsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(dir.path() + "clubs");
        Write(TClubList::Switzerland, "500\tSCZ\tSegelclub Zürich\r\n2222\tDOP\tSwiss Double\r\n");
        Write(TClubList::Germany, "1234\tYCB\tYacht Club Beispiel\r\n0815\tSVH\tSegelverein Hafen\r\n");
        Write(TClubList::Austria, "77\tUnion Yacht Club X\tUYCX\r\n78\tYacht Club Ö\tYC Ö\r\n");
        Write(TClubList::IndividualFile, "2222\tIND\tIndividual Double\nNOTABS\r\n");
    }
    void Write(TClubList list, const QString& text) { dir.write("clubs/" + ClubListFileName(list), ToAnsi(text)); }
    void Remove(TClubList list) { QFile::remove(ClubListPath(dir.path(), list)); }

    TempProgramDir dir;
    RecordingUi ui;
};

TEST_F(ClubListsTest, LookupFindsTheFirstListInOrderByEachListsKey)
{
    struct Case {
        const char* key;
        const char* abbreviation;
        const char* name;
    } cases[] = {
        {" 12 34 ", "YCB", "Yacht Club Beispiel"},   // blanks around and inside the key
        {"uycx", "UYCX", "Union Yacht Club X"},       // Austria by abbreviation, in capitals
        {"77", "", ""},                               // the Austrian number is no key
        {"2222", "DOP", "Swiss Double"},              // Swiss before the individual list
        {"notabs", "", ""},                           // a line without tabs is all number
        {"", "", ""},
        {"9999", "", ""},
        {"ycö", "YC Ö", "Yacht Club Ö"},              // blanks removed from the file's key too
    };
    for (const Case& c : cases) {
        QString abbreviation = "old", name = "old";
        EXPECT_TRUE(LookupClub(dir.path(), ui, QString::fromUtf8(c.key), abbreviation, name)) << c.key;
        EXPECT_EQ(abbreviation, QString::fromUtf8(c.abbreviation)) << c.key;
        EXPECT_EQ(name, QString::fromUtf8(c.name)) << c.key;
    }
    EXPECT_TRUE(ui.shown.isEmpty());
}

TEST_F(ClubListsTest, LookupSkipsMissingListsAndReportsAnUnreadableOneOnce)
{
    Remove(TClubList::Switzerland);
    QString abbreviation, name;
    EXPECT_TRUE(LookupClub(dir.path(), ui, "2222", abbreviation, name));
    EXPECT_EQ(abbreviation, "IND");
    EXPECT_TRUE(ui.shown.isEmpty());

    // A list that exists but cannot be read: a folder in the file's place.
    QDir().mkpath(ClubListPath(dir.path(), TClubList::Switzerland));
    EXPECT_FALSE(LookupClub(dir.path(), ui, "1234", abbreviation, name));
    EXPECT_EQ(abbreviation, "YCB"); // the other lists are still read
    EXPECT_EQ(ui.shown.size(), 1);
}

TEST_F(ClubListsTest, NextTabFieldTakesTheRestWhenNoTabIsLeft)
{
    QString rest = "a\t\tb c", field;
    NextTabField(rest, field);
    EXPECT_EQ(field, "a");
    NextTabField(rest, field);
    EXPECT_EQ(field, "");
    NextTabField(rest, field);
    EXPECT_EQ(field, "b c");
    EXPECT_TRUE(rest.isEmpty());
}

TEST_F(ClubListsTest, SearchFiltersEveryChosenListAndReportsMissingOnes)
{
    auto numbers = [](const QList<TClubRow>& rows) {
        QStringList out;
        for (const TClubRow& row : rows)
            out.append(row.number + "|" + row.abbreviation + "|" + row.name);
        return out;
    };
    EXPECT_EQ(numbers(SearchClubLists(dir.path(), ui, "Austria", "", "uyc", "")),
              QStringList{"77|UYCX|Union Yacht Club X"});
    EXPECT_EQ(numbers(SearchClubLists(dir.path(), ui, "All", "22", "", "double")),
              (QStringList{"2222|DOP|Swiss Double", "2222|IND|Individual Double"}));
    // The Austrian abbreviation keeps its blanks; the search still finds it.
    EXPECT_EQ(numbers(SearchClubLists(dir.path(), ui, "Austria", "78", "YC Ö", "")),
              QStringList{"78|YC Ö|Yacht Club Ö"});
    EXPECT_EQ(SearchClubLists(dir.path(), ui, "Germany", "", "", "").size(), 2);
    EXPECT_TRUE(ui.shown.isEmpty());

    Remove(TClubList::Germany);
    EXPECT_EQ(SearchClubLists(dir.path(), ui, "", "1234", "", "").size(), 0); // no choice reads all
    EXPECT_EQ(ui.shown, QStringList{"Club database not found."});
}

TEST_F(ClubListsTest, SearchUpperCasesNamesBeyondAsciiAsTheTextsDo)
{
    Write(TClubList::IndividualFile, "1\tA\tWeiß\r\n2\tB\tmöwe\r\n3\tC\tÿacht\r\n4\tD\tcœur\r\n5\tE\tµ-Club\r\n"
                                     " \t \t\r\n \t \t \r\nNOTABS\r\n");
    const struct {
        const char* name;
        QStringList numbers;
    } cases[] = {
        {"weiss", {"1"}}, {"MÖWE", {"2"}}, {"Ÿ", {"3"}}, {"CŒUR", {"4"}},
        {"μ-", {"5"}},    {"ß", {"1"}},    {"", {"1", "2", "3", "4", "5", "", "NOTABS"}},
    };
    for (const auto& c : cases) {
        QStringList numbers;
        for (const TClubRow& row : SearchClubLists(dir.path(), ui, "IndividualFile", "", "", QString::fromUtf8(c.name)))
            numbers.append(row.number);
        EXPECT_EQ(numbers, c.numbers) << c.name;
    }
    EXPECT_TRUE(ui.shown.isEmpty());
}

TEST_F(ClubListsTest, IndividualListRoundTripDropsIncompleteRowsAndKeepsLinesWhole)
{
    QList<QStringList> rows;
    QString error;
    ASSERT_TRUE(LoadIndividualClubList(dir.path(), rows, error));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1], (QStringList{"NOTABS", "", ""}));

    // A lookup that found a club in the list must not keep it from being written.
    QString abbreviation, name;
    LookupClub(dir.path(), ui, "2222", abbreviation, name);
    rows = {{"1", "A", "Alpha\tClub"}, {"2", "", "No abbreviation"}, {"3", "C", "Größe"}};
    ASSERT_TRUE(SaveIndividualClubList(dir.path(), rows, error)) << error.toStdString();
    EXPECT_EQ(dir.read("clubs/ZRG_DBCLUBS_CLUB.TXT"), ToAnsi("1\tA\tAlpha Club\r\n3\tC\tGröße\r\n"));
    ASSERT_TRUE(LoadIndividualClubList(dir.path(), rows, error));
    EXPECT_EQ(rows, (QList<QStringList>{{"1", "A", "Alpha Club"}, {"3", "C", "Größe"}}));
}

TEST_F(ClubListsTest, SavingCreatesTheClubsFolder)
{
    QDir(dir.path() + "clubs").removeRecursively();
    QString error;
    ASSERT_TRUE(SaveIndividualClubList(dir.path(), {{"1", "A", "Alpha"}}, error));
    QString abbreviation, name;
    LookupClub(dir.path(), ui, "1", abbreviation, name);
    EXPECT_EQ(name, "Alpha");
}

} // namespace

// A name the code page cannot hold is kept: the list is then written in UTF-8 with its mark, and the
// club window, the look-up and the search read it as it was saved.
TEST_F(ClubListsTest, ANameBeyondTheCodePageIsKeptByEveryReaderOfTheList)
{
    const QString polish = QStringLiteral("Klub Żeglarski Łódź");
    const QString czech = QStringLiteral("Jachtklub Čermák");
    QString error;
    ASSERT_TRUE(SaveIndividualClubList(dir.path(), {{"31", "KZL", polish}, {"32", "JKC", czech}}, error))
        << error.toStdString();
    QList<QStringList> rows;
    ASSERT_TRUE(LoadIndividualClubList(dir.path(), rows, error));
    EXPECT_EQ(rows, (QList<QStringList>{{"31", "KZL", polish}, {"32", "JKC", czech}}));
    QString abbreviation, name;
    EXPECT_TRUE(LookupClub(dir.path(), ui, "32", abbreviation, name));
    EXPECT_EQ(abbreviation, "JKC");
    EXPECT_EQ(name, czech);
    const QList<TClubRow> found = SearchClubLists(dir.path(), ui, "IndividualFile", "", "", QStringLiteral("ŁÓDŹ"));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].name, polish);
    EXPECT_TRUE(ui.shown.isEmpty());
}

// A federation's list saved by a text editor in UTF-8 without a mark is read as UTF-8 by every reader,
// as a list in the code page is read in it; one with a byte that is no UTF-8 beside its UTF-8 is named,
// not read in two encodings.
TEST_F(ClubListsTest, AListInUtf8WithoutAMarkIsReadAsUtf8)
{
    dir.write("clubs/" + ClubListFileName(TClubList::Germany),
              QStringLiteral("1234\tKŻŁ\tKlub Żeglarski Łódź\r\n0815\tSVM\tSegelverein Müritz\r\n").toUtf8());
    QString abbreviation, name;
    EXPECT_TRUE(LookupClub(dir.path(), ui, "1234", abbreviation, name));
    EXPECT_EQ(abbreviation, QStringLiteral("KŻŁ"));
    EXPECT_EQ(name, QStringLiteral("Klub Żeglarski Łódź"));
    const QList<TClubRow> found = SearchClubLists(dir.path(), ui, "Germany", "", "", QStringLiteral("MÜRITZ"));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].name, QStringLiteral("Segelverein Müritz"));
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join(u'\n').toStdString();

    dir.write("clubs/" + ClubListFileName(TClubList::Germany),
              QStringLiteral("1234\tKŻŁ\tKlub Żeglarski Łódź\r\n").toUtf8() + "0815\tSVM\tSegelverein M\xFCritz\r\n");
    EXPECT_FALSE(LookupClub(dir.path(), ui, "0815", abbreviation, name));
    ASSERT_EQ(ui.shown.size(), 1);
    EXPECT_TRUE(ui.shown[0].contains(QStringLiteral("Zeile 2"))) << ui.shown[0].toStdString();
}

namespace {

// A list holding a control character (a zero byte a crash left) is no text file for every reader of
// the lists: no club of it is taken, whether it stands before or after that character, and the list is
// named in the message; the other lists are still read.
TEST_F(ClubListsTest, AListWithAControlCharacterGivesNoClubToAnyReader)
{
    for (const char control : {'\0', '\x01', '\x1A'}) {
        const QString bad = QStringLiteral("2222\tIND\tIndividual Double\r\n3333\tZ%R\tZo%ra\r\n4444\tLST\tLast\r\n")
                                .replace(u'%', QChar(char16_t(control)));
        Write(TClubList::IndividualFile, bad);
        const QString named = QDir::toNativeSeparators(ClubListPath(dir.path(), TClubList::IndividualFile))
                              + QStringLiteral(": Die Datei ist keine Textdatei: sie enthält an Stelle 35 das Steuerzeichen %1.")
                                    .arg(int(control));
        for (const char* key : {"3333", "4444"}) {
            ui.shown.clear();
            QString abbreviation = "old", name = "old";
            EXPECT_FALSE(LookupClub(dir.path(), ui, key, abbreviation, name)) << key;
            EXPECT_EQ(abbreviation, "") << key;
            EXPECT_EQ(ui.shown, QStringList{named}) << key;
        }
        ui.shown.clear();
        QString abbreviation, name;
        EXPECT_TRUE(LookupClub(dir.path(), ui, "2222", abbreviation, name));
        EXPECT_EQ(abbreviation, "DOP"); // found in the Swiss list, which comes first
        EXPECT_TRUE(ui.shown.isEmpty());
        ui.shown.clear();
        EXPECT_EQ(SearchClubLists(dir.path(), ui, "All", "", "", "").size(), 6); // the other three lists
        EXPECT_EQ(ui.shown, QStringList{named});
        QList<QStringList> rows{{"left over"}};
        QString error;
        EXPECT_FALSE(LoadIndividualClubList(dir.path(), rows, error));
        EXPECT_EQ(error, named);
        EXPECT_TRUE(rows.isEmpty());
    }
}

} // namespace
