/*
 * Tests the import of race entries from a sectioned text file, first the parser alone and then the
 * import window that uses it. Text is parsed into a TRofFile, RofEntryRows turns its records into
 * preview rows under a heading row, and ImportRofEntries writes those rows to the race file as "M
 * n" sections. The window tests follow the same path through clicks, with the file chosen in a
 * scripted dialog or fetched from a local HTTPS server. The builders at the top make the file that
 * most of the tests share, so an added line there shifts the line numbers and indexes the tests
 * name. Settings and race file live in a temporary program folder, which has to be set before
 * either is used.
 */
#include "imports/rofimport.h"

#include "core/ansicodepage.h"
#include "core/keynames.h"
#include "core/racefile.h"
#include "core/textlistfile.h"
#include "core/zrg_tools.h"
#include "gui/messageboxui.h"
#include "gui/keyboardcommands.h"
#include "core/protectedlogin.h"
#include "core/zrgsettings.h"
#include "imports/zrg_importwfnet.h"
#include "support/officerkeys.h"
#include "support/scriptedfiledialogs.h"
#include "support/testhttpsserver.h"
#include "support/testsupport.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QProgressBar>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The test server answers the fetch at this path alone, so it has to equal the path the import
// window asks for.
const QByteArray kEntriesPath = "/webservices/ostrel/2016/eventlist.php";

// An entry record of 43 fields; `last` false leaves off the final ";".
QString Record(const QList<std::pair<int, QString>>& values, bool last = true)
{
    // Joining 43 fields gives 42 semicolons. With `last` the text ends in a 43rd and holds 43
    // fields; without it the empty last field vanishes and 42 are counted, which is just the
    // number a record needs to be read.
    QStringList f(43);
    for (const auto& [field, value] : values)
        f[field] = value;
    return f.join(u';') + (last ? QStringLiteral(";") : QString());
}

// The header has 43 fields, h0 to h42, and its width is what a record is measured against: a
// record that splits into 44 fields is reported as too long.
QString Header()
{
    QStringList f;
    for (int i = 0; i < 43; ++i)
        f.append(QStringLiteral("h%1").arg(i));
    return f.join(u';') + u';';
}

// The first record fills each field the import reads. The clubs stand in quotes and their codes
// hold dots and dashes, so the same record also tests the cleaning done for the preview and for
// the race file.
QString WithCrew()
{
    return Record({{1, "RO-17"}, {2, "a@example.org"}, {4, "GER"}, {5, "1234"}, {6, "Möwe"}, {7, "Laser"},
                   {8, "113"}, {18, "Jörg"}, {19, "Müller"}, {25, "\"Yacht Club\""}, {26, "Y.C-B"}, {27, "12.345-6"},
                   {32, "Eva"}, {33, "Huber"}, {39, "\"Crew Club\""}, {40, "C-K"}, {41, "1.2.3"}});
}

// The shortest record that still reads: no crew and no closing semicolon, which leaves 42 fields.
// One semicolon less and the parser would refuse the file.
QString WithoutCrew()
{
    return Record({{1, "RO-18"}, {4, "AUT"}, {5, "77"}, {18, "Ida"}, {19, "Berg"}}, false);
}

QStringList FileLines()
{
    return {"Kopf ausserhalb", "[EVENT]", "eid;name;from;to;", "1234;Spring Cup;01.05.2024;03.05.2024;", "[/EVENT]",
            "[CLASSES]", "cid;class;", "7;Laser;", "8;420;", "[/CLASSES]", "[CUSTOM_FIELDS]", "x;y;", "1;2;",
            "[/CUSTOM_FIELDS]", "[ENTRIES]", Header(), WithCrew(), "", WithoutCrew(), "[/ENTRIES]"};
}

