#include "scoring/seriesstate.h"

#include "core/keynames.h"
#include "core/racefile.h"
#include "core/texthelpers.h"

#include <algorithm>
#include <vector>

namespace {

// Every series state of one state of the race file, by its arguments.
class SeriesFileState : public TData_RaceFile::DerivedState {
public:
    struct Kept {
        QString groupID;
        QString raceListText;
        bool teamFlag = false;
        std::shared_ptr<SeriesGroupState> state;
    };
    // A program asks for a handful of groups and race lists per state; a caller that asks for ever new
    // race lists keeps no more than this many.
    static constexpr std::size_t kMostKept = 32;
    std::vector<Kept> kept;
    // The race lists of those series, parsed, kept the same way.
    struct Races {
        QString raceListText;
        Twettfahrtenliste races;
    };
    std::vector<Races> races;
    // First and last finishes of the state (KeptFinishesOf).
    std::vector<KeptFinishes> finishes;

    bool Absorb(TData_RaceFile& rf, const std::vector<IniDocument::ValueChange>& changes) override
    {
        for (const IniDocument::ValueChange& change : changes) {
            RowKey key = RowKey::Count;
            // Only a result of an entry's race is followed: every other key may be read by any part of
            // a series, or decide which entries it lists.
            if (!SeriesRaceInputs::DecodedKeyNamed(change.key, key) || !change.section.startsWith(u"M ", Qt::CaseInsensitive))
                return false;
            for (const Kept& k : kept)
                if (!k.state->TakeInChange(rf, change.section, key))
                    return false;
            // Finishes read only marks to go and finishing times: their entry's row is read again.
            if (key == RowKey::FinishTime || key == RowKey::MarksToGo) {
                for (KeptFinishes& f : finishes)
                    for (int row = 0; row < int(f.entryIDs.size()); ++row)
                        if (IniDocument::SameKey(f.entryIDs[row], change.section)
                            && std::find(f.changedRows.begin(), f.changedRows.end(), row) == f.changedRows.end())
                            f.changedRows.push_back(row);
            }
        }
        for (const Kept& k : kept)
            k.state->BringToRevision(rf.MemIniFile.Revision());
        return true;
    }
};

SeriesFileState& FileStateOf(TData_RaceFile& rf)
{
    auto* fileState = dynamic_cast<SeriesFileState*>(rf.SeriesState());
    if (!fileState)
        fileState = &static_cast<SeriesFileState&>(rf.KeepSeriesState(std::make_unique<SeriesFileState>()));
    return *fileState;
}

// The races of a race list as a series counts them, each once.
Twettfahrtenliste RacesOnce(const QString& raceListText)
{
    Twettfahrtenliste races;
    for (const int race : ParseRaceList(raceListText))
        if (!races.contains(race))
            races.append(race);
    return races;
}

} // namespace

SeriesGroupState::SeriesGroupState(TData_RaceFile& rf, const QString& groupID, const QString& raceListText,
                                   bool teamFlag)
    : m_entries(rf), m_groupID(groupID)
{
    m_entries.GetMeldeliste(groupID, raceListText, QString(), QString(), false, QString(), 0, 0);
    if (teamFlag) {
        // The race evaluations then run over the team members only, so places count among them.
        for (int i = m_entries.anzahl() - 1; i >= 0; --i) {
            if (TrimBlanks(rf.Getkey(m_entries.id(i), kMannschaftskennung, 0, 0)).isEmpty())
                m_entries.RemoveIDX(i);
        }
    }
}

SeriesRaceInputs& SeriesGroupState::InputsFor(TData_RaceFile& rf, const Twettfahrtenliste& races,
                                              SeriesRaceInputs& fresh)
{
    if (m_inputsKept && m_inputs.races == races)
        return m_inputs;
    SeriesRaceInputs made(rf, EntryIDs(), races);
    if (!made.EveryRowRead())
        return fresh = std::move(made);
    m_inputs = std::move(made);
    m_inputsKept = true;
    return m_inputs;
}

bool SeriesGroupState::TakeInChange(TData_RaceFile& rf, const QString& ID, RowKey key)
{
    const QStringList& IDs = EntryIDs();
    for (int row = 0; row < int(IDs.size()); ++row) {
        if (!IniDocument::SameKey(IDs[row], ID))
            continue;
        m_last.reset();
        if (m_inputsKept && !m_inputs.TakeInChangedRow(rf, row, IDs[row], key))
            return false;
    }
    return true;
}

void SeriesGroupState::BringToRevision(quint64 present)
{
    if (m_inputsKept)
        m_inputs.BringToRevision(present);
}

Twettfahrtenliste SeriesRaces(TData_RaceFile& rf, const QString& raceListText)
{
    std::vector<SeriesFileState::Races>& kept = FileStateOf(rf).races;
    for (const SeriesFileState::Races& list : kept) {
        if (list.raceListText == raceListText)
            return list.races;
    }
    if (kept.size() >= SeriesFileState::kMostKept)
        kept.erase(kept.begin());
    kept.push_back({raceListText, RacesOnce(raceListText)});
    return kept.back().races;
}

KeptFinishes* KeptFinishesOf(TData_RaceFile& rf, const QList<int>& races, const QString& groupID)
{
    SeriesFileState& fileState = FileStateOf(rf);
    for (KeptFinishes& kept : fileState.finishes)
        if (kept.groupID == groupID && kept.races == races)
            return &kept;
    return nullptr;
}

void ForgetFinishes(TData_RaceFile& rf, const QList<int>& races, const QString& groupID)
{
    if (auto* fileState = dynamic_cast<SeriesFileState*>(rf.SeriesState()))
        std::erase_if(fileState->finishes,
                      [&](const KeptFinishes& kept) { return kept.groupID == groupID && kept.races == races; });
}

void KeepFinishes(TData_RaceFile& rf, KeptFinishes finishes)
{
    // Kept only for the state they were found in.
    SeriesFileState* fileState = &FileStateOf(rf);
    if (fileState->finishes.size() >= SeriesFileState::kMostKept)
        fileState->finishes.erase(fileState->finishes.begin());
    fileState->finishes.push_back(std::move(finishes));
}

std::shared_ptr<SeriesGroupState> SeriesGroupStateOf(TData_RaceFile& rf, const QString& groupID,
                                                     const QString& raceListText, bool teamFlag)
{
    SeriesFileState* fileState = &FileStateOf(rf);
    for (const SeriesFileState::Kept& kept : fileState->kept) {
        if (kept.teamFlag == teamFlag && kept.groupID == groupID && kept.raceListText == raceListText)
            return kept.state;
    }
    auto state = std::make_shared<SeriesGroupState>(rf, groupID, raceListText, teamFlag);
    // Kept only for the state it was made from.
    fileState = dynamic_cast<SeriesFileState*>(rf.SeriesState());
    if (!fileState)
        return state;
    if (fileState->kept.size() >= SeriesFileState::kMostKept)
        fileState->kept.erase(fileState->kept.begin());
    fileState->kept.push_back({groupID, raceListText, teamFlag, state});
    return state;
}
