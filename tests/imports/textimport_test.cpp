#include "imports/textimport.h"

#include "core/ansicodepage.h"
#include "core/inidocument.h"
#include "core/racefile.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <random>

namespace {

// The rows of a grid without header row: one per line of the text.
QList<QStringList> GridRows(const QString& text, QChar separator, QChar quote)
{
    const TTextImportGrid grid = BuildTextImportGrid(text, separator, quote, false);
    QList<QStringList> rows;
    for (qsizetype r = 0; r < grid.RowCount(); ++r)
        rows.append(grid.RowTexts(r));
    return rows;
}

TEST(ImportTextSplitTest, FieldsQuotesAndLineEnds)
{
    struct Case {
        const char* text;
        char separator;
        char quote; // 0: none
        QList<QStringList> records; // one per line
    } cases[] = {
        {"a;b;c", ';', 0, {{"a", "b", "c"}}},
        {"a;b;", ';', 0, {{"a", "b"}}},                     // a trailing separator adds no field
        {"a;;b", ';', 0, {{"a", "", "b"}}},                 // two in a row give an empty field
        {"no separator here", ';', 0, {{"no separator here"}}},
        {"a\tb\r\n\r\nc", '\t', 0, {{"a", "b"}, {""}, {"c"}}}, // an empty line is a record
        {"x,y\n", ',', 0, {{"x", "y"}}},                    // no record after the last line end
        {"GER 12 Zora", ' ', '"', {{"GER", "12", "Zora"}}},
        // The quote protects no separator: each part loses the quote at its end.
        {"\"Meier; Hans\";7", ';', '"', {{"Meier", "Hans", "7"}}},
        {"\"Zeile 1\r\nZeile 2\";x\r\nnext", ';', '"', {{"Zeile 1"}, {"Zeile 2", "x"}, {"next"}}},
        {" \"a\" ;b", ';', '"', {{"a", "b"}}},              // blanks around a quoted field
        {"a\"b;c", ';', '"', {{"a\"b", "c"}}},              // a quote inside a value stays
        {"\"a\"b\";c", ';', '"', {{"a\"b\"", "c"}}},        // an inner quote keeps the last one too
        {"a;\"\"", ';', '"', {{"a", ""}}},                  // an empty quoted last field is a field
        {"\"Luv\"x;2", ';', '"', {{"Luv\"x", "2"}}},
        // Any character may separate; a CR alone ends a line as well.
        {"a|b\rc\n\nd|", '|', 0, {{"a", "b"}, {"c"}, {""}, {"d"}}},
        // Rows repeat what the row before had, field by field or not.
        {"GER;Zora\nGER;Zora\nITA;Zora;\n", ';', 0, {{"GER", "Zora"}, {"GER", "Zora"}, {"ITA", "Zora"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GridRows(QString::fromUtf8(c.text), QChar(c.separator), c.quote ? QChar(c.quote) : QChar()),
                  c.records)
            << c.text;
}

TEST(ImportTextSplitTest, AStrayQuoteSwallowsNoLine)
{
    const QList<QStringList> records = GridRows(QStringLiteral("A;1\n\"B;2\nC;3\nD;4"), u';', u'"');
    ASSERT_EQ(records.size(), 4);
    EXPECT_EQ(records[1], (QStringList{"B", "2"}));
    EXPECT_EQ(records[3], (QStringList{"D", "4"}));
}

// The grid of a text as the plain rules give it: lines ended by CR LF, CR or LF, each cut as CutImportFields
// cuts it, each field trimmed and stripped of the quote as StripTextQuote says.
QList<QStringList> PlainGridRows(const QString& text, QChar separator, QChar quote)
{
    QList<QStringList> rows;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        TImportFieldViews fields;
        CutImportFields(QStringView(text).sliced(start, end - start), separator, fields);
        QStringList row;
        for (const QStringView field : fields)
            row.append(quote.isNull() ? field.toString() : StripTextQuote(field.trimmed().toString(), quote));
        rows.append(row);
        start = end + (end + 1 < text.size() && text[end] == u'\r' && text[end + 1] == u'\n' ? 2 : 1);
    }
    return rows;
}

// Fields are found several characters at a time: wherever a separator, a line end or the text's end falls
// in such a block, and whatever characters share the separator's or a line end's low or high byte, the
// grid is the one of the plain rules.
TEST(ImportTextSplitTest, FieldsAreCutAlikeWhereverTheyFallInTheText)
{
    const char16_t alphabet[] = {u'a', u'Z', u' ', u'\t', u'"', u';', u',', u'\r', u'\n', u'\u00C4',
                                 u'\u013B', u'\u3B00', u'\u010A', u'\u0D00', u'\u0A0D', u'\u2C3B'};
    std::mt19937 random(20261216);
    for (int round = 0; round < 4000; ++round) {
        QString text;
        const int length = int(random() % 70);
        // Mostly letters, so that fields run across blocks too.
        for (int i = 0; i < length; ++i)
            text.append(QChar(random() % 3 == 0 ? alphabet[random() % std::size(alphabet)] : u'x'));
        const QChar separator = round % 3 == 0 ? QChar(u',') : round % 3 == 1 ? QChar(u';') : QChar(u'\t');
        const QChar quote = round % 2 == 0 ? QChar(u'"') : QChar();
        ASSERT_EQ(GridRows(text, separator, quote), PlainGridRows(text, separator, quote))
            << QStringView(text).toUtf8().toHex().toStdString() << " separator " << int(separator.unicode());
    }
}

TEST(ImportTextReadTest, EncodingFromTheMarkOrTheBytesElseTheCodePage)
{
    TempProgramDir dir;
    const QString text = QStringLiteral("Müller;Größe;€");
    dir.write("ansi.csv", ToAnsi(text));
    dir.write("utf8.csv", "\xEF\xBB\xBF" + text.toUtf8());
    QByteArray utf16("\xFF\xFE");
    for (QChar c : text)
        utf16 += char(c.unicode() & 0xFF), utf16 += char(c.unicode() >> 8);
    dir.write("utf16.csv", utf16);
    // Without a mark: as today's tools write them.
    dir.write("utf8-unmarked.csv", text.toUtf8());
    dir.write("utf16-unmarked.csv", utf16.mid(2));
    for (const char* name : {"ansi.csv", "utf8.csv", "utf16.csv", "utf8-unmarked.csv", "utf16-unmarked.csv"}) {
        QString read, error;
        ASSERT_TRUE(ReadImportText(dir.file(name), read, error)) << name;
        EXPECT_EQ(read, text) << name;
    }
    QString read, error;
    EXPECT_FALSE(ReadImportText(dir.file("missing.csv"), read, error));
    EXPECT_FALSE(error.isEmpty());
}

namespace {

// The bytes of a literal with the NULs inside it, without the one that ends it.
template <std::size_t N>
QByteArray Bytes(const char (&literal)[N])
{
    return QByteArray(literal, N - 1);
}

} // namespace

// A picture or a workbook chosen by mistake holds control bytes no text file has: it is refused before
// it could become entries, whatever its bytes look like as text.
TEST(ReadImportText, AFileWithControlBytesIsNoTextFile)
{
    TempProgramDir dir;
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"bild.png", Bytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10") + QByteArray(40, 'A')},
        {"mappe.xlsx", Bytes("PK\x03\x04\x14\0\x06\0\x08\0") + "[Content_Types].xml"},
        {"nul.csv", Bytes("Name;Segelnr\r\nAnna;GER 1\0\r\n")},
        {"formfeed.csv", "Name;Segelnr\r\n\x0c" "Anna;GER 1\r\n"},
        {"utf16-steuer.csv", Bytes("\xFF\xFEN\0a\0\x01\0")},
    };
    for (const auto& c : cases) {
        dir.write(c.name, c.bytes);
        QString read, error;
        EXPECT_FALSE(ReadImportText(dir.file(c.name), read, error)) << c.name;
        EXPECT_TRUE(error.contains("keine Textdatei")) << c.name << ": " << error.toStdString();
        EXPECT_TRUE(read.isEmpty()) << c.name;
    }
    dir.write("tabs.csv", "Name\tSegelnr\r\nAnna\tGER 1\n");
    QString read, error;
    EXPECT_TRUE(ReadImportText(dir.file("tabs.csv"), read, error)) << error.toStdString();
}

class TextImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
    }
    QString Get(const QString& ID, const char* key, int idx1 = 0) { return rf->Getkey(ID, key, idx1, 0); }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
};