// The lines as a file's text reads them.
QString FileText(const QStringList& lines)
{
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// Copies the preview cells into plain string lists so that whole rows can be compared. Row 0 holds
// the column headings, so the first record is row 1.
QList<QStringList> RowTexts(const TPreviewCells& rows)
{
    QList<QStringList> texts;
    for (qsizetype r = 0; r < rows.RowCount(); ++r)
        texts.append(rows.RowTexts(r));
    return texts;
}

// The file as bytes on disk: the UTF-8 mark, then the lines with CR LF. The mark settles the
// encoding, so the umlauts do not depend on how unmarked files are recognised.
QByteArray FileBytes(const QStringList& lines)
{
    return "\xEF\xBB\xBF" + lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

TEST(RofFile, SectionsHeadersAndFields)
{
    TRofFile rof;
    QString error;
    ASSERT_TRUE(ParseRofText(FileText(FileLines()), rof, error)) << error.toStdString();
    // A section's first line is its column header and is dropped, so the event is the section's
    // second line and the classes start at theirs.
    EXPECT_EQ(rof.eventLine, "1234;Spring Cup;01.05.2024;03.05.2024;");
    EXPECT_EQ(rof.classLines, QStringList({"7;Laser;", "8;420;"}));
    ASSERT_EQ(rof.entryLines.RowCount(), 2); // the empty line between the records is passed over
    const QList<QStringList> rows = RowTexts(RofEntryRows(rof));
    // Two records and the heading row.
    ASSERT_EQ(rows.size(), 3);
    // The headings are the import's own names, not the h0 to h42 of the file's header. Status has
    // no field in the file either; it starts as "n/a" and is overwritten by the import.
    EXPECT_EQ(rows[0], QStringList({"ID", "Status", "E-Mail", "Nation", "Segelnr", "Bootsname", "Bootstyp", "Yardstick",
                                    "Vorname", "Name", "Club", "Club-Kz", "Club-DSV", "Crew-Vorname1", "Crew-Name1",
                                    "Club1", "Club-Kz1", "Club-DSV1"}));
    // The columns pick scattered fields of the record: field 1 becomes column 0, field 19 column 9
    // and field 41 the last column, 17. The quotes round the club names are gone here, while dots
    // and dashes stay until the entry is written.
    EXPECT_EQ(rows[1], QStringList({"RO-17", "n/a", "a@example.org", "GER", "1234", "Möwe", "Laser", "113", "Jörg",
                                    "Müller", "Yacht Club", "Y.C-B", "12.345-6", "Eva", "Huber", "Crew Club", "C-K",
                                    "1.2.3"}));
    EXPECT_EQ(rows[2].value(0), "RO-18");
    EXPECT_EQ(rows[2].value(9), "Berg");

    // A closing semicolon ends the last field and does not open an empty one, so "a;;b;" is three
    // fields and not four.
    EXPECT_EQ(SplitRofFields("a;;b;"), QStringList({"a", "", "b"}));
    EXPECT_EQ(SplitRofFields("a;b"), QStringList({"a", "b"})); // the rest without ";" is the last field
    // The event grid needs four values. A shorter line repeats its last one, so "1234;Cup;" gives
    // "Cup" three times, and an empty line gives four empty values.
    EXPECT_EQ(RofEventValues("1234;Cup;"), QStringList({"1234", "Cup", "Cup", "Cup"}));
    EXPECT_EQ(RofEventValues(""), QStringList({"", "", "", ""}));

    // A record's fields are counted as they are cut: a rest after the last ";" is a field of its own.
    ASSERT_TRUE(ParseRofText(FileText({"[ENTRIES]", Header(), QString(RofEntryFieldsRead - 1, u';') + u'x', "[/ENTRIES]"}),
                             rof, error))
        << error.toStdString();
    // 41 semicolons and an "x" make 42 fields, the least a record may have. The same semicolons
    // without the "x" are 41 fields and are refused in the next test.
    EXPECT_EQ(rof.entryLines.RowCount(), 1);

    // Missing sections read as empty; the header alone is no record.
    ASSERT_TRUE(ParseRofText(FileText({"[ENTRIES]", Header(), "[/ENTRIES]"}), rof, error));
    // The same TRofFile has held an event and classes from the first parse, so the empty values
    // also show that a later parse leaves nothing of an earlier one behind.
    EXPECT_TRUE(rof.eventLine.isEmpty());
    EXPECT_TRUE(rof.classLines.isEmpty());
    EXPECT_TRUE(rof.entryLines.IsEmpty());
}

TEST(RofFile, MalformedFileNamesItsLineAndReadsNothing)
{
    // The line is the one where the fault shows, counted from 1. For a section that opens inside
    // another it is the new marker, for a section that is not closed its opening marker, and for a
    // short record the record itself.
    const struct {
        QStringList lines;
        int line;
        const char* reason;
    } cases[] = {
        {{"[EVENT]", "eid;", "1;", "[CLASSES]", "c;", "[/CLASSES]"}, 4, "[CLASSES] vor [/EVENT]"},
        {{"[ENTRIES]", Header(), WithCrew()}, 1, "[ENTRIES] ohne [/ENTRIES]"},
        {{"x", "[/CLASSES]"}, 2, "[/CLASSES] ohne [CLASSES]"},
        {{"[CLASSES]", "c;", "[/CLASSES]", "[CLASSES]", "[/CLASSES]"}, 4, "[CLASSES] kommt zweimal vor"},
        {{"[ENTRIES]", Header(), WithCrew(), "1;RO-9;a@b;", "[/ENTRIES]"}, 4, "die Meldung hat 3 Felder"},
        {{"[ENTRIES]", Header(), QString(RofEntryFieldsRead - 1, u';'), "[/ENTRIES]"}, 3, "die Meldung hat 41 Felder"},
    };
    for (const auto& c : cases) {
        TRofFile rof;
        // A value set beforehand shows whether a failed parse touches the result: the caller's
        // TRofFile has to come back as it was.
        rof.eventLine = "vorher";
        QString error;
        EXPECT_FALSE(ParseRofText(FileText(c.lines), rof, error)) << c.reason;
        EXPECT_TRUE(error.contains(QStringLiteral("Zeile %1: ").arg(c.line) + c.reason)) << error.toStdString();
        EXPECT_EQ(rof.eventLine, "vorher"); // nothing of the file was taken
    }
}

// A file that does not read names the file and the reason as the reading of any list names them, within
// the import's message.
TEST(RofFile, AnUndecodableFileIsNamedAsAListThatDoesNotRead)
{
    TempProgramDir dir;
    // The mark says UTF-8, but the "ü" is written as the single byte FC, which is not valid UTF-8.
    // With the mark there the reader may not fall back to the code page, so the file has to fail.
    dir.write("entries.txt", QByteArray("\xEF\xBB\xBF") + ToAnsi("[ENTRIES]\r\nMüller;\r\n[/ENTRIES]\r\n"));
    TTextListFile list;
    QString listError;
    ASSERT_FALSE(ReadTextListFile(dir.file("entries.txt"), list, &listError));
    TRofFile rof;
    rof.eventLine = "vorher";
    QString error;
    EXPECT_FALSE(ReadRofFile(dir.file("entries.txt"), rof, error));
    EXPECT_EQ(error, listError); // one sentence, not the first one twice
    EXPECT_EQ(error.count("kann nicht gelesen werden"), 1);
    EXPECT_EQ(rof.eventLine, "vorher");
    EXPECT_FALSE(ReadRofFile(dir.file("fehlt.txt"), rof, error));
    // A missing file has a message of its own and does not go through the sentence about an
    // unreadable one.
    EXPECT_EQ(error, RofTexte::DateiFehlt);
}

// A file without a mark is read as it was written: UTF-8 of today's tools and UTF-16 as such, the
// older program's code page as before; never with a zero between the letters.
TEST(RofFile, AFileWithoutAMarkIsReadInTheEncodingItWasWrittenIn)
{
    // "Ł" is not in the Windows code page, so the name comes out right only if the file was really
    // read as Unicode.
    const QString text = FileText(FileLines()).replace("Möwe", QStringLiteral("Łódka"));
    QByteArray utf16;
    // Writes each UTF-16 unit low byte first and without a mark: "M" becomes 4D 00 and "Ł"
    // (U+0141) becomes 41 01. The zero bytes of the plain letters are what would end up between
    // the letters if the file were taken for a one-byte encoding.
    for (const QChar c : text)
        utf16 += char(c.unicode() & 0xFF), utf16 += char(c.unicode() >> 8);
    TempProgramDir dir;
    for (const auto& [name, bytes] : {std::pair{"utf8.txt", text.toUtf8()}, std::pair{"utf16.txt", utf16}}) {
        SCOPED_TRACE(name);
        dir.write(name, bytes);
        TRofFile rof;
        QString error;
        ASSERT_TRUE(ReadRofFile(dir.file(name), rof, error)) << error.toStdString();
        ASSERT_EQ(rof.entryLines.RowCount(), 2);
        const QList<QStringList> rows = RowTexts(RofEntryRows(rof));
        EXPECT_EQ(rows[1].value(5), QStringLiteral("Łódka"));
        EXPECT_EQ(rows[1].value(9), QStringLiteral("Müller"));
        EXPECT_EQ(rof.eventLine, "1234;Spring Cup;01.05.2024;03.05.2024;");
    }
}

// A record with more fields than the header (a quoted value with a ";") is cut as every record is; the
// file reads, and the record is named with its line and registration ID.
TEST(RofFile, ARecordWithMoreFieldsThanTheHeaderIsNamed)
{
    QStringList lines = FileLines();
    // The semicolon inside the quotes splits the boat name into fields 6 and 7, which makes 44
    // fields against the header's 43. The registration ID and sail number stand before the split
    // and keep their places, while what follows moves on by one: "Müller" lands in field 20, and
    // the name column still reads field 19.
    lines[16] = Record({{1, "RO-17"}, {5, "1234"}, {6, "\"Möwe; die Zweite\""}, {19, "Müller"}});
    TRofFile rof;
    QString error;
    ASSERT_TRUE(ParseRofText(FileText(lines), rof, error)) << error.toStdString();
    ASSERT_EQ(rof.entryLines.RowCount(), 2);
    EXPECT_EQ(rof.longRecords, QStringList{"Zeile 17 (RO-17)"});
    const QList<QStringList> rows = RowTexts(RofEntryRows(rof));
    EXPECT_EQ(rows[1].value(5), "\"Möwe"); // cut at the ";" as the file says
    EXPECT_EQ(rows[1].value(9), "");        // the family name moved one field on
    EXPECT_TRUE(RofLongRecordsText(rof).contains("Zeile 17 (RO-17)"));
    // The file as it is: no record longer than its header.
    ASSERT_TRUE(ParseRofText(FileText(FileLines()), rof, error));
    EXPECT_TRUE(rof.longRecords.isEmpty());
    EXPECT_TRUE(RofLongRecordsText(rof).isEmpty());
}

// RemoveDotsAndDashes takes out only the first dot and the first dash and trims the rest, so
// "1.2.3" becomes "12.3" and not "123". RemoveQuotes drops the first two quotes wherever they
// stand, which leaves "b" in its quotes in the second case.
TEST(RofFile, RemoveDotsAndDashesAndRemoveQuotes)
{
    const std::pair<const char*, const char*> dots[] = {
        {"12.345-6", "123456"}, {"1.2.3", "12.3"}, {"a-b-c", "ab-c"}, {" 7. ", "7"}, {"", ""}};
    for (const auto& [in, out] : dots)
        EXPECT_EQ(RemoveDotsAndDashes(in), QString(out)) << in;
    const std::pair<const char*, const char*> quotes[] = {
        {"\"Club\"", "Club"}, {" \"a\" \"b\" ", "a \"b\""}, {"ohne", "ohne"}, {"\"", ""}};
    for (const auto& [in, out] : quotes)
        EXPECT_EQ(RemoveQuotes(in), QString(out)) << in;
}

TEST(RofImport, CrewIsFamilyNameCommaFirstNameOfThoseGiven)
{
    TempProgramDir dir;
    RecordingUi ui;
    SetProgramFolder(dir.path());
    TData_RaceFile rf(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
    const struct {
        QString name;
        QString first;
        QString stored;
    } cases[] = {{"Huber", "Eva", "Huber, Eva"}, {"", "Eva", "Eva"}, {" Huber ", "", "Huber"}, {" ", "", ""}};
    TPreviewCells rows;
    // One row more than there are cases, because row 0 is the heading row, which the import skips.
    // Case i therefore stands in row i + 1.
    for (int r = 0; r <= int(std::size(cases)); ++r) {
        rows.BeginRow();
        // Columns 13 and 14 are the crew's first name and family name; the other cells stay empty,
        // so the crew is all that tells the entries apart.
        for (int c = 0; c < RofEntryColumnCount; ++c)
            rows.AddOwnField(r == 0 ? QString() : c == 14 ? cases[r - 1].name : c == 13 ? cases[r - 1].first : QString());
    }
    // The result counts the rows written, without the heading. The row whose crew is blank counts
    // too: it gives an entry with an empty crew field.
    ASSERT_EQ(ImportRofEntries(rf, rows), int(std::size(cases)));
    // The import writes its outcome back into the rows it was given, which is how the window's
    // grid comes to show the new status.
    EXPECT_EQ(rows.Field(1, RofColumnStatus), RofTexte::Eingelesen);
    for (int i = 0; i < int(std::size(cases)); ++i)
        EXPECT_EQ(rf.Getkey(QStringLiteral("M %1").arg(i + 1), "Vorschoter", 1, 0), cases[i].stored) << i;
    SetProgramFolder(QString());
}

// Gives the login tests a race file and settings in a temporary folder. The race file is declared
// last and so is destroyed first, while the folder and the message recorder it was made with still
// exist.
class RofLoginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolder(dir.path());
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
    }
    void TearDown() override { SetProgramFolder(QString()); }
    // The three parts of the login share one key: the user name in Base64 at 1,0, the keep flag at
    // 1,1 and the protected password at 2,0. The tests have to store them in these forms, because
    // the code under test decodes them.
    void StoreLogin(const QString& user, const QString& password, const QString& keep)
    {
        rf->Setkey(kStammdaten, "OstrelUserName", 1, 0, Base64EncodeText(user));
        rf->Setkey(kStammdaten, "OstrelUserName", 1, 1, keep);
        rf->Setkey(kStammdaten, "OstrelUserName", 2, 0, ProtectPassword(password));
    }
    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
};

// The keep flag is looked at first: anything but "Y", an empty flag included, clears both values
// and is stored as "N". With "Y" the user name and the password are each compared with the former
// account on their own, so a match on one clears that one and leaves the other.
TEST_F(RofLoginTest, KeepFlagAndFormerAccountDecideWhatStays)
{
    // The settings hold the former password only as the lower-case hex of its SHA-256, so the rule
    // can recognise it without the password itself being written down.
    const QString formerHash =
        QString::fromLatin1(QCryptographicHash::hash("Alt12345", QCryptographicHash::Sha256).toHex());
    const struct {
        const char* user;
        const char* password;
        const char* keep;
        bool formerSet;
        const char* userAfter;
        const char* passwordAfter;
        const char* keepAfter;
    } cases[] = {
        {"trainer", "geheim", "Y", true, "trainer", "geheim", "Y"},
        {"trainer", "geheim", "N", true, "", "", "N"},
        {"trainer", "geheim", "", true, "", "", "N"},
        {"altkonto", "geheim", "Y", true, "", "geheim", "Y"},
        {"trainer", "Alt12345", "Y", true, "trainer", "", "Y"},
        {"altkonto", "Alt12345", "Y", false, "altkonto", "Alt12345", "Y"}, // no settings: no effect
    };
    for (const auto& c : cases) {
        ZrgSettings settings;
        // The cases share one settings file, so both values are written each time, empty ones
        // included. Otherwise the last case would still find the former account of the case before
        // it. UpdateFile has to come before the rule is applied, as the rule reads the settings
        // for itself.
        settings.WriteString("RaceOffice", "FruehererBenutzer", c.formerSet ? "altkonto" : "");
        settings.WriteString("RaceOffice", "FruehererPasswortSHA256", c.formerSet ? formerHash : "");
        settings.UpdateFile();
        StoreLogin(c.user, c.password, c.keep);
        ApplyRaceOfficeLoginRule(*rf);
        const TRaceOfficeLogin login = StoredRaceOfficeLogin(*rf);
        EXPECT_EQ(login.user, QString(c.userAfter)) << c.user << "/" << c.password << "/" << c.keep;
        EXPECT_EQ(login.password, QString(c.passwordAfter)) << c.user << "/" << c.password << "/" << c.keep;
        EXPECT_EQ(rf->Getkey(kStammdaten, "OstrelUserName", 1, 1), QString(c.keepAfter));
        // The password is never kept readable, and the former account's password is nowhere in clear.
        EXPECT_FALSE(rf->MemIniFile.ToBytes().contains(c.password));
        // Looks at the settings file as it lies on disk, where only the hash may stand.
        EXPECT_FALSE(dir.read("zrg.ini").contains("Alt12345"));
    }
}

// Drives the import window as a user would, with file dialogs and messages replaced by scripted
// ones. Each test opens the window itself, so it can first store a login or settings that are read
// on opening.
class ImportWFNETTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolder(dir.path());
        SetFileDialogs(&dialogs);
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
        dir.write("entries.rof", FileBytes(FileLines()));
    }
    // The order matters: the window refers to the race file and goes first, then the objects it
    // left for deferred deletion are removed, and only then are the dialogs and the program folder
    // taken away from the code that used them.
    void TearDown() override
    {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetFileDialogs(nullptr);
        SetProgramFolder(QString());
    }
    TZRGImportWFNET& Open()
    {
        window = std::make_unique<TZRGImportWFNET>(*rf);
        window->show();
        return *window;
    }
    // The dialog hands back the scripted name. With no name in the list it acts as cancelled,
    // which the test of the missing file uses.
    void Choose(const QString& file)
    {
        dialogs.names = {dir.file(file)};
        QTest::mouseClick(window->BitBtnDateiWFNET, Qt::LeftButton);
    }
    // Sends the activation event straight to the window, so the test does not depend on the window
    // system giving it the focus. This event brings back the import button that an import has
    // hidden.
    void Activate()
    {
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(window.get(), &activate);
    }
    QString Get(const QString& ID, const char* key, int idx1 = 0) { return rf->Getkey(ID, key, idx1, 0); }
    // Counts the entries by their sections "M 1", "M 2" and so on in the race file's working copy.
    int EntryCount()
    {
        int n = 0;
        for (const QString& s : rf->MemIniFile.ReadSections())
            n += s.startsWith("M ") ? 1 : 0;
        return n;
    }
    void StoreLogin(const QString& keep)
    {
        rf->Setkey(kStammdaten, "OstrelUserName", 1, 0, Base64EncodeText("trainer"));
        rf->Setkey(kStammdaten, "OstrelUserName", 1, 1, keep);
        // The password holds "+" and "/", characters with a meaning in a URL, so the test also
        // covers how it travels in the fetch's query.
        rf->Setkey(kStammdaten, "OstrelUserName", 2, 0, ProtectPassword("ge+heim/1"));
        rf->Setkey(kStammdaten, "regatta", 1, 0, "4711");
    }

    TempProgramDir dir;
    RecordingUi ui;
    ScriptedFileDialogs dialogs;
    std::unique_ptr<TData_RaceFile> rf;
    std::unique_ptr<TZRGImportWFNET> window;
};

