#pragma once
// What a series reads from the race file that its own options (mode, discards, points) do not change:
// its entry list and the entries' decoded race values, starts and participation. They are made once
// per state of the file and shared by every series of that state (the groups one after the other, the
// class overall, the series of a list page, the results window's recalculations). A change of an
// entry's race result (a key the inputs decode) is taken in: that entry's values decoded again, the
// facts of the races where they changed made anew, the last records of its groups forgotten. Every
// other change drops the states as a whole. The scoring itself runs afresh wherever a group's entries
// changed since its last series of the same arguments.

#include "core/meldeliste.h"
#include "core/racelist.h"
#include "scoring/flatrace.h"
#include "scoring/racelabels.h"
#include "scoring/racesettings.h"
#include "scoring/resultrecords.h"

#include <QString>
#include <QStringList>
#include <limits>
#include <memory>
#include <optional>

class TData_RaceFile;

// The first and last finish of each race of a group as FirstAndLastFinishes found them (scoring/racelabels.h),
// kept with the series states of the file's present state, with each entry's finish in seconds: a
// change of the marks or finishing time of one of the entries read notes its row, whose finishes are
// read again at the next call; every other change drops them with the series states.
struct KeptFinishes {
    static constexpr int kNoFinish = std::numeric_limits<int>::min(); // not finished, or no time read
    // A race whose times were read, with what was found in it.
    struct ReadRace {
        qsizetype at = 0; // in `races`
        bool singleDay = false;
        bool found = false;
        int firstSeconds = 0;
        int lastSeconds = 0;
        int firstRow = 0;
        int lastRow = 0;
    };
    QString groupID;
    QList<int> races;
    QStringList entryIDs; // the entries read
    QList<FirstAndLast> finishes;
    std::vector<ReadRace> read;
    QList<int> readRaces; // the races of `read`
    std::vector<int> seconds; // [entry row][read race]
    std::vector<int> changedRows; // rows whose marks or times changed since
};
// The finishes kept for these arguments, else null; valid until the next change or keeping.
KeptFinishes* KeptFinishesOf(TData_RaceFile& rf, const QList<int>& races, const QString& groupID);
void KeepFinishes(TData_RaceFile& rf, KeptFinishes finishes);
void ForgetFinishes(TData_RaceFile& rf, const QList<int>& races, const QString& groupID);

class SeriesGroupState {
public:
    SeriesGroupState(TData_RaceFile& rf, const QString& groupID, const QString& raceListText, bool teamFlag);

    // The entries of the series in list order: the group's entries sailing the races, with the team
    // filter only the team members.
    const TData_Meldeliste& Entries() const { return m_entries; }
    const QStringList& EntryIDs() const { return m_entries.ids(); }
    // The group the state was made for, one text object for every series of the state: what a race
    // keeps for the group is then known again by its address.
    const QString& GroupID() const { return m_groupID; }
    // No ID is listed twice.
    bool IDsUnique() const { return m_entries.IDsUnique(); }
    // The entries' inputs in `races` (the races of the state's race list): the kept ones, or made now.
    // They are kept only when every entry could be read, since the store repeats its message about an
    // address it refuses at every read; otherwise they are made into `fresh` on every call.
    SeriesRaceInputs& InputsFor(TData_RaceFile& rf, const Twettfahrtenliste& races, SeriesRaceInputs& fresh);
    // The work arrays of the flat races of a series of the state, made for its entries: kept for the
    // next series, which would otherwise make them again. Nothing a race reads is left in them
    // between series but the header a race made whole (FlatRaceWork::keptHeaderIn), which a series
    // clears before its first race.
    FlatRaceWork& FlatWork() { return m_flatWork; }
    // Whether the kept inputs serve the series (InputsFor did not make fresh ones).
    bool InputsKept() const { return m_inputsKept; }

    // The records of the last series of the state, for a series of the same arguments on the same
    // values of its entries: every change of a value an entry of the state's reads forgets them.
    struct LastSeries {
        QString mode;
        int scoring = 0;
        gErgType results;
        gDataType header;
        int racesFlat = 0;
    };
    const LastSeries* Last(const QString& mode, int scoring) const
    {
        return m_last && m_last->scoring == scoring && m_last->mode == mode ? &*m_last : nullptr;
    }
    void KeepLast(LastSeries last) { m_last = std::move(last); }

    // Takes in a change of a key the inputs decode (SeriesRaceInputs::DecodedKeyNamed) of the entry
    // `ID` (in any case): false when the state cannot follow it and is to be dropped.
    bool TakeInChange(TData_RaceFile& rf, const QString& ID, RowKey key);
    // The state made valid for the document's present state once its changes are taken in.
    void BringToRevision(quint64 present);

private:
    TData_Meldeliste m_entries;
    QString m_groupID;
    bool m_inputsKept = false;
    SeriesRaceInputs m_inputs;
    FlatRaceWork m_flatWork;
    std::optional<LastSeries> m_last;
};

// The races of `raceListText` as a series counts them: in the order named, a race named twice ("1-3,3")
// once, where it is named first. Worked out once per text for the race file's current state.
Twettfahrtenliste SeriesRaces(TData_RaceFile& rf, const QString& raceListText);

// The state of the series of `groupID` (empty: every entry) over `raceListText` for the race file's
// current state: the one an earlier series of the same state made, or a new one, then kept.
std::shared_ptr<SeriesGroupState> SeriesGroupStateOf(TData_RaceFile& rf, const QString& groupID,
                                                     const QString& raceListText, bool teamFlag);