TEST_F(TextImportTest, EachColumnNameFeedsItsKeyAndElement)
{
    struct Case {
        const char* column;
        const char* value;
        const char* key;
        int element;
        const char* expected;
    } cases[] = {
        {"Nation", "AUT", "Nation", 0, "AUT"},
        {"Steuerm.Name", "Huber", "Steuermann", 0, "Huber"},
        {"Steuerm.Vorname", "Eva", "Steuermann", 1, "Eva"},
        {"Steuerm. Vorname", "Eva", "Steuermann", 1, "Eva"},
        {"VS.Name #2", "Berg", "Vorschoter", 2, "Berg"},       // the dot of the name is part of it
        {"VS-Name #2", "Berg", "Vorschoter", 2, ""},           // no such name: feeds nothing
        {"nation", "AUT", "Nation", 0, ""},                    // names are case-sensitive
        {"Schiffsfarbe", "rot", "Bootsfarbe", 0, "rot"},
        {"VS-Akkreditierung #4", "A4", "CrewAkreditierungen", 4, "A4"},
        {"bezahlt", "25.50", "Meldung_AmountPaid", 0, "25.50"},
        {"Plz", "1010", "PLZ", 0, "1010"},
        {"TCF", "1.025", "TCFScoringFactor", 0, "1.025"},
        {"TCF", "1,025", "TCFScoringFactor", 0, ""},           // not a number with "."
    };
    for (const Case& c : cases) {
        const QString ID = rf->NewMeldungID();
        WriteTextImportValue(*rf, ID, QString::fromUtf8(c.column), QString::fromUtf8(c.value));
        EXPECT_EQ(Get(ID, c.key, c.element).toStdString(), std::string(c.expected)) << c.column;
    }
}

