/*
 * Checks how the lines of a result CSV file are read, how the export builds its lines, and how the
 * text is turned into bytes and back. Reading a file starts with its encoding and line ends; each
 * data line is then classified as a status, a finish, a refusal, or something to skip or report.
 * No window is involved: these tests call the functions directly with literal lines and bytes.
 */
#include "races/raceresultcsv.h"

#include "core/ansicodepage.h"

#include <gtest/gtest.h>

#include "support/testsupport.h"

// With two fields the second is the result; with more, it is everything from the third on, less
// the note of an earlier run. "M 3;GER 12;;DNF" therefore gives ";DNF", which is no status and
// counts as a finish. DNF, DNS and DSQ are taken as statuses, while SCP and RET are refused.
TEST(RaceResultCsv, EachDataLineIsReadForItsIdAndResult)
{
    using K = TCsvLine::Kind;
    struct Case {
        const char* line;
        K kind;
        const char* id;
        const char* result;
    };
    const Case cases[] = {
        {"M 3;GER 12;DNF", K::Status, "M 3", "DNF"},
        {"M 3;DNF", K::Status, "M 3", "DNF"},
        {"M 3; DSQ ", K::Status, "M 3", "DSQ"},
        {"M 3;GER 12;;DNF", K::Finish, "M 3", ";DNF"}, // the result text is ";DNF"
        {"M 5;GER 7", K::Finish, "M 5", "GER 7"},
        {"M 5;", K::Finish, "M 5", ""},
        {"M 3;GER 12;SCP", K::Refused, "M 3", "SCP"},
        {"M 3;GER 12;RET", K::Refused, "M 3", "RET"},
        {"M 3;GER 12;SCP2", K::Finish, "M 3", "SCP2"}, // a status with its count is no status
        {"M 3;GER 12;UFD", K::Finish, "M 3", "UFD"},   // codes the import does not set finish the entry
        {"M 3;GER 12;NSC", K::Finish, "M 3", "NSC"},
        {"M 3;RDG", K::Finish, "M 3", "RDG"},
        {"M 3;GER 12;;12:00:00;2024-06-01;extra", K::Finish, "M 3", ";12:00:00;2024-06-01;extra"},
        {"M 3;GER 12;DNF;Bib found - time asigned", K::Status, "M 3", "DNF"}, // the note of an earlier run
        {"Bib found - time asigned", K::Skip, "", ""},
        {"just text", K::Malformed, "", ""},
        {" M 3;DNF", K::Status, " M 3", "DNF"}, // the ID is not trimmed
        // A quoted field, as the exports and a spreadsheet write a name holding ";" or '"', is one field.
        {"M 3;\"GER;12\";DNF", K::Status, "M 3", "DNF"},
        {"M 3;\"x;DNF ( GER 7)\"", K::Finish, "M 3", "x;DNF ( GER 7)"},
        {"\"M 3\";\"Die \"\"Möwe\"\"\";DSQ", K::Status, "M 3", "DSQ"},
        {"M 3; \"DNS\" ", K::Status, "M 3", "DNS"},
        {"M 3;\"open;DNS", K::Status, "M 3", "DNS"}, // a quote left open quotes nothing
    };
    for (const Case& c : cases) {
        const TCsvLine line = ClassifyCsvLine(c.line);
        EXPECT_EQ(line.kind, c.kind) << c.line;
        EXPECT_EQ(line.ID, c.id) << c.line;
        // The result of a malformed line is not compared, so callers should not rely on it.
        if (c.kind != K::Malformed) {
            EXPECT_EQ(line.result, c.result) << c.line;
        }
    }
}

// The officer's time and day in the header's columns stay in them behind a quoted name with a ";".
TEST(RaceResultCsv, AQuotedFieldKeepsTheTimeAndDayColumns)
{
    // Columns count from 0, so 4 is the time and 5 the day. Splitting at the ";" inside the quotes
    // would push both one column to the right.
    const TCsvLine line = ClassifyCsvLine(QStringLiteral("M 1;\"'=a;b ( GER 7)\";;;10:00:00;2024-06-01"), 4, 5);
    EXPECT_EQ(line.ID, "M 1");
    EXPECT_EQ(line.time, "10:00:00");
    EXPECT_EQ(line.day, "2024-06-01");
    EXPECT_EQ(line.kind, TCsvLine::Kind::Finish);
}

