#include "scoring/flatrace.h"

#include "core/meldeliste.h"
#include "core/numberparsers.h"
#include "scoring/calculationarithmetic.h"
#include "scoring/calculationmodes.h"
#include "scoring/pointsystems.h"
#include "scoring/raceplaces.h"
#include "scoring/racesettings.h"
#include "scoring/resultorderings.h"

#include <algorithm>

namespace {

// A row number with the key it is sorted by: the sorts move these, never the rows.
template <typename Key>
struct SortedRow {
    Key key;
    int row;
};

struct PointsOrderKey {
    std::int32_t points = 0; // PointsKey x sign
    qint64 status = 0;       // StatusSortKey
};

bool PointsBefore(const SortedRow<PointsOrderKey>& a, const SortedRow<PointsOrderKey>& b)
{
    // Without && and ||, so that the comparison decides no branch.
    return (a.key.points < b.key.points) | ((a.key.points == b.key.points) & (a.key.status < b.key.status));
}

// The points after the places are nearly in order: insertion while few keys move, else the library's
// sort. Every key differs (the entry numbers do), so both give the one order there is.
void SortByPointsKeys(std::vector<SortedRow<PointsOrderKey>>& sorted)
{
    std::int64_t budget = 2 * std::int64_t(sorted.size());
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        const SortedRow<PointsOrderKey> moving = sorted[i];
        std::size_t j = i;
        for (; j > 0 && PointsBefore(moving, sorted[j - 1]); --j)
            sorted[j] = sorted[j - 1];
        sorted[j] = moving;
        budget -= std::int64_t(i - j);
        if (budget < 0) {
            std::sort(sorted.begin(), sorted.end(), PointsBefore);
            return;
        }
    }
}

bool IsPenaltyOrRedressC(const QString& status, int redress)
{
    return status == QLatin1StringView("ZFP") || status == QLatin1StringView("SCP")
           || status == QLatin1StringView("DPI") || (status == RaceStatus::RDG && redress != _RDGa && redress != _RDGb);
}

// Whether the race can be scored flat, from its settings and every row's decoded values.
bool FitsFlatRace(const RaceEvaluationContext& c, const wDataType& header, const SeriesRaceInputs& inputs, int rowCount)
{
    using namespace CalculationMode;
    if (!c.plainMode() || c.mode == HandicapsOnly || c.mode == FinishingTimes || !c.raceValues || c.inputs != &inputs
        || !inputs.distinctEntryNumbers || inputs.rowCount != rowCount
        || inputs.entryNumbers.size() != std::size_t(rowCount)
        || (!header.wertungsart.isEmpty() && header.wertungsart != ScoringType::Class))
        return false;
    // Per decoded status: 1 for a status read as text or a penalty, 2 for redress (its type decides).
    // The accepted statuses are few: any higher number is none of them.
    constexpr int kStatuses = 24;
    std::uint8_t general[kStatuses];
    for (int status = 0; status < kStatuses; ++status) {
        const QString* text = AcceptedStatusOfDecoded(std::uint8_t(status));
        general[status] = !text || IsPenaltyOrRedressC(*text, _KeinRDG) ? 1 : 0;
        if (text && *text == RaceStatus::RDG)
            general[status] = 2;
    }
    for (int i = 0; i < rowCount; ++i) {
        const RowRaceValues& decoded = c.raceValues[i];
        const std::uint8_t kind = decoded.status < kStatuses ? general[decoded.status] : 1;
        if (kind == 1 || (kind == 2 && decoded.redress != _RDGa && decoded.redress != _RDGb))
            return false;
    }
    return true;
}

// Every row of the race: the plain ones from their decoded values, the others read as the general way
// reads them into a result row, in list order.
void ReadFlatRows(TData_RaceFile& rf, RaceEvaluationContext& c, const QStringList& IDs, FlatRaceWork& work)
{
    const int n = int(IDs.size());
    static const QString kNoStatus;
    for (int i = 0; i < n; ++i) {
        FlatRaceRow& flat = work.rows[std::size_t(i)];
        int elapsed = 0;
        bool discardable = false;
        if (PlainRaceRow(c, i, elapsed, discardable)) {
            flat = FlatRaceRow();
            flat.status = &kNoStatus;
            flat.gesZeit = elapsed;
            flat.berZeit = elapsed; // one-design: the corrected time is the elapsed time
            flat.timeKey = elapsed; // no marks to go
            flat.discardable = discardable;
            continue;
        }
        wErgInhType& row = work.scratch;
        row = wErgInhType();
        row.ID = IDs[i];
        ReadRaceRow(rf, c, i, row);
        const bool notFinished = row.status == RaceStatus::NochNichtDurchsZiel;
        if (!row.flag_StatusOnlyNoTimes && !notFinished)
            row.berZeit = row.gesZeit;
        work.heldStatus[std::size_t(i)] = row.status;
        flat.status = &work.heldStatus[std::size_t(i)];
        flat.gesZeit = row.gesZeit;
        flat.berZeit = row.berZeit;
        flat.timeKey = CorrectedTimeSortKey(row);
        flat.place = -1;
        flat.points = -1.0f;
        flat.redress = row.RDGMode;
        flat.statusOnly = row.flag_StatusOnlyNoTimes;
        flat.notFinished = notFinished;
        flat.discardable = row.flag_discardable;
    }
}

