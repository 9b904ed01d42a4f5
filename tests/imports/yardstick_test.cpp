/*
 * Checks the yardstick table, whose records are semicolon-separated lines of keyword, class,
 * yardstick, boat name, remark and sail number, together with the window that searches, extends
 * and prunes it. The first tests call the table and the record-building functions directly and
 * compare lines or file bytes. The later ones drive the window with clicks and keys, with file
 * names, answers and downloads supplied by the test, and then read the table file back. What they
 * share is that file in a temporary program folder, which has to exist before the window is built.
 */
#include "imports/yardsticktable.h"
#include "imports/zrg_yardstick.h"

#include "core/ansicodepage.h"
#include "core/racefile.h"
#include "gui/messageboxui.h"
#include "online/oesvconnector.h"
#include "core/zrgsettings.h"
#include "support/officerkeys.h"
#include "support/ownfiletexts.h"
#include "support/scriptedfiledialogs.h"
#include "support/testsupport.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The records are picked to trip careless matching: Yst2005 begins with the other keyword Yst,
// Laser comes in three spellings, Öse has a letter beyond a to z, and the two sail numbers stand
// in field 5 behind empty fields. The keywords are not in sorted order either.
const QStringList kTable{
    QStringLiteral("Yst2005;Laser;1130;"),
    QStringLiteral("Yst;LASER Radial;1140;Blitz;;AUT 7"),
    QStringLiteral("Yst;Öse;1000;"),
    QStringLiteral("Bodensee;laser;1120;;;GER 2"),
};

// Writes the lines in the code page with CR LF after each one, the last included, and loads them.
// The check is an EXPECT because an ASSERT returns without a value and so cannot stand in a
// function that returns a table.
TYardstickTable TableOf(const TempProgramDir& dir, const QStringList& lines)
{
    dir.write("table.csv", ToAnsi(lines.join("\r\n") + "\r\n"));
    TYardstickTable table;
    EXPECT_TRUE(table.Load(dir.file("table.csv")));
    return table;
}

// Field 0 searches the whole line; a higher number counts the fields after the keyword, so 1 is
// the class and 5 the sail number. The expected records are in table order.
struct TableSearchCase {
    const char* keyword;
    const char* text;
    int field;
    QStringList expected;
};

TEST(YardstickTable, SearchesByKeywordWholeLineOrField)
{
    TempProgramDir dir;
    const TYardstickTable table = TableOf(dir, kTable);
    // The search for 1130 in field 5 has to stay empty although kTable[0] contains 1130, because
    // there it stands in field 2. The keyword is compared as a whole but without regard to case:
    // "yst" finds the two Yst records.
    const TableSearchCase cases[] = {
        {"", "", 0, kTable},                                // no filter, no text: every record
        {"", "laser", 0, {kTable[0], kTable[1], kTable[3]}}, // a to z upper-cased: LASER, Laser, laser
        {"", "ö", 0, {}},                                   // only a to z are upper-cased
        {"", "GER 2", 5, {kTable[3]}},                      // the sail number is the last field
        {"", "1130", 5, {}},
        {"yst", "", 0, {kTable[1], kTable[2]}},             // the keyword itself, not Yst2005
    };
    for (const TableSearchCase& c : cases)
        EXPECT_EQ(table.Search(c.keyword, c.text, c.field), c.expected) << c.keyword << "/" << c.text;
}

// Keywords are gathered without regard to case, but renaming matches the exact spelling. YST is
// therefore folded into Yst in the list of keywords, yet its record is left alone when Yst is
// renamed.
TEST(YardstickTable, KeywordsAreDistinctWhateverTheCaseAndRenameTouchesOnlyTheirOwnGroup)
{
    TempProgramDir dir;
    TYardstickTable table = TableOf(dir, kTable + QStringList{"YST;Pirat;1130;", "broken line"});
    EXPECT_EQ(table.Keywords(), (QStringList{"Bodensee", "Yst", "Yst2005"}));
    EXPECT_EQ(table.UnreadableLines(), QList<int>{6});

    // The return value is the number of records changed: kTable[1] and kTable[2]. Neither Yst2005
    // nor YST counts.
    EXPECT_EQ(table.RenameKeyword("Yst", "Yardstick"), 2);
    EXPECT_EQ(table.lines()[0], "Yst2005;Laser;1130;");
    EXPECT_EQ(table.lines()[1], "Yardstick;LASER Radial;1140;Blitz;;AUT 7");
    EXPECT_EQ(table.DeleteKeyword("Yardstick"), 2);
    // The line that could not be read as a record is still there after a rename and a deletion, so
    // editing one group does not drop text the table could not interpret.
    EXPECT_EQ(table.lines(), (QStringList{kTable[0], kTable[3], "YST;Pirat;1130;", "broken line"}));
}