TEST_F(TextImportTest, NationAndSailNumberSplitAtTheFirstBlank)
{
    struct Case {
        const char* value;
        const char* nation;
        const char* segelnr;
    } cases[] = {{"GER    123", "GER", "123"}, {"123", "", "123"}, {"AUT 12 B", "AUT", "12 B"}};
    for (const Case& c : cases) {
        const QString ID = rf->NewMeldungID();
        rf->Setkey(ID, "Nation", 0, 0, "XXX");
        WriteTextImportValue(*rf, ID, "Nat+Segelnr", c.value);
        EXPECT_EQ(Get(ID, "Nation"), c.nation) << c.value;
        EXPECT_EQ(Get(ID, "Segelnr"), c.segelnr) << c.value;
    }
}

TEST_F(TextImportTest, FirstNamesJoinCrewOneAndTwoBeforeAndThreeAndFourAfterTheFamilyName)
{
    const QString ID = rf->NewMeldungID();
    WriteTextImportValue(*rf, ID, "VS-Name #1", "Berg");
    WriteTextImportValue(*rf, ID, "VS-Vorname #1", "Anna");
    WriteTextImportValue(*rf, ID, "VS-Name #3", "Tal");
    WriteTextImportValue(*rf, ID, "VS-Vorname #3", "Karl");
    WriteTextImportValue(*rf, ID, "VS-Vorname #4", "Lea"); // no family name: nothing to join
    EXPECT_EQ(Get(ID, "Vorschoter", 1), "Anna Berg");
    EXPECT_EQ(Get(ID, "Vorschoter", 3), "Tal Karl");
    EXPECT_EQ(Get(ID, "Vorschoter", 4), "Lea");
}

TEST(TextImportChoicesTest, StoredNamesComeFirstTickedAndEachUsesUpOneOccurrence)
{
    IniDocument ini;
    ini.WriteString("IMPORT", "IMPTXT5I", "Segelnr");
    ini.WriteString("IMPORT", "IMPTXT2I", "VS-Vorname #1");
    ini.WriteString("IMPORT", "IMPTXT9I", "");
    const QList<TColumnChoice> choices = BuildColumnChoices(ini);
    ASSERT_EQ(choices.size(), TextImportColumnCount);
    EXPECT_EQ(choices[0].name, "VS-Vorname #1"); // position order, not key order
    EXPECT_EQ(choices[1].name, "Segelnr");
    EXPECT_TRUE(choices[0].ticked && choices[1].ticked);
    EXPECT_EQ(choices[2].name, "Nation");
    EXPECT_FALSE(choices[2].ticked);
    int vorname1 = 0;
    for (const TColumnChoice& choice : choices)
        vorname1 += choice.name == "VS-Vorname #1";
    EXPECT_EQ(vorname1, 2); // the table names it twice; the stored one used up one of them
}

