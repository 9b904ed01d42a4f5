// Classifying a flat race: whether its settings and rows let it be scored flat, what each decoded status
// of a row is, and the rows read one by one (the status-only ones and those outside the race's facts).
#include "scoring/flatrace_steps.h"

#include "core/meldeliste.h"
#include "core/numberparsers.h"
#include "scoring/calculationmodes.h"
#include "scoring/pointsystems.h"
#include "scoring/raceplaces.h"
#include "scoring/racesettings.h"
#include "scoring/resultorderings.h"

#include <algorithm>
#include <array>

namespace FlatRaceSteps {

// The status of a row without one; the series table points to it.
const QString kNoStatus;

} // namespace FlatRaceSteps

namespace {

bool IsPenaltyOrRedressC(const QString& status, int redress)
{
    return status == QLatin1StringView("ZFP") || status == QLatin1StringView("SCP")
           || status == QLatin1StringView("DPI") || (status == RaceStatus::RDG && redress != _RDGa && redress != _RDGb);
}

} // namespace

namespace FlatRaceSteps {

// Whether the race's settings let it be scored flat; its rows decide then (RowsFitFlat).
bool SettingsFitFlatRace(const RaceEvaluationContext& c, const wDataType& header, const SeriesRaceInputs& inputs,
                         int rowCount)
{
    using namespace CalculationMode;
    return c.plainMode() && c.mode != HandicapsOnly && c.mode != FinishingTimes && c.raceValues && c.inputs == &inputs
           && inputs.distinctEntryNumbers && inputs.rowCount == rowCount
           && inputs.entryNumbers.size() == std::size_t(rowCount) && c.raceIndex >= 0
           && c.raceIndex < inputs.races.size()
           && (header.wertungsart.isEmpty() || SameText(header.wertungsart, ScoringType::Class));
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

} // namespace FlatRaceSteps

namespace {

// What a row of each decoded status (RowRaceValues::status) of a yacht that sails is, for
// StatusOnlyFactsOf: made once, as every status row of every race asks.
struct StatusOnlyKind {
    bool statusOnly = false;     // IsStatusOnly, "NochNichtDurchsZiel" aside
    bool neverDiscarded = false; // "DNE", "DGM"
    bool dns = false;
    bool dnc = false;
    bool redress = false; // "RDG": status-only when a timed race gives it no finish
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
                       text == RaceStatus::DNC, text == RaceStatus::RDG};
        }
        return made;
    }();
    return kinds;
}

} // namespace

namespace FlatRaceSteps {

// StatusPointsKindOf, for the program's own texts (the accepted statuses, "NimmtNichtTeil") found by
// their addresses in a table made once: every status of every race asks.
StatusPointsKind PointsKindOfStatus(const QString& status, bool dncAccA9)
{
    using Kinds = std::array<StatusPointsKind, 2>; // without and with "DNCA9"
    const auto kindsOf = [](const QString& text) -> Kinds {
        return {StatusPointsKindOf(text, false), StatusPointsKindOf(text, true)};
    };
    static const std::array<Kinds, 18> accepted = [&kindsOf] {
        std::array<Kinds, 18> made{};
        for (std::size_t decoded = 1; decoded < made.size(); ++decoded) {
            if (const QString* text = AcceptedStatusOfDecoded(std::uint8_t(decoded)))
                made[decoded] = kindsOf(*text);
        }
        return made;
    }();
    static const Kinds notTakingPart = kindsOf(RaceStatus::NimmtNichtTeil);
    const int with = dncAccA9 ? 1 : 0;
    if (const std::uint8_t decoded = DecodedOfAcceptedStatus(&status); decoded > 0 && decoded < accepted.size())
        return accepted[decoded][with];
    if (&status == &RaceStatus::NimmtNichtTeil)
        return notTakingPart[with];
    return StatusPointsKindOf(status, dncAccA9);
}

// Whether `a` and `b`, texts of different objects, may still hold the same status: not when both are
// statuses of the program other than none, one object per text.
bool MaySpellTheSame(const QString* a, const QString* b)
{
    const auto distinct = [](const QString* text) {
        return DecodedOfAcceptedStatus(text) > 1 || text == &RaceStatus::NimmtNichtTeil
               || text == &RaceStatus::NochNichtDurchsZiel;
    };
    return !distinct(a) || !distinct(b);
}

// What the decoded values and the participation table alone say of the row at `rowIndex`: whether it
// is a yacht with a status that replaces time and place (IsStatusOnly, "NochNichtDurchsZiel" aside),
// one with redress a or b and no finishing time (status-only in a race that reads times), or one that
// does not sail the race, and then its status as ReadRaceRow gives it (a text that lives as long as
// the program) with its sort key. Nothing here depends on the race's switches.
SeriesRaceInputs::PlainRaceFacts::OtherRow StatusOnlyFactsOf(const RaceEvaluationContext& c, int rowIndex)
{
    SeriesRaceInputs::PlainRaceFacts::OtherRow other;
    other.row = rowIndex;
    // As ReadRow takes such a row: ReadStatus, ReadRedressAndDiscardable, the status-only count; the
    // finish, time correction and marks are not read for it.
    if (!c.raceValues || !c.inputs || rowIndex < 0 || rowIndex >= c.inputs->rowCount)
        return other;
    const SeriesParticipation& participation = c.inputs->starts.Participation();
    if (!participation.Holds(rowIndex))
        return other;
    const RowRaceValues& decoded = c.raceValues[rowIndex];
    other.sails = participation.Participates(rowIndex, c.raceIndex, c.groupID);
    // Not sailing is status-only and may be discarded like any status.
    if (other.sails) {
        const std::array<StatusOnlyKind, 18>& kinds = StatusOnlyKinds();
        if (decoded.status >= kinds.size())
            return other; // read as text
        const StatusOnlyKind& kind = kinds[decoded.status];
        other.untimedRedress = kind.redress && (decoded.redress == _RDGa || decoded.redress == _RDGb)
                               && decoded.finishTime == RowRaceValues::kNoFinishTime;
        if (!kind.statusOnly && !other.untimedRedress)
            return other; // no status, one that is timed, or read as text (0)
        other.redress = other.untimedRedress ? RDGModeType(decoded.redress) : _KeinRDG;
        other.neverDiscarded = kind.neverDiscarded;
        other.dns = kind.dns;
        other.dnc = kind.dnc;
    }
    other.discardable = decoded.discardable;
    other.statusOnly = other.sails ? AcceptedStatusOfDecoded(decoded.status) : &RaceStatus::NimmtNichtTeil;
    other.statusKey = StatusSortKeyOfNumber(c.inputs->entryNumbers[std::size_t(rowIndex)], *other.statusOnly);
    return other;
}

} // namespace FlatRaceSteps

