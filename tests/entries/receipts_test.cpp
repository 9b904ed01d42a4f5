/*
 * Tests the way from a stored entry to a printed receipt: a template is read, its $$ variables are
 * filled from the entry, the copies are joined and written next to the template, and the result
 * goes to a printer. Pure functions are checked with tables of cases, and the window and the
 * detail editor through real clicks. ReceiptFixture supplies a temporary program folder, a race
 * file with three entries and a recording user interface; MemberSearchTest adds an editor whose
 * member search is replaced. Settings and race file keys are set before the window or editor that
 * uses them is set up.
 */
#include "entries/crewrows.h"
#include "entries/entrylinks.h"
#include "entries/meldungdetail.h"
#include "entries/meldungdetailrules.h"
#include "entries/receiptprinter.h"
#include "entries/receipts.h"
#include "entries/zrg_meldeliste.h"

#include "core/ansicodepage.h"
#include "core/keynames.h"
#include "core/localesettings.h"
#include "core/racefile.h"
#include "core/protectedlogin.h"
#include "gui/helppages.h"
#include "gui/urlopener.h"
#include "core/zrgsettings.h"
#include "support/testsupport.h"
#include "support/localeguard.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPrinter>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QUrlQuery>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The values all differ from one another, so a variable filled from the wrong field shows up in
// the expected text. Amount and words are plain texts here; nothing calculates one from the other.
TReceiptEntryData SampleData()
{
    TReceiptEntryData d;
    d.verein = "SC Nord";
    d.regatta = "Herbstpreis";
    d.vorname = "Hans";
    d.nachname = "Meier";
    d.jahrgang = "1970";
    d.club = "SCN";
    d.clubNr = "123";
    d.bootsklasse = "Laser";
    d.bootsname = "Zora";
    d.yst = "113";
    d.meldegeld = "25,50";
    d.betragInWorten = "fünfundzwanzig 50/100";
    d.datum = "01.09.26";
    d.rechnr = "R-7";
    d.segelnummer = "GER     12";
    return d;
}

// ---------------------------------------------------------------------------------------------------------
// Template lines