// Whatever the table was read from, what the program writes back it reads again as it was; bytes that
// hold no text (such as ba 0c 01 00, UTF-16 to look at) are refused when read, so never written back.
TEST(YardstickTable, WhatIsReadIsWrittenBackSoThatItReadsTheSame)
{
    TempProgramDir dir;
    QDir().mkpath(dir.path() + "yardstick");
    // The inputs mix texts in different encodings with bytes that may not be text at all. The loop
    // does not lay down which of them load; it demands that a refusal gives a reason and that
    // whatever loads survives a round trip.
    const QByteArray inputs[] = {QByteArray::fromHex("ba0c0100"), QByteArray::fromHex("5900730074003b00"),
                                 QByteArray::fromHex("fffe59003b00"), ToAnsi("Yst;Öse;1000;"),
                                 QByteArray::fromHex("5973743bc3b6313b0d0a"), QByteArray(1, '\0')};
    for (const QByteArray& bytes : inputs) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        dir.write("yardstick/Ostrelngystdb.csv", bytes);
        TYardstickTable table;
        QString error;
        if (!table.Load(YardstickTableFileName(dir.path()), &error)) {
            EXPECT_FALSE(error.isEmpty());
            continue;
        }
        // Saved over the very file it was loaded from, so the second table sees what the program
        // wrote and not the input bytes.
        table.Save(YardstickTableFileName(dir.path()));
        TYardstickTable again;
        ASSERT_TRUE(again.Load(YardstickTableFileName(dir.path()), &error)) << error.toStdString();
        EXPECT_EQ(again.lines(), table.lines());
    }
    // The loop would accept either outcome for this input. Here it is pinned down: loading must
    // fail, and the message must say that it is no text file.
    dir.write("yardstick/Ostrelngystdb.csv", QByteArray::fromHex("ba0c0100"));
    TYardstickTable table;
    QString error;
    EXPECT_FALSE(table.Load(YardstickTableFileName(dir.path()), &error));
    EXPECT_TRUE(error.contains("keine Textdatei")) << error.toStdString();
}

TEST(YardstickTable, IsWrittenBackInTheEncodingItWasReadIn)
{
    TempProgramDir dir;
    const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + QString("Yst;Öse;1000;\r\n").toUtf8();
    QDir().mkpath(dir.path() + "yardstick");
    dir.write("yardstick/Ostrelngystdb.csv", bytes);
    TYardstickTable table;
    ASSERT_TRUE(table.Load(YardstickTableFileName(dir.path())));
    // The byte order mark must not become part of the text. Left in, it would stand in front of
    // the first keyword, and that record would no longer belong to the group Yst.
    EXPECT_EQ(table.lines(), QStringList{"Yst;Öse;1000;"});
    table.Save(YardstickTableFileName(dir.path()));
    EXPECT_EQ(dir.read("yardstick/Ostrelngystdb.csv"), bytes);
    table.SaveAppending(YardstickTableFileName(dir.path()), u"Yst;Äse;1;\r\n"); // records of an import too
    // The appended text brings its own line end and is put behind the old bytes unchanged. The
    // mark stays at the front once and is not written again before the new record.
    EXPECT_EQ(dir.read("yardstick/Ostrelngystdb.csv"), bytes + QString("Yst;Äse;1;\r\n").toUtf8());

    TYardstickTable fresh; // a missing table is empty and is written in the code page
    ASSERT_TRUE(fresh.Load(dir.file("yardstick/new.csv")));
    fresh.Append({"Yst;Öse;1000;"});
    fresh.Save(dir.file("yardstick/new.csv"));
    EXPECT_EQ(dir.read("yardstick/new.csv"), ToAnsi("Yst;Öse;1000;\r\n"));
}

