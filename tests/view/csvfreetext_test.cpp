// CSV exports keep their columns and stay data whatever the race file's free text holds: every line of
// free text is one quoted field, and a text that starts like a formula is marked as text.
#include "view/listwritertext.h"
#include "view/resultlists.h"

#include "core/racefile.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <memory>

// A guarded field gets an apostrophe in front, its inner quotes doubled and quotes around the
// whole.
TEST(CsvFieldText, AFieldStartingLikeAFormulaIsMarkedAsText)
{
    struct Case {
        const char* value;
        const char* field;
    };
    // A leading sign alone does not decide: -3 stays bare as a number, while -2+3 is guarded
    // because it would be calculated.
    const Case cases[] = {
        {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
        {"+1+2", "\"'+1+2\""},
        {"-2+3", "\"'-2+3\""},
        {"@SUM(A1)", "\"'@SUM(A1)\""},
        {"=1;2", "\"'=1;2\""},
        // Signed numbers and times are data and stay as they are.
        {"-3", "-3"},
        {"+1,5", "+1,5"},
        {"-00:01:01", "-00:01:01"},
        {"a=b", "a=b"},
        // A spreadsheet passes blanks and tabs before a formula over.
        {" =1+1", "\"' =1+1\""},
        {"\t=1+1", "\"'\t=1+1\""},
        {"  @SUM(A1)", "\"'  @SUM(A1)\""},
        {" -3", " -3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CsvFieldText(QString::fromUtf8(c.value)), QString::fromUtf8(c.field)) << c.value;
}

// Runs of blanks shrink to one and blanks at the ends go, as in a rendered page, but a tab inside
// the text stays.
TEST(CsvCellText, ACellReadsAsThePageShowsIt)
{
    const struct {
        const char* value;
        const char* cell;
    } cases[] = {{"AUT    103", "AUT 103"}, {"  Brise ", "Brise"}, {"", ""}, {"   ", ""}, {"a\tb", "a\tb"}, {"Müller  Ö", "Müller Ö"}};
    for (const auto& c : cases)
        EXPECT_EQ(CsvCellText(QString::fromUtf8(c.value)), QString::fromUtf8(c.cell)) << c.value;
}

namespace {

// Combines a formula start, the field separator and quotes, so a writer that misses any of the
// three breaks an expected line.
const QString kHostile = QStringLiteral("=cmd;\"x\"");
// Of the three quotes at the end, two are the doubled inner one and the last closes the field.
const QString kHostileField = QStringLiteral("\"'=cmd;\"\"x\"\"\"");

// Sets up one group with one boat and puts the hostile text into each free text the list can show.
// A test changes options or error first and then calls Csv(), which reads them at that moment.
class CsvFreeTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList(), ui);
        rf->Setkey("G 1", "Name", 0, 0, "Opti");
        rf->Setkey("M 1", "Segelnr", 0, 0, "7");
        rf->Setkey("M 1", "Bootsname", 0, 0, kHostile);
        options.listType = ListWettfahrtergebnis;
        options.entryMode = ModeNachWertungsgruppen;
        options.groupLines = {ViewGroupLine{"G 1", "G 1;" + kHostile, true}};
        options.race = 1;
        options.platz = true;
        options.memo = true;
        options.memoTop = {kHostile};
        // Starts with a minus but is no number, so it has to come out guarded.
        options.memoBottom = {"-Ende;"};
        options.protoErster = options.protoLetzter = options.protoBahnlaenge = true;
        options.protoStaerke = options.protoWindrichtung = options.protoWetter = true;
        // These texts belong to the six proto switches turned on above.
        for (const char* key : {"ClassWettfahrterster", "ClassWettfahrtende", "ClassWettfahrtbahnl",
                                "ClassWettfahrtwinds", "ClassWettfahrtwindr", "ClassWettfahrtwetter"})
            rf->Setkey("G 1", key, 1, 0, kHostile);
        header.wettfahrtnummer = 1;
        header.gesamtzahl = 1;
        wErgInhType row;
        row.ID = "M 1";
        row.platz = 1;
        rows = {row};
    }
    QStringList Csv()
    {
        ResultListEngine engine;
        engine.singleRace = [this](TData_RaceFile&, const QString&, const QString&, const QString&, bool, wErgType& r,
                                   wDataType& h, QString& err) {
            r = rows;
            h = header;
            err = error;
        };
        engine.series = [](TData_RaceFile&, const QString&, const QString&, const QString&, gErgType&, gDataType&,
                           QString&) {};
        engine.team = engine.series;
        return CreateResultList(options, *rf, ListOutput::Csv, engine, QDateTime(QDate(2024, 5, 1), QTime(18, 0)))
            .csvLines;
    }

    // The race file is built on the folder and the message boxes. Members are destroyed in reverse
    // order, so declaring it after them makes it go first.
    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    ViewOptions options;
    wErgType rows;
    wDataType header;
    QString error;
};

// Every line must be a sequence of well-formed fields: quotes balanced, no bare formula start.
void ExpectNoLineRunsAsAFormula(const QStringList& lines)
{
    for (const QString& line : lines) {
        // Outer quotes come in pairs and inner ones are doubled, so an odd count means a field was
        // left open.
        EXPECT_EQ(line.count(u'"') % 2, 0) << line.toStdString();
        // A leading minus is not refused, because CsvFieldText leaves a number such as -3 bare.
        EXPECT_FALSE(line.startsWith(u'=') || line.startsWith(u'@') || line.startsWith(u'+')) << line.toStdString();
        // None of the fixture's texts holds this character, so one found here would be markup
        // added by the writer.
        EXPECT_FALSE(line.contains(u'<')) << line.toStdString();
    }
}

TEST_F(CsvFreeTextTest, EveryFreeTextLineIsOneQuotedGuardedField)
{
    const QStringList lines = Csv();
    const QString joined = lines.join('\n');
    // Behind a label the text no longer starts the field, so those lines need quotes but no
    // apostrophe. The copy of kHostile is there because replace() changes the string it is called
    // on.
    for (const QString& expected :
         {kHostileField,                                    // memo line at the top
          QStringLiteral("\"'-Ende;\""),                    // memo line at the bottom
          QStringLiteral("\"Erster:: ") + QString(kHostile).replace("\"", "\"\"") + u'"',
          QStringLiteral("\"letzer:: ") + QString(kHostile).replace("\"", "\"\"") + u'"',
          QStringLiteral("\"Bahnlänge:: ") + QString(kHostile).replace("\"", "\"\"") + QStringLiteral(" sm\""),
          QStringLiteral("\"Windst:: ") + QString(kHostile).replace("\"", "\"\"") + u'"',
          QStringLiteral("\"Windrichtung:: ") + QString(kHostile).replace("\"", "\"\"") + u'"',
          QStringLiteral("\"Wetter:: ") + QString(kHostile).replace("\"", "\"\"") + u'"'})
        EXPECT_TRUE(lines.contains(expected)) << expected.toStdString() << "\n" << joined.toStdString();
    const QStringList groupLines = lines.filter("Gruppe");
    // Stops the test unless there is exactly one such line, as first() needs one.
    ASSERT_EQ(groupLines.size(), 1) << joined.toStdString();
    EXPECT_TRUE(groupLines.first().startsWith("\"Gruppe") && groupLines.first().endsWith("=cmd;\"\"x\"\"\""))
        << groupLines.first().toStdString();
    ExpectNoLineRunsAsAFormula(lines);
}

TEST_F(CsvFreeTextTest, TheScratchSheetTitleIsOneQuotedField)
{
    options.listType = ListScratchSheets;
    const QStringList lines = Csv();
    const QStringList titles = lines.filter("Scratch Sheets for");
    ASSERT_EQ(titles.size(), 1) << lines.join('\n').toStdString();
    EXPECT_TRUE(titles.first().startsWith("\"Scratch Sheets for ")) << titles.first().toStdString();
    ExpectNoLineRunsAsAFormula(lines);
}

TEST_F(CsvFreeTextTest, TheEnginesErrorLineIsPlainText)
{
    // Holds a separator, quotes and an equals sign, but behind the "ERROR: " prefix they call for
    // quoting only.
    error = QStringLiteral("[E:661] Invalid finishing time \"x;y\" of yacht \"=GER 7\" in race 1");
    const QStringList lines = Csv();
    const QStringList errorLines = lines.filter("ERROR: ");
    ASSERT_EQ(errorLines.size(), 1) << lines.join('\n').toStdString();
    // The expected value comes from CsvFieldText itself, so this checks that the whole message
    // passes through it as one field; the exact form is checked by the CsvFieldText test.
    EXPECT_EQ(errorLines.first(), CsvFieldText("ERROR: " + error));
    ExpectNoLineRunsAsAFormula(lines);
}

} // namespace
