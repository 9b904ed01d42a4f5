// A race's settings read for its evaluation and kept with the series' inputs between races, and the
// evaluation's steps around them.

#include "scoring/racesettings.h"

#include "core/keynames.h"
#include "core/meldeliste.h"
#include "core/numberparsers.h"
#include "core/racefile.h"
#include "core/racelist.h"
#include "core/texthelpers.h"
#include "core/zrg_datetime.h"
#include "scoring/calculationarithmetic.h"
#include "scoring/calculationmodes.h"
#include "scoring/pointsystems.h"
#include "scoring/racecalculationerror.h"
#include "scoring/raceevaluation.h"
#include "scoring/racesettings_steps.h"

#include <algorithm>
#include <utility>

namespace {


// A race switch: only "Y" and "N" count; the message names the option and ends with the race, or
// without a race for a regatta switch (race 0).
bool ReadSwitch(TData_RaceFile& rf, const QString& key, int race, const QString& message)
{
    const QString value = rf.Getkey(kStammdaten, key, race, 0);
    bool on = false;
    if (TextToYesNo(value, on) != 0)
        throw ERaceCalculationError(message + Quoted(value) + (race > 0 ? InRace(race) : QString()));
    return on;
}

// A text of one to six digits, optionally followed by a point and zeros (the points factor is "1.00"
// nearly always), as TextToSingle reads it under any decimal separator; false for every other text,
// which TextToSingle reads.
bool PlainWholeNumber(QStringView text, float& value)
{
    const qsizetype point = text.indexOf(u'.');
    const QStringView whole = point < 0 ? text : text.first(point);
    int number = 0;
    if (whole.size() > 6 || !ReadPlainDigits(whole, number))
        return false;
    if (point >= 0) {
        const QStringView zeros = text.sliced(point + 1);
        if (zeros.isEmpty() || !std::all_of(zeros.begin(), zeros.end(), [](QChar c) { return c == u'0'; }))
            return false;
    }
    value = float(number);
    return true;
}

bool IsKnownScoringType(const QString& type)
{
    using namespace ScoringType;
    static const QStringList known = {Class, Yardstick, YardstickOeSV, BAZ, IRC, TCF, Catstick, DH, ORC, IMS};
    return known.contains(type);
}

} // namespace

void RaceEvaluation(TData_RaceFile& rf, const TData_Meldeliste& entries, const QString& groupID,
                    const QString& mode, int race, bool preliminary, wErgType& rows, wDataType& header,
                    SeriesRaceInputs* inputs)
{
    if (rows.size() != entries.anzahl())
        throw EInternalCalculationError(QStringLiteral("race result list not sized to the entry list"));
    const QStringList& IDs = entries.ids();
    wErgInhType* data = rows.data(); // one check for a shared list, not one per row
    for (int i = 0; i < int(rows.size()); ++i) {
        data[i] = wErgInhType();
        data[i].ID = IDs[i];
    }
    RaceEvaluationContext context;
    context.groupID = groupID;
    context.mode = mode;
    context.race = race;
    context.preliminary = preliminary;

    AtCalculationPlace([&] { return CalculationPlace(groupID, race, QString()); }, [&] {
        ReadRaceSettings(rf, entries, context, rows, header, inputs);
        ReadRaceRows(rf, context, rows);
        RaceHandicaps(rf, entries, context, rows, header);
        PlaceAndScoreRace(rf, context, rows, header);
    });
}

