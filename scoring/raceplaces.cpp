#include "scoring/raceplaces.h"

#include "scoring/calculationarithmetic.h"
#include "scoring/calculationmodes.h"
#include "scoring/pointsystems.h"
#include "scoring/resultorderings.h"

#include <vector>

namespace {

bool IsNotFinished(const wErgInhType& row)
{
    return row.status == RaceStatus::NochNichtDurchsZiel;
}

// Places of the rows before the status-only ones (sorted by corrected time, `keys` their sort keys):
// equal keys share the better place and the next place is skipped (1, 2, 2, 4); the not yet finished
// share one place.
void FirstPlaces(wErgType& rows, const std::vector<std::int64_t>& keys, int placedRows)
{
    wErgInhType* data = rows.data(); // one check for a shared list, not one per row
    for (int i = 0; i < int(rows.size()); ++i) {
        wErgInhType& row = data[i];
        if (i >= placedRows)
            row.platz = -1;
        else if (i == 0)
            row.platz = 1;
        else if (IsNotFinished(row))
            row.platz = IsNotFinished(data[i - 1]) ? data[i - 1].platz : i + 1;
        else
            row.platz = keys[std::size_t(i)] > keys[std::size_t(i) - 1] ? i + 1 : data[i - 1].platz;
    }
}

// Rows still without a place (sorted by points) follow the last placed row; equal points share a place
// and each new points value takes the next place.
// `keys` are the rows' points keys of the points sort (times the sign, which keeps them equal or not).
void FinalPlaces(wErgType& rows, const std::vector<std::int32_t>& keys)
{
    int running = 1;
    wErgInhType* data = rows.data(); // one check for a shared list, not one per row
    for (int i = 0; i < int(rows.size()); ++i) {
        wErgInhType& row = data[i];
        if (row.platz == -1) {
            if (i > 0 && keys[std::size_t(i)] != keys[std::size_t(i) - 1])
                running = CheckedAdd(running, 1, QStringLiteral("race place"));
            row.platz = running;
        } else {
            running = row.platz;
        }
    }
}

// Whether the order of rows with equal corrected times can show in the result. Their places and points
// come out the same in any order; only the points sort's order of rows with equal keys would differ,
// and those keys all differ when the entry numbers do. The penalties and the redress c) are read row
// by row, and a failure names the first row that has one: for those the order stays as it always was.
TieOrder TieOrderOfRace(const RaceEvaluationContext& c, const wErgType& rows)
{
    if (!c.inputs || !c.inputs->distinctEntryNumbers || c.inputs->rowCount != rows.size())
        return TieOrder::AsTheScheme;
    for (const wErgInhType& row : rows) {
        if (row.status.isEmpty())
            continue;
        if (row.status == QLatin1StringView("ZFP") || row.status == QLatin1StringView("SCP")
            || row.status == QLatin1StringView("DPI") || (row.status == RaceStatus::RDG && row.RDGMode == _RDGc))
            return TieOrder::AsTheScheme;
    }
    return TieOrder::Any;
}

} // namespace

void CountRaceRows(const RaceEvaluationContext& c, const wErgType& rows, wDataType& header)
{
    CountRaceRows(c, rows.size(), header);
}

void CountRaceRows(const RaceEvaluationContext& c, qsizetype rowCount, wDataType& header)
{
    header.gesamtzahl = int(rowCount);
    if (c.mode == CalculationMode::HandicapsOnly) {
        header.gemeldet = header.gesamtzahl;
        header.gestartet = 0;
        header.gezeitet = 0;
        return;
    }
    header.gemeldet = header.gesamtzahl - c.notTakingPart;
    header.gestartet = header.gemeldet - c.dnsRows - c.dncRows;
    header.gezeitet = header.gesamtzahl - c.statusOnlyRows - c.notFinishedRows;
}

void PlaceAndScoreRace(TData_RaceFile& rf, const RaceEvaluationContext& c, wErgType& rows, wDataType& header)
{
    using namespace CalculationMode;
    CountRaceRows(c, rows, header);
    const int last = int(rows.size()) - 1;
    if (c.mode == FinishingTimes) {
        SortByElapsedTime(rows, 0, last);
        return;
    }
    if (c.mode == HandicapsOnly) {
        SortByHandicap(rows, 0, last);
        return;
    }
    if (!c.plainMode())
        return; // the course speed takes the rows in list order

    if (rows.isEmpty())
        return;
    const TieOrder tieOrder = TieOrderOfRace(c, rows);
    std::vector<std::int64_t> keys;
    SortByCorrectedTime(rows, keys, tieOrder);
    const int statusOnly = c.statusOnlyRows;
    FirstPlaces(rows, keys, int(rows.size()) - statusOnly);
    StatusPoints(rf, c.race, header, rows, int(rows.size()), statusOnly, c.notTakingPart, c.dncRows);
    std::vector<std::int32_t> pointsKeys;
    SortByPoints(rows, header, pointsKeys, tieOrder);
    FinalPlaces(rows, pointsKeys);
    for (wErgInhType& row : rows)
        row.punkte = CheckedSingle(double(row.punkte) * double(c.pointsFactor), QStringLiteral("race points"));
}