TEST(FillTemplateLine, EveryVariableOnceLeftToRight)
{
    // An unknown name is kept visible inside ERROR(...), while a $$ without a closing partner
    // stays as it stands. $$Name$$ gives first name and surname together. Between two adjoining
    // variables stand four dollar signs: two close the first and two open the next, so pairing
    // must go strictly from left to right.
    const struct {
        const char* line;
        const char* filled;
    } cases[] = {
        {"Verein: $$Verein$$", "Verein: SC Nord"},
        {"$$Regatta$$", "Herbstpreis"},
        {"$$Name$$ ($$Vorname$$)", "Hans Meier (Hans)"},
        {"$$Jahrgang$$/$$Club$$/$$ClubNr$$", "1970/SCN/123"},
        {"$$Bootsklasse$$ $$Bootsname$$ $$Yst$$", "Laser Zora 113"},
        {"$$Meldegeld$$ EUR, in Worten $$BetraginWorten$$", "25,50 EUR, in Worten fünfundzwanzig 50/100"},
        {"$$Datum$$ Nr. $$Rechnr$$ [$$Segelnummer$$]", "01.09.26 Nr. R-7 [GER     12]"},
        // Six and more variables in one line are all replaced.
        {"$$Club$$$$Club$$$$Club$$$$Club$$$$Club$$$$Club$$$$Club$$", "SCNSCNSCNSCNSCNSCNSCN"},
        {"vorher $$Unbekannt$$ nachher", "vorher ERROR($$Unbekannt$$) nachher"},
        {"offen $$Verein und Schluss", "offen $$Verein und Schluss"},
        {"no variables", "no variables"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FillTemplateLine(QString::fromUtf8(c.line), SampleData()), QString::fromUtf8(c.filled)) << c.line;
}

TEST(FillTemplateLine, InsertedValuesAreEscapedAndNeverScannedAgain)
{
    TReceiptEntryData d = SampleData();
    // The boat's name looks like a variable itself. The scan must go on behind the inserted text:
    // if it started again at the insertion, the result would be "Herbstpreis|SC Nord".
    d.bootsname = "$$Regatta$$";
    d.vorname = "<script>alert(1)</script>";
    d.nachname = "O'Neil & \"Sons\"";
    EXPECT_EQ(FillTemplateLine("$$Bootsname$$|$$Verein$$", d), u"$$Regatta$$|SC Nord");
    EXPECT_EQ(FillTemplateLine("$$Name$$", d),
              u"&lt;script&gt;alert(1)&lt;/script&gt; O'Neil &amp; &quot;Sons&quot;");
    // The unknown name is repeated in the error text, so it needs the same escaping as a value;
    // otherwise the template's <b> would act as markup in the page.
    EXPECT_EQ(FillTemplateLine("$$<b>$$", d), u"ERROR($$&lt;b&gt;$$)");
}

// ---------------------------------------------------------------------------------------------------------
// Amount in words

TEST(AmountInWords, GermanWordsWithCents)
{
    // Covers the irregular German forms (sechzehn, siebzehn, dreißig, sechzig), units before tens,
    // and the joining of thousands and rest: 101101 is "einhunderteintausend" followed by
    // "einhunderteins". 77.07 needs the leading zero in "07/100", and as it has no exact binary
    // form the cents have to be rounded, not cut. The range ends below one million; from there on,
    // and for negative amounts, the result is "---".
    const struct {
        double amount;
        const char* words;
    } cases[] = {
        {0, "null 00/100"},
        {1, "eins 00/100"},
        {13, "dreizehn 00/100"},
        {16, "sechzehn 00/100"},
        {17, "siebzehn 00/100"},
        {20, "zwanzig 00/100"},
        {21, "einundzwanzig 00/100"},
        {25.5, "fünfundzwanzig 50/100"},
        {30, "dreißig 00/100"},
        {60, "sechzig 00/100"},
        {77.07, "siebenundsiebzig 07/100"},
        {100, "einhundert 00/100"},
        {101, "einhunderteins 00/100"},
        {113, "einhundertdreizehn 00/100"},
        {123.99, "einhundertdreiundzwanzig 99/100"},
        {1000, "eintausend 00/100"},
        {1001, "eintausendeins 00/100"},
        {2025.5, "zweitausendfünfundzwanzig 50/100"},
        {21000, "einundzwanzigtausend 00/100"},
        {101101, "einhunderteintausendeinhunderteins 00/100"},
        {999999.99, "neunhundertneunundneunzigtausendneunhundertneunundneunzig 99/100"},
        {1000000, "---"},
        {-1, "---"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AmountInWords(c.amount), QString::fromUtf8(c.words)) << c.amount;
}

TEST(AmountInWords, AmountTextFollowsTheLocaleAndRefusesNonNumbers)
{
    // The same amount is read once with a comma and once with a point, each under the matching
    // separator. Text that is no number gives the same "---" as an amount out of range, so a
    // caller cannot tell the two apart.
    LocaleGuard locale(QChar(u','));
    EXPECT_EQ(AmountTextInWords("12,30"), QString::fromUtf8("zwölf 30/100"));
    EXPECT_EQ(AmountTextInWords("zwölf"), u"---");
    locale.SetDecimalSeparator(u'.');
    EXPECT_EQ(AmountTextInWords("12.30"), QString::fromUtf8("zwölf 30/100"));
}

// ---------------------------------------------------------------------------------------------------------
// Series, files and the print commands

class ReceiptFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolder(dir.path());
        // The amounts below are stored with a point, but receipts show them with the locale's
        // separator: the stored 25.5 is expected as "25,5". Without a fixed comma the result would
        // depend on the machine.
        locale.SetDecimalSeparator(u',');
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
        rf->Setkey(kStammdaten, "regatta", 0, 0, "Herbstpreis");
        // Nation, sail number, helm and amount paid. The three amounts have different words, so a
        // test can tell from the page which copy belongs to which entry. The IDs are kept in the
        // order of creation.
        const char* entries[][4] = {{"AUT", "9", "Zeller", "10"}, {"GER", "12", "Albers", "25.5"}, {"GER", "7", "Meier", "113"}};
        for (const auto& e : entries) {
            const QString id = rf->NewMeldungID();
            ids.append(id);
            rf->Setkey(id, "Nation", 0, 0, e[0]);
            rf->Setkey(id, "Segelnr", 0, 0, e[1]);
            rf->Setkey(id, "Steuermann", 0, 0, e[2]);
            rf->Setkey(id, "Meldung_AmountPaid", 0, 0, e[3]);
        }
        rf->flushfile();
    }
    void TearDown() override
    {
        // The window works on the race file by reference, so it goes first, while the file still
        // exists. In tests that open no window the pointer is null and the delete does nothing.
        // The URL opener is reset because tests install lambdas that refer to their own local
        // lists, which are gone by now.
        delete window.data();
        SetUrlOpener(nullptr);
        SetProgramFolder(QString());
    }
    // Words before the amount: each copy must still use its own entry's amount.
    QString WriteTemplate(const QString& name = "Quittung.html")
    {
        // Written in the code page, without a byte order mark, so ReadTemplate reports it as not
        // Unicode. The full path is returned, ready for ReadTemplate or for the "Pfade" section of
        // the settings.
        dir.write(name, ToAnsi("<html><body>\n<p>$$BetraginWorten$$</p>\n<p>$$Name$$ zahlt $$Meldegeld$$ für "
                               "$$Regatta$$</p>\n</body></html>\n"));
        return dir.file(name);
    }
    void SetIni(const QString& section, const QString& key, const QString& value)
    {
        ZrgSettings settings;
        settings.WriteString(section, key, value);
        settings.UpdateFile();
    }
    void OpenWindow()
    {
        // The window has no parent; TearDown deletes it. The pending show events are handled
        // before the refresh, so the list is filled in a window that is already up.
        window = new TZRGMeldeliste(*rf);
        window->show();
        QCoreApplication::processEvents();
        window->RefreshFromRaceFile();
    }

    // Members are destroyed from the bottom up: the race file goes before the user interface it
    // was given and before the folder it lies in. Keep this order when adding members.
    LocaleGuard locale;
    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    QStringList ids;
    QPointer<TZRGMeldeliste> window;
};