TEST_F(ImportWFNETTest, ChosenFileIsShownAndImportedTwiceWithItsRegistrationIDs)
{
    TZRGImportWFNET& w = Open();
    EXPECT_EQ(w.PageControl->currentWidget(), w.TabSheetEvent);
    EXPECT_EQ(WithoutMnemonic(w.PageControl->tabText(0)), "Import Meldungen RO");
    Choose("entries.rof");
    // The chosen path is kept in the settings, and a window opened later starts with it in its
    // file field.
    EXPECT_EQ(ZrgSettings().ReadString("IMPORTPORTAL", "WFNET (CSV)"), dir.file("entries.rof"));
    EXPECT_EQ(w.EditDateiWFNET->text(), dir.file("entries.rof"));
    EXPECT_EQ(w.LabelAnzahlKlassen->text(), "Anzahl Klassen: 2");
    EXPECT_EQ(w.LabelAnzahlSegler->text(), "Anzahl Segler: 2");

    QTableWidget* event = w.StringGridStammdaten;
    ASSERT_EQ(event->rowCount(), 4);
    EXPECT_TRUE(event->isRowHidden(0)); // the event ID
    EXPECT_EQ(event->item(1, 0)->text(), "Regatta: ");
    EXPECT_EQ(event->item(1, 1)->text(), "Spring Cup");
    EXPECT_EQ(event->item(3, 1)->text(), "03.05.2024");
    QTableWidget* classes = w.StringGridGruppen;
    ASSERT_EQ(classes->rowCount(), 2);
    EXPECT_EQ(classes->item(1, 2)->text(), "420");
    EXPECT_TRUE(classes->isColumnHidden(0) && classes->isColumnHidden(1));
    QTableWidget* grid = w.ImportGrid;
    ASSERT_EQ(grid->rowCount(), 3);
    ASSERT_EQ(grid->columnCount(), 18);
    EXPECT_TRUE(grid->isColumnHidden(0));
    EXPECT_EQ(grid->item(0, 10)->text(), "Club");
    EXPECT_EQ(grid->item(1, 10)->text(), "Yacht Club");
    EXPECT_EQ(grid->item(1, 15)->text(), "Crew Club");
    EXPECT_EQ(grid->item(1, 1)->text(), "n/a");

    QTest::mouseClick(w.BitBtnImport, Qt::LeftButton);
    // Two messages come in this order: the warning before the import and the count after it.
    EXPECT_EQ(ui.shown, QStringList({RofTexte::Warnung, "2  Yachten importiert !"}));
    EXPECT_EQ(grid->item(1, 1)->text(), RofTexte::Eingelesen); // the grid shows what was read
    EXPECT_EQ(grid->item(2, 1)->text(), RofTexte::Eingelesen);
    EXPECT_EQ(grid->item(1, 10)->text(), "Yacht Club");
    EXPECT_TRUE(w.BitBtnImport->isHidden());
    // The import has written the race file to disk, so closing the program now would lose nothing
    // of it.
    EXPECT_FALSE(rf->IsChangedSinceLastFlush());
    ASSERT_EQ(EntryCount(), 2);
    const QString crew = "M 1", alone = "M 2";
    // Index 1 of the sail number key holds the registration ID and index 0 the sail number itself.
    EXPECT_EQ(Get(crew, "Segelnr", 1), "RO-17");
    EXPECT_EQ(Get(crew, "Segelnr"), "1234");
    EXPECT_EQ(Get(crew, "Email"), "a@example.org");
    EXPECT_EQ(Get(crew, "Nation"), "GER");
    EXPECT_EQ(Get(crew, "Bootsname"), "Möwe");
    EXPECT_EQ(Get(crew, "Bootsklasse"), "Laser");
    EXPECT_EQ(Get(crew, "Yardstick"), "113");
    EXPECT_EQ(Get(crew, "Steuermann"), "Müller");
    EXPECT_EQ(Get(crew, "Steuermann", 1), "Jörg");
    // Dots and dashes go only on the way into the race file: "Y.C-B" is stored as "YCB", while the
    // preview kept it as the file has it.
    EXPECT_EQ(Get(crew, "ClubKz"), "YCB");
    EXPECT_EQ(Get(crew, "Club"), "123456");
    EXPECT_EQ(Get(crew, "Vorschoter", 1), "Huber, Eva");
    EXPECT_EQ(Get(crew, "VorschoterClubKz", 1), "CK");
    EXPECT_EQ(Get(crew, "VorschoterClub", 1), "12.3");
    EXPECT_EQ(Get(alone, "Segelnr", 1), "RO-18");
    EXPECT_EQ(Get(alone, "Steuermann"), "Berg");
    EXPECT_EQ(Get(alone, "Vorschoter", 1), ""); // no "," for an entry without crew
    EXPECT_EQ(grid->item(1, 1)->text(), "eingelesen");
    EXPECT_EQ(grid->item(1, 0)->text(), "RO-17");

    // Once the window is active again the button is back; a second import makes every entry again,
    // with the registration IDs of the file.
    Activate();
    ASSERT_FALSE(w.BitBtnImport->isHidden());
    QTest::mouseClick(w.BitBtnImport, Qt::LeftButton);
    // A second import appends and does not replace: "M 1" and "M 2" stay and the same two records
    // come again as "M 3" and "M 4".
    ASSERT_EQ(EntryCount(), 4);
    EXPECT_EQ(Get("M 3", "Segelnr", 1), "RO-17");
    EXPECT_EQ(Get("M 4", "Segelnr", 1), "RO-18");
}

