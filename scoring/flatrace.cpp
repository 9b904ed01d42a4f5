#include "scoring/flatrace.h"

#include "core/meldeliste.h"
#include "core/numberparsers.h"
#include "scoring/calculationarithmetic.h"
#include "scoring/calculationmodes.h"
#include "scoring/pointsystems.h"
#include "scoring/racecalculationerror.h"
#include "scoring/raceplaces.h"
#include "scoring/racesettings.h"
#include "scoring/resultorderings.h"

#include <algorithm>
#include <array>

namespace {

using namespace FlatRaceOrder;

// What the checked steps name when they fail, made once: every row of every race passes them.
const QString kRacePlace = QStringLiteral("race place");
const QString kPointsOfTiedPlaces = QStringLiteral("points of tied places");
const QString kPointsSortKey = QStringLiteral("points sort key");
const QString kRacePoints = QStringLiteral("race points");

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

// The places of the positions without one (from `placed` on), along the order of the points keys:
// each follows the last position before it in that order, a new points value taking the next place.
// When every placed position's key comes before every other's (the usual race: a status scores more
// than any place), the placed part's order decides nothing but which of them comes last, so only the
// rest is sorted; otherwise the whole order is made.
void PlaceByPoints(std::vector<SortedRow<PointsOrderKey>>& byPoints, int placed, std::vector<std::int32_t>& place)
{
    const int n = int(byPoints.size());
    int lastPlaced = -1;
    for (int i = 0; i < placed; ++i) {
        if (lastPlaced < 0 || PointsBefore(byPoints[std::size_t(lastPlaced)], byPoints[std::size_t(i)]))
            lastPlaced = i;
    }
    bool placedFirst = true;
    for (int i = placed; placedFirst && lastPlaced >= 0 && i < n; ++i)
        placedFirst = PointsBefore(byPoints[std::size_t(lastPlaced)], byPoints[std::size_t(i)]);
    int first = 0;
    if (placedFirst) {
        std::sort(byPoints.begin() + placed, byPoints.end(), PointsBefore); // every key differs
        if (lastPlaced >= 0)
            std::swap(byPoints[std::size_t(placed - 1)], byPoints[std::size_t(lastPlaced)]);
        first = std::max(placed - 1, 0);
    } else {
        SortByPointsKeys(byPoints);
    }
    int running = 1;
    for (int i = first; i < n; ++i) {
        std::int32_t& at = place[std::size_t(byPoints[std::size_t(i)].row)];
        if (at == -1) {
            if (i > 0 && byPoints[std::size_t(i)].key.points != byPoints[std::size_t(i) - 1].key.points)
                running = CheckedAdd(running, 1, kRacePlace);
            at = running;
        } else {
            running = at;
        }
    }
}

bool IsPenaltyOrRedressC(const QString& status, int redress)
{
    return status == QLatin1StringView("ZFP") || status == QLatin1StringView("SCP")
           || status == QLatin1StringView("DPI") || (status == RaceStatus::RDG && redress != _RDGa && redress != _RDGb);
}

// Whether the race's settings let it be scored flat; its rows decide then (RowsFitFlat).
bool SettingsFitFlatRace(const RaceEvaluationContext& c, const wDataType& header, const SeriesRaceInputs& inputs,
                         int rowCount)
{
    using namespace CalculationMode;
    return c.plainMode() && c.mode != HandicapsOnly && c.mode != FinishingTimes && c.raceValues && c.inputs == &inputs
           && inputs.distinctEntryNumbers && inputs.rowCount == rowCount
           && inputs.entryNumbers.size() == std::size_t(rowCount) && c.raceIndex >= 0
           && c.raceIndex < inputs.races.size()
           && (header.wertungsart.isEmpty() || header.wertungsart == ScoringType::Class);
}

// Whether no row's decoded values send the race the general way (a status read as text, a penalty,
// redress c).
bool RowsFitFlat(const RowRaceValues* raceValues, int rowCount)
{
    // Per decoded status: 1 for a status read as text or a penalty, 2 for redress (its type decides).
    // The accepted statuses are few: any higher number is none of them. Made once, as every race asks.
    constexpr int kStatuses = 24;
    static const std::array<std::uint8_t, kStatuses> general = [] {
        std::array<std::uint8_t, kStatuses> kinds{};
        for (int status = 0; status < kStatuses; ++status) {
            const QString* text = AcceptedStatusOfDecoded(std::uint8_t(status));
            kinds[status] = !text || IsPenaltyOrRedressC(*text, _KeinRDG) ? 1 : 0;
            if (text && *text == RaceStatus::RDG)
                kinds[status] = 2;
        }
        return kinds;
    }();
    for (int i = 0; i < rowCount; ++i) {
        const RowRaceValues& decoded = raceValues[i];
        const std::uint8_t kind = decoded.status < kStatuses ? general[decoded.status] : 1;
        if (kind == 1 || (kind == 2 && decoded.redress != _RDGa && decoded.redress != _RDGb))
            return false;
    }
    return true;
}

// The facts of the race's rows that its settings do not change, made at its first flat scoring for
// the inputs (the settings must fit, SettingsFitFlatRace): nothing here depends on the mode, the
// points or the race's switches, so every series of the inputs' state shares them.
const SeriesRaceInputs::PlainRaceFacts& PlainFactsOf(SeriesRaceInputs& inputs, const RaceEvaluationContext& c)
{
    if (qsizetype(inputs.plainRaces.size()) != inputs.races.size())
        inputs.plainRaces.assign(inputs.races.size(), {});
    SeriesRaceInputs::PlainRaceFacts& facts = inputs.plainRaces[std::size_t(c.raceIndex)];
    if (facts.made && facts.groupID == c.groupID)
        return facts;
    const int n = inputs.rowCount;
    facts = {};
    facts.groupID = c.groupID;
    facts.rowsFitFlat = RowsFitFlat(c.raceValues, n);
    // A single-day race that may be discarded, of the plain kind: a row plain there is plain in every
    // race of those settings, with the same elapsed time (only its discardable flag follows the race).
    RaceEvaluationContext plain;
    plain.groupID = c.groupID;
    plain.race = c.race;
    plain.inputs = &inputs;
    plain.raceIndex = c.raceIndex;
    plain.raceValues = c.raceValues;
    const PlainRaceRows plainRows(plain);
    facts.elapsed.assign(std::size_t(n), -1);
    std::vector<std::uint64_t> byTime; // elapsed time above the row: one 64-bit key per row to sort
    byTime.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        int elapsed = 0;
        bool discardable = false;
        if (!plainRows.Read(i, elapsed, discardable))
            continue;
        facts.elapsed[std::size_t(i)] = elapsed;
        byTime.push_back((std::uint64_t(std::uint32_t(elapsed)) << 32) | std::uint32_t(i));
    }
    std::sort(byTime.begin(), byTime.end());
    facts.byTime.resize(byTime.size());
    for (std::size_t k = 0; k < byTime.size(); ++k)
        facts.byTime[k] = std::int32_t(byTime[k] & 0xFFFFFFFFu);
    facts.made = true;
    return facts;
}