namespace {

// Whether the row `other` tells of is taken as status-only in the race of `c`: then its discardable
// flag as ReadRaceRow gives it, and the context's counts of such rows are kept as ReadRaceRow keeps
// them. False, with nothing counted, for every other row; ReadRaceRow then reads it.
bool TakeStatusOnlyRow(RaceEvaluationContext& c, const SeriesRaceInputs::PlainRaceFacts::OtherRow& other,
                       bool& discardable)
{
    if (!other.statusOnly || (other.untimedRedress && (c.classOnly || c.kangarooStart)))
        return false; // a race of finishing places reads the redress yacht's place
    const bool neverDiscarded = !c.raceDiscardable || other.neverDiscarded;
    if (!neverDiscarded && other.discardable < 0)
        return false; // read as text
    discardable = !neverDiscarded && other.discardable == 1;
    if (!other.sails)
        ++c.notTakingPart;
    c.dnsRows += other.dns;
    c.dncRows += other.dnc;
    ++c.statusOnlyRows;
    return true;
}

// Whether a race of `c`'s switches is the usual race of the facts (PlainRaceFacts::UsualRace).
bool IsUsualRace(const RaceEvaluationContext& c)
{
    return c.raceDiscardable && !c.classOnly && !c.kangarooStart;
}

// The text of the program equal to `status` where it is a status that is not empty (an accepted one,
// "NimmtNichtTeil" or "NochNichtDurchsZiel"), else null.
const QString* LastingStatus(const QString& status)
{
    // Compared in place: the library's comparison call costs more than these few characters.
    const auto same = [&status](const QString& text) {
        return text.size() == status.size() && std::equal(text.cbegin(), text.cend(), status.cbegin());
    };
    if (status.isEmpty())
        return nullptr;
    if (same(RaceStatus::NimmtNichtTeil))
        return &RaceStatus::NimmtNichtTeil;
    if (same(RaceStatus::NochNichtDurchsZiel))
        return &RaceStatus::NochNichtDurchsZiel;
    for (int decoded = 1; const QString* accepted = AcceptedStatusOfDecoded(std::uint8_t(decoded)); ++decoded) {
        if (same(*accepted))
            return accepted;
    }
    return nullptr;
}

// The facts' other rows in the usual race, whose UsualRace takes every one as status-only: the rows
// and the counts as TakeStatusOnlyRow takes them one by one, each row straight into the order of the
// keys.
void TakeUsualStatusRows(RaceEvaluationContext& c, const SeriesRaceInputs::PlainRaceFacts& facts, FlatRaceWork& work)
{
    const SeriesRaceInputs::PlainRaceFacts::UsualRace& usual = facts.usual;
    c.notTakingPart += usual.notTakingPart;
    c.dnsRows += usual.dnsRows;
    c.dncRows += usual.dncRows;
    c.statusOnlyRows += int(facts.otherRows.size());
    for (const std::int32_t j : facts.otherRowsByKey) {
        const SeriesRaceInputs::PlainRaceFacts::OtherRow& other = facts.otherRows[std::size_t(j)];
        FlatRaceRow& flat = work.rows[std::size_t(other.row)];
        flat = FlatRaceRow();
        flat.status = other.statusOnly; // no times, place or points yet
        flat.timeKey = other.statusKey; // as CorrectedTimeSortKey
        flat.statusKey = other.statusKey;
        flat.statusOnly = true;
        flat.discardable = !other.neverDiscarded && other.discardable == 1;
        flat.redress = other.redress;
        work.others.push_back({other.statusKey, other.row, false});
    }
    work.othersFromFacts = false; // in their order already
    work.usualStatusRows = true;
}

} // namespace