// The import's own messages answered by key: back from them the import button stays hidden, so the
// entries just imported are not offered again; the file shown and the focus stay.
TEST_F(ImportWFNETTest, BackFromItsOwnMessagesTheImportIsNotOfferedAgain)
{
    // Real message boxes are needed here, because it is their closing that activates the window
    // again; the recorder shows no box. The race file is made anew to use them.
    MessageBoxUi boxes;
    rf.reset();
    rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, boxes);
    {
        ZrgSettings settings;
        settings.WriteString("IMPORTPORTAL", "WFNET (CSV)", dir.file("entries.rof"));
        settings.UpdateFile();
    }
    // The settings object above has been written and closed by now, so the window finds the path
    // on opening without a file dialog.
    window = std::make_unique<TZRGImportWFNET>(*rf);
    officer::ShowActive(window.get());
    ASSERT_EQ(window->EditDateiWFNET->text(), dir.file("entries.rof"));
    window->BitBtnDateiWFNET_aktuell->setFocus(Qt::TabFocusReason);
    // Space presses the focused button, here the one that reads the file of the field again.
    // Opening only filled in the path; the rows come with this press.
    officer::Press(Qt::Key_Space);
    ASSERT_EQ(window->ImportGrid->rowCount(), 3);
    window->BitBtnImport->setFocus(Qt::TabFocusReason);
    {
        // The answers have to be queued before the key press, since the press does not return
        // until both message boxes are closed.
        officer::ModalAnswers answers;
        answers.ThenMessageConfirmed();
        answers.ThenMessageConfirmed();
        officer::Press(Qt::Key_Space);
        answers.WaitDone();
        EXPECT_EQ(answers.Messages(), QStringList({RofTexte::Warnung, "2  Yachten importiert !"}));
        officer::ActivationComesBack(window.get());
    }
    EXPECT_TRUE(window->BitBtnImport->isHidden());
    EXPECT_EQ(EntryCount(), 2);
    EXPECT_EQ(window->EditDateiWFNET->text(), dir.file("entries.rof"));
    EXPECT_EQ(window->ImportGrid->item(1, 1)->text(), RofTexte::Eingelesen);
    // The window and the race file use the message boxes, a local of this test that ends before
    // the fixture's members do, so both are released here.
    window.reset();
    rf.reset();
}

