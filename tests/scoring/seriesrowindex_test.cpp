#include "scoring/racecalculationerror.h"
#include "scoring/series.h"

#include <gtest/gtest.h>

namespace {

gErgType RowsWithIDs(const QStringList& IDs, int races)
{
    gErgType rows;
    for (const QString& ID : IDs) {
        gErgInhType row;
        row.ID = ID;
        row.wErgs = QList<gErgWfErg>(races);
        rows.append(row);
    }
    return rows;
}

// The same characters in a text of their own, as an ID read afresh from the race file would be.
QString OwnText(const QString& ID)
{
    return QString(ID.constData(), ID.size());
}

wErgInhType RaceRow(const QString& ID, float points, int place)
{
    wErgInhType row;
    row.ID = ID;
    row.punkte = points;
    row.platz = place;
    return row;
}

} // namespace

TEST(SeriesRowIndex, FindsARowByTheSharedTextAndByTheCharacters)
{
    const gErgType rows = RowsWithIDs({"M 1", "M 2", "M 3"}, 1);
    const SeriesRowIndex index(rows);
    EXPECT_TRUE(index.IDsUnique());
    EXPECT_EQ(index.RowOf(rows[1].ID), 1);
    const QString copy = OwnText(rows[2].ID);
    ASSERT_NE(copy.constData(), rows[2].ID.constData());
    EXPECT_EQ(index.RowOf(copy), 2);
    EXPECT_EQ(index.RowOf(QStringLiteral("M 4")), -1);
    EXPECT_EQ(index.RowOf(QString()), -1);
}

TEST(SeriesRowIndex, AnIDHeldTwiceFindsItsFirstRow)
{
    gErgType rows = RowsWithIDs({"M 1", "M 2"}, 1);
    gErgInhType sharedTwin = rows[0]; // the text of row 0
    gErgInhType ownTwin = rows[0];
    ownTwin.ID = OwnText(rows[0].ID); // the same characters in a text of its own
    rows.append(sharedTwin);
    rows.append(ownTwin);
    const SeriesRowIndex index(rows);
    EXPECT_FALSE(index.IDsUnique());
    EXPECT_EQ(index.RowOf(rows[2].ID), 0);
    EXPECT_EQ(index.RowOf(rows[3].ID), 0);
    EXPECT_EQ(index.RowOf(rows[1].ID), 1);
}

TEST(SeriesRowIndex, EveryRaceRowReachesItsSeriesRowWhateverTheOrderAndText)
{
    gDataType header;
    header.wettfahrtnummern = {1, 2};
    header.gemeldet = header.gestartet = header.gezeitet = QList<std::int32_t>(2, 0);
    gErgType rows = RowsWithIDs({"M 1", "M 2", "M 3"}, 2);
    const SeriesRowIndex index(rows);

    // Sorted by the race (M 3 won) and one ID in a text of its own.
    const wErgType race = {RaceRow(rows[2].ID, 1, 1), RaceRow(OwnText(rows[0].ID), 2, 2), RaceRow(rows[1].ID, 3, 3)};
    wDataType raceHeader;
    raceHeader.gemeldet = 3;
    AddRaceToSeries(1, race, raceHeader, index, rows, header);
    EXPECT_EQ(rows[0].wErgs[1].wPlatz, 2);
    EXPECT_EQ(rows[1].wErgs[1].wPlatz, 3);
    EXPECT_EQ(rows[2].wErgs[1].wPlatz, 1);
    EXPECT_FLOAT_EQ(rows[0].gPunkte, 2);
    EXPECT_EQ(header.gemeldet, QList<std::int32_t>({0, 3}));

    // A series row without its race row is an error, as with the look-up by the characters.
    const wErgType incomplete = {RaceRow(rows[0].ID, 1, 1), RaceRow(rows[1].ID, 2, 2), RaceRow(rows[0].ID, 3, 3)};
    try {
        AddRaceToSeries(0, incomplete, raceHeader, index, rows, header);
        ADD_FAILURE() << "no error for the missing race row of M 3";
    } catch (const ERaceCalculationError& e) {
        EXPECT_EQ(e.message(), "[E:694] Unexpected error: yachts race result required for series result not found.");
    }
}
