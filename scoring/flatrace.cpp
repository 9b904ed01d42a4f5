#include "scoring/flatrace.h"

#include "core/meldeliste.h"
#include "core/numberparsers.h"
#include "scoring/calculationarithmetic.h"
#include "scoring/flatrace_steps.h"
#include "scoring/pointsystems.h"
#include "scoring/racecalculationerror.h"
#include "scoring/raceplaces.h"
#include "scoring/racesettings.h"
#include "scoring/resultorderings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace FlatRaceSteps {
namespace {

using namespace FlatRaceOrder;

// What the checked steps name when they fail, made once: every row of every race passes them.
const QString kRacePlace = QStringLiteral("race place");
const QString kPointsOfTiedPlaces = QStringLiteral("points of tied places");
const QString kPointsSortKey = QStringLiteral("points sort key");
const QString kRacePoints = QStringLiteral("race points");

// v.resize(size) with the usual case, a work array of the race before that has the size already, decided
// inline: the library's resize is a call.
template <typename T>
inline void SizeTo(std::vector<T>& v, std::size_t size)
{
    if (v.size() != size)
        v.resize(size);
}

// For a work array whose size changes from race to race and that is read only below `size`: made
// larger where it must be, never smaller, so that most races need no call.
template <typename T>
inline void AtLeast(std::vector<T>& v, std::size_t size)
{
    if (v.size() < size)
        v.resize(size);
}

inline bool PointsBefore(const SortedRow<PointsOrderKey>& a, const SortedRow<PointsOrderKey>& b)
{
    // Without && and ||, so that the comparison decides no branch.
    return (a.key.points < b.key.points) | ((a.key.points == b.key.points) & (a.key.status < b.key.status));
}

// PointsBefore for the sorts, which inline an object's call where they call a function through its pointer.
struct PointsOrder {
    bool operator()(const SortedRow<PointsOrderKey>& a, const SortedRow<PointsOrderKey>& b) const
    {
        return PointsBefore(a, b);
    }
};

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
            std::sort(sorted.begin(), sorted.end(), PointsOrder());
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
        std::sort(byPoints.begin() + placed, byPoints.end(), PointsOrder()); // every key differs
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

// Whether two texts are the same object (the same characters, then).
inline bool SameTextObject(const QString& a, const QString& b)
{
    return a.constData() == b.constData() && a.size() == b.size();
}

// The header's point system told apart and its "DNCA9" switch, once for a series of races under the
// same texts: the kept headers of a series share them.
void SettlePointSystem(const wDataType& header, FlatRaceWork& work)
{
    if (!SameTextObject(header.pktsystem, work.systemText)) {
        work.systemText = header.pktsystem;
        work.system = PointSystemKindOf(header.pktsystem);
    }
    if (!SameTextObject(header.DNCaccA9, work.dncA9Text)) {
        work.dncA9Text = header.DNCaccA9;
        work.dncAccA9 = header.DNCaccA9 == QLatin1StringView("Y");
    }
}

// The points sort's key of `points` when it cannot fail (well inside 32 bits, the sign one of +1 and
// -1): false otherwise, and the keys are then made where the general way makes them.
inline bool SafePointsKey(float points, std::int32_t sign, std::int32_t& key)
{
    constexpr double kSafe = 2e9; // points x 10000 this far inside 2^31 round to a key that fits
    const double scaled = double(points) * 10000.0;
    if (!(std::fabs(scaled) < kSafe) || (sign != 1 && sign != -1))
        return false;
    key = PointsKey(points) * sign;
    return true;
}

// What the steps of PlaceAndScoreFlatRace share: the race and its facts (`facts` as for ReadOtherRows),
// the work the places and points go into by row, and what the steps before have found.
struct FlatRacePlacing {
    const RaceEvaluationContext& c;
    const SeriesRaceInputs::PlainRaceFacts* facts;
    FlatRaceWork& work;
    wDataType& header;
    int n = 0;
    const FlatRaceRow* rows = nullptr;
    const SeriesRaceInputs::PlainRaceFacts::Row* plainRows = nullptr;
    const std::vector<int>* entryNumbers = nullptr;
    std::size_t plainCount = 0;
    int placed = 0; // the positions placed by the corrected time, the first ones in its order
    std::int32_t sign = 1;
    PointSystemKind system = PointSystemKind::LowPoint;
    bool lowPoint = false;
    std::int32_t* place = nullptr;
    float* points = nullptr;
    bool plainFirst = false;
    // Under Low-Point the plain rows' positions are read from the facts where they come first, and
    // copied into the work's order only where all positions are gone through (CopyPlainPositions); the
    // placed positions are read through `placedOrder` and `placedPlaceAt`, whichever holds them.
    bool plainPositionsCopied = true;
    const std::int32_t* placedOrder = nullptr;
    const std::int32_t* placedPlaceAt = nullptr;
    // Whether every points key of the runs and statuses was made where it cannot fail, and the largest
    // size of any points value, for the points factor's check.
    bool keysSafe = true;
    float largest = 0;
};

inline bool IsPlain(const FlatRacePlacing& s, std::int32_t row)
{
    return s.plainRows && s.plainRows[row].elapsed >= 0;
}

inline const QString& StatusOf(const FlatRacePlacing& s, std::int32_t row)
{
    return IsPlain(s, row) ? kNoStatus : *s.rows[row].status;
}

inline qint64 StatusKeyOf(const FlatRacePlacing& s, std::int32_t row)
{
    return IsPlain(s, row) ? StatusSortKeyOfNumber((*s.entryNumbers)[std::size_t(row)], kNoStatus)
                           : s.rows[row].statusKey;
}

void CopyPlainPositions(FlatRacePlacing& s)
{
    if (s.plainPositionsCopied)
        return;
    std::copy(s.facts->rowsByTime.begin(), s.facts->rowsByTime.end(), s.work.order.begin());
    std::copy(s.facts->placeByPosition.begin(), s.facts->placeByPosition.end(), s.work.positionPlace.begin());
    s.plainPositionsCopied = true;
}

// The rows read one by one in the order of their time keys, to be merged into the plain rows' order.
// The order of equal keys does not matter: they share a place and the mean of its points.
void SortOtherRows(FlatRacePlacing& s)
{
    const SeriesRaceInputs::PlainRaceFacts* const facts = s.facts;
    FlatRaceWork& work = s.work;
    std::vector<TimeOrderRow>& others = work.others;
    // Rows taken as status-only from the facts come in the order of their keys through the facts'.
    const std::vector<std::int32_t>* const othersByKey = facts ? &facts->otherRowsByKey : nullptr;
    if (work.usualStatusRows) {
        // in the order of the keys already
    } else if (work.othersFromFacts && othersByKey && othersByKey->size() == others.size()) {
        std::vector<TimeOrderRow>& sorted = work.othersByKey;
        SizeTo(sorted, others.size());
        for (std::size_t k = 0; k < sorted.size(); ++k)
            sorted[k] = others[std::size_t((*othersByKey)[k])];
        others.swap(sorted);
    } else {
        std::sort(others.begin(), others.end(), [](const TimeOrderRow& a, const TimeOrderRow& b) { return a.key < b.key; });
    }
}

// The point system and what it needs before the places: the work's arrays sized for the race.
void SettleScoring(FlatRacePlacing& s)
{
    FlatRaceWork& work = s.work;
    const int n = s.n;
    const int placed = n - s.c.statusOnlyRows;
    s.placed = placed;
    // Low-Point scores a place with its number: the points of an untied place are known with the
    // place, and the mean of tied places a to b is (a + b) / 2, exact in double as the sum of their
    // points would be, and in single precision below 2^22 places. Other systems work out the points of
    // each place first.
    const std::int32_t sign = s.header.pktsystemSign;
    s.sign = sign;
    SettlePointSystem(s.header, work);
    const PointSystemKind system = work.system;
    s.system = system;
    const bool lowPoint = system == PointSystemKind::LowPoint && sign == 1 && placed < (1 << 22);
    s.lowPoint = lowPoint;
    std::vector<float>& placePoints = work.placePoints;
    if (!lowPoint)
        PointsOfPlaces(s.header, placed, placePoints);
    SizeTo(work.order, std::size_t(n));
    SizeTo(work.positionPlace, std::size_t(n));
    s.place = work.place.data();
    s.points = work.points.data();
    work.tiedRuns.clear();
}

// The order of the corrected time: the plain rows come in it, the others are merged in.
void OrderByCorrectedTime(FlatRacePlacing& s)
{
    const SeriesRaceInputs::PlainRaceFacts* const facts = s.facts;
    const std::vector<TimeOrderRow>& others = s.work.others;
    const std::size_t plainCount = s.plainCount;
    const int n = s.n;
    // The usual race: every row read one by one has a status that replaces time and place and comes
    // after every time. The plain rows then hold the first positions in the facts' order, with their
    // places among the plain rows, and the others follow in their own order. Under Low-Point the
    // facts hold each plain row's place and points by row too (the runs of ties are the facts' own,
    // so none is noted for the means below).
    const bool plainFirst = facts && std::size_t(s.placed) == plainCount
                            && facts->placeByRow.size() == std::size_t(n)
                            && (others.empty() || plainCount == 0
                                || others.front().key >= std::int64_t(facts->byTime[plainCount - 1] >> 32));
    s.plainFirst = plainFirst;
    if (plainFirst) {
        std::vector<std::int32_t>& order = s.work.order;
        std::vector<std::int32_t>& placeAt = s.work.positionPlace;
        s.plainPositionsCopied = false;
        if (s.lowPoint) {
            std::copy(facts->placeByRow.begin(), facts->placeByRow.end(), s.place);
            std::copy(facts->meanPlaceByRow.begin(), facts->meanPlaceByRow.end(), s.points);
        } else {
            CopyPlainPositions(s);
        }
        for (std::size_t k = 0; k < others.size(); ++k) {
            order[plainCount + k] = others[k].row;
            placeAt[plainCount + k] = -1;
        }
    } else {
        MergeIntoPlainRows(facts, s.placed, s.lowPoint, s.work);
    }
    s.placedOrder = plainFirst ? facts->rowsByTime.data() : s.work.order.data();
    s.placedPlaceAt = plainFirst ? facts->placeByPosition.data() : s.work.positionPlace.data();
}

// The position after the run of tied places that starts at `from`.
inline int RunEnd(const std::vector<std::int32_t>& placeAt, int placed, int from)
{
    int end = from + 1;
    while (end < placed && placeAt[std::size_t(end)] == placeAt[std::size_t(from)])
        ++end;
    return end;
}

// The runs with their points and, where it cannot fail, their points keys (else made below, after
// the status points, as the sort by points would), into `work.tied`.
void NoteRuns(FlatRacePlacing& s)
{
    CopyPlainPositions(s);
    const int placed = s.placed;
    const std::int32_t sign = s.sign;
    const std::vector<std::int32_t>& order = s.work.order;
    const std::vector<std::int32_t>& placeAt = s.work.positionPlace;
    const float* const points = s.points;
    std::vector<TiedPlaces>& tied = s.work.tied;
    bool keysSafe = s.keysSafe;
    float largest = s.largest;
    for (int from = 0, end = 0; from < placed; from = end) {
        end = RunEnd(placeAt, placed, from);
        TiedPlaces run{end, points[order[std::size_t(from)]], 0};
        keysSafe = keysSafe && SafePointsKey(run.points, sign, run.pointsKey);
        largest = std::max(largest, std::fabs(run.points));
        tied.push_back(run);
    }
    s.keysSafe = keysSafe;
    s.largest = largest;
}

// The places and points of the placed positions: each run of tied places shares the mean of the
// points of the places it covers. Under Low-Point only the runs of two or more are looked at again.
void ScorePlacedRuns(FlatRacePlacing& s)
{
    const int placed = s.placed;
    const bool lowPoint = s.lowPoint;
    const std::int32_t sign = s.sign;
    const std::vector<std::int32_t>& order = s.work.order;
    const std::vector<std::int32_t>& placeAt = s.work.positionPlace;
    const std::vector<float>& placePoints = s.work.placePoints;
    std::int32_t* const place = s.place;
    float* const points = s.points;
    const auto meanOf = [&](int from, int end) {
        // Under Low-Point the sum of places a to b divided by their number is (a + b) / 2 exactly, a
        // half below 2^22, which single precision holds.
        if (lowPoint)
            return float((double(from) + 1 + double(end)) / 2);
        double sum = 0;
        for (int k = from; k < end; ++k)
            sum += placePoints[std::size_t(k)];
        return CheckedSingle(sum / (end - from), kPointsOfTiedPlaces);
    };
    s.work.tied.clear();
    if (lowPoint) {
        for (const auto& [from, end] : s.work.tiedRuns) {
            const float mean = meanOf(from, end);
            for (int k = from; k < end; ++k)
                points[order[std::size_t(k)]] = mean;
        }
        // The means grow with the places, each run's above the one before: the last run has the
        // greatest points, size and key, and no other run shares its key (the means differ by 1/2 at
        // least). The runs are noted only where that key could fail or all of them are asked for.
        if (placed > 0) {
            const float lastPoints = points[s.placedOrder[std::size_t(placed) - 1]];
            std::int32_t lastKey = 0;
            if (SafePointsKey(lastPoints, sign, lastKey))
                s.largest = lastPoints;
            else
                NoteRuns(s);
        }
    } else {
        for (int from = 0, end = 0; from < placed; from = end) {
            end = RunEnd(placeAt, placed, from);
            const float mean = meanOf(from, end);
            for (int k = from; k < end; ++k) {
                const std::int32_t row = order[std::size_t(k)];
                place[row] = placeAt[std::size_t(from)];
                points[row] = mean;
            }
        }
        NoteRuns(s);
    }
}

// Then the status rows. Every yacht of one status scores the same in a race: each status is worked
// out once, in the order the positions meet them, into `work.statusPoints` and `work.statusPointValues`,
// and each position's status into `work.statusAt`.
void ScoreStatusRows(FlatRacePlacing& s, TData_RaceFile& rf, const SeriesRaceInputs::PlainRaceFacts& raceFacts)
{
    const RaceEvaluationContext& c = s.c;
    FlatRaceWork& work = s.work;
    wDataType& header = s.header;
    const int n = s.n;
    const int placed = s.placed;
    const std::int32_t sign = s.sign;
    const PointSystemKind system = s.system;
    const std::vector<std::int32_t>& order = work.order;
    std::int32_t* const place = s.place;
    float* const points = s.points;
    bool keysSafe = s.keysSafe;
    float largest = s.largest;
    const StatusReferences ref =
        system == PointSystemKind::ZurichLC
            ? ReadStatusReferences(rf, c.race, header, n, c.notTakingPart, c.dncRows)
            : StatusReferencesOf(system, work.dncAccA9, header, raceFacts.fixedDNFGiven, raceFacts.fixedDNFPoints, n,
                                 c.notTakingPart, c.dncRows);
    const bool dncAccA9 = work.dncAccA9;
    auto& statusPoints = work.statusPoints;
    std::vector<float>& statusValues = work.statusPointValues;
    statusPoints.clear();
    statusValues.clear();
    std::vector<std::int32_t>& statusAt = work.statusAt;
    AtLeast(statusAt, std::size_t(n - placed));
    // Most statuses are texts of the program, one object per text: a status is found by the address of
    // its text in a few slots first, so the yachts of a race, whatever their statuses, take one step
    // each; then by the same object and by its characters among the statuses met (not needed between
    // two texts of the program).
    struct StatusSlot {
        const QString* text = nullptr;
        std::size_t entry = 0;
    };
    constexpr int kSlotBits = 4;
    const auto addStatus = [&](const QString& status) {
        statusValues.push_back(StatusOnlyPoints(system, PointsKindOfStatus(status, dncAccA9), status, header, ref, n));
        statusPoints.push_back({&status, {}});
        keysSafe = keysSafe && SafePointsKey(statusValues.back(), sign, statusPoints.back().second.points);
        largest = std::max(largest, std::fabs(statusValues.back()));
    };
    if (work.usualStatusRows && s.plainFirst) {
        // The positions from `placed` on hold the other rows in the order of the UsualRace's: its
        // statuses are met in the order it holds them.
        const SeriesRaceInputs::PlainRaceFacts::UsualRace& usual = s.facts->usual;
        for (const QString* status : usual.statuses)
            addStatus(*status);
        for (int i = placed; i < n; ++i) {
            const std::int32_t known = usual.statusByKey[std::size_t(i - placed)];
            const std::int32_t row = order[std::size_t(i)];
            statusAt[std::size_t(i - placed)] = known;
            place[row] = -1;
            points[row] = statusValues[std::size_t(known)];
        }
    } else {
        std::array<StatusSlot, std::size_t(1) << kSlotBits> slots{};
        for (int i = placed; i < n; ++i) {
            const std::int32_t row = order[std::size_t(i)];
            const QString& status = StatusOf(s, row);
            StatusSlot& slot =
                slots[std::size_t((std::uint64_t(quintptr(&status)) * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits))];
            std::size_t known = slot.entry;
            if (slot.text != &status) {
                known = 0;
                while (known < statusPoints.size() && statusPoints[known].first != &status)
                    ++known;
                if (known == statusPoints.size()) {
                    known = 0;
                    while (known < statusPoints.size()
                           && (!MaySpellTheSame(statusPoints[known].first, &status)
                               || *statusPoints[known].first != status))
                        ++known;
                }
                if (known == statusPoints.size())
                    addStatus(status);
                slot = {&status, known};
            }
            statusAt[std::size_t(i - placed)] = std::int32_t(known);
            place[row] = -1;
            points[row] = statusValues[known];
        }
    }
    s.keysSafe = keysSafe;
    s.largest = largest;
}

// The last placed position in the order of the points keys: its key (the greatest points key, of
// those the greatest status key) and its place, -1 where no position is placed.
struct LastPlaced {
    PointsOrderKey key;
    int place = -1;
};

// The points keys in position order, as the sort by points makes them (a run of tied places has one,
// and so has each status), and the last placed position in that order.
LastPlaced LastPlacedOf(FlatRacePlacing& s)
{
    FlatRaceWork& work = s.work;
    const int placed = s.placed;
    const std::int32_t sign = s.sign;
    const std::int32_t* const placedOrder = s.placedOrder;
    const std::int32_t* const placedPlaceAt = s.placedPlaceAt;
    std::vector<TiedPlaces>& tied = work.tied;
    auto& statusPoints = work.statusPoints;
    const std::vector<float>& statusValues = work.statusPointValues;
    if (!s.keysSafe) {
        for (TiedPlaces& run : tied)
            run.pointsKey = CheckedMultiply(PointsKey(run.points), sign, kPointsSortKey);
        for (std::size_t k = 0; k < statusPoints.size(); ++k)
            statusPoints[k].second.points = CheckedMultiply(PointsKey(statusValues[k]), sign, kPointsSortKey);
    }
    // The last placed position in that order: the greatest points key, of those the greatest status key.
    PointsOrderKey last{std::numeric_limits<std::int32_t>::min(), std::numeric_limits<qint64>::min()};
    int lastPlace = -1;
    const auto lastOfRun = [&](std::size_t from, std::size_t end) {
        for (std::size_t k = from; k < end; ++k) {
            const qint64 statusKey = StatusKeyOf(s, placedOrder[k]);
            if (statusKey > last.status) {
                last.status = statusKey;
                lastPlace = placedPlaceAt[from];
            }
        }
    };
    if (s.lowPoint && tied.empty()) {
        if (placed > 0) {
            SafePointsKey(s.points[placedOrder[std::size_t(placed) - 1]], sign, last.points);
            lastOfRun(std::size_t(placedPlaceAt[std::size_t(placed) - 1]) - 1, std::size_t(placed));
        }
    } else {
        for (const TiedPlaces& run : tied)
            last.points = std::max(last.points, run.pointsKey);
        for (std::size_t r = 0, from = 0; r < tied.size(); from = std::size_t(tied[r].end), ++r) {
            if (tied[r].pointsKey == last.points)
                lastOfRun(from, std::size_t(tied[r].end));
        }
    }
    return {last, lastPlace};
}

// Whether every position without a place comes after the last placed one in the order of the points
// keys: decided by the statuses' points keys (each met by a position), and where one equals the last
// placed one's, by the status keys of its positions.
bool StatusesFollowPlaced(const FlatRacePlacing& s, const LastPlaced& lastPlaced)
{
    const PointsOrderKey last = lastPlaced.key;
    const int lastPlace = lastPlaced.place;
    const int n = s.n;
    const int placed = s.placed;
    const std::vector<std::int32_t>& order = s.work.order;
    const auto& statusPoints = s.work.statusPoints;
    const std::vector<std::int32_t>& statusAt = s.work.statusAt;
    bool placedFirst = true;
    bool tiesLastPlaced = false;
    for (std::size_t k = 0; lastPlace >= 0 && k < statusPoints.size(); ++k) {
        const std::int32_t key = statusPoints[k].second.points;
        placedFirst = placedFirst && key >= last.points;
        tiesLastPlaced = tiesLastPlaced || key == last.points;
    }
    for (int i = placed; placedFirst && tiesLastPlaced && i < n; ++i) {
        const std::int32_t row = order[std::size_t(i)];
        const SortedRow<PointsOrderKey> key{{statusPoints[std::size_t(statusAt[std::size_t(i - placed)])].second.points,
                                             StatusKeyOf(s, row)},
                                            row};
        placedFirst = PointsBefore({last, -1}, key);
    }
    return placedFirst;
}

// Only the positions without a place need their places: along the order of the points keys a new
// points value takes the next place, so every yacht of one status, sharing its points, shares its
// place. The statuses are few: they are put in that order, not the yachts.
void PlaceStatusesAfterPlaced(FlatRacePlacing& s, const LastPlaced& lastPlaced)
{
    FlatRaceWork& work = s.work;
    const PointsOrderKey last = lastPlaced.key;
    const int lastPlace = lastPlaced.place;
    const int n = s.n;
    const int placed = s.placed;
    const std::vector<std::int32_t>& order = work.order;
    std::int32_t* const place = s.place;
    const auto& statusPoints = work.statusPoints;
    const std::vector<std::int32_t>& statusAt = work.statusAt;
    std::vector<std::int32_t>& byKey = work.statusesByKey;
    const std::size_t statusCount = statusPoints.size();
    AtLeast(byKey, statusCount);
    for (std::size_t k = 0; k < statusCount; ++k) {
        std::size_t j = k;
        for (; j > 0 && statusPoints[std::size_t(byKey[j - 1])].second.points > statusPoints[k].second.points; --j)
            byKey[j] = byKey[j - 1];
        byKey[j] = std::int32_t(k);
    }
    std::vector<std::int32_t>& statusPlace = work.statusPlace;
    AtLeast(statusPlace, statusCount);
    int running = lastPlace < 0 ? 1 : lastPlace;
    for (std::size_t k = 0; k < statusCount; ++k) {
        const std::int32_t key = statusPoints[std::size_t(byKey[k])].second.points;
        const std::int32_t keyBefore = k > 0 ? statusPoints[std::size_t(byKey[k - 1])].second.points : last.points;
        if ((k > 0 || lastPlace >= 0) && key != keyBefore)
            running = CheckedAdd(running, 1, kRacePlace);
        statusPlace[std::size_t(byKey[k])] = running;
    }
    for (int i = placed; i < n; ++i)
        place[order[std::size_t(i)]] = statusPlace[std::size_t(statusAt[std::size_t(i - placed)])];
}

// A status scores better than some place: the whole order of the points keys decides (the runs
// noted, the plain positions are in the work's order).
void PlaceByWholeOrder(FlatRacePlacing& s)
{
    FlatRaceWork& work = s.work;
    std::vector<TiedPlaces>& tied = work.tied;
    if (tied.empty())
        NoteRuns(s); // Low-Point: every key is safe, as the last one is
    const int n = s.n;
    const int placed = s.placed;
    const std::vector<std::int32_t>& order = work.order;
    std::vector<std::int32_t>& placeAt = work.positionPlace;
    std::int32_t* const place = s.place;
    const auto& statusPoints = work.statusPoints;
    const std::vector<std::int32_t>& statusAt = work.statusAt;
    std::vector<SortedRow<PointsOrderKey>>& byPoints = work.byPoints;
    byPoints.resize(std::size_t(n));
    std::size_t run = 0;
    for (int i = 0; i < n; ++i) {
        const std::int32_t row = order[std::size_t(i)];
        while (i < placed && tied[run].end <= i)
            ++run;
        const std::int32_t pointsKey =
            i < placed ? tied[run].pointsKey
                       : statusPoints[std::size_t(statusAt[std::size_t(i - placed)])].second.points;
        byPoints[std::size_t(i)] = {{pointsKey, StatusKeyOf(s, row)}, i};
    }
    PlaceByPoints(byPoints, placed, placeAt);
    for (int i = 0; i < n; ++i)
        place[order[std::size_t(i)]] = placeAt[std::size_t(i)];
}

// The points factor, which the series applies, must leave every race's points in single precision:
// the largest value decides, and where it fails, the positions in order say which.
void CheckPointsFactor(FlatRacePlacing& s)
{
    const double factor = s.c.pointsFactor;
    if (!(std::fabs(double(s.largest) * factor) <= double(std::numeric_limits<float>::max()))) {
        CopyPlainPositions(s);
        const std::vector<std::int32_t>& order = s.work.order;
        for (int i = 0; i < s.n; ++i)
            CheckedSingle(double(s.points[order[std::size_t(i)]]) * factor, kRacePoints);
    }
}

// Places and points as PlaceAndScoreRace gives them, by row into `work.place` and `work.points` (the
// points factor is applied as the series takes the race). `facts` as for ReadOtherRows.
void PlaceAndScoreFlatRace(TData_RaceFile& rf, const RaceEvaluationContext& c,
                           const SeriesRaceInputs::PlainRaceFacts& raceFacts,
                           const SeriesRaceInputs::PlainRaceFacts* facts, FlatRaceWork& work, wDataType& header)
{
    const int n = int(work.rows.size());
    CountRaceRows(c, n, header);
    SizeTo(work.place, std::size_t(n));
    SizeTo(work.points, std::size_t(n));
    if (n == 0)
        return;
    FlatRacePlacing s{c, facts, work, header};
    s.n = n;
    s.rows = work.rows.data();
    s.plainRows = facts ? facts->rows.data() : nullptr;
    s.entryNumbers = &c.inputs->entryNumbers;
    s.plainCount = facts ? facts->byTime.size() : 0;
    if (s.plainCount + work.others.size() != std::size_t(n))
        throw EInternalCalculationError(QStringLiteral("flat race rows out of order"));
    SortOtherRows(s);
    SettleScoring(s);
    OrderByCorrectedTime(s);
    ScorePlacedRuns(s);
    ScoreStatusRows(s, rf, raceFacts);
    // The positions without a place follow the last placed one in the order of the points keys; each
    // new points value takes the next place.
    const LastPlaced last = LastPlacedOf(s);
    if (StatusesFollowPlaced(s, last))
        PlaceStatusesAfterPlaced(s, last);
    else
        PlaceByWholeOrder(s);
    CheckPointsFactor(s);
    work.pointsFactor = c.pointsFactor;
    work.plainRows = s.plainRows;
    work.raceDiscardable = c.raceDiscardable;
    work.noStatus = &kNoStatus;
}

} // namespace
} // namespace FlatRaceSteps