// The import's message names a record whose fields came in shifted.
TEST_F(ImportWFNETTest, ARecordWithMoreFieldsThanTheHeaderIsNamedInTheImportsMessage)
{
    QStringList lines = FileLines();
    lines[18] = Record({{1, "RO-18"}, {4, "AUT"}, {5, "77"}, {6, "\"Ida; Zwei\""}, {19, "Berg"}});
    dir.write("lang.rof", FileBytes(lines));
    TZRGImportWFNET& w = Open();
    Choose("lang.rof");
    ASSERT_TRUE(ui.shown.isEmpty()) << ui.shown.join("|").toStdString();
    QTest::mouseClick(w.BitBtnImport, Qt::LeftButton);
    ASSERT_EQ(ui.shown.size(), 2);
    // The count comes first and the named records follow after a line break; the import is not
    // held up by them, and both entries are written.
    EXPECT_TRUE(ui.shown[1].startsWith("2  Yachten importiert !\r")) << ui.shown[1].toStdString();
    EXPECT_TRUE(ui.shown[1].contains("Zeile 19 (RO-18)")) << ui.shown[1].toStdString();
    EXPECT_EQ(EntryCount(), 2);
    // A file without such a record says the count alone (see the test above); a new file forgets the old word.
    ui.shown.clear();
    Choose("entries.rof");
    // The import above has hidden the button, and choosing a file is followed by an activation
    // here so that the click reaches it again.
    Activate();
    QTest::mouseClick(w.BitBtnImport, Qt::LeftButton);
    EXPECT_EQ(ui.shown, QStringList({RofTexte::Warnung, "2  Yachten importiert !"}));
}