TEST_F(ReceiptFixture, SeriesOfThreeEntriesUsesEachEntrysOwnAmount)
{
    QStringList lines;
    // Starts with the opposite of the expected value, so the check below passes only if
    // ReadTemplate really sets it.
    bool unicode = true;
    QString error;
    ASSERT_TRUE(ReadTemplate(WriteTemplate(), lines, unicode, error)) << error.toStdString();
    EXPECT_FALSE(unicode);
    QList<TReceiptEntryData> entries;
    for (const QString& id : ids)
        entries.append(ReceiptEntryData(*rf, id, QDate(2026, 9, 1)));
    const QStringList page = RenderReceipts(lines, entries, true);
    EXPECT_EQ(page.count(ReceiptTexts::StyleLine), 3);
    // Separators stand between copies only, so three copies have two; a third would mean one
    // before the first or after the last copy.
    EXPECT_EQ(page.count(ReceiptTexts::Separator), 2);
    const QString text = page.join('\n');
    // "zehn 00/100" is also the end of "einhundertdreizehn 00/100". If the first copy lacked its
    // own words, the search would find the third copy instead, and first < second would fail.
    const qsizetype first = text.indexOf(QString::fromUtf8("zehn 00/100"));
    const qsizetype second = text.indexOf(QString::fromUtf8("fünfundzwanzig 50/100"));
    const qsizetype third = text.indexOf(QString::fromUtf8("einhundertdreizehn 00/100"));
    EXPECT_TRUE(first >= 0 && first < second && second < third) << text.toStdString();
    EXPECT_TRUE(text.contains(" Zeller zahlt 10 ")) << text.toStdString();
    EXPECT_TRUE(text.contains(" Albers zahlt 25,5 ")) << text.toStdString();

    // A single receipt is one copy without style line or separator.
    const QStringList single = RenderReceipts(lines, entries, false);
    // All three entries are passed in, yet without the series flag the result has just as many
    // lines as the template: one copy, whatever the length of the list.
    EXPECT_EQ(single.size(), lines.size());
}

TEST_F(ReceiptFixture, FilledFileKeepsTheTemplatesEncodingWithCrLf)
{
    // The byte order mark marks the template as UTF-8. The letter U+0141 does not exist in the
    // code page, so it comes through as itself only if the output is written in UTF-8 too. The
    // template ends its line with LF alone, the output with CR LF.
    dir.write("U.html", QByteArray("\xEF\xBB\xBF") + QString::fromUtf8("Ä $$Regatta$$ \u20AC\u0141\n").toUtf8());
    QStringList lines;
    bool unicode = false;
    QString error;
    ASSERT_TRUE(ReadTemplate(dir.file("U.html"), lines, unicode, error));
    EXPECT_TRUE(unicode);
    // The filled file lies in the template's folder under the template's name with "ZRG_" in
    // front, so the template itself is not overwritten.
    const QString out = FilledFileName(dir.file("U.html"));
    EXPECT_TRUE(out.endsWith("/ZRG_U.html"));
    ASSERT_TRUE(WriteFilledFile(out, {FillTemplateLine(lines[0], SampleData())}, unicode, error));
    EXPECT_EQ(dir.read("ZRG_U.html"), QByteArray("\xEF\xBB\xBF") + QString::fromUtf8("Ä Herbstpreis \u20AC\u0141\r\n").toUtf8());

    ASSERT_TRUE(ReadTemplate(WriteTemplate(), lines, unicode, error));
    // The flag now comes from the code page template read just before, so ü and € must each become
    // a single byte, FC and 80, with no byte order mark.
    ASSERT_TRUE(WriteFilledFile(dir.file("ZRG_Quittung.html"), {QString::fromUtf8("für €")}, unicode, error));
    EXPECT_EQ(dir.read("ZRG_Quittung.html"), QByteArray("f\xFCr \x80\r\n"));
    EXPECT_FALSE(ReadTemplate(dir.file("missing.html"), lines, unicode, error));
    // A zero byte makes it no text file: refused with its place, not copied into every receipt.
    dir.write("Z.html", QByteArray("<p>$$Name$$\0</p>\r\n", 18));
    EXPECT_FALSE(ReadTemplate(dir.file("Z.html"), lines, unicode, error));
    // Places count from 1: "<p>" has 3 characters and "$$Name$$" 8, so the zero byte is the
    // twelfth. The test data is built with its length, 11 + 1 + 4 + 2 = 18, because the end would
    // otherwise be taken at the zero.
    EXPECT_EQ(error, "Die Datei ist keine Textdatei: sie enthält an Stelle 12 das Steuerzeichen 0.");
}

