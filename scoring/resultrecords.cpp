#include "scoring/resultrecords.h"

#include "scoring/calculationarithmetic.h"

#include <cmath>

void InitWDataType(wDataType& data)
{
    data = wDataType();
}

void InitGDataType(gDataType& data)
{
    data = gDataType();
}

void InitSeriesRecords(const QStringList& entryIDs, const Twettfahrtenliste& races, gErgType& rows,
                       gDataType& header)
{
    const qsizetype raceCount = races.size();
    header.gesamtzahl = std::int32_t(entryIDs.size());
    header.wettfahrtanzahl = std::int32_t(raceCount);
    header.wettfahrtnummern = races;
    header.gemeldet = QList<std::int32_t>(raceCount, 0);
    header.gestartet = QList<std::int32_t>(raceCount, 0);
    header.gezeitet = QList<std::int32_t>(raceCount, 0);
    header.lastSeriesEffectiveWfIdx = std::int32_t(raceCount) - 1;

    rows.clear();
    rows.reserve(entryIDs.size());
    for (const QString& ID : entryIDs) {
        gErgInhType& row = rows.emplaceBack();
        row.ID = ID;
        row.wErgs = QList<gErgWfErg>(raceCount);
    }
}

std::int32_t PointsKey(float points)
{
    // Sorts call this for every comparison: the failure text (a number formatted as text) is built only
    // for a value that cannot be rounded into 32 bits, the one case in which it is shown.
    const double scaled = double(points) * 10000.0;
    if (std::isfinite(scaled) && std::fabs(scaled) < 2e9) {
        // Halves to the even neighbour, as RoundHalfEven; inside this range the floor fits 64 bits exactly,
        // so its parity is read from the integer. The floor comes from the truncated integer, one step
        // down for a negative value with a fraction: cheaper than the library's floor.
        std::int64_t whole = std::int64_t(scaled);
        if (double(whole) > scaled)
            --whole;
        const double fraction = scaled - double(whole);
        return std::int32_t(fraction > 0.5 || (fraction == 0.5 && (whole & 1) != 0) ? whole + 1 : whole);
    }
    return RoundHalfEven(scaled, QStringLiteral("points key of %1").arg(double(points)));
}