TEST_F(ImportWFNETTest, MalformedOrMissingFileShowsWhyAndImportsNothing)
{
    QStringList lines = FileLines();
    lines[16] = "1;RO-17;a@b;"; // file line 17: an entry record cut short
    dir.write("kaputt.rof", FileBytes(lines));
    TZRGImportWFNET& w = Open();
    Choose("entries.rof");
    ASSERT_EQ(w.ImportGrid->rowCount(), 3);
    Choose("kaputt.rof");
    ASSERT_EQ(ui.shown.size(), 1);
    EXPECT_TRUE(ui.shown[0].contains("Zeile 17: die Meldung hat 3 Felder")) << ui.shown[0].toStdString();
    // A chosen file that fails to read also clears what the file before it had shown, so its rows
    // cannot be imported under the new file's name.
    EXPECT_EQ(w.ImportGrid->rowCount(), 0);
    EXPECT_EQ(w.StringGridStammdaten->rowCount(), 0);
    QTest::mouseClick(w.BitBtnImport, Qt::LeftButton);
    // With no rows the click does nothing at all: no warning, no count and no entry.
    EXPECT_EQ(ui.shown.size(), 1);
    EXPECT_EQ(EntryCount(), 0);

    // The file field is read-only; a file gone since it was chosen is reported on reload.
    ui.shown.clear();
    QFile::remove(dir.file("kaputt.rof"));
    QTest::mouseClick(w.BitBtnDateiWFNET_aktuell, Qt::LeftButton);
    EXPECT_EQ(ui.shown, QStringList{"Datei existiert nicht!"});
    // Cancel empties the field.
    dialogs.names.clear();
    QTest::mouseClick(w.BitBtnDateiWFNET, Qt::LeftButton);
    EXPECT_TRUE(w.EditDateiWFNET->text().isEmpty());
}

