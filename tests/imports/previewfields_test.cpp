#include "imports/previewfields.h"

#include <gtest/gtest.h>

namespace {

TEST(PreviewCellsTest, CellsArePiecesOfTheTextOrOwnTextsRowByRow)
{
    TPreviewCells cells;
    const QString text = QStringLiteral("GER;Zora\nITA");
    cells.SetText(text);
    cells.BeginRow();
    cells.AddOwnField(u"Status");
    cells.AddTextField(QStringView(text).sliced(0, 3));
    cells.AddTextField(QStringView(text).sliced(4, 4));
    cells.BeginRow(); // a row without cells
    cells.BeginRow();
    cells.AddFieldOf(0, 0);
    cells.AddTextField(QStringView(text).sliced(9, 3));
    cells.AddTextField(QStringView());

    ASSERT_EQ(cells.RowCount(), 3);
    EXPECT_EQ(cells.RowTexts(0), (QStringList{"Status", "GER", "Zora"}));
    EXPECT_EQ(cells.FieldCount(1), 0);
    EXPECT_EQ(cells.RowTexts(2), (QStringList{"Status", "ITA", ""}));
    EXPECT_EQ(cells.ColumnCount(), 3);
    // Past a row's end, before the first row and after the last there is nothing.
    const struct {
        qsizetype row, column;
    } outside[] = {{0, 3}, {1, 0}, {-1, 0}, {3, 0}, {0, -1}};
    for (const auto& o : outside)
        EXPECT_TRUE(cells.Field(o.row, o.column).isEmpty()) << o.row << ' ' << o.column;
    EXPECT_EQ(cells.RowAt(2)[1], u"ITA");
    EXPECT_TRUE(cells.RowAt(2)[3].isEmpty());

    // A cell set later holds its own text; the cell it was taken from and one past the row stay as they were.
    cells.SetOwnField(2, 0, u"eingelesen");
    cells.SetOwnField(1, 0, u"nirgends");
    EXPECT_EQ(cells.RowTexts(2), (QStringList{"eingelesen", "ITA", ""}));
    EXPECT_EQ(cells.Field(0, 0), u"Status");
    EXPECT_EQ(cells.FieldCount(1), 0);

    // Moved, the cells stay with the text they are pieces of.
    const TPreviewCells copy = [&cells] {
        TPreviewCells moved = std::move(cells);
        return moved;
    }();
    EXPECT_EQ(copy.RowTexts(0), (QStringList{"Status", "GER", "Zora"}));
}

TEST(FieldStringTest, AStringSomeoneKeepsIsNeverChangedByTheNextField)
{
    TFieldString field;
    const QString kept = field.Of(u"Huber");
    const QString& next = field.Of(u"Maier"); // the same size: the string's room would be written over
    EXPECT_EQ(kept, "Huber");
    EXPECT_EQ(next, "Maier");
    EXPECT_EQ(field.Of(u"Lang"), "Lang");
    EXPECT_EQ(field.Joined({u"Berg", u", ", u"Eva"}), "Berg, Eva");
    EXPECT_TRUE(field.Of(QStringView()).isEmpty());
    EXPECT_EQ(kept, "Huber");
}

} // namespace