// A name from a race file in UTF-8 in a template of the code page: every letter the code page lacks is
// its character reference, which the browser prints as the letter, never a "?".
TEST_F(ReceiptFixture, AFilledTemplateOfTheCodePageKeepsEveryLetterOfTheNames)
{
    dir.write("Q.html", ToAnsi("<p>$$Name$$, $$Club$$ für €</p>\r\n"));
    QStringList lines;
    bool unicode = true;
    QString error;
    ASSERT_TRUE(ReadTemplate(dir.file("Q.html"), lines, unicode, error));
    ASSERT_FALSE(unicode);
    TReceiptEntryData data = SampleData();
    data.vorname = QStringLiteral("Łukasz");
    data.nachname = QStringLiteral("Čermák");
    data.club = QStringLiteral("YC 😀");
    ASSERT_TRUE(WriteFilledFile(dir.file("ZRG_Q.html"), {FillTemplateLine(lines[0], data)}, unicode, error));
    // The numbers are decimal code points: U+0141 is 321 and U+010C is 268. The emoji takes two
    // UTF-16 units but must give one reference, 128512, not two. Letters the code page has, such
    // as á and ü, stay plain bytes. Escaping has to come before the references are made, or their
    // & would turn into &amp;.
    EXPECT_EQ(dir.read("ZRG_Q.html"), ToAnsi("<p>&#321;ukasz &#268;ermák, YC &#128512; für €</p>\r\n"));
}

TEST_F(ReceiptFixture, SeriesPrintAsksFirstAndDecliningPrintsNothing)
{
    SetIni("Pfade", "Quittung", WriteTemplate());
    OpenWindow();
    ASSERT_TRUE(window->ActionQuittung->isEnabled());
    window->CheckBoxQuittungSeriendruck->setChecked(true);
    // The answer must be waiting before the trigger, since the question is asked and answered
    // within that call. No file may exist afterwards: the question comes before the page is
    // written, not just before printing.
    ui.answers = {CoreUi::Answer::No};
    window->ActionQuittung->trigger();
    EXPECT_EQ(ui.shown.last(), u"Seriendrucken Quittung");
    EXPECT_FALSE(dir.exists("ZRG_Quittung.html"));
    EXPECT_FALSE(window->ReceiptPrinter().Busy());
}

TEST(ReceiptPrinting, SeriesAndTheQuestionFollowTheDocumentsOwnBox)
{
    // For wer 1 only the receipt box counts, for wer 2 only the waiver box; the row {1, false,
    // true} shows that the other document's box has no effect. The question belongs to wer 1
    // alone: {2, true, true} is a series and still does not ask.
    const struct {
        int wer;
        bool receiptSeries, waiverSeries;
        bool series, asks;
    } cases[] = {{1, false, false, false, false}, {1, true, false, true, true}, {1, false, true, false, false},
                 {2, true, false, false, false},  {2, false, true, true, false}, {2, true, true, true, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(ReceiptPrinting::Series(c.wer, c.receiptSeries, c.waiverSeries), c.series)
            << c.wer << c.receiptSeries << c.waiverSeries;
        EXPECT_EQ(ReceiptPrinting::AsksFirst(c.wer, c.receiptSeries), c.asks) << c.wer << c.receiptSeries;
    }
    // Each of the three arguments can refuse on its own: a zero in either number or an empty ID is
    // enough.
    EXPECT_TRUE(ReceiptPrinting::HasEntry(3, 3, "M1"));
    EXPECT_FALSE(ReceiptPrinting::HasEntry(0, 3, "M1"));
    EXPECT_FALSE(ReceiptPrinting::HasEntry(3, 0, "M1"));
    EXPECT_FALSE(ReceiptPrinting::HasEntry(3, 3, ""));
}

TEST(ReceiptPrinting, OnlyAnExistingTemplateFileIsUsable)
{
    TempProgramDir dir;
    dir.write("Quittung.html", "<html></html>");
    EXPECT_TRUE(ReceiptPrinting::TemplateUsable(dir.file("Quittung.html")));
    EXPECT_FALSE(ReceiptPrinting::TemplateUsable(dir.file("Haftung.html")));
    // A folder exists too, so a mere test for existence would accept it; the path has to name a
    // file.
    EXPECT_FALSE(ReceiptPrinting::TemplateUsable(dir.path()));
    EXPECT_FALSE(ReceiptPrinting::TemplateUsable(QString()));
}

TEST_F(ReceiptFixture, MissingTemplateDisablesTheCommandAndDoesNothing)
{
    SetIni("Pfade", "Haftung", dir.file("nicht_da.html"));
    OpenWindow();
    EXPECT_FALSE(window->ActionHaftung->isEnabled());
    // Called directly, because a disabled action does not react to trigger(). The method must
    // therefore check the template itself and not rely on the disabled command.
    window->ActionHaftungExecute();
    EXPECT_FALSE(dir.exists("ZRG_nicht_da.html"));
}

TEST_F(ReceiptFixture, PrintingASeriesWritesThePageAndPrintsItToPdfAsynchronously)
{
    SetIni("Pfade", "Quittung", WriteTemplate());
    SetIni("Quittung", "Vorschau", "1");
    OpenWindow();
    const QString pdf = dir.file("quittung.pdf");
    // Replaces the real printer with one that writes a PDF into the temporary folder. The path is
    // captured by value, so the function does not depend on this test's local variable.
    window->ReceiptPrinter().MakePrinter = [pdf] {
        auto printer = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        return printer;
    };
    // Connected before the click, so the signal cannot be missed. The click returns once the page
    // is written, while the print job is still running; that is why the file and the busy state
    // can be checked directly after it.
    QSignalSpy finished(&window->ReceiptPrinter(), &TReceiptPrinter::finished);
    window->CheckBoxQuittungSeriendruck->setChecked(true);
    ui.answers = {CoreUi::Answer::Yes};
    QTest::mouseClick(window->ToolButtonQuittung, Qt::LeftButton);

    const QByteArray page = dir.read("ZRG_Quittung.html");
    EXPECT_EQ(page.count(ToAnsi(ReceiptTexts::StyleLine)), 3);
    EXPECT_EQ(window->rechteMeldeID, window->RowID(window->ListBox->count() - 1)); // the last stays shown
    // While the job runs the print commands stay off.
    EXPECT_TRUE(window->ReceiptPrinter().Busy());
    EXPECT_FALSE(window->ActionQuittung->isEnabled());
    EXPECT_FALSE(window->ActionHaftung->isEnabled());

    // A bound, not a speed check: the engine's first start is slow on a loaded machine.
    ASSERT_TRUE(finished.wait(240000));
    EXPECT_TRUE(finished.first().first().toBool());
    EXPECT_FALSE(window->ReceiptPrinter().Busy());
    EXPECT_TRUE(window->ActionQuittung->isEnabled());
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(4) == "%PDF");
}