bool FlatRaceEvaluation(TData_RaceFile& rf, const TData_Meldeliste& entries, const QString& groupID,
                        const QString& mode, int race, SeriesRaceInputs& inputs, wErgType& raceRows,
                        FlatRaceWork& work, wDataType& header)
{
    using namespace FlatRaceSteps;
    const QStringList& IDs = entries.ids();
    RaceEvaluationContext context;
    context.groupID = groupID;
    context.mode = mode;
    context.race = race;
    bool fits = false;
    AtCalculationPlace([&] { return CalculationPlace(groupID, race, QString()); }, [&] {
        // A kept header differs from race to race in a few members only: the header is made whole once,
        // and after that, while only flat races read into it, those members are set.
        const wDataType* kept = KeptRaceSettings(rf, context, IDs.size(), inputs);
        if (kept && work.keptHeaderIn == &header) {
            SetKeptRaceHeader(header, *kept);
        } else if (kept) {
            header = *kept;
            work.keptHeaderIn = &header;
        } else {
            work.keptHeaderIn = nullptr;
            if (raceRows.size() != IDs.size())
                raceRows.resize(IDs.size());
            ReadRaceSettings(rf, entries, context, raceRows, header, &inputs);
        }
        if (!SettingsFitFlatRace(context, header, inputs, int(IDs.size())))
            return;
        const SeriesRaceInputs::PlainRaceFacts& facts = PlainFactsOf(rf, inputs, context);
        fits = facts.rowsFitFlat;
        if (!fits)
            return;
        // The facts' plain rows are this race's where its settings let rows be plain at all.
        const PlainRaceRows plainRows(context);
        const SeriesRaceInputs::PlainRaceFacts* plainFacts = plainRows.Possible() ? &facts : nullptr;
        SizeTo(work.rows, std::size_t(IDs.size()));
        SizeTo(work.heldStatus, std::size_t(IDs.size()));
        ReadOtherRows(rf, context, plainRows, IDs, plainFacts, work);
        PlaceAndScoreFlatRace(rf, context, facts, plainFacts, work, header);
    });
    if (!fits)
        work.keptHeaderIn = nullptr; // the general way reads the race into the header next
    return fits;
}