// Places and points as PlaceAndScoreRace gives them, the steps reading the rows through their orders.
void PlaceAndScoreFlatRace(TData_RaceFile& rf, const RaceEvaluationContext& c, const QStringList& IDs,
                           FlatRaceWork& work, wDataType& header)
{
    const int n = int(work.rows.size());
    CountRaceRows(c, n, header);
    if (n == 0)
        return;
    FlatRaceRow* rows = work.rows.data();

    std::vector<SortedRow<std::int64_t>> byTime(std::size_t(n), SortedRow<std::int64_t>{0, 0});
    for (int i = 0; i < n; ++i)
        byTime[std::size_t(i)] = {rows[i].timeKey, i};
    std::sort(byTime.begin(), byTime.end(),
              [](const SortedRow<std::int64_t>& a, const SortedRow<std::int64_t>& b) { return a.key < b.key; });

    // Equal corrected times share the better place and the next is skipped; the not yet finished share one.
    const int placed = n - c.statusOnlyRows;
    for (int i = 0; i < n; ++i) {
        FlatRaceRow& row = rows[byTime[std::size_t(i)].row];
        if (i >= placed)
            row.place = -1;
        else if (i == 0)
            row.place = 1;
        else {
            const FlatRaceRow& before = rows[byTime[std::size_t(i) - 1].row];
            if (row.notFinished)
                row.place = before.notFinished ? before.place : i + 1;
            else
                row.place = byTime[std::size_t(i)].key > byTime[std::size_t(i) - 1].key ? i + 1 : before.place;
        }
    }

    // Tied places share the mean of the points of the places they cover; then the status rows.
    std::vector<float>& placePoints = work.placePoints;
    PointsOfPlaces(header, placed, placePoints);
    for (int first = 0; first < placed;) {
        const int place = rows[byTime[std::size_t(first)].row].place;
        double sum = placePoints[std::size_t(first)];
        int next = first + 1;
        for (; next < placed && rows[byTime[std::size_t(next)].row].place == place; ++next)
            sum += placePoints[std::size_t(next)];
        const float mean = CheckedSingle(sum / (next - first), QStringLiteral("points of tied places"));
        for (int i = first; i < next; ++i)
            rows[byTime[std::size_t(i)].row].points = mean;
        first = next;
    }
    const StatusReferences ref = ReadStatusReferences(rf, c.race, header, n, c.notTakingPart, c.dncRows);
    for (int i = placed; i < n; ++i) {
        FlatRaceRow& row = rows[byTime[std::size_t(i)].row];
        row.points = StatusOnlyPoints(*row.status, header, ref, n);
    }

    // Rows without a place follow the last placed row in the order of the points; each new points
    // value takes the next place.
    const std::int32_t sign = header.pktsystemSign;
    const std::vector<int>& entryNumbers = c.inputs->entryNumbers;
    std::vector<SortedRow<PointsOrderKey>> byPoints(std::size_t(n), SortedRow<PointsOrderKey>{{}, 0});
    for (int i = 0; i < n; ++i) {
        const int r = byTime[std::size_t(i)].row;
        const FlatRaceRow& row = rows[r];
        const qint64 statusKey = row.status->isEmpty() ? (qint64(entryNumbers[std::size_t(r)]) * 32) << 32
                                                       : StatusSortKey(IDs[r], *row.status);
        byPoints[std::size_t(i)] = {
            {CheckedMultiply(PointsKey(row.points), sign, QStringLiteral("points sort key")), statusKey}, r};
    }
    SortByPointsKeys(byPoints);
    int running = 1;
    for (int i = 0; i < n; ++i) {
        FlatRaceRow& row = rows[byPoints[std::size_t(i)].row];
        if (row.place == -1) {
            if (i > 0 && byPoints[std::size_t(i)].key.points != byPoints[std::size_t(i) - 1].key.points)
                running = CheckedAdd(running, 1, QStringLiteral("race place"));
            row.place = running;
        } else {
            running = row.place;
        }
    }
    for (int i = 0; i < n; ++i)
        rows[i].points = CheckedSingle(double(rows[i].points) * double(c.pointsFactor), QStringLiteral("race points"));
}

} // namespace

bool FlatRaceEvaluation(TData_RaceFile& rf, const TData_Meldeliste& entries, const QString& groupID,
                        const QString& mode, int race, SeriesRaceInputs& inputs, wErgType& raceRows,
                        FlatRaceWork& work, wDataType& header)
{
    const QStringList& IDs = entries.ids();
    if (raceRows.size() != IDs.size())
        return false;
    RaceEvaluationContext context;
    context.groupID = groupID;
    context.mode = mode;
    context.race = race;
    bool fits = false;
    AtCalculationPlace([&] { return CalculationPlace(groupID, race, QString()); }, [&] {
        ReadRaceSettings(rf, entries, context, raceRows, header, &inputs);
        fits = FitsFlatRace(context, header, inputs, int(IDs.size()));
        if (!fits)
            return;
        work.rows.resize(std::size_t(IDs.size()));
        work.heldStatus.resize(std::size_t(IDs.size()));
        ReadFlatRows(rf, context, IDs, work);
        PlaceAndScoreFlatRace(rf, context, IDs, work, header);
    });
    return fits;
}