// ---------------------------------------------------------------------------------------------------------
// Mail link and yardstick

TEST(BuildMailto, HostileAddressesAreRefused)
{
    // A raw ? or & would add fields such as cc or attach to the link, a line break would add a
    // header line, and %3F turns into ? once decoded. Spaces inside an address and an empty
    // address are refused as well. Refusal is an empty URL, which callers have to check for.
    for (const char* address : {"a@b.c?cc=x@evil.org", "a@b.c&attach=/home/u/.ssh/id_rsa", "a@b.c\r\nBcc: x@y.z",
                                "a@b.c\nx", "a b@c.d", "a@b.c%3Fcc=x", ""}) {
        EXPECT_TRUE(BuildMailto(QString::fromLatin1(address), "R", "1").isEmpty()) << address;
    }
}

TEST(BuildMailto, SubjectAndBodyAreEncoded)
{
    // Spaces around the address are trimmed, unlike a space inside it. The & in the regatta's name
    // must be encoded: left raw, it would split the query, and there would be more than the two
    // items expected below.
    const QUrl url = BuildMailto(" hans@example.org ", "Kiel & Co", "2026?");
    ASSERT_FALSE(url.isEmpty());
    EXPECT_EQ(url.scheme(), u"mailto");
    EXPECT_EQ(url.path(), u"hans@example.org");
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItems().size(), 2);
    EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), u"OstrelNG -Kiel & Co 2026?");
    EXPECT_EQ(query.queryItemValue("Body", QUrl::FullyDecoded), u"Your OstrelNG Message zur Meldung: Kiel & Co");
    EXPECT_FALSE(url.toString(QUrl::FullyEncoded).contains("Co&"));
}

TEST_F(ReceiptFixture, MailButtonOpensTheAddressAndRefusesAHostileOne)
{
    QList<QUrl> opened;
    SetUrlOpener([&opened](const QUrl& url) {
        opened.append(url);
        return true;
    });
    OpenWindow();
    TMeldungDetailEditor* editor = window->DetailEditor();
    QTest::mouseClick(window->ToolButtonMailanSegler, Qt::LeftButton); // empty e-mail: nothing
    EXPECT_TRUE(opened.isEmpty());
    QTest::keyClicks(editor->EditMail, "a@b.c?attach=/etc/passwd");
    QTest::mouseClick(window->ToolButtonMailanSegler, Qt::LeftButton);
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_FALSE(ui.shown.isEmpty());
    // keyClicks adds to the text already there, so the refused address must be removed first.
    editor->EditMail->clear();
    QTest::keyClicks(editor->EditMail, "segler@example.org");
    QTest::mouseClick(window->ToolButtonMailanSegler, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].path(), u"segler@example.org");
}