namespace {

// The race's kept settings in the series' inputs, when they were kept for this group and mode in the
// document's present state.
SeriesRaceInputs::KeptRaceSettings* KeptSettingsOf(TData_RaceFile& rf, const RaceEvaluationContext& c)
{
    SeriesRaceInputs* inputs = c.inputs;
    if (!inputs || inputs == c.ownInputs.get() || c.raceIndex < 0 || inputs->revision != rf.MemIniFile.Revision())
        return nullptr;
    if (inputs->raceSettings.size() != std::size_t(inputs->races.size()))
        inputs->raceSettings.resize(std::size_t(inputs->races.size()));
    return &inputs->raceSettings[std::size_t(c.raceIndex)];
}

// The race's kept settings, with the context's switches and points factor set from them; null where
// none were kept for the context's group and mode.
const SeriesRaceInputs::KeptRaceSettings* RestoreKeptSwitches(TData_RaceFile& rf, RaceEvaluationContext& c)
{
    const SeriesRaceInputs::KeptRaceSettings* kept = KeptSettingsOf(rf, c);
    if (!kept || !kept->kept || !SameText(kept->mode, c.mode) || !SameText(kept->groupID, c.groupID))
        return nullptr;
    c.singleDay = kept->singleDay;
    c.scoringAtMarks = kept->scoringAtMarks;
    c.raceDiscardable = kept->raceDiscardable;
    c.kangarooStart = kept->kangarooStart;
    c.assumeA9 = kept->assumeA9;
    c.classOnly = kept->classOnly;
    c.pointsFactor = kept->pointsFactor;
    return kept;
}

bool RestoreKeptRaceSettings(TData_RaceFile& rf, RaceEvaluationContext& c, wDataType& header)
{
    const SeriesRaceInputs::KeptRaceSettings* kept = RestoreKeptSwitches(rf, c);
    if (kept)
        header = kept->header;
    return kept;
}

// The context takes the series' inputs where they hold the race and its rows.
bool TakeSeriesInputs(TData_RaceFile& rf, RaceEvaluationContext& c, qsizetype rowCount, SeriesRaceInputs* inputs)
{
    if (!inputs || !inputs->starts.HoldsRace(c.race) || inputs->rowCount != rowCount)
        return false;
    c.inputs = inputs;
    c.raceIndex = inputs->IndexOfRace(c.race);
    if (c.raceIndex >= 0 && !c.inputs->decoded.empty() && c.inputs->revision == rf.MemIniFile.Revision())
        c.raceValues = c.inputs->decoded.data() + std::size_t(c.raceIndex) * std::size_t(c.inputs->rowCount);
    return true;
}

// Keeps what ReadRaceSettings gave where nothing else came of it: one-design scoring or none reads no
// settings of its own into the context or the rows. The points factor is kept only when it was read
// without the number format of the system (which may change while the file does not).
void KeepRaceSettings(TData_RaceFile& rf, const RaceEvaluationContext& c, const wDataType& header)
{
    SeriesRaceInputs::KeptRaceSettings* kept = KeptSettingsOf(rf, c);
    if (!kept || (!header.wertungsart.isEmpty() && header.wertungsart != ScoringType::Class))
        return;
    float factor = 0;
    if (c.plainMode() && !PlainWholeNumber(rf.Getkey(kStammdaten, QStringLiteral("wettfahrtpunktefak"), c.race, 0), factor))
        return;
    *kept = {true,           c.groupID,        c.mode,          header,      c.singleDay, c.scoringAtMarks,
             c.raceDiscardable, c.kangarooStart, c.assumeA9, c.classOnly, c.pointsFactor};
    // One-design scoring named by the program's own text: the races that restore the header then
    // know it by its address.
    if (kept->header.wertungsart == ScoringType::Class)
        kept->header.wertungsart = ScoringType::Class;
}

} // namespace