TEST(TextImportChoicesTest, TheHeaderTakesTheTickedNamesOfTheFirstPositionsInListOrder)
{
    QList<TColumnChoice> choices{{"Segelnr", true}, {"Ort", false}, {"Nation", true}};
    EXPECT_EQ(TickedColumnNames(choices), (QStringList{"Segelnr", "Nation"}));
    EXPECT_TRUE(TickedColumnNames({{"Segelnr", false}}).isEmpty());
    EXPECT_TRUE(TickedColumnNames({}).isEmpty());
    // A name ticked beyond the 55 positions never names a column.
    while (choices.size() < TextImportColumnCount)
        choices.append({"Leer", false});
    choices.append({"Bootsname", true});
    EXPECT_EQ(TickedColumnNames(choices), (QStringList{"Segelnr", "Nation"}));
}

TEST(TextImportChoicesTest, StoringErasesTheSectionAndWritesTickedPositions)
{
    IniDocument ini;
    ini.WriteString("IMPORT", "IMPTXT40I", "Ort");
    QList<TColumnChoice> choices = {{"Bootsname", false}, {"Segelnr", true}, {"Nation", true}};
    TTextImportSettings settings;
    settings.separatorIndex = 2;
    settings.quote = "\"";
    settings.fileName = "/data/meldungen.csv";
    settings.startRow = 2;
    EXPECT_EQ(StoreColumnChoices(ini, settings, choices), (QStringList{"Segelnr", "Nation"}));
    EXPECT_EQ(ini.ReadSection("IMPORT"),
              (QStringList{"TEXTTRENNER", "TEXTERKENNUNG", "TEXTDATEI", "ABZEILE", "IMPTXT1I", "IMPTXT2I"}));
    EXPECT_EQ(ini.ReadString("IMPORT", "IMPTXT2I"), "Nation");
    const TTextImportSettings read = ReadTextImportSettings(ini);
    EXPECT_EQ(read.separatorIndex, 2);
    EXPECT_EQ(read.quote, "\"");
    EXPECT_EQ(read.fileName, "/data/meldungen.csv");
    EXPECT_EQ(read.startRow, 2);
    // Reading the stored names back gives them ticked at the top, in the same order.
    const QList<TColumnChoice> again = BuildColumnChoices(ini);
    EXPECT_EQ(again[0].name, "Segelnr");
    EXPECT_EQ(again[1].name, "Nation");
    EXPECT_TRUE(again[1].ticked);
}

TEST_F(TextImportTest, GridImportCountsEveryRow)
{
    const QString text = QStringLiteral("GER;1;Zora\n\nAUT;\"2;Luv\nSUI;3;\"Föhn\"\n");
    TTextImportGrid grid = BuildTextImportGrid(text, u';', u'"', true);
    AssignHeaderNames(grid, {"Nation", "Segelnr", "Bootsname", "Ort"}); // more names than columns
    EXPECT_EQ(HeaderName(grid, 2), "Bootsname");
    EXPECT_EQ(HeaderName(grid, 3), "");
    const TTextImportResult result = ImportTextGrid(*rf, grid, 1);
    EXPECT_EQ(result.imported, 4); // the empty line counts and takes a number
    EXPECT_EQ(Get("M 1", "Bootsname"), "Zora");
    EXPECT_FALSE(rf->MemIniFile.SectionExists("M 2")); // an empty line creates no entry
    EXPECT_EQ(Get("M 3", "Segelnr"), "2"); // the stray quote is stripped and the line read
    EXPECT_EQ(Get("M 3", "Bootsname"), "Luv");
    EXPECT_EQ(Get("M 4", "Bootsname"), "Föhn");
    EXPECT_EQ(Get("M 4", "Nation"), "SUI");
    EXPECT_EQ(TextImportResultMessage(result), "4  Yachten importiert !");

    EXPECT_EQ(ImportTextGrid(*rf, grid, 99).imported, 0); // a start row beyond the last imports nothing
}

TEST_F(TextImportTest, ValuesAreWrittenWithoutTheBlanksAtTheirEnds)
{
    // A file without recognition character keeps the blanks in its grid; the import trims each value.
    const QString text = QStringLiteral(" GER ;\t7;Zora\u00A0;   ;Luv\nAUT\n");
    for (const QChar quote : {QChar(), QChar(u'"')}) {
        TData_RaceFile file(dir.path(), {dir.file(quote.isNull() ? "plain.zrg" : "quoted.zrg")}, ui);
        TTextImportGrid grid = BuildTextImportGrid(text, u';', quote, true);
        AssignHeaderNames(grid, {"Nation", "Segelnr", "Bootsname", "Ort", "Eigner"});
        ASSERT_EQ(ImportTextGrid(file, grid, 1).imported, 2);
        const struct {
            const char* ID;
            const char* key;
            const char* value;
        } expected[] = {{"M 1", "Nation", "GER"}, {"M 1", "Segelnr", "7"},  {"M 1", "Bootsname", "Zora"},
                        {"M 1", "Ort", ""},       {"M 1", "Eigner", "Luv"}, {"M 2", "Nation", "AUT"},
                        {"M 2", "Segelnr", ""}}; // a short row leaves the rest unset
        for (const auto& e : expected)
            EXPECT_EQ(file.Getkey(e.ID, e.key, 0, 0), e.value) << e.ID << ' ' << e.key << " quote " << !quote.isNull();
    }
}