TEST(ParseYardstickRow, NumberFromTheThirdFieldOrTheFirstDigits)
{
    // The class is the second field and the number comes from the third. Text around the digits is
    // passed over, " YS 105 " giving 105. Where the third field has none, as in "abc;1", the
    // result stays empty and the 1 behind it is not taken. A row without a semicolon gives neither
    // class nor number.
    const struct {
        const char* row;
        bool federation;
        const char* klasse;
        const char* yardstick;
    } cases[] = {
        {"Laser;Laser Standard;113;Jolle;1", false, "Laser Standard", "113"},
        {"Laser;Laser Standard;113;Jolle;1", true, "Laser Standard", "113"},
        {"Laser;Laser Standard; YS 105 ;x", false, "Laser Standard", "105"},
        {"Laser;Laser Standard;abc;1", true, "Laser Standard", ""},
        {"Laser;Laser Standard", false, "Laser Standard", ""},
        {"nur", false, "", ""},
    };
    for (const auto& c : cases) {
        const TYardstickChoice choice = ParseYardstickRow(QString::fromLatin1(c.row), c.federation);
        EXPECT_EQ(choice.klasse, QString::fromLatin1(c.klasse)) << c.row;
        EXPECT_EQ(choice.yardstick, QString::fromLatin1(c.yardstick)) << c.row << " " << c.federation;
    }
}

TEST(YardstickTakeOver, ClassTakenWhenMissingAndAskedForWhenDifferent)
{
    // A missing class is written at once, an equal one is left alone, and a different one only
    // produces a question: writeClass stays false because the user's answer decides. A row without
    // a class changes nothing, even if the entry has none. The questions are compared letter by
    // letter, so a new wording has to be changed here too.
    const struct {
        const char* row;
        bool federation;
        const char* entryClass;
        bool writeClass;
        const char* question;
        const char* yardstick;
    } cases[] = {
        {"Laser;Laser Standard;113", false, "", true, "", "113"},
        {"Laser;Laser Standard;113", false, "Laser Standard", false, "", "113"},
        {"Opti;Optimist;ohne", false, "Laser", false, "Soll die Bootsklasse übernommen werden?", ""},
        {"Laser;Laser Standard;108;x", true, "Laser",  false,
         "Soll die Bootsklasse übernommen /überschrrieben werden?\nbisher: Laser\nneu: Laser Standard\n", "108"},
        {"nur", false, "", false, "", ""},
    };
    for (const auto& c : cases) {
        const TYardstickTakeOver t = YardstickTakeOver(QString::fromLatin1(c.row), c.federation, QString::fromLatin1(c.entryClass));
        EXPECT_EQ(t.writeClass, c.writeClass) << c.row;
        EXPECT_EQ(t.question, QString::fromUtf8(c.question)) << c.row;
        EXPECT_EQ(t.yardstick, QString::fromLatin1(c.yardstick)) << c.row;
        EXPECT_EQ(t.federationYardstick, c.federation) << c.row;
    }
}

TEST(HelmTakeOver, MemberFillsTheHelmAndTheClubNumberIsTheAbbreviation)
{
    // The member's own club text is in small letters, while the abbreviation passed in is "YCB":
    // the expected fields show that the argument is used, for the club number as well.
    const TMember member{"Hans", "Meier", "K-7", "1980", "ycb"};
    const QList<TFieldText> fields = HelmTakeOver(member, "YCB", "Yacht Club Beispiel");
    const QList<QPair<QString, QString>> expected = {
        {"EditSteuermann", "Meier"}, {"EditVorname", "Hans"}, {"EditKV", "K-7"}, {"EditJahrgang", "1980"},
        {"EditClubKz", "YCB"}, {"EditClubNr", "YCB"}, {"EditVereinsname", "Yacht Club Beispiel"}};
    // Must be an ASSERT: with a shorter list the loop below would read past its end. The order of
    // the fields is checked along with their contents.
    ASSERT_EQ(fields.size(), expected.size());
    for (int i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(fields[i].control, expected[i].first) << i;
        EXPECT_EQ(fields[i].text, expected[i].second) << i;
    }
    // Every control named is one of the editor's written fields.
    for (const TFieldText& field : fields)
        EXPECT_TRUE(TMeldungDetailRules::FieldOfControl(field.control)) << field.control.toStdString();
}