// The table as the program writes it, read back by its own reader: every text as it was, a table of
// letters of the code page in the code page, every other in UTF-8 with its mark; a record imported later
// keeps it so.
TEST(YardstickTable, EveryTextReadsBackAsItWasWritten)
{
    // Each text gets a folder of its own, so the table starts from a file that does not exist.
    // Loading that succeeds with no records, which leaves the encoding to be decided by the
    // appended text alone.
    for (const TOwnFileText& t : OwnFileTexts()) {
        SCOPED_TRACE(t.name);
        TempProgramDir dir;
        const QString file = YardstickTableFileName(dir.path());
        TYardstickTable table;
        ASSERT_TRUE(table.Load(file));
        table.Append({"Yst;" + t.text + ";1000;"});
        table.Save(file);
        const QByteArray bytes = dir.read("yardstick/Ostrelngystdb.csv");
        EXPECT_EQ(bytes, t.staysInCodePage ? ToAnsi("Yst;" + t.text + ";1000;\r\n")
                                          : "\xEF\xBB\xBF" + ("Yst;" + t.text + ";1000;\r\n").toUtf8());
        TYardstickTable again;
        QString error;
        ASSERT_TRUE(again.Load(file, &error)) << error.toStdString();
        EXPECT_EQ(again.lines(), QStringList{"Yst;" + t.text + ";1000;"});
        // The appended record is plain ASCII, so it gives no reason of its own to change the
        // encoding. Reading both records back shows that the earlier text was not damaged by the
        // append.
        again.SaveAppending(file, u"Yst;Kiel;1;\r\n");
        TYardstickTable appended;
        ASSERT_TRUE(appended.Load(file, &error)) << error.toStdString();
        EXPECT_EQ(appended.lines(), (QStringList{"Yst;" + t.text + ";1000;", "Yst;Kiel;1;"}));
    }
}

// ticked[i] stands for record field i + 1, since field 0 is the keyword. Cells are dealt out to
// the ticked fields in order, and an unticked field stays empty without using up a cell: with
// fields 1, 2 and 5 ticked, the third cell "GER 1" lands in field 5. The record stops after the
// last ticked field, with a semicolon behind it unless that is field 5.
struct ImportCase {
    const char* line;
    QChar separator;
    std::array<bool, kYardstickFieldCount> ticked;
    const char* record;
};

TEST(YardstickImport, RecordsKeepEveryFieldInItsPosition)
{
    // Cell text is cleaned as it is placed: a semicolon becomes a comma, because it would
    // otherwise start a new field, a control character becomes a blank, and blanks at the ends go,
    // the no-break and em spaces among them. Cells left over are dropped, and ticked fields
    // without a cell stay empty.
    const ImportCase cases[] = {
        {"Laser\t1130\tjunk", u'\t', {true, true, false, false, false}, "kw;Laser;1130;"},
        {"Laser ; 1130 ; GER 1", u';', {true, true, false, false, true}, "kw;Laser;1130;;;GER 1"},
        {"a,b,c,d,e", u',', {true, true, true, true, true}, "kw;a;b;c;d;e"},
        {"Laser 1130", u'\t', {true, true, false, false, false}, "kw;Laser 1130;;"}, // no separator at all
        {"Laser 1130", u' ', {false, true, false, false, false}, "kw;;Laser;"},
        {" Laser ", u';', {true, true, false, false, true}, "kw;Laser;;;;"}, // the line ends before Segelnr
        {"Pi;rat\t\t1180\t", u'\t', {false, false, true, true, false}, "kw;;;Pi,rat;;"},
        // Every field ticked from the first on: written as the line where no cell needs trimming.
        {"a\tb", u'\t', {true, true, false, false, false}, "kw;a;b;"},
        {"a\tb\tc", u'\t', {true, true, false, false, false}, "kw;a;b;"},              // more cells than fields
        {"a\tb\tc\td\te\tf", u'\t', {true, true, true, true, true}, "kw;a;b;c;d;e"},
        {"a\t\tb", u'\t', {true, true, true, true, true}, "kw;a;;b;;"},
        {"a\t", u'\t', {true, true, true, true, true}, "kw;a;;;;"},
        {"", u'\t', {true, true, true, true, true}, "kw;;;;;"},
        {"a\tb", u'\t', {false, false, false, false, false}, "kw;"},
        {"x;y\x01z\t5", u'\t', {true, true, true, true, true}, "kw;x,y z;5;;;"},
        {"a\t b \tc", u'\t', {true, true, true, true, true}, "kw;a;b;c;;"},             // blanks at a cell's ends
        {"\u00a0a\u2003\tb\u00e9\t\u00d6se", u'\t', {true, true, true, true, true}, "kw;a;b\u00e9;\u00d6se;;"},
    };
    for (const ImportCase& c : cases)
        EXPECT_EQ(YardstickImportRecord("kw", QString::fromUtf8(c.line), c.separator, c.ticked), c.record) << c.line;
    EXPECT_EQ(YardstickField("kw;Laser;1130;;;GER 1", 5), "GER 1");
    // "kw;Laser;1130;" has the fields 0 to 3, the last one empty. Asking for field 4 goes past the
    // end and gives an empty text, so short records can be queried for any field.
    EXPECT_EQ(YardstickField("kw;Laser;1130;", 4), "");
}