// The plain columns of a row go to the writer together: a column with a write of its own must still find
// the columns before it written, and those after it must come after it.
TEST_F(TextImportTest, AColumnWithAWriteOfItsOwnComesInColumnOrder)
{
    const QString text = QStringLiteral("Berg;Anna;Tal;Karl;XXX;GER 12;Zora;Lea\n");
    TTextImportGrid grid = BuildTextImportGrid(text, u';', u'"', true);
    AssignHeaderNames(grid, {"VS-Name #1", "VS-Vorname #1", "VS-Name #3", "VS-Vorname #3", "Nation", "Nat+Segelnr",
                             "Bootsname", "Steuerm.Vorname"});
    ASSERT_EQ(ImportTextGrid(*rf, grid, 1).imported, 1);
    EXPECT_EQ(Get("M 1", "Vorschoter", 1), "Anna Berg");
    EXPECT_EQ(Get("M 1", "Vorschoter", 3), "Tal Karl");
    EXPECT_EQ(Get("M 1", "Nation"), "GER"); // the split after the plain column
    EXPECT_EQ(Get("M 1", "Segelnr"), "12");
    EXPECT_EQ(Get("M 1", "Bootsname"), "Zora");
    EXPECT_EQ(Get("M 1", "Steuermann", 1), "Lea");
}

TEST_F(TextImportTest, WithoutHeaderRowTheFilesFirstLineNamesTheColumns)
{
    const TTextImportGrid grid = BuildTextImportGrid("Segelnr;Unbekannt;Bootsname\n7;x;Orca\n", u';', QChar(), false);
    ASSERT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(ImportTextGrid(*rf, grid, 1).imported, 1);
    EXPECT_EQ(Get("M 1", "Segelnr"), "7");
    EXPECT_EQ(Get("M 1", "Bootsname"), "Orca");
}

TEST(TextImportGridTest, LinesAreBoundedBeforeTheGridIsMade)
{
    struct Case {
        const char* what;
        QString text;
        bool refused;
        qsizetype rows;
    } cases[] = {
        {"the most empty lines", QString(MaxTextImportRows, u'\n'), false, MaxTextImportRows},
        {"one empty line more", QString(MaxTextImportRows + 1, u'\n'), true, 0},
        {"the most CR LF lines", QString("x\r\n").repeated(MaxTextImportRows), false, MaxTextImportRows},
        {"one CR LF line more", QString("x\r\n").repeated(MaxTextImportRows + 1), true, 0},
    };
    for (const Case& c : cases) {
        const TTextImportGrid grid = BuildTextImportGrid(c.text, u';', QChar(), false);
        EXPECT_EQ(grid.tooManyRows, c.refused) << c.what;
        EXPECT_EQ(grid.RowCount(), c.rows) << c.what;
    }
}

TEST(TextImportGridTest, ALineOfNothingButSeparatorsKeepsTheMostColumns)
{
    const TTextImportGrid grid = BuildTextImportGrid(QString(5'000'000, u';') + "\nletzte", u';', QChar(), false);
    ASSERT_EQ(grid.RowCount(), 2);
    EXPECT_TRUE(grid.truncated);
    EXPECT_EQ(grid.FieldCount(0), MaxTextImportColumns);
    EXPECT_EQ(grid.RowTexts(1), QStringList{"letzte"});
}

TEST(TextImportGridTest, MoreThanTwoHundredColumnsAreCut)
{
    QStringList fields;
    for (int i = 0; i < 205; ++i)
        fields.append(QString::number(i));
    const TTextImportGrid grid = BuildTextImportGrid(fields.join(u','), u',', QChar(), true);
    EXPECT_TRUE(grid.truncated);
    EXPECT_EQ(grid.columnCount, MaxTextImportColumns);
    EXPECT_EQ(grid.RowTexts(1).last(), "199");
}

} // namespace