namespace FlatRaceSteps {

// The rows outside the facts' plain rows (every row where there are no facts), in list order, as the
// general way reads them into a result row; each with its time key into `work.others`. `plainRows` are
// those of `c`.
void ReadOtherRows(TData_RaceFile& rf, RaceEvaluationContext& c, const PlainRaceRows& plainRows, const QStringList& IDs,
                   const SeriesRaceInputs::PlainRaceFacts* facts, FlatRaceWork& work)
{
    // The facts were made for a race that may be discarded: in such a race none of their other rows is
    // plain.
    const bool mayBePlain = !facts || !c.raceDiscardable;
    const std::vector<int>& entryNumbers = c.inputs->entryNumbers;
    work.others.clear();
    work.usualStatusRows = false;
    if (facts && facts->usual.takesEveryRow && IsUsualRace(c)) {
        TakeUsualStatusRows(c, *facts, work);
        return;
    }
    work.othersFromFacts = facts != nullptr;
    // Inlined, as it runs for every row read one by one.
    const auto read = [&](const SeriesRaceInputs::PlainRaceFacts::OtherRow& other) __attribute__((always_inline)) {
        const int i = other.row;
        FlatRaceRow& flat = work.rows[std::size_t(i)];
        flat = FlatRaceRow();
        int elapsed = 0;
        bool discardable = false;
        if (mayBePlain && plainRows.Read(i, elapsed, discardable)) {
            flat.status = &kNoStatus;
            flat.gesZeit = flat.berZeit = elapsed; // one-design: the corrected time is the elapsed time
            flat.timeKey = elapsed;                // no marks to go
            flat.statusKey = StatusSortKeyOfNumber(entryNumbers[std::size_t(i)], kNoStatus);
            flat.discardable = discardable;
            work.othersFromFacts = false;
        } else if (TakeStatusOnlyRow(c, other, discardable)) {
            flat.status = other.statusOnly; // no times, place or points yet, no redress
            flat.timeKey = other.statusKey; // as CorrectedTimeSortKey
            flat.statusKey = flat.timeKey;
            flat.statusOnly = true;
            flat.discardable = discardable;
            flat.redress = other.redress;
        } else {
            work.othersFromFacts = false;
            wErgInhType& row = work.scratch;
            row = wErgInhType();
            row.ID = IDs[i];
            ReadRaceRow(rf, c, i, row);
            const bool notFinished = row.status == RaceStatus::NochNichtDurchsZiel;
            if (!row.flag_StatusOnlyNoTimes && !notFinished)
                row.berZeit = row.gesZeit;
            // An accepted status is pointed to where it lives for the program; any other text is
            // held by the work (and by the series table, as the next race reuses the work).
            flat.status = LastingStatus(row.status);
            if (!flat.status) {
                work.heldStatus[std::size_t(i)] = row.status;
                flat.status = &work.heldStatus[std::size_t(i)];
            }
            flat.gesZeit = row.gesZeit;
            flat.berZeit = row.berZeit;
            flat.timeKey = CorrectedTimeSortKey(row);
            // A status-only or unfinished row's time key is its status key already.
            flat.statusKey = row.flag_StatusOnlyNoTimes || notFinished
                                 ? flat.timeKey
                                 : StatusSortKeyOfNumber(entryNumbers[std::size_t(i)], row.status);
            flat.redress = row.RDGMode;
            flat.statusOnly = row.flag_StatusOnlyNoTimes;
            flat.notFinished = notFinished;
            flat.discardable = row.flag_discardable;
        }
        work.others.push_back({flat.timeKey, i, flat.notFinished});
    };
    if (facts) {
        for (const SeriesRaceInputs::PlainRaceFacts::OtherRow& other : facts->otherRows)
            read(other);
    } else {
        for (int i = 0; i < int(IDs.size()); ++i)
            read(StatusOnlyFactsOf(c, i));
    }
}

} // namespace FlatRaceSteps
