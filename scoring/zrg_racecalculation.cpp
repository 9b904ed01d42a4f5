#include "scoring/zrg_racecalculation.h"

#include "core/keynames.h"
#include "core/meldeliste.h"
#include "core/racefile.h"
#include "core/racelist.h"
#include "core/texthelpers.h"
#include "scoring/calculationguard.h"
#include "scoring/calculationmodes.h"
#include "scoring/racesettings.h"
#include "scoring/raceevaluation.h"
#include "scoring/series.h"
#include "scoring/seriesstate.h"

#include <optional>

namespace {

const QString kInvalidSingleRaceParameters = QStringLiteral("[E:698] Invalid parameters in call of SingleRaceCalculation.");
const QString kPickUpNeedsSeries = QStringLiteral("[E:699] PickUp results must be calculated using the SERIES result function.");
const QString kInvalidRaceNumber = QStringLiteral("[E:700] Invalid race number");
const QString kInvalidSeriesParameters = QStringLiteral("[E:701] Invalid parameters in call of SeriesCalculation.");
const QString kNoRaces = QStringLiteral("[E:702] No races to calculate");

// Where an entry point was asked to calculate, for failures without a number.
QString CallPlace(const QString& groupID, const QString& mode, const QString& raceListText)
{
    QStringList parts;
    if (!groupID.isEmpty())
        parts << QStringLiteral("group ") + groupID;
    if (!mode.isEmpty())
        parts << QStringLiteral("mode ") + mode;
    parts << QStringLiteral("races \"") + raceListText + u'"';
    return parts.join(QStringLiteral(", "));
}

bool IsPickUpGroup(TData_RaceFile& rf, const QString& groupID)
{
    return !groupID.isEmpty() && rf.Getkey(groupID, kWertungsart, 0, 0) == ScoringType::PickUp;
}

// The modes scored with places and points, the only ones a race may be scored flat in.
bool ScoresPlacesAndPoints(const QString& mode)
{
    using namespace CalculationMode;
    return mode != FinishingTimes && mode != HandicapsOnly && mode != CourseSpeed;
}

} // namespace

void SingleRaceCalculation(TData_RaceFile& rf, const QString& groupID, const QString& mode,
                           const QString& raceListText, bool preliminary, wErgType& results,
                           wDataType& header, QString& errText)
{
    errText.clear();
    InitWDataType(header);
    errText = CatchCalculationErrors(CallPlace(groupID, mode, raceListText), [&] {
        if (!SingleRaceArgumentsFit(groupID, mode))
            throw ERaceCalculationError(kInvalidSingleRaceParameters + groupID + mode);
        // Before the race list: a pick-up class has no race result of its own, whatever the races.
        if (IsPickUpGroup(rf, groupID))
            throw ERaceCalculationError(kPickUpNeedsSeries);
        const Twettfahrtenliste races = ParseRaceList(raceListText);
        if (races.size() != 1)
            throw ERaceCalculationError(kInvalidRaceNumber);

        TData_Meldeliste entries(rf);
        entries.GetMeldeliste(groupID, raceListText, QString(), QString(), false, kSegelnr, 0, 0);
        results = wErgType(entries.anzahl());
        RaceEvaluation(rf, entries, groupID, mode, races.first(), preliminary, results, header);
    });
}

void SeriesCalculation(TData_RaceFile& rf, const QString& groupID, const QString& mode,
                       const QString& raceListText, bool teamFlag, gErgType& results, gDataType& header,
                       QString& errText)
{
    SeriesCalculationScored(rf, groupID, mode, raceListText, teamFlag, results, header, errText,
                            SeriesRaceScoring::FlatWherePossible);
}