TEST(YardstickImport, AFileIsCutIntoLinesAtEveryLineEndAndTakenFromItsFirstLine)
{
    // first is the number of lines to leave out, so 1 skips a heading. A line end that closes the
    // text opens no further line, whereas an empty line in between still makes a record of empty
    // fields, "kw;;;". Each record in the result ends in CR LF whatever line end the input had.
    const struct {
        const char16_t* text;
        qsizetype first;
        const char16_t* records;
    } cases[] = {
        {u"a\tb\r\nc\td\r\n", 0, u"kw;a;b;\r\nkw;c;d;\r\n"},
        {u"a\tb\r\nc\td", 1, u"kw;c;d;\r\n"},                     // no line end after the last line
        {u"a\rb\nc\r\n\r\nd", 0, u"kw;a;;\r\nkw;b;;\r\nkw;c;;\r\nkw;;;\r\nkw;d;;\r\n"}, // CR, LF, an empty line
        {u"a\n\rb", 0, u"kw;a;;\r\nkw;;;\r\nkw;b;;\r\n"},            // LF then CR: two line ends
        {u"a\tb\r\n", 1, u""},
        {u"", 0, u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(YardstickImportLines("kw", QStringView(c.text), c.first, u'\t', {true, true, false, false, false}),
                  QStringView(c.records))
            << QString::fromUtf16(c.text).toStdString();
}

TEST(YardstickFederationList, RecordsTakeTheChosenWaterAndStartAtTheChosenRow)
{
    // Each item holds the class name, then the deep water value, then the other one: Pirat gives
    // 1180 with deepWater set and 1200 without.
    const QList<TYardstickDownloadItem> items{{"Pirat", 1180, 1200}, {"Laser", 1130, 1140}, {"Opti", 1500, 1510}};
    // Start rows count the classes from 1, so row 3 of three leaves just Opti and row 4 leaves an
    // empty list. Row 0 gives the same as row 1. These records have three fields and no closing
    // semicolon, unlike those of a file import.
    const struct {
        bool deepWater;
        int startRow;
        QStringList records;
    } cases[] = {
        {true, 1, {"ÖSV-YS;Pirat;1180", "ÖSV-YS;Laser;1130", "ÖSV-YS;Opti;1500"}},
        {false, 1, {"ÖSV-YS;Pirat;1200", "ÖSV-YS;Laser;1140", "ÖSV-YS;Opti;1510"}},
        {true, 0, {"ÖSV-YS;Pirat;1180", "ÖSV-YS;Laser;1130", "ÖSV-YS;Opti;1500"}}, // row 0 is the heading
        {true, 3, {"ÖSV-YS;Opti;1500"}},
        {true, 4, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(YardstickFederationRecords("ÖSV-YS", items, c.deepWater, c.startRow), c.records)
            << c.deepWater << " " << c.startRow;
}

// Foreign text must not be able to add a field or a record. Characters are replaced one for one:
// CR LF turns into two blanks and a semicolon into a comma. In the second case an untouched
// "A;999" would push 999 into field 2, where 113 belongs.
TEST(YardstickImport, ValuesWithSeparatorsOrLineBreaksStayInTheirOwnField)
{
    struct Case {
        QString record;
        int field;
        const char* value;
    } cases[] = {
        {YardstickFederationRecord("ÖSV-YS", "Pirat\r\nFremd;Laser;1", "1180"), 1, "Pirat  Fremd,Laser,1"},
        {YardstickFederationRecord("ÖSV-YS", "A;999", "113"), 2, "113"},
        {YardstickImportRecord("kw;x", u"La;ser\n\t1130", u'\t', {true, true, false, false, false}),
         1, "La,ser"},
    };
    TempProgramDir dir;
    TYardstickTable table;
    for (const Case& c : cases)
        table.Append({c.record});
    // The detour through the file matters: a line break left inside a value would still be one
    // entry in memory and would split into two lines only when read back.
    table.Save(dir.file("table.csv"));
    TYardstickTable read;
    ASSERT_TRUE(read.Load(dir.file("table.csv")));
    // An ASSERT, because the loop below uses the line number as index into cases; with an extra
    // line it would read past the end of the array.
    ASSERT_EQ(read.lines().size(), std::size(cases)); // one record per value, none forged
    for (qsizetype i = 0; i < read.lines().size(); ++i)
        EXPECT_EQ(YardstickField(read.lines()[i], cases[i].field), cases[i].value) << cases[i].record.toStdString();
    // The keyword is cleaned like the values: "kw;x" would otherwise make the group "kw" with a
    // class called "x".
    EXPECT_EQ(YardstickKeyword(read.lines()[2]), "kw,x");
    EXPECT_TRUE(read.UnreadableLines().isEmpty());
}

// Gives the window tests a program folder with kTable as its table file, scripted file dialogs and
// a user interface that records messages and hands out prepared answers.
class YardstickWindowTest : public ::testing::Test {
protected:
    // The folder, the dialogs and the table file are in place before the race file and the window
    // are created, so the window never meets a half-prepared program folder.
    void SetUp() override
    {
        SetProgramFolder(dir.path());
        SetFileDialogs(&dialogs);
        QDir().mkpath(dir.path() + "yardstick");
        dir.write("yardstick/Ostrelngystdb.csv", ToAnsi(kTable.join("\r\n") + "\r\n"));
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
        window = std::make_unique<TZRGYardstick>(*rf);
    }
    void TearDown() override
    {
        // The window goes first, while the dialogs and the program folder it may still turn to are
        // set. The dialogs are a member of this fixture, so the global pointer to them must be
        // cleared before the fixture dies.
        window.reset();
        SetFileDialogs(nullptr);
        SetProgramFolder(QString());
    }
    // Activation is called directly, since show() does not guarantee that the window system makes
    // the window active.
    void Open()
    {
        window->show();
        window->FormActivate();
    }
    QStringList Rows(QListWidget* list) const
    {
        QStringList rows;
        for (int i = 0; i < list->count(); ++i)
            rows.append(list->item(i)->text());
        return rows;
    }
    // The click goes to the viewport because item coordinates refer to it and mouse events of a
    // list arrive there. Nothing is scrolled, so the row must exist and be in view.
    void ClickRow(QListWidget* list, int row)
    {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }
    // The space bar toggles the check mark, so a second call for the same field takes it off
    // again. field counts from 0 for the class, one less than the field's number in a record.
    void Tick(int field)
    {
        window->CheckListBoxFelder->setFocus();
        window->CheckListBoxFelder->setCurrentRow(field);
        QTest::keyClick(window->CheckListBoxFelder, Qt::Key_Space);
    }
    // Reads the file and not the window's state, so a test sees what was really saved. The file
    // ends in CR LF, hence the split leaves an empty last piece, which the expected lists carry as
    // "". It decodes the code page only and does not suit a table written in UTF-8.
    QStringList TableLines() const { return FromAnsi(dir.read("yardstick/Ostrelngystdb.csv")).split("\r\n"); }

    // Members are destroyed in reverse order: the window works on *rf, and rf talks to the user
    // through ui, so each has to be declared after what it uses.
    TempProgramDir dir;
    RecordingUi ui;
    ScriptedFileDialogs dialogs;
    std::unique_ptr<TData_RaceFile> rf;
    std::unique_ptr<TZRGYardstick> window;
};

TEST_F(YardstickWindowTest, SearchListsTheHeadingAndTheRecordsAndOnlyARecordRowIsHandedOver)
{
    Open();
    const QString heading = "Schlüsselwort;Bootsklasse;Yardstick;Bootsname;Bemerkung;Segelnr";
    EXPECT_EQ(Rows(window->ListBoxSuchen), QStringList{heading} + kTable);
    QTest::keyClicks(window->EditSuchen, "laser");
    QTest::mouseClick(window->ButtonSuchen, Qt::LeftButton);
    EXPECT_EQ(Rows(window->ListBoxSuchen), (QStringList{heading, kTable[0], kTable[1], kTable[3]}));

    ClickRow(window->ListBoxSuchen, 0);
    QTest::mouseClick(window->BitBtnOK, Qt::LeftButton);
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_EQ(window->SelectedRecord(), ""); // the heading row is no record

    Open();
    // Row 2 is kTable[1] both in the full list and in the one filtered by "laser", as the heading
    // takes row 0 in either.
    ClickRow(window->ListBoxSuchen, 2);
    QTest::mouseClick(window->BitBtnOK, Qt::LeftButton);
    EXPECT_EQ(window->SelectedRecord(), kTable[1]);
    // The fallback 0 differs from the expected 1, so the check fails if the value was not stored.
    EXPECT_EQ(ZrgSettings().ReadInteger("YardstickDB", "EditImport", 0), 1);
}

TEST_F(YardstickWindowTest, FileImportSkipsTheLinesBeforeTheStartRowAndAppendsTheGroup)
{
    dir.write("ys2024.list.csv", ToAnsi("Klasse\tYS\r\nLaser\t1130\r\nPirat\t1180\r\n"));
    dialogs.names = {dir.file("ys2024.list.csv")};
    Open();
    window->PageControl->setCurrentWidget(window->TabSheetImport);
    QTest::mouseClick(window->SpeedButtonDir, Qt::LeftButton);
    EXPECT_TRUE(window->PanelZentral->isVisible());
    // The proposed keyword ends at the first dot, not at the extension: "ys2024.list.csv" gives
    // "ys2024".
    EXPECT_EQ(window->EditKeywort->text(), "ys2024");
    Tick(0);
    Tick(1);
    ASSERT_EQ(window->CheckListBoxFelder->item(1)->checkState(), Qt::Checked);

    QTest::mouseClick(window->BitBtnImport, Qt::LeftButton);
    EXPECT_EQ(ui.shown, QStringList{"Import erfolgreich!"});
    EXPECT_EQ(window->PageControl->currentWidget(), window->TabSheetSuchen);
    // With the button disabled a second click cannot append the same group again.
    EXPECT_FALSE(window->BitBtnImport->isEnabled());
    // The start row was left as the window set it, and the title line "Klasse", "YS" made no
    // record. The new records follow the old ones, which are unchanged.
    EXPECT_EQ(TableLines(), kTable + (QStringList{"ys2024;Laser;1130;", "ys2024;Pirat;1180;", ""}));
}

// A class name the code page cannot hold, from an import file in UTF-8, is kept: the table is then
// written in UTF-8 with its mark, and the search shows the name as the file had it.
TEST_F(YardstickWindowTest, AClassNameBeyondTheCodePageIsKeptInTheTable)
{
    dir.write("ys.csv",
              QByteArray("\xEF\xBB\xBF") + QStringLiteral("Klasse\tYS\r\nŁódka\t1130\r\nČlun\t1180\r\n").toUtf8());
    dialogs.names = {dir.file("ys.csv")};
    Open();
    window->PageControl->setCurrentWidget(window->TabSheetImport);
    QTest::mouseClick(window->SpeedButtonDir, Qt::LeftButton);
    Tick(0);
    Tick(1);
    QTest::mouseClick(window->BitBtnImport, Qt::LeftButton);
    EXPECT_EQ(ui.shown, QStringList{"Import erfolgreich!"});
    const QStringList imported = {QStringLiteral("ys;Łódka;1130;"), QStringLiteral("ys;Člun;1180;")};
    // Loaded through the table class because the file now starts with the UTF-8 mark; decoding it
    // from the code page, as TableLines() does, would garble the names.
    TYardstickTable table;
    ASSERT_TRUE(table.Load(YardstickTableFileName(dir.path())));
    EXPECT_EQ(table.lines(), kTable + imported);

    // "dka" is the part of the name made of plain letters. The search folds the case of a to z
    // only, so it can match without touching the letters around it.
    QTest::keyClicks(window->EditSuchen, "dka");
    QTest::mouseClick(window->ButtonSuchen, Qt::LeftButton);
    const QStringList found = Rows(window->ListBoxSuchen);
    EXPECT_TRUE(found.contains(imported[0])) << found.join('\n').toStdString();
}

TEST_F(YardstickWindowTest, AnImportWithoutKeywordWritesNothing)
{
    // The line itself would be importable; what stops the import is the empty keyword, as the file
    // name has no dot to take one from.
    dir.write("noname", ToAnsi("Laser\t1130\r\n"));
    dialogs.names = {dir.file("noname")};
    Open();
    window->PageControl->setCurrentWidget(window->TabSheetImport);
    QTest::mouseClick(window->SpeedButtonDir, Qt::LeftButton);
    EXPECT_EQ(window->EditKeywort->text(), ""); // a name without "." proposes nothing
    QTest::mouseClick(window->BitBtnImport, Qt::LeftButton);
    EXPECT_EQ(ui.shown, QStringList{"Bitte ein Schlüsselwort (Gruppierung) eingeben !\nz.B. Yst2005, Bodensee2005, ..."});
    EXPECT_EQ(TableLines(), kTable + QStringList{""});
}

TEST_F(YardstickWindowTest, DeletingAKeywordGroupAsksAndRemovesOnlyThatGroup)
{
    Open();
    window->PageControl->setCurrentWidget(window->TabSheetVerwalten);
    EXPECT_EQ(Rows(window->ListBoxKeys), (QStringList{"Bodensee", "Yst", "Yst2005"}));
    // This list has no heading row, so row 1 is the second keyword, Yst.
    ClickRow(window->ListBoxKeys, 1);
    // Answers have to be queued before the click, because the question is asked and answered while
    // the click is being handled.
    ui.answers = {CoreUi::Answer::Yes};
    QTest::mouseClick(window->SpeedButtonLoeschen, Qt::LeftButton);
    EXPECT_EQ(ui.shown, QStringList{"Sollen alle Einträge mit gelöscht werden ?"});
    // Both Yst records are gone while Yst2005 stays, which would fail if the group were matched by
    // the beginning of the line.
    EXPECT_EQ(TableLines(), (QStringList{kTable[0], kTable[3], ""}));
    EXPECT_EQ(Rows(window->ListBoxKeys), (QStringList{"Bodensee", "Yst2005"}));
}

TEST_F(YardstickWindowTest, FederationDownloadFromStartRowTwoLeavesOutTheFirstClass)
{
    rf->Setkey("STAMMDATEN", "OeSV_Account", 0, 0, "user");
    rf->Setkey("STAMMDATEN", "OeSV_PW", 0, 0, "secret");
    QString seenUser, seenPassword;
    // Stands in for the request to the federation's server. It calls done before it returns, so
    // the window has to cope with a result that arrives before it holds the call's handle.
    window->RequestYardstick = [&](const QString& user, const QString& password, TYardstickDownloadDone done) {
        seenUser = user;
        seenPassword = password;
        done(0, QString(), {{"Laser", 1130, 1150}, {"Pirat", 1180, 1200}, {"Korsar", 1050, 1070}});
        return TSoapCallHandle();
    };
    Open();
    window->PageControl->setCurrentWidget(window->TabSheetOeSV);
    window->SpinEditImport->setValue(2);
    ui.answers = {CoreUi::Answer::Yes, CoreUi::Answer::Yes};
    QTest::mouseClick(window->SpeedButton2, Qt::LeftButton);
    EXPECT_EQ(seenUser, "user");
    EXPECT_EQ(seenPassword, "secret");
    const QString keyword = "ÖSV-YS Tiefwasser(17.12.26)"; // the program's clock, in German
    // Start row 2 leaves out Laser, and the values are the first of each pair, 1180 and 1050, in
    // keeping with "Tiefwasser" in the keyword.
    EXPECT_EQ(TableLines(), kTable + (QStringList{keyword + ";Pirat;1180", keyword + ";Korsar;1050", ""}));
    EXPECT_EQ(ui.shown.last(), "Import erfolgreich!");

    // A second download warns about the federation entries already present; No ends there.
    ui.shown.clear();
    ui.answers = {CoreUi::Answer::No};
    QTest::mouseClick(window->SpeedButton2, Qt::LeftButton);
    ASSERT_EQ(ui.shown.size(), 1);
    EXPECT_TRUE(ui.shown[0].startsWith("ACHTUNG: Es gibt bereits Einträge in die YS-Liste mit ÖSV...!"));
    // Four old records, two from the first download and the empty piece after the last line end
    // make seven; the refused download added none.
    EXPECT_EQ(TableLines().size(), kTable.size() + 3);
}

TEST_F(YardstickWindowTest, FederationFailuresLeaveTheTableAloneAndNameTheirCause)
{
    int code = OeSVLoginRefused;
    QString cause;
    // code and cause are captured by reference, so the loop below changes the reply by setting the
    // two variables, without installing a new function.
    window->RequestYardstick = [&](const QString&, const QString&, TYardstickDownloadDone done) {
        done(code, cause, {});
        return TSoapCallHandle();
    };
    Open();
    window->PageControl->setCurrentWidget(window->TabSheetOeSV);
    QTest::mouseClick(window->SpeedButton2, Qt::LeftButton);
    // No account is stored at this point. Once one is set, the same code OeSVLoginRefused leads to
    // a different message, that the federation rejected the login.
    EXPECT_EQ(ui.shown, QStringList{"Sie sind nicht berechtigt die OeSV Liste zu laden."});
    rf->Setkey("STAMMDATEN", "OeSV_Account", 0, 0, "user");
    // For an unreachable server the given cause is the message, and a fixed sentence takes its
    // place when the cause is empty. For an unreadable answer the cause follows the fixed sentence
    // on a line of its own.
    const struct {
        int code;
        const char* cause;
        const char* shown;
    } cases[] = {
        {OeSVLoginRefused, "", "Der OeSV hat die Anmeldung abgelehnt (Benutzername oder Passwort)."},
        {OeSVUnreachable, "Zeitüberschreitung beim Warten auf den OeSV-Server", "Zeitüberschreitung beim Warten auf den OeSV-Server"},
        {OeSVUnreachable, "", "Keine Verbindung zum OeSV-Server."},
        {OeSVUnreadable, "kein XML", "Die Antwort des OeSV-Servers ist nicht lesbar.\nkein XML"},
        {OeSVNoAnswer, "", "Der OeSV-Server hat keine Liste geliefert."},
    };
    for (const auto& c : cases) {
        code = c.code;
        cause = QString::fromUtf8(c.cause);
        ui.shown.clear();
        QTest::mouseClick(window->SpeedButton2, Qt::LeftButton);
        EXPECT_EQ(ui.shown, QStringList{"Fehler beim laden der Liste.\n" + QString::fromUtf8(c.shown)}) << c.code;
        EXPECT_EQ(TableLines(), kTable + QStringList{""});
    }
}

} // namespace

// After its own question answered "Nein" by key the window keeps the keyword chosen, so the next
// "Löschen" asks about that keyword and, answered "Ja", deletes that group and no other.
TEST_F(YardstickWindowTest, AfterItsOwnQuestionTheChosenKeywordStays)
{
    // This test needs real message boxes instead of the recording interface, so both objects are
    // rebuilt on MessageBoxUi. The window goes first because it works on *rf.
    window.reset();
    rf.reset();
    MessageBoxUi boxes;
    rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, boxes);
    window = std::make_unique<TZRGYardstick>(*rf);
    officer::ShowActive(window.get());
    window->PageControl->setCurrentWidget(window->TabSheetVerwalten);
    ASSERT_EQ(Rows(window->ListBoxKeys), (QStringList{"Bodensee", "Yst", "Yst2005"}));
    ClickRow(window->ListBoxKeys, 1);
    {
        // The answer is arranged before the click, since a modal box keeps the click from
        // returning until it is closed.
        officer::ModalAnswers answers;
        answers.ThenMessageEscaped();
        QTest::mouseClick(window->SpeedButtonLoeschen, Qt::LeftButton);
        answers.WaitDone();
        EXPECT_EQ(answers.Messages(), QStringList{"Sollen alle Einträge mit gelöscht werden ?"});
    }
    // Closing the box makes the window active again, and this is the moment at which a refill of
    // the list could lose the selection. The checks below mean something only after it.
    officer::ActivationComesBack(window.get());
    ASSERT_TRUE(window->ListBoxKeys->currentItem());
    EXPECT_EQ(window->ListBoxKeys->currentItem()->text(), "Yst");
    EXPECT_EQ(TableLines(), kTable + QStringList{""});
    {
        officer::ModalAnswers answers;
        answers.ThenMessageConfirmed();
        QTest::mouseClick(window->SpeedButtonLoeschen, Qt::LeftButton);
        answers.WaitDone();
    }
    officer::ActivationComesBack(window.get());
    EXPECT_EQ(TableLines(), (QStringList{kTable[0], kTable[3], ""}));
    EXPECT_EQ(Rows(window->ListBoxKeys), (QStringList{"Bodensee", "Yst2005"}));
    // boxes is local and dies at the end of this test, before TearDown runs. Window and race file
    // must go first, or they would outlive the interface they were given.
    window.reset();
    rf.reset();
}