TEST_F(ImportWFNETTest, OpeningWithoutKeepFlagClearsTheLoginAndTheFetchNeedsOne)
{
    // Stored with "N", the login is cleared as soon as the window opens, before any button is
    // pressed. The fetch then stops at its own check and says so.
    StoreLogin("N");
    TZRGImportWFNET& w = Open();
    EXPECT_EQ(StoredRaceOfficeLogin(*rf).user, "");
    EXPECT_EQ(rf->Getkey(kStammdaten, "OstrelUserName", 1, 1), "N");
    QTest::mouseClick(w.BitBtnRaceOfficeLaden, Qt::LeftButton);
    EXPECT_EQ(ui.shown, QStringList{"Login oder Passwort nicht definiert!"});
    QTest::mouseClick(w.BitBtnClose, Qt::LeftButton);
    EXPECT_FALSE(rf->IsChangedSinceLastFlush()); // closing wrote the working copy
}

TEST_F(ImportWFNETTest, FetchUsesTheStoredLoginAndShowsTheServicesEntries)
{
    // The fetch runs over real HTTPS, so the server needs a certificate that the client accepts.
    ASSERT_TRUE(TrustedTestCertificate().valid()) << "openssl must be installed";
    TestHttpsServer server(TrustedTestCertificate());
    ASSERT_TRUE(server.listening());
    // The handler takes `answer` and `status` by reference, so the failure cases below can change
    // what the same server sends by setting them.
    QByteArray answer = FileBytes(FileLines());
    int status = 200;
    server.on(kEntriesPath, [&](const TestHttpRequest&) {
        TestHttpResponse response;
        response.status = status;
        response.reason = status == 200 ? "OK" : "Error";
        response.body = answer;
        return response;
    });
    {
        ZrgSettings settings;
        // Sends the fetch to the local server. It has to be in the settings file before the button
        // is clicked.
        settings.WriteString("RaceOffice", "Host", server.hostAndPort());
        settings.UpdateFile();
    }
    StoreLogin("Y");
    TZRGImportWFNET& w = Open();
    QTest::mouseClick(w.BitBtnRaceOfficeLaden, Qt::LeftButton);
    EXPECT_TRUE(w.ProgressBarLaden->isVisible()); // while the file comes
    // The fetch runs in the event loop and the click returns at once, so the bar is checked
    // straight after the click and the result only after this wait.
    ASSERT_TRUE(WaitUntil([&] { return !w.FetchRunning(); })) << "the fetch did not end";
    EXPECT_FALSE(w.ProgressBarLaden->isVisible());
    ASSERT_EQ(server.requests.size(), 1);
    const TestHttpRequest& request = server.requests[0];
    EXPECT_EQ(request.method, "GET");
    // User and password are first put in Base64 and then percent-encoded. "trainer" becomes
    // dHJhaW5lcg==, and its two "=" have to travel as %3D to stay part of the value.
    EXPECT_EQ(request.rawQuery, "user=" + QUrl::toPercentEncoding(Base64EncodeText("trainer")) + "&pass=" +
                                    QUrl::toPercentEncoding(Base64EncodeText("ge+heim/1")) + "&eid=4711");
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join(" | ").toStdString();
    ASSERT_EQ(w.ImportGrid->rowCount(), 3);
    EXPECT_EQ(w.ImportGrid->item(1, 5)->text(), "Möwe");
    EXPECT_EQ(w.StringGridStammdaten->item(1, 1)->text(), "Spring Cup");

    // A failed answer or a broken file keeps what is shown.
    const struct {
        int status;
        QByteArray body;
        const char* shown;
    } failures[] = {
        {500, "kaputt", "HTTP-Status 500"},
        {200, FileBytes({"[EVENT]", "eid;"}), "Zeile 1: [EVENT] ohne [/EVENT]"},
    };
    for (const auto& f : failures) {
        status = f.status;
        answer = f.body;
        ui.shown.clear();
        QTest::mouseClick(w.BitBtnRaceOfficeLaden, Qt::LeftButton);
        // Waits for the message as well as for the end of the fetch, because the message is what
        // the checks below read.
        ASSERT_TRUE(WaitUntil([&] { return !w.FetchRunning() && !ui.shown.isEmpty(); }))
            << "the failed fetch ended without a message";
        ASSERT_EQ(ui.shown.size(), 1);
        EXPECT_TRUE(ui.shown[0].contains(f.shown)) << ui.shown[0].toStdString();
        EXPECT_FALSE(ui.shown[0].contains("4711")) << "the address with its login is never shown";
        // Unlike a chosen file that does not read, a failed fetch leaves the heading and both
        // records of the earlier fetch in the grid.
        EXPECT_EQ(w.ImportGrid->rowCount(), 3);
    }
    EXPECT_EQ(EntryCount(), 0);
    // The window belongs to the fixture and would outlive the server, which is local to this test,
    // so it is closed here and the events still posted are delivered.
    window.reset();
    QCoreApplication::sendPostedEvents();
}

} // namespace
