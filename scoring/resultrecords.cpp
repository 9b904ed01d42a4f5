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
    InitSeriesHeader(entryIDs.size(), races, header);
    InitSeriesRows(entryIDs, races.size(), rows);
}

void InitSeriesHeader(qsizetype rowCount, const Twettfahrtenliste& races, gDataType& header)
{
    const qsizetype raceCount = races.size();
    header.gesamtzahl = std::int32_t(rowCount);
    header.wettfahrtanzahl = std::int32_t(raceCount);
    header.wettfahrtnummern = races;
    header.gemeldet = QList<std::int32_t>(raceCount, 0);
    header.gestartet = QList<std::int32_t>(raceCount, 0);
    header.gezeitet = QList<std::int32_t>(raceCount, 0);
    header.lastSeriesEffectiveWfIdx = std::int32_t(raceCount) - 1;
}

void InitSeriesRows(const QStringList& entryIDs, qsizetype raceCount, gErgType& rows)
{
    // The rows of the last calculation, where the caller keeps them (the results window and a list page
    // do), are made over in place: every field starts afresh, only the memory of the race slots is reused.
    if (rows.size() == entryIDs.size() && rows.isDetached()) {
        gErgInhType* data = rows.data();
        for (qsizetype i = 0; i < rows.size(); ++i) {
            QList<gErgWfErg> slots = std::move(data[i].wErgs);
            data[i] = gErgInhType();
            data[i].ID = entryIDs[i];
            if (slots.size() == raceCount && slots.isDetached()) {
                for (gErgWfErg& slot : slots)
                    slot = gErgWfErg(); // moved in: no call to copy a text
            } else
                slots = QList<gErgWfErg>(raceCount);
            data[i].wErgs = std::move(slots);
        }
        return;
    }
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