int SeriesCalculationScored(TData_RaceFile& rf, const QString& groupID, const QString& mode,
                            const QString& raceListText, bool teamFlag, gErgType& results, gDataType& header,
                            QString& errText, SeriesRaceScoring scoring)
{
    int racesFlat = 0;
    errText.clear();
    InitGDataType(header);
    // The state whose last records these will be, when the series is scored afresh on kept inputs.
    std::shared_ptr<SeriesGroupState> keepIn;
    errText = CatchCalculationErrors([&] { return CallPlace(groupID, mode, raceListText); }, [&] {
        // The group's scoring type, read once: a pick-up class, or whether a race may be scored flat.
        const QString groupType = groupID.isEmpty() ? QString() : rf.Getkey(groupID, kWertungsart, 0, 0);
        const bool pickUp = groupType == ScoringType::PickUp;
        const QString scoringType = groupID.isEmpty() ? ScoringTypeOfCalculation(rf, groupID, mode) : groupType;
        if (!SeriesArgumentsFit(groupID, mode))
            throw ERaceCalculationError(kInvalidSeriesParameters);
        // A race named twice ("1-3,3") is one race of the series: it counts once, where it is named first.
        const Twettfahrtenliste races = SeriesRaces(rf, raceListText);
        if (races.isEmpty())
            throw ERaceCalculationError(kNoRaces);

        // The entry list and what the races read of its entries, shared with every series of the file's
        // present state; held here, so that a change during the calculation cannot take it away.
        const std::shared_ptr<SeriesGroupState> state = SeriesGroupStateOf(rf, groupID, raceListText, teamFlag);
        // A series of the same arguments on the same entries' values gives the same records, its header
        // (discard rules included) with them: only a series scored without an error was kept, and a change
        // of the regatta's settings drops the state.
        if (!pickUp) {
            if (const SeriesGroupState::LastSeries* last = state->Last(mode, int(scoring))) {
                results = last->results;
                header = last->header;
                racesFlat = last->racesFlat;
                return;
            }
        }
        ReadDiscardRules(rf, races, header);
        const TData_Meldeliste& entries = state->Entries();
        // The races name the group by the state's text object, which what they keep for it holds too.
        const QString& raceGroupID = state->GroupID();
        // Flat races are one-design races of a series with places and points, race row i going to
        // series row i, so no ID may stand for two rows.
        const bool flatAllowed = scoring == SeriesRaceScoring::FlatWherePossible && !pickUp && state->IDsUnique()
                                 && ScoresPlacesAndPoints(mode)
                                 && (scoringType.isEmpty() || scoringType == ScoringType::Class);
        // Every race's starts at once (the group offsets and assignments are the same in each), and
        // each entry's keys looked up once for all races.
        SeriesRaceInputs freshInputs;
        // Made only for a race that goes the general way: a flat race finds its series row by index.
        std::optional<SeriesRowIndex> seriesRows;
        // One list of race rows for all races: RaceEvaluation makes every row fresh, so no race inherits
        // a value of the one before.
        wErgType raceRows;

        if (flatAllowed) {
            // The series on one flat table, the records written once at the end; a failure leaves the
            // records as the steps on them would have left them.
            InitSeriesHeader(state->EntryIDs().size(), races, header);
            FlatSeries series(state->EntryIDs(), int(races.size()));
            FlatRaceWork& flat = state->FlatWork();
            flat.keptHeaderIn = nullptr; // the header of an earlier series is gone
            try {
                SeriesRaceInputs& inputs = state->InputsFor(rf, races, freshInputs);
                // One header for every race: each race sets all of it, and the texts a race restores
                // from its kept settings are mostly those the race before left.
                wDataType raceHeader;
                for (int i = 0; i < int(races.size()); ++i) {
                    const int race = races[i];
                    header.gemeldet[i] = header.gestartet[i] = header.gezeitet[i] = 0;
                    if (FlatRaceEvaluation(rf, entries, raceGroupID, mode, race, inputs, raceRows, flat, raceHeader)) {
                        series.AddFlatRace(i, flat, raceHeader, header);
                        ++racesFlat;
                        continue;
                    }
                    raceRows.resize(entries.anzahl());
                    RaceEvaluation(rf, entries, raceGroupID, mode, race, false, raceRows, raceHeader, &inputs);
                    if (!seriesRows)
                        seriesRows.emplace(state->EntryIDs());
                    series.AddRace(i, raceRows, raceHeader, *seriesRows, header);
                }
                series.Rank(header, results);
                if (state->InputsKept())
                    keepIn = state;
            } catch (...) {
                InitSeriesRows(state->EntryIDs(), races.size(), results);
                series.WriteUnranked(results);
                throw;
            }
            return;
        }
        InitSeriesRecords(state->EntryIDs(), races, results, header);
        SeriesRaceInputs& inputs = pickUp ? freshInputs : state->InputsFor(rf, races, freshInputs);
        for (int i = 0; i < int(races.size()); ++i) {
            const int race = races[i];
            header.gemeldet[i] = header.gestartet[i] = header.gezeitet[i] = 0;
            if (pickUp) {
                AddPickUpRaceToSeries(rf, groupID, mode, raceListText, i, race, results, header);
                continue;
            }
            raceRows.resize(entries.anzahl());
            wDataType raceHeader;
            RaceEvaluation(rf, entries, raceGroupID, mode, race, false, raceRows, raceHeader, &inputs);
            if (!seriesRows)
                seriesRows.emplace(results);
            if (seriesRows->IDsUnique())
                AddRaceToSeries(i, raceRows, raceHeader, *seriesRows, results, header);
            else
                AddRaceToSeries(i, raceRows, raceHeader, false, results, header); // an ID listed twice
        }
        RankSeries(results, header);
        if (!pickUp && state->InputsKept())
            keepIn = state;
    });
    if (keepIn && errText.isEmpty())
        keepIn->KeepLast({mode, int(scoring), results, header, racesFlat});
    return racesFlat;
}

void SeriesCalculationDefault(TData_RaceFile& rf, const QString& groupID, const QString& mode,
                              const QString& raceListText, gErgType& results, gDataType& header,
                              QString& errText)
{
    SeriesCalculation(rf, groupID, mode, raceListText, false, results, header, errText);
}

void TeamCalculation(TData_RaceFile& rf, const QString& groupID, const QString& mode,
                     const QString& raceListText, gErgType& results, gDataType& header, QString& errText)
{
    SeriesCalculation(rf, groupID, mode, raceListText, true, results, header, errText);
    if (!errText.isEmpty())
        return;
    errText = CatchCalculationErrors(CallPlace(groupID, mode, raceListText),
                                     [&] { TeamRanking(rf, results, header); });
}