TEST_F(ReceiptFixture, YardstickTakeOverFillsClassAndNumberAndAsksBeforeReplacingAClass)
{
    rf->Setkey(kStammdaten, "Zentral_YSZFunktionen", 0, 0, "Y");
    TMeldungDetailEditor editor(*rf);
    QString answer = "Laser;Laser Standard;113;Jolle";
    QString askedWith;
    // Stands in for the search dialog. It refers to the local variables, so changing the answer
    // between clicks is enough to give the next search another result.
    editor.YardstickSearch = [&](const QString& klasse) {
        askedWith = klasse;
        return answer;
    };
    // Has to come after the key that turns the yardstick functions on, and before the click, as
    // the button must be enabled.
    editor.ApplyRegattaSystems();
    editor.SetMeldung(ids[0]);
    ASSERT_TRUE(editor.ButtonSuchenYSZ->isEnabled());
    QTest::mouseClick(editor.ButtonSuchenYSZ, Qt::LeftButton);
    EXPECT_EQ(rf->Getkey(ids[0], "Bootsklasse", 0, 0), u"Laser Standard");
    EXPECT_EQ(rf->Getkey(ids[0], "Yardstick", 0, 0), u"113");

    // With a class present the user is asked; No keeps it. A row without a number keeps the yardstick.
    answer = "Opti;Optimist;ohne";
    ui.answers = {CoreUi::Answer::No};
    QTest::mouseClick(editor.ButtonSuchenYSZ, Qt::LeftButton);
    EXPECT_EQ(askedWith, u"Laser Standard");
    EXPECT_EQ(rf->Getkey(ids[0], "Bootsklasse", 0, 0), u"Laser Standard");
    EXPECT_EQ(rf->Getkey(ids[0], "Yardstick", 0, 0), u"113");

    // The federation's table gives the federation yardstick from its third field.
    rf->Setkey(kStammdaten, "Zentral_Verbandsclub", 0, 0, "1");
    rf->Setkey(kStammdaten, "Zentral_VerbandID", 0, 0, "2");
    answer = "Laser;Laser Standard;108;more;fields";
    QTest::mouseClick(editor.ButtonSuchenYSZ, Qt::LeftButton);
    // The federation yardstick is kept under second index 1, apart from the ordinary one under 0,
    // which still holds 113 from the first click. The row's class equals the stored one, so this
    // time no question comes up.
    EXPECT_EQ(rf->Getkey(ids[0], "Yardstick", 0, 1), u"108");
    EXPECT_EQ(rf->Getkey(ids[0], "Yardstick", 0, 0), u"113");
}

TEST_F(ReceiptFixture, SetAllAndXTickAndUntickEveryRace)
{
    rf->Setkey(kStammdaten, "anzahl_wettfahrten", 0, 0, "3");
    TMeldungDetailEditor editor(*rf);
    editor.SetMeldung(ids[1]);
    // Reads the participation from the race file, so the checks cover what the buttons stored and
    // not just what the editor shows.
    TMeldungDetailRules rules(*rf);
    QTest::mouseClick(editor.ToolButtonDelete, Qt::LeftButton);
    for (const TParticipationRow& row : rules.ParticipationRows(ids[1], QString(), {}))
        EXPECT_FALSE(row.checked);
    QTest::mouseClick(editor.ToolButtonSetAll, Qt::LeftButton);
    const QList<TParticipationRow> rows = rules.ParticipationRows(ids[1], QString(), {});
    // The loop over the unticked rows would also pass with no rows at all; the count of three
    // races rules that out.
    ASSERT_EQ(rows.size(), 3);
    for (const TParticipationRow& row : rows)
        EXPECT_TRUE(row.checked);
}

TEST_F(ReceiptFixture, RaceOfficeShowsItsMessage)
{
    OpenWindow();
    window->ActionRaceOffice->trigger();
    EXPECT_EQ(ui.shown.last(), u"RaceOffice ist leider abgeschaltet!");
}

} // namespace

namespace {

class MemberSearchTest : public ReceiptFixture {
protected:
    void SetUp() override
    {
        ReceiptFixture::SetUp();
        // The folder must exist before the list is written into it. The name is simply appended,
        // so dir.path() has to end with a separator.
        QDir().mkpath(dir.path() + "clubs");
        dir.write("clubs/ZRG_DBCLUBS_DSV.TXT", ToAnsi("YCB\tYCB\tYacht Club Beispiel\r\n"));
        rf->Setkey(kStammdaten, "Zentral_Vorschoter", 0, 0, "Y");
        rf->Setkey(kStammdaten, "Zentral_Verbandsclub", 0, 0, "1");
        rf->Setkey(kStammdaten, "Zentral_VerbandID", 0, 0, "2");
        rf->Setkey(kStammdaten, "OeSV_Account", 0, 0, "user");
        // Old club values, so the tests can see whether a take-over replaces or empties them.
        rf->Setkey(ids[0], "Club", 0, 0, "old-nr");
        rf->Setkey(ids[0], "ClubKz", 0, 0, "OLD");
        editor = std::make_unique<TMeldungDetailEditor>(*rf);
        // Records the request and hands over the member even when the search counts as cancelled.
        // A caller that ignored the return value would thus take over visible data. The member is
        // copied at each search, so a test may change it between clicks.
        editor->MemberSearch = [this](const TMemberSearchRequest& r, TMember& m) {
            requests.push_back(r);
            m = member;
            return chosen;
        };
        editor->ApplyRegattaSystems();
        editor->SetMeldung(ids[0]);
    }
    void TearDown() override
    {
        editor.reset();
        ReceiptFixture::TearDown();
    }
    QString Key(const char* key, int idx1 = 0, int idx2 = 0) { return rf->Getkey(ids[0], key, idx1, idx2); }

