// The facts of a race's rows that its settings do not change (PlainRaceFacts): made once per state of
// the inputs, in the order of the plain rows' times, and shared by every series of that state.
#include "scoring/flatrace_steps.h"

#include "scoring/racesettings.h"

#include <algorithm>

namespace {

// The facts' UsualRace, as TakeStatusOnlyRow takes the other rows in such a race one by one.
void NoteUsualRace(SeriesRaceInputs::PlainRaceFacts& facts)
{
    SeriesRaceInputs::PlainRaceFacts::UsualRace& usual = facts.usual;
    usual = {};
    if (facts.otherRowsByKey.size() != facts.otherRows.size())
        return;
    for (const SeriesRaceInputs::PlainRaceFacts::OtherRow& other : facts.otherRows) {
        if (!other.neverDiscarded && other.discardable < 0)
            return; // read as text
        usual.notTakingPart += !other.sails;
        usual.dnsRows += other.dns;
        usual.dncRows += other.dnc;
    }
    usual.statusByKey.reserve(facts.otherRows.size());
    for (const std::int32_t j : facts.otherRowsByKey) {
        const QString* status = facts.otherRows[std::size_t(j)].statusOnly;
        const auto known = std::find(usual.statuses.begin(), usual.statuses.end(), status);
        usual.statusByKey.push_back(std::int32_t(known - usual.statuses.begin()));
        if (known == usual.statuses.end())
            usual.statuses.push_back(status);
    }
    usual.takesEveryRow = true;
}

} // namespace

namespace FlatRaceSteps {

// The facts of the race's rows that its settings do not change, made at its first flat scoring for
// the inputs (the settings must fit, SettingsFitFlatRace): nothing here depends on the mode, the
// points or the race's switches, so every series of the inputs' state shares them.
const SeriesRaceInputs::PlainRaceFacts& PlainFactsOf(TData_RaceFile& rf, SeriesRaceInputs& inputs,
                                                     const RaceEvaluationContext& c)
{
    if (qsizetype(inputs.plainRaces.size()) != inputs.races.size())
        inputs.plainRaces.assign(inputs.races.size(), {});
    SeriesRaceInputs::PlainRaceFacts& facts = inputs.plainRaces[std::size_t(c.raceIndex)];
    if (facts.made && SameText(facts.groupID, c.groupID))
        return facts;
    const int n = inputs.rowCount;
    facts = {};
    facts.groupID = c.groupID;
    facts.rowsFitFlat = RowsFitFlat(c.raceValues, n);
    facts.fixedDNFGiven = ReadFixedDNFPoints(rf, c.race, facts.fixedDNFPoints);
    // A single-day race that may be discarded, of the plain kind: a row plain there is plain in every
    // race of those settings, with the same elapsed time (only its discardable flag follows the race).
    RaceEvaluationContext plain;
    plain.groupID = c.groupID;
    plain.race = c.race;
    plain.inputs = &inputs;
    plain.raceIndex = c.raceIndex;
    plain.raceValues = c.raceValues;
    const PlainRaceRows plainRows(plain);
    facts.rows.assign(std::size_t(n), {});
    facts.byTime.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        int elapsed = 0;
        bool discardable = false;
        if (!plainRows.Read(i, elapsed, discardable)) {
            facts.otherRows.push_back(StatusOnlyFactsOf(plain, i));
            continue;
        }
        facts.rows[std::size_t(i)] = {elapsed, discardable};
        facts.byTime.push_back((std::uint64_t(std::uint32_t(elapsed)) << 32) | std::uint32_t(i));
    }
    std::sort(facts.byTime.begin(), facts.byTime.end());
    if (std::all_of(facts.otherRows.begin(), facts.otherRows.end(),
                    [](const SeriesRaceInputs::PlainRaceFacts::OtherRow& other) { return other.statusOnly != nullptr; })) {
        facts.otherRowsByKey.resize(facts.otherRows.size());
        for (std::size_t j = 0; j < facts.otherRows.size(); ++j)
            facts.otherRowsByKey[j] = std::int32_t(j);
        std::sort(facts.otherRowsByKey.begin(), facts.otherRowsByKey.end(), [&facts](std::int32_t a, std::int32_t b) {
            return facts.otherRows[std::size_t(a)].statusKey < facts.otherRows[std::size_t(b)].statusKey;
        });
    }
    NoteUsualRace(facts);
    const std::size_t plainCount = facts.byTime.size();
    facts.rowsByTime.resize(plainCount);
    for (std::size_t k = 0; k < plainCount; ++k)
        facts.rowsByTime[k] = std::int32_t(facts.byTime[k] & 0xFFFFFFFFu);
    facts.runStart.resize(plainCount);
    for (std::size_t k = 0; k < plainCount; ++k) {
        const bool sameTime = k > 0 && (facts.byTime[k] >> 32) == (facts.byTime[k - 1] >> 32);
        facts.runStart[k] = sameTime ? facts.runStart[k - 1] : std::int32_t(k);
        if (sameTime && facts.runStart[k] == std::int32_t(k) - 1)
            facts.tiedRuns.push_back({std::int32_t(k) - 1, std::int32_t(k) + 1});
        else if (sameTime)
            facts.tiedRuns.back().second = std::int32_t(k) + 1;
    }
    facts.placeByPosition.resize(plainCount);
    for (std::size_t k = 0; k < plainCount; ++k)
        facts.placeByPosition[k] = facts.runStart[k] + 1;
    facts.placeByRow.assign(std::size_t(n), -1);
    facts.meanPlaceByRow.assign(std::size_t(n), 0.0f);
    for (std::size_t first = 0, end = 0; first < plainCount; first = end) {
        end = first + 1;
        while (end < plainCount && facts.runStart[end] == std::int32_t(first))
            ++end;
        // The mean of places a to b is (a + b) / 2, as the race works it out for a run of ties.
        const float mean = float((double(first) + 1 + double(end)) / 2);
        for (std::size_t k = first; k < end; ++k) {
            const std::size_t row = std::size_t(facts.rowsByTime[k]);
            facts.placeByRow[row] = std::int32_t(first) + 1;
            facts.meanPlaceByRow[row] = mean;
        }
    }
    facts.made = true;
    return facts;
}

} // namespace FlatRaceSteps