void ReadRaceSettings(TData_RaceFile& rf, const TData_Meldeliste& entries, RaceEvaluationContext& c,
                      wErgType& rows, wDataType& header, SeriesRaceInputs* inputs)
{
    using namespace CalculationMode;
    if (!TakeSeriesInputs(rf, c, rows.size(), inputs)) {
        // Only the evaluated entries' starts: a group's series would otherwise read every other
        // group's entries in each of its races.
        QStringList entryIDs;
        entryIDs.reserve(entries.anzahl());
        for (int i = 0; i < entries.anzahl(); ++i)
            entryIDs.append(entries.id(i));
        c.ownInputs = std::make_unique<SeriesRaceInputs>(rf, entryIDs, QList<int>{c.race});
        c.inputs = c.ownInputs.get();
        c.raceIndex = int(c.ownInputs->races.indexOf(c.race));
        if (c.raceIndex >= 0 && !c.inputs->decoded.empty() && c.inputs->revision == rf.MemIniFile.Revision())
            c.raceValues = c.inputs->decoded.data() + std::size_t(c.raceIndex) * std::size_t(c.inputs->rowCount);
    }
    // The kept header is the whole header, race number included.
    if (RestoreKeptRaceSettings(rf, c, header))
        return;
    InitWDataType(header);
    header.wettfahrtnummer = c.race;
    c.classOnly = rf.NurKlassenwertungen();

    c.singleDay = ReadSwitch(rf, kEintaegigeWf, c.race,
                             QStringLiteral("[E:626] Invalid boolean data for <single-day-race>-option: "));
    c.scoringAtMarks = ReadSwitch(rf, QStringLiteral("Zentral_Tonnenwertung"), c.race,
                                  QStringLiteral("[E:627] Invalid boolean data for <score-at-various-marks>-option: "));
    c.raceDiscardable = ReadSwitch(rf, QStringLiteral("Zentral_RaceDiscardable"), c.race,
                                   QStringLiteral("[E:628] Invalid boolean data for <race discardable>-option: "));
    c.assumeA9 = ReadSwitch(rf, QStringLiteral("AssumeA9ifNotScored"), 0,
                            QStringLiteral("[E:629] Invalid boolean data for <assume A9 if not scored>-option: "));

    if (c.mode != HandicapsOnly && c.mode != FinishingTimes && c.mode != CourseSpeed) {
        CheckPointSystem(rf, header);
        const QString factor = rf.Getkey(kStammdaten, QStringLiteral("wettfahrtpunktefak"), c.race, 0);
        if (!PlainWholeNumber(factor, c.pointsFactor) && TextToSingle(factor, c.pointsFactor) != 0)
            throw ERaceCalculationError(QStringLiteral("[E:630] Invalid point factor: ") + Quoted(factor) + InRace(c.race));
        if (!c.classOnly) {
            // Only checked here; the yachts' starts are worked out from it with their groups' offsets.
            const QString start = rf.Getkey(kStammdaten, QStringLiteral("wettfahrtstart"), c.race, 0);
            int seconds = 0;
            if (!RaceTimeToSeconds(start, c.singleDay, seconds))
                throw ERaceCalculationError(QStringLiteral("[E:608] Invalid time of race start: ") + Quoted(start)
                                            + InRace(c.race));
        }
    }

    if (c.mode != CourseSpeed) {
        header.wertungsart = ScoringTypeOfCalculation(rf, c.groupID, c.mode);
        if (c.mode != FinishingTimes && !IsKnownScoringType(header.wertungsart))
            throw ERaceCalculationError(QStringLiteral("[E:632] Invalid scoring type: ") + Quoted(header.wertungsart));
    }
    c.kangarooStart = ReadSwitch(rf, QStringLiteral("KanguruhStart"), c.race,
                                 QStringLiteral("[E:633] Invalid boolean data for Australian start option: "));
    if (c.mode != CourseSpeed && !header.wertungsart.isEmpty())
        ReadScoringTypeSettings(rf, entries, c, rows, header);
    KeepRaceSettings(rf, c, header);
}

const wDataType* KeptRaceSettings(TData_RaceFile& rf, RaceEvaluationContext& c, qsizetype rowCount,
                                  SeriesRaceInputs& inputs)
{
    if (!TakeSeriesInputs(rf, c, rowCount, &inputs))
        return nullptr;
    const SeriesRaceInputs::KeptRaceSettings* kept = RestoreKeptSwitches(rf, c);
    return kept ? &kept->header : nullptr;
}

void SetKeptRaceHeader(wDataType& header, const wDataType& kept)
{
    const auto assign = [](QString& to, const QString& from) {
        if (to.isNull() != from.isNull() || to.constData() != from.constData() || to.size() != from.size())
            to = from;
    };
    header.wettfahrtnummer = kept.wettfahrtnummer;
    assign(header.pktsystem, kept.pktsystem);
    header.pktsystemSign = kept.pktsystemSign;
    assign(header.DNFbetterDNS, kept.DNFbetterDNS);
    assign(header.DNCaccA9, kept.DNCaccA9);
    assign(header.wertungsart, kept.wertungsart);
    header.gesamtzahl = kept.gesamtzahl;
    header.gemeldet = kept.gemeldet;
    header.gestartet = kept.gestartet;
    header.gezeitet = kept.gezeitet;
}

void RaceHandicaps(TData_RaceFile& rf, const TData_Meldeliste& entries, RaceEvaluationContext& c, wErgType& rows,
                   wDataType& header)
{
    for (wErgInhType& row : rows)
        row.handicaps.fill(0.0f);
    if (!header.wertungsart.isEmpty() && header.wertungsart != ScoringType::Class) {
        RaceHandicapsAndCorrectedTimes(rf, entries, c, rows, header);
        return;
    }
    // One-design: no handicap, the corrected time is the elapsed time (or the place).
    if (!c.plainMode())
        return;
    for (wErgInhType& row : rows) {
        if (!row.flag_StatusOnlyNoTimes && row.status != RaceStatus::NochNichtDurchsZiel)
            row.berZeit = row.gesZeit;
    }
}
