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

std::int32_t PointsKeyOfLargeValue(float points)
{
    // The failure text (a number formatted as text) is built only here, for a value that cannot be
    // rounded into 32 bits, the one case in which it is shown.
    return RoundHalfEven(double(points) * 10000.0, QStringLiteral("points key of %1").arg(double(points)));
}
