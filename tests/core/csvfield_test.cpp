// The one field writer of the program's CSV files, read back as a spreadsheet reads a file.
#include "core/csvfield.h"

#include "support/spreadsheetcells.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

// Each value goes between two fixed fields, and all records are parsed from one file, so a value
// that spills out of its cell upsets the row count, the cell count or a neighbour.
TEST(CsvFieldWriter, EveryValueReadsBackAsOneTextCellWithEveryLetter)
{
    const QStringList values = {QStringLiteral("=1+1"),
                                QStringLiteral("+SUM(1;2)"),
                                QStringLiteral("@A1"),
                                QStringLiteral(" =HYPERLINK(\"http://x\";\"y\")"),
                                QStringLiteral("\t-2+3"),
                                QStringLiteral("Łukasz Čermák"),
                                QStringLiteral("Βασίλης"),
                                QStringLiteral("Klub Żeglarski Łódź"),
                                QStringLiteral("Die \"Möwe\"; € 5"),
                                QStringLiteral("zwei\r\nZeilen"),
                                QStringLiteral("Zeilen\rmit CR"), // as an old Mac or a pasted cell leaves them
                                QStringLiteral("Zeilen\nmit LF"),
                                QStringLiteral("a=b"),
                                QString()};
    QStringList lines;
    for (const QString& value : values)
        lines << CsvRecord({QStringLiteral("M 1"), value, QStringLiteral("x")});
    const QByteArray bytes = CsvFileBytes(lines);
    // The UTF-8 byte order mark lets a spreadsheet recognise the encoding, which names like
    // "Łukasz Čermák" depend on.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QList<SpreadsheetRow> rows = SpreadsheetRows(bytes);
    // If the break in "zwei\r\nZeilen" ended the record, there would be more rows than values. The
    // assertion also keeps rows[i] in range below.
    ASSERT_EQ(rows.size(), values.size());
    for (int i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(values[i].toStdString());
        ASSERT_EQ(rows[i].size(), 3);
        EXPECT_EQ(rows[i][0].shown, "M 1");
        // The null QString at the end of the list compares equal to an empty cell.
        EXPECT_EQ(rows[i][1].shown, values[i]);
        // Matching text is not enough: "=1+1" must also arrive as text, not as a formula.
        EXPECT_FALSE(rows[i][1].formula);
        EXPECT_EQ(rows[i][2].shown, "x");
    }
}