    std::unique_ptr<TMeldungDetailEditor> editor;
    std::vector<TMemberSearchRequest> requests;
    TMember member{"Eva", "Berg", "A-77", "01.02.1988", "YCB"};
    bool chosen = true;
};

TEST_F(MemberSearchTest, HelmTakeOverFillsTheFieldsAndTheClubFromTheList)
{
    ASSERT_TRUE(editor->SpeedButtonOeSV1->isEnabled());
    QTest::mouseClick(editor->SpeedButtonOeSV1, Qt::LeftButton);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].suchName, u"Zeller");
    EXPECT_EQ(requests[0].user, u"user");
    EXPECT_EQ(Key("Steuermann"), u"Berg");
    EXPECT_EQ(Key("Steuermann", 1), u"Eva");
    EXPECT_EQ(Key("SwissSailingMitgliedsID"), u"A-77");
    EXPECT_EQ(Key("SteuermannJG"), u"01.02.1988"); // the helm's year text whole
    // The three club fields come from the club list, found through the member's abbreviation, and
    // replace the old values set up before.
    EXPECT_EQ(Key("ClubKz"), u"YCB");
    EXPECT_EQ(Key("Club"), u"YCB");
    EXPECT_EQ(Key("ClubLangname"), u"Yacht Club Beispiel");

    // The fields hold YCB from the first click. They must be emptied and not kept, or the new helm
    // would be shown with the previous helm's club.
    member.clubKz = "XYZ"; // in no club list: the three club fields empty
    QTest::mouseClick(editor->SpeedButtonOeSV1, Qt::LeftButton);
    EXPECT_TRUE(Key("ClubKz").isEmpty());
    EXPECT_TRUE(Key("Club").isEmpty());
    EXPECT_TRUE(Key("ClubLangname").isEmpty());
}

TEST_F(MemberSearchTest, HelmSearchGetsTheStoredPasswordOpenedAsTheCrewSearchDoes)
{
    // A protected password is opened before it reaches the search, while one stored in readable
    // form is passed on unchanged, so race files with either form work.
    const struct {
        QString stored;
        const char* handedOver;
    } cases[] = {{ProtectPassword("geheim"), "geheim"}, {"alt-lesbar", "alt-lesbar"}};
    for (const auto& c : cases) {
        requests.clear();
        rf->Setkey(kStammdaten, "OeSV_PW", 0, 0, c.stored);
        QTest::mouseClick(editor->SpeedButtonOeSV1, Qt::LeftButton);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].password, QString(c.handedOver));
    }
}

TEST_F(MemberSearchTest, CancelledHelmSearchTakesNothingOver)
{
    chosen = false;
    const QByteArray before = rf->MemIniFile.ToBytes();
    QTest::mouseClick(editor->SpeedButtonOeSV1, Qt::LeftButton);
    // Shows that the search really ran; without it the comparison of the bytes would also pass if
    // the click did nothing. Comparing the whole file catches a change to any key, not just to the
    // helm's.
    EXPECT_EQ(requests.size(), 1u);
    EXPECT_EQ(rf->MemIniFile.ToBytes(), before);
}

} // namespace

// Both "Link zum Video" labels of the settings tab open the page "zrg.ini" names, or the program's help
// page on receipts when it names no web address.
TEST_F(ReceiptFixture, VideoLinksOpenTheSetPageOrTheHelpPage)
{
    QList<QUrl> opened;
    SetUrlOpener([&opened](const QUrl& url) {
        opened.append(url);
        return true;
    });
    OpenWindow();
    for (const char* name : {"LinkzumVideoQuittung", "LinkzumVideoHaftung"}) {
        auto* label = window->findChild<QLabel*>(name);
        ASSERT_TRUE(label) << name;
        EXPECT_EQ(label->text().contains("Link zum Video"), true);
        // The signal is emitted directly instead of clicking on the text. The link's own target,
        // "video", is not what gets opened: the address comes from the settings or the help page.
        Q_EMIT label->linkActivated(QStringLiteral("video"));
    }
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0], HelpPageUrl(dir.path(), "yachts.htm#receipts"));
    EXPECT_EQ(opened[1], opened[0]);

    // Spaces around a web address are trimmed. Another scheme such as file, or text that is no
    // address, leads to the help page, so a setting cannot make the link open a local file.
    EXPECT_EQ(ReceiptVideoUrl(dir.path(), " https://example.org/video "), QUrl("https://example.org/video"));
    EXPECT_EQ(ReceiptVideoUrl(dir.path(), "file:///etc/passwd"), HelpPageUrl(dir.path(), "yachts.htm#receipts"));
    EXPECT_EQ(ReceiptVideoUrl(dir.path(), "rm -rf /"), HelpPageUrl(dir.path(), "yachts.htm#receipts"));
}

// The category field's hint says how categories are typed and lists the fee rules' categories.
TEST_F(ReceiptFixture, CategoryHintListsTheFeeRulesCategories)
{
    // The counter covers the rules at index 0 and 1. Their categories are trimmed and put in
    // capitals, " jugend " becoming JUGEND, and listed one per line in the order of the rules.
    rf->Setkey("MELDEGELD", "fee_counter", 0, 0, "2");
    rf->Setkey("MELDEGELD", "fee_category", 0, 0, " jugend ");
    rf->Setkey("MELDEGELD", "fee_category", 1, 0, "Damen");
    OpenWindow();
    EXPECT_EQ(window->DetailEditor()->Editkat->toolTip(), "Kategorien mit Leerzeichen trennen.\nJUGEND\nDAMEN");
}