// What a row of each decoded status (RowRaceValues::status) of a yacht that sails is, for
// StatusOnlyRaceRow: made once, as every status row of every race asks.
struct StatusOnlyKind {
    bool statusOnly = false;     // IsStatusOnly, "NochNichtDurchsZiel" aside
    bool neverDiscarded = false; // "DNE", "DGM"
    bool dns = false;
    bool dnc = false;
};

const std::array<StatusOnlyKind, 18>& StatusOnlyKinds()
{
    static const std::array<StatusOnlyKind, 18> kinds = [] {
        std::array<StatusOnlyKind, 18> made{};
        for (std::size_t i = 1; i < made.size(); ++i) {
            const QString* accepted = AcceptedStatusOfDecoded(std::uint8_t(i));
            if (!accepted)
                continue;
            const QString& text = *accepted;
            made[i] = {IsStatusOnly(text) && text != RaceStatus::NochNichtDurchsZiel,
                       text == QLatin1StringView("DNE") || text == QLatin1StringView("DGM"), text == RaceStatus::DNS,
                       text == RaceStatus::DNC};
        }
        return made;
    }();
    return kinds;
}

// Whether the row at `rowIndex` is a yacht with a status that replaces time and place (IsStatusOnly,
// "NochNichtDurchsZiel" aside), or one that does not sail the race, read from the decoded values and
// the participation table alone: then its status (a text that lives as long as the program) and
// discardable flag as ReadRaceRow gives them, and the context's counts of such rows are kept as
// ReadRaceRow keeps them. False, with nothing counted, for every other row; ReadRaceRow then reads it.
bool StatusOnlyRaceRow(RaceEvaluationContext& c, int rowIndex, const QString*& status, bool& discardable)
{
    // As ReadRow takes such a row: ReadStatus, ReadRedressAndDiscardable, the status-only count; the
    // finish, time correction and marks are not read for it.
    if (!c.raceValues || !c.inputs || rowIndex < 0 || rowIndex >= c.inputs->rowCount)
        return false;
    const SeriesParticipation& participation = c.inputs->starts.Participation();
    if (!participation.Holds(rowIndex))
        return false;
    const RowRaceValues& decoded = c.raceValues[rowIndex];
    const bool sails = participation.Participates(rowIndex, c.raceIndex, c.groupID);
    // Not sailing is status-only and may be discarded like any status.
    StatusOnlyKind kind{true, false, false, false};
    if (sails) {
        const std::array<StatusOnlyKind, 18>& kinds = StatusOnlyKinds();
        if (decoded.status >= kinds.size() || !kinds[decoded.status].statusOnly)
            return false; // no status, one that is timed, or read as text (0)
        kind = kinds[decoded.status];
    }
    const bool neverDiscarded = !c.raceDiscardable || kind.neverDiscarded;
    if (!neverDiscarded && decoded.discardable < 0)
        return false; // read as text
    discardable = !neverDiscarded && decoded.discardable == 1;
    status = sails ? AcceptedStatusOfDecoded(decoded.status) : &RaceStatus::NimmtNichtTeil;
    if (!sails)
        ++c.notTakingPart;
    c.dnsRows += kind.dns;
    c.dncRows += kind.dnc;
    ++c.statusOnlyRows;
    return true;
}

