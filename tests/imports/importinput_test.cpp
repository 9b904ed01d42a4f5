// Import files that are not what they claim to be, or far too large, are refused with a message and read
// nothing; values the race file cannot hold are named at the import.

#include "core/ansicodepage.h"
#include "core/racefile.h"
#include "core/textlistfile.h"
#include "core/clublists.h"
#include "imports/importtext.h"
#include "imports/portalimport.h"
#include "imports/racefileimport.h"
#include "imports/rmsfixture.h"
#include "imports/rmssearch.h"
#include "imports/rofimport.h"
#include "imports/swisssailingimport.h"
#include "imports/textimport.h"
#include "support/testsupport.h"

#include <QFile>
#include <functional>
#include <string_view>
#include <gtest/gtest.h>
#include <memory>

namespace {

// One reader of an import or reference file: true when it took the file, with the message otherwise.
struct Reader {
    // Streamed into each failure message, so a broken reader in a loop can be told apart from the
    // others.
    const char* format;
    // A refusal is checked on both sides: the function returns false and leaves text in error.
    // What was read stays inside the lambda.
    std::function<bool(const QString& fileName, QString& error)> read;
};

// Shared by the three file-reading tests below. The size and control-character tests copy these
// rows and add readers with other signatures, so a reader added here is run through all three.
const Reader kTextReaders[] = {
    {"text/CSV", [](const QString& f, QString& e) { QString text; return ReadImportText(f, text, e); }},
    {"portal", [](const QString& f, QString& e) { QString text; return ReadPortalFileText(f, text, e); }},
    {"IRC, yardstick table and file", [](const QString& f, QString& e) {
         // ReadTextListFile's own result is not enough here: a call that returns true but leaves
         // no lines counts as refused too.
         TTextListFile list;
         const bool read = ReadTextListFile(f, list, &e);
         return read && !list.lines.isEmpty();
     }},
    {"RaceOffice", [](const QString& f, QString& e) { TRofFile rof; return ReadRofFile(f, rof, e); }},
};

TEST(ImportInputTest, TextThatDoesNotDecodeAsItsMarkSaysIsRefusedWithAMessage)
{
    // Each case fails differently. In the first, the ü of Müller is the single byte FC, which is
    // not valid UTF-8. The second has 16 bytes after its mark, an even number, so a check for odd
    // length alone would let it through. The third holds three whole units (Z, o, line feed) and
    // half of a fourth; its length 7 is given because a QByteArray built from the bare literal
    // would end at the first zero byte.
    struct Bytes {
        const char* what;
        QByteArray bytes;
    } files[] = {
        {"UTF-8 mark over code-page text", QByteArray("\xEF\xBB\xBF") + ToAnsi("Müller;1\r\nHuber;2\r\n")},
        {"UTF-16 mark over code-page text", QByteArray("\xFF\xFE") + ToAnsi("Zora;12\r\nLuv;2\r\n")},
        {"UTF-16 mark, odd length", QByteArray("\xFE\xFF") + QByteArray("\x00Z\x00o\x00\n\x00", 7)},
    };
    TempProgramDir dir;
    for (const Bytes& file : files) {
        dir.write("bad.txt", file.bytes);
        for (const Reader& reader : kTextReaders) {
            // Declared anew for each reader, so a message left by the one before cannot satisfy
            // the check.
            QString error;
            EXPECT_FALSE(reader.read(dir.file("bad.txt"), error)) << reader.format << ": " << file.what;
            EXPECT_FALSE(error.isEmpty()) << reader.format << ": " << file.what;
        }
    }
    // The portal file has no mark: its UTF-8 is checked all the same.
    dir.write("portal.csv", ToAnsi("ID;Nation\r\n1;Müller\r\n"));
    QString text, error;
    EXPECT_FALSE(ReadPortalFileText(dir.file("portal.csv"), text, error));
    // A refused file must not leave a half-decoded beginning in the caller's text.
    EXPECT_TRUE(text.isEmpty());
    EXPECT_FALSE(error.isEmpty());
    // The same row with ü as C3 BC instead of FC is taken, so the refusal above came from the
    // encoding and not from the columns. The line ends come back unchanged.
    dir.write("portal.csv", QStringLiteral("ID;Nation\r\n1;Müller\r\n").toUtf8());
    EXPECT_TRUE(ReadPortalFileText(dir.file("portal.csv"), text, error));
    EXPECT_EQ(text, "ID;Nation\r\n1;Müller\r\n");
}

TEST(ImportInputTest, AFileLargerThanTheBoundIsRefusedBeforeItIsRead)
{
    TempProgramDir dir;
    {
        // The inner block closes the file, and so flushes it, before a reader opens it.
        QFile file(dir.file("big.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray line = "GER;1;Zora\r\n";
        QByteArray block;
        // A line is 12 bytes, so the block stops at 87382 lines or 1048584 bytes, just over 1 MiB.
        // The loop after it therefore passes the bound by no more than one block.
        while (block.size() < 1024 * 1024)
            block += line;
        while (file.size() <= MaxTextFileBytes)
            file.write(block);
    }
    const QString big = dir.file("big.txt");
    std::vector<Reader> readers(std::begin(kTextReaders), std::end(kTextReaders));
    readers.push_back({"RMS", [](const QString& f, QString& e) { QStringList l; return ReadRmsFileLines(f, l, e); }});
    readers.push_back({"club list", [](const QString& f, QString& e) { QStringList l; return ReadClubListLines(f, l, e); }});
    // SearchRaceFiles returns the entries it finds and reports trouble through the list, so an
    // empty list of problems stands for success.
    readers.push_back({"race files", [](const QString& f, QString& e) {
                           QStringList problems;
                           SearchRaceFiles({f}, {}, &problems);
                           e = problems.join(u'\n');
                           return problems.isEmpty();
                       }});
    for (const Reader& reader : readers) {
        QString error;
        EXPECT_FALSE(reader.read(big, error)) << reader.format;
        // Some of these readers could refuse the content for its format as well; asking for this
        // very text proves that the size was the reason.
        EXPECT_TRUE(error.contains(TooLargeFileText())) << reader.format << ": " << error.toStdString();
    }
    // This import reports to the user interface instead of an error string, so it is checked apart
    // from the table.
    RecordingUi ui;
    TData_RaceFile rf(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
    QStringList log;
    EXPECT_FALSE(ImportSwissSailingXML(rf, big, log));
    // An ASSERT, because the next line indexes the first message.
    ASSERT_EQ(ui.shown.size(), 1);
    EXPECT_TRUE(ui.shown[0].contains(TooLargeFileText())) << ui.shown[0].toStdString();
    EXPECT_TRUE(rf.SectionsWithPrefix(u"M ").isEmpty());
}

// A control character (a zero byte a crash left, a picture chosen by mistake) makes a file no text
// file, for every reader of text: refused with its place named, and nothing of it taken into a name. Each
// reader gets a file of its own kind with the character inside a boat's name; a tab stays text.
TEST(ImportInputTest, AControlCharacterMakesAFileNoTextFileForEveryReader)
{
    RmsFixtureLine certificate;
    certificate.nat = "GER";
    certificate.fileID = "F7";
    certificate.sailnumb = "GER 7";
    // One character is replaced by one character, so the fixed columns after the name in the
    // certificate line stay where they are.
    certificate.name = "Zo%ra";
    struct Case {
        const char* format;
        QString content; // "%" stands for the control character
        std::function<bool(const QString& fileName, QString& error)> read;
    };
    std::vector<Case> cases;
    for (const Reader& reader : kTextReaders)
        cases.push_back({reader.format, QStringLiteral("Nation;Bootsname\r\nGER;Zo%ra\r\n"), reader.read});
    cases.push_back({"portal", QStringLiteral("header\r\n7;AUT;12;Huber;Eva;Club;;;;;;;Laser;Zo%ra\r\n"),
                     [](const QString& f, QString& e) { QString text; return ReadPortalFileText(f, text, e); }});
    cases.push_back({"race files", QStringLiteral("[M 1]\r\nNation=GER\r\nBootsname=Zo%ra\r\n\r\n"),
                     [](const QString& f, QString& e) {
                         QStringList problems;
                         // Counts as refused only when no entry is offered and a problem is
                         // reported; either one missing fails the test.
                         const bool offered = !SearchRaceFiles({f}, {}, &problems).isEmpty();
                         e = problems.join(u'\n');
                         return offered || problems.isEmpty();
                     }});
    cases.push_back({"RMS lines", QStringLiteral("titles\r\n") + certificate.Text() + QStringLiteral("\r\n"),
                     [](const QString& f, QString& e) { QStringList l; return ReadRmsFileLines(f, l, e); }});
    cases.push_back({"RMS search", QStringLiteral("titles\r\n") + certificate.Text() + QStringLiteral("\r\n"),
                     [](const QString& f, QString& e) {
                         QStringList lines;
                         // Lines left behind by a failed call count as taken, so the refusal must
                         // also leave the list empty.
                         return ReadRmsSearchLines(f, TRmsSearch{"", "", "", "GER7", "", ""}, lines, e) || !lines.isEmpty();
                     }});
    cases.push_back({"club list", QStringLiteral("1\tSVZ\tZo%ra\r\n"),
                     [](const QString& f, QString& e) { QStringList l; return ReadClubListLines(f, l, e); }});
    cases.push_back({"SwissSailing", QStringLiteral("<export><anmeldungen><anmeldung><bootsname>Zo%ra</bootsname>"
                                                    "</anmeldung></anmeldungen></export>"),
                     [](const QString& f, QString& e) {
                         QByteArray bytes;
                         TSwissSailingExport data;
                         return ReadBoundedFile(f, bytes, e) && ParseSwissSailingXML(bytes, data, e);
                     }});
    TempProgramDir dir;
    for (const Case& c : cases) {
        // Zero, two values from inside the range and 31, the last one before the blank. The number
        // is also what the message must name, as in "Steuerzeichen 26" for 1A.
        for (const char control : {'\0', '\x01', '\x1A', '\x1F'}) {
            // replace changes the string in place, so it works on a copy and the content keeps its
            // placeholder for the next character.
            dir.write("file.txt", ToAnsi(QString(c.content).replace(u'%', QChar(char16_t(control)))));
            QString error;
            EXPECT_FALSE(c.read(dir.file("file.txt"), error)) << c.format << ' ' << int(control);
            if (std::string_view(c.format) != "SwissSailing") // the XML reader names it as XML does
                EXPECT_TRUE(error.contains(QStringLiteral("keine Textdatei")) && error.contains(QStringLiteral("Steuerzeichen %1").arg(int(control))))
                    << c.format << ": " << error.toStdString();
        }
        // The counter-check: the same content with a tab must be read, so only the control
        // character can have caused the refusals above.
        dir.write("file.txt", ToAnsi(QString(c.content).replace(u'%', u'\t')));
        QString error;
        EXPECT_TRUE(c.read(dir.file("file.txt"), error)) << c.format << ": " << error.toStdString();
    }
}

// A name with a letter the race file's code page lacks, from every import into a race file in the code
// page: kept as it came, without a word, and the saved file holds it (in UTF-8 with its mark).
TEST(ImportedLetters, EachImportKeepsALetterTheCodePageLacks)
{
    TempProgramDir dir;
    RecordingUi ui;
    dir.write("quelle.zrg", "\xEF\xBB\xBF" + QStringLiteral("[M 4]\r\nSteuermann=Łukasz\r\nSegelnr=7\r\n\r\n").toUtf8());
    // Each import returns its message or its count as text, which is searched for a question mark
    // below.
    const std::vector<std::pair<const char*, std::function<QString(TData_RaceFile&)>>> imports = {
        {"text", [](TData_RaceFile& rf) {
             TTextImportGrid grid = BuildTextImportGrid(QStringLiteral("Łukasz;Zora\nHuber;Luv\n"), u';', QChar(), true);
             AssignHeaderNames(grid, {"Steuerm.Name", "Bootsname"});
             return TextImportResultMessage(ImportTextGrid(rf, grid, 1));
         }},
        {"portal", [](TData_RaceFile& rf) {
             // Five filled fields and 19 separators make a row of 24 fields, the rest of them
             // empty.
             const TPortalPreview preview =
                 BuildPortalPreviewOfText(rf, QStringLiteral("header\n7;AUT;12;Łukasz;Eva") + QString(19, u';'));
             return PortalImportResultMessage(ImportPortalPreview(rf, preview, false));
         }},
        {"RaceOffice", [](TData_RaceFile& rf) {
             TPreviewCells rows;
             for (int r = 0; r < 2; ++r) {
                 rows.BeginRow();
                 // Only row 1 holds anything, the name in column 9; row 0 is blank throughout.
                 for (int c = 0; c < RofEntryColumnCount; ++c)
                     rows.AddOwnField(r == 1 && c == 9 ? QStringLiteral("Łukasz") : QString());
             }
             return QString::number(ImportRofEntries(rf, rows));
         }},
        {"race file", [&dir](TData_RaceFile& rf) {
             // The entry is M 4 in its source but is expected as M 1, since the target has no
             // entries yet.
             return QString::number(CopyRaceFileEntries(rf, SearchRaceFiles({dir.file("quelle.zrg")}, {})));
         }},
    };
    for (const auto& [name, import] : imports) {
        SCOPED_TRACE(name);
        // Written afresh for each import, in the code page (FC is ü) and without entries, so every
        // import starts from the same state and its entry is M 1.
        dir.write("regatta.zrg", "[STAMMDATEN]\r\nregatta=M\xFCnchen\r\n\r\n");
        {
            TData_RaceFile rf(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
            const QString message = import(rf);
            // A question mark is the usual substitute when a letter is forced into a code page
            // that lacks it.
            EXPECT_FALSE(message.contains(u'?')) << message.toStdString();
            EXPECT_EQ(rf.Getkey("M 1", "Steuermann", 0, 0), QStringLiteral("Łukasz"));
            // Without a successful save the checks below would read the file as it was before the
            // import.
            ASSERT_TRUE(rf.savefile());
        }
        EXPECT_TRUE(dir.read("regatta.zrg").startsWith("\xEF\xBB\xBF"));
        TData_RaceFile reopened(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
        EXPECT_EQ(reopened.Getkey("M 1", "Steuermann", 0, 0), QStringLiteral("Łukasz"));
        // The ü was read as code page and saved as UTF-8, so this shows that text already in the
        // file survives the change of encoding.
        EXPECT_EQ(reopened.Getkey("STAMMDATEN", "regatta", 0, 0), QStringLiteral("München"));
    }
    // One recorder serves all imports, saves and reopenings, so a single message from any of them
    // fails here.
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join(u'\n').toStdString();
}

} // namespace