// The flag is true for a race scored by places: one comment line and a single result column. A
// timed race gets the comment twice and separate columns for time and day.
TEST(RaceResultCsv, ExportHeadersFollowTheSortAndTheRaceMode)
{
    const QList<OpenListItem> items = {{"M 2", "GER 7"}, {"M 9", "AUT 1"}};
    EXPECT_EQ(ExportOpenListLines(OpenListSort::StartNr, true, items),
              QStringList({kCsvImportCode, kCsvComment, "ZRGID;Startno;Sailno;helmsman;Result", "M 2;GER 7", "M 9;AUT 1"}));
    EXPECT_EQ(ExportOpenListLines(OpenListSort::Steuermann, false, {}),
              QStringList({kCsvImportCode, kCsvComment, kCsvComment, "ZRGID;Boatname;Sailno;helmsman;Result-Time;Result-Day"}));
    EXPECT_EQ(ExportOpenListLines(OpenListSort::Bootsname, true, {}).last(), "ZRGID;Sailno;helmsman;Boatname;Result");

    // Each row holds ID, sail number, status, place and time. A status wins over a place, so M 2
    // exports "SCP2" and not "2".
    const QList<TCsvResultRow> rows = {{"M 1", "GER 1", "", "1", ""},
                                       {"M 2", "GER 2", "SCP2", "2", ""},
                                       {"M 3", "GER 3", "", "", "2024-06-01 14:03:10"},
                                       {"M 4", "GER 4", "DNF", "", ""}};
    EXPECT_EQ(ExportResultListLines(true, rows),
              QStringList({kCsvImportCode, "ZRGID;Sailno;;Result", "M 1;GER 1;1", "M 2;GER 2;SCP2", "M 3;GER 3;",
                           "M 4;GER 4;DNF"}));
    // From M 3 on. The stored "2024-06-01 14:03:10" is split into time and day behind an empty
    // field, while a status ends its line.
    EXPECT_EQ(ExportResultListLines(false, rows.mid(2)),
              QStringList({kCsvImportCode, kCsvComment, "ZRGID;Sailno;;Result-Time;Result-Day",
                           "M 3;GER 3;;14:03:10;2024-06-01", "M 4;GER 4;DNF"}));
}

TEST(RaceResultCsv, TheFileKeepsItsEncoding)
{
    // Both "ü" and "€" exist in the ANSI code page as well, so the same text must survive all four
    // encodings.
    const QString euro = QStringLiteral("M 1;Müller €");
    for (auto encoding : {TCsvText::Encoding::Ansi, TCsvText::Encoding::Utf8, TCsvText::Encoding::Utf16LE,
                          TCsvText::Encoding::Utf16BE}) {
        TCsvText text;
        text.encoding = encoding;
        text.lines = {kCsvImportCode, euro};
        const QByteArray bytes = CsvTextBytes(text);
        const TCsvText back = ReadCsvText(bytes);
        EXPECT_EQ(back.encoding, encoding);
        EXPECT_EQ(back.lines, text.lines);
    }
    // Without a chosen encoding the text is written as ANSI with no mark, and CR LF follows the
    // last line too. Reading also accepts a bare LF and a last line without an end.
    TCsvText ansi;
    ansi.lines = {"a", "b"};
    EXPECT_EQ(CsvTextBytes(ansi), QByteArray("a\r\nb\r\n"));
    EXPECT_EQ(ReadCsvText("a\nb\r\nc").lines, QStringList({"a", "b", "c"}));
    EXPECT_EQ(ReadCsvText(QByteArray("\x80", 1)).lines, QStringList({QStringLiteral("€")}));
}

// A result file of a NUL byte, or of any control byte no text holds, is refused as it is read: the
// import never writes it back changed.
TEST(RaceResultCsv, WhatIsReadIsWrittenBackAsItWasOrRefused)
{
    TempProgramDir dir;
    // The explicit length is needed for data with NUL bytes, as a C string would end at the first
    // one.
    const QByteArray inputs[] = {QByteArray("\0", 1), QByteArray("ZRGID;Result\r\n1;\x01\r\n"),
                                 QByteArray("\xEF\xBB\xBFZRGID;Result\r\nM 1;1\r\n"), ToAnsi("ZRGID;Ergebnis\r\nM 1;Möwe\r\n"),
                                 QByteArray("\xFF\xFEZ\0;\0\r\0\n\0", 10)};
    for (const QByteArray& bytes : inputs) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        const TCsvText read = ReadCsvText(bytes);
        // Either outcome is allowed in this loop, but a refusal must not hand out lines that could
        // be written back.
        if (!read.error.isEmpty()) {
            EXPECT_TRUE(read.lines.isEmpty());
            continue;
        }
        WriteCsvFile(dir.file("race.csv"), read);
        const TCsvText again = ReadCsvText(dir.read("race.csv"));
        EXPECT_TRUE(again.error.isEmpty()) << again.error.toStdString();
        EXPECT_EQ(again.lines, read.lines);
        EXPECT_EQ(again.encoding, read.encoding);
    }
    EXPECT_TRUE(ReadCsvText(QByteArray("\0", 1)).error.contains("keine Textdatei"));
}