// Every row of the race: the plain ones from their decoded values, the others read as the general way
// reads them into a result row, in list order.
// `facts`, when given, hold the race's plain rows in the order of their times: the rows outside that
// order are listed in `work.unordered`.
void ReadFlatRows(TData_RaceFile& rf, RaceEvaluationContext& c, const QStringList& IDs,
                  const SeriesRaceInputs::PlainRaceFacts* facts, FlatRaceWork& work)
{
    const int n = int(IDs.size());
    static const QString kNoStatus;
    const PlainRaceRows plainRows(c);
    const std::vector<int>& entryNumbers = c.inputs->entryNumbers;
    const std::int32_t* factsElapsed = facts ? facts->elapsed.data() : nullptr;
    work.unordered.clear();
    for (int i = 0; i < n; ++i) {
        FlatRaceRow& flat = work.rows[std::size_t(i)];
        int elapsed = 0;
        bool discardable = false;
        if (factsElapsed && factsElapsed[i] >= 0) {
            flat = FlatRaceRow();
            flat.status = &kNoStatus;
            flat.gesZeit = flat.berZeit = factsElapsed[i]; // one-design: the corrected time is the elapsed time
            flat.timeKey = factsElapsed[i];               // no marks to go
            flat.discardable = c.raceDiscardable && c.raceValues[i].discardable == 1;
            continue;
        }
        if (factsElapsed)
            work.unordered.push_back(i);
        if (plainRows.Read(i, elapsed, discardable)) {
            flat = FlatRaceRow();
            flat.status = &kNoStatus;
            flat.gesZeit = elapsed;
            flat.berZeit = elapsed; // one-design: the corrected time is the elapsed time
            flat.timeKey = elapsed; // no marks to go
            flat.discardable = discardable;
            continue;
        }
        const QString* status = nullptr;
        if (StatusOnlyRaceRow(c, i, status, discardable)) {
            flat = FlatRaceRow(); // no times, place or points yet, no redress
            flat.status = status;
            flat.timeKey = StatusSortKeyOfNumber(entryNumbers[std::size_t(i)], *status); // as CorrectedTimeSortKey
            flat.statusOnly = true;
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


// Places and points as PlaceAndScoreRace gives them.
// `facts` as for ReadFlatRows.
void PlaceAndScoreFlatRace(TData_RaceFile& rf, const RaceEvaluationContext& c,
                           const SeriesRaceInputs::PlainRaceFacts* facts, FlatRaceWork& work, wDataType& header)
{
    const int n = int(work.rows.size());
    CountRaceRows(c, n, header);
    if (n == 0)
        return;
    FlatRaceRow* rows = work.rows.data();

    const std::size_t count = std::size_t(n);
    std::vector<TimeOrderRow>& byTime = work.byTime;
    byTime.resize(count);
    const auto timeOrderRow = [rows](int i) {
        return TimeOrderRow{rows[i].timeKey, i, rows[i].notFinished, !rows[i].status->isEmpty()};
    };
    const auto keyBefore = [](const TimeOrderRow& a, const TimeOrderRow& b) { return a.key < b.key; };
    if (facts) {
        // The plain rows come in order; the others are sorted and merged in. The order of equal keys
        // does not matter here: they share a place and the mean of its points.
        if (facts->byTime.size() + work.unordered.size() != count)
            throw EInternalCalculationError(QStringLiteral("flat race rows out of order"));
        std::vector<TimeOrderRow>& others = work.others;
        others.resize(work.unordered.size());
        for (std::size_t k = 0; k < others.size(); ++k)
            others[k] = timeOrderRow(work.unordered[k]);
        std::sort(others.begin(), others.end(), keyBefore);
        std::size_t next = 0;
        std::size_t at = 0;
        for (const std::int32_t row : facts->byTime) {
            const std::int64_t key = rows[row].timeKey;
            for (; next < others.size() && others[next].key < key; ++next)
                byTime[at++] = others[next];
            byTime[at++] = {key, row, false, false};
        }
        for (; next < others.size(); ++next)
            byTime[at++] = others[next];
    } else {
        for (int i = 0; i < n; ++i)
            byTime[std::size_t(i)] = timeOrderRow(i);
        std::sort(byTime.begin(), byTime.end(), keyBefore);
    }

    // By position in that order. Equal corrected times share the better place and the next is skipped;
    // the not yet finished share one.
    std::vector<std::int32_t>& place = work.place;
    place.resize(count);
    std::vector<float>& points = work.points;
    points.resize(count);
    const int placed = n - c.statusOnlyRows;
    for (int i = 0; i < n; ++i) {
        const TimeOrderRow& row = byTime[std::size_t(i)];
        if (i >= placed)
            place[std::size_t(i)] = -1;
        else if (i == 0)
            place[std::size_t(i)] = 1;
        else if (row.notFinished)
            place[std::size_t(i)] = byTime[std::size_t(i) - 1].notFinished ? place[std::size_t(i) - 1] : i + 1;
        else
            place[std::size_t(i)] = row.key > byTime[std::size_t(i) - 1].key ? i + 1 : place[std::size_t(i) - 1];
    }

    // Tied places share the mean of the points of the places they cover; then the status rows.
    std::vector<float>& placePoints = work.placePoints;
    PointsOfPlaces(header, placed, placePoints);
    for (int first = 0; first < placed;) {
        double sum = placePoints[std::size_t(first)];
        int next = first + 1;
        for (; next < placed && place[std::size_t(next)] == place[std::size_t(first)]; ++next)
            sum += placePoints[std::size_t(next)];
        const float mean = CheckedSingle(sum / (next - first), kPointsOfTiedPlaces);
        std::fill(points.begin() + first, points.begin() + next, mean);
        first = next;
    }
    const StatusReferences ref = ReadStatusReferences(rf, c.race, header, n, c.notTakingPart, c.dncRows);
    // Every yacht of one status scores the same in a race: each status is worked out once.
    std::vector<std::pair<const QString*, float>>& statusPoints = work.statusPoints;
    statusPoints.clear();
    for (int i = placed; i < n; ++i) {
        const QString& status = *rows[byTime[std::size_t(i)].row].status;
        auto known = std::find_if(statusPoints.begin(), statusPoints.end(),
                                  [&](const auto& k) { return k.first == &status || *k.first == status; });
        if (known == statusPoints.end())
            known = statusPoints.insert(statusPoints.end(), {&status, StatusOnlyPoints(status, header, ref, n)});
        points[std::size_t(i)] = known->second;
    }

    // Positions without a place follow the last placed one in the order of the points; each new points
    // value takes the next place. (The sort records carry the position, not the row.)
    const std::int32_t sign = header.pktsystemSign;
    const std::vector<int>& entryNumbers = c.inputs->entryNumbers;
    std::vector<SortedRow<PointsOrderKey>>& byPoints = work.byPoints;
    byPoints.resize(count); // every position is set below
    for (int i = 0; i < n; ++i) {
        const TimeOrderRow& row = byTime[std::size_t(i)];
        // A status-only or unfinished row's time key is its status key already (CorrectedTimeSortKey).
        const FlatRaceRow& flat = rows[row.row];
        const qint64 statusKey = !row.hasStatus ? (qint64(entryNumbers[std::size_t(row.row)]) * 32) << 32
                                 : flat.statusOnly || flat.notFinished
                                     ? flat.timeKey
                                     : StatusSortKeyOfNumber(entryNumbers[std::size_t(row.row)], *flat.status);
        byPoints[std::size_t(i)] = {
            {CheckedMultiply(PointsKey(points[std::size_t(i)]), sign, kPointsSortKey), statusKey}, i};
    }
    PlaceByPoints(byPoints, placed, place);
    for (int i = 0; i < n; ++i) {
        FlatRaceRow& row = rows[byTime[std::size_t(i)].row];
        row.place = place[std::size_t(i)];
        row.points = CheckedSingle(double(points[std::size_t(i)]) * double(c.pointsFactor), kRacePoints);
    }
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
        if (!SettingsFitFlatRace(context, header, inputs, int(IDs.size())))
            return;
        const SeriesRaceInputs::PlainRaceFacts& facts = PlainFactsOf(inputs, context);
        fits = facts.rowsFitFlat;
        if (!fits)
            return;
        // The facts' plain rows are this race's where its settings let rows be plain at all.
        const SeriesRaceInputs::PlainRaceFacts* plainFacts = PlainRaceRows(context).Possible() ? &facts : nullptr;
        work.rows.resize(std::size_t(IDs.size()));
        work.heldStatus.resize(std::size_t(IDs.size()));
        ReadFlatRows(rf, context, IDs, plainFacts, work);
        PlaceAndScoreFlatRace(rf, context, plainFacts, work, header);
    });
    return fits;
}
