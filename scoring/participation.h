#pragma once
// Who sails a race and when each yacht started. Scoring groups start at their own offset after the
// race's start ("RelStartzeit" of the group per race, "hh:mm:ss"); the race keeps its start
// ("wettfahrtstart").

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class TData_RaceFile;

// False when the entry's "ParticipationsOfYacht" says "N" for the race in element 0, or in the element
// of `GroupID`; an entry not listed under the group takes part. An empty `GroupID` asks element 0 only.
bool ParticipatesInRace(TData_RaceFile& rf, const QString& ID, int Race, const QString& GroupID);

// Each entry's "ParticipationsOfYacht" in the races of a series, read once: element 0 (the entry's own
// participation) and the element of each group the entry is listed under, race by race.
class SeriesParticipation {
public:
    SeriesParticipation() = default;
    SeriesParticipation(TData_RaceFile& rf, const QStringList& entryIDs, const QList<int>& races);
    // ParticipatesInRace(rf, entryIDs[entry], races[raceIndex], groupID), same answer, no store read.
    bool Participates(int entry, int raceIndex, const QString& groupID) const
    {
        // Inline for the common answers: the entry's own element, and an entry listed under no group.
        if (!Holds(entry) || raceIndex < 0 || raceIndex >= m_raceCount)
            OutsideTable(entry, raceIndex);
        const int own = m_firstRow[std::size_t(entry)];
        if (!Sails(own, raceIndex))
            return false;
        return groupID.isEmpty() || m_firstRow[std::size_t(entry) + 1] == own + 1
               || GroupElementSails(entry, raceIndex, groupID);
    }
    // Participates with no group: the entry's element 0 alone.
    bool SailsRace(int entry, int raceIndex) const
    {
        if (!Holds(entry) || raceIndex < 0 || raceIndex >= m_raceCount)
            OutsideTable(entry, raceIndex);
        return Sails(m_firstRow[std::size_t(entry)], raceIndex);
    }
    // False when the table could not be made for an entry (an address the store refuses): callers read that entry the slow way.
    bool Holds(int entry) const { return entry >= 0 && entry < int(m_holds.size()) && m_holds[std::size_t(entry)]; }
    // Whether the entry has an element of its own for any group; without one, every group's answer is
    // that of element 0.
    bool ListsGroups(int entry) const
    {
        return Holds(entry) && m_firstRow[std::size_t(entry) + 1] > m_firstRow[std::size_t(entry)] + 1;
    }

private:
    [[noreturn]] static void OutsideTable(int entry, int raceIndex);
    // The answer of the entry's first element naming `groupID`, true when none does.
    bool GroupElementSails(int entry, int raceIndex, const QString& groupID) const;
    bool Sails(int row, int raceIndex) const
    {
        return m_sails[std::size_t(row) * std::size_t(m_raceCount) + std::size_t(raceIndex)] != 0;
    }

    // The rows of an entry: its element 0, then each element naming a group up to the first that names
    // none, in element order. `rowGroup` is empty for element 0.
    int m_raceCount = 0;
    std::vector<std::uint8_t> m_holds;  // [entry]
    std::vector<int> m_firstRow;        // [entry], one more at the end
    std::vector<QString> m_rowGroup;    // [row]
    std::vector<std::uint8_t> m_sails;  // [row * m_raceCount + race index]: not "N"
};

// The start lines of one race: one text per scoring group with a valid relative start in that race, in
// group order: the group ID, ";", the trimmed "RelStartzeit", ";", then each entry ID of the group in
// that race followed by ";" ("G 2;00:05:00;M 4;M 7;"). Empty when STAMMDATEN "Zentral_Gruppen" is "N".
using GroupStartLines = QStringList;
GroupStartLines BuildGroupStartLines(TData_RaceFile& rf, int Race);
// The same lines holding only the entries of `entryIDs` (in that order): all that the start times of
// those entries need, without reading the entries of every other group.
GroupStartLines BuildGroupStartLines(TData_RaceFile& rf, int Race, const QStringList& entryIDs);

// The yacht's start in seconds: the race start ("wettfahrtstart" of the race; with `SingleDay` its time
// of day) plus the offset of the yacht's group from `Lines` (0 when "Zentral_Gruppen" is "N", or when
// `NoStartNeeded` is set and no line holds the yacht). Raises [E:608] for a race start that cannot be
// read, [E:609] for a single-day start beyond one day, [E:610] for a yacht in groups with different
// offsets and [E:611] for a yacht in no group with a valid start.
int YachtStartTime(TData_RaceFile& rf, const GroupStartLines& Lines, const QString& ID, int Race,
                   bool SingleDay, bool NoStartNeeded);

// The start offsets of a list of entries in the races of a series, worked out once for the whole
// series: the answers of the start lines of each race (BuildGroupStartLines with the same entries,
// then YachtStartTime), without building, splitting and searching a text per race and yacht.
class GroupStartTable {
public:
    GroupStartTable() = default;
    GroupStartTable(TData_RaceFile& rf, const QStringList& entryIDs, const QList<int>& races);
    // With the participation of the same entries in the same races, made by the caller; the table keeps it.
    GroupStartTable(TData_RaceFile& rf, const QStringList& entryIDs, const QList<int>& races,
                    SeriesParticipation participation);

    bool HoldsRace(int Race) const { return !m_ownGroupStarts || RaceIndex(Race) >= 0; }
    // YachtStartTime of the entry at `entryIndex` of the list, `ID` its ID, in `Race` (a race of the table).
    int YachtStartTime(TData_RaceFile& rf, int entryIndex, const QString& ID, int Race, bool SingleDay,
                       bool NoStartNeeded) const;
    // The same answer where it neither fails nor reports anything (the yacht has a group start, the race
    // start can be read and the sum fits), from integers worked out with the table; false otherwise, and
    // then YachtStartTime gives the answer. Every yacht of every race asks.
    bool PlainStartTime(int entryIndex, int Race, bool SingleDay, int& start) const
    {
        const int r = RaceIndex(Race);
        if (r < 0 || entryIndex < 0 || entryIndex >= m_entryCount)
            return false;
        const int offset = m_plainOffset[std::size_t(r) * std::size_t(m_entryCount) + std::size_t(entryIndex)];
        const RaceStarts& table = m_races[std::size_t(r)];
        const RaceStart& raceStart = SingleDay ? table.singleDay : table.dated;
        if (offset < 0 || !raceStart.valid)
            return false;
        // Both below one day with the single-day setting, so the sum fits; a dated start plus an offset
        // of at most a day may not.
        const std::int64_t sum = std::int64_t(raceStart.plainSeconds) + offset;
        if (sum > (SingleDay ? 86400 : 2147483647))
            return false;
        start = int(sum);
        return true;
    }
    // The entries' participation the table was made from, by entry index and index into `races`.
    const SeriesParticipation& Participation() const { return m_participation; }

private:
    struct GroupStart {
        QString groupID;
        QString time; // trimmed "RelStartzeit"
        int seconds = 0;
    };
    // Indexes into the race's starts; -1 for none.
    struct EntryStart {
        int first = -1;    // the first start line holding the entry
        int conflict = -1; // the first later one with another offset
    };
    // The race start in seconds as YachtStartTime reads it, with and without the single-day setting.
    struct RaceStart {
        bool valid = false;
        int seconds = 0;
        int plainSeconds = 0; // with the single-day setting the time of day
    };
    struct RaceStarts {
        int race = 0;
        QString raceStart; // "wettfahrtstart" of the race
        RaceStart dated;     // a date and time
        RaceStart singleDay; // a date and time, or a time of day
        std::vector<GroupStart> starts;
        // The race's index into the participation's races; -1 when every entry's start is in `entries`.
        int participationIndex = -1;
        // By assignment: the start of an entry that sails the race and has an assignment index.
        std::vector<EntryStart> ofAssignment;
        // By entry: the start of the others; empty when there are none.
        std::vector<EntryStart> entries;
    };
    // The race's index into m_races, -1 when the table does not hold it.
    int RaceIndex(int Race) const
    {
        return Race >= 0 && Race < int(m_indexOfRace.size()) ? m_indexOfRace[std::size_t(Race)] : SearchRace(Race);
    }
    int SearchRace(int Race) const;
    // The start lines of the entry in the race at `r` of m_races (with own group starts).
    const EntryStart& StartOf(int r, int entryIndex) const;
    // The steps of the table: a race with its race start, the races indexed; with own group starts
    // the groups' listings, each entry's assigned groups, and each race's group starts and the lines
    // of its entries.
    struct Assignments;
    RaceStarts& AddRace(TData_RaceFile& rf, int race);
    void IndexRaces();
    static void ReadGroupListings(TData_RaceFile& rf, Assignments& assignments);
    void AssignEntries(TData_RaceFile& rf, const QStringList& entryIDs, Assignments& assignments);
    void AddGroupStarts(TData_RaceFile& rf, const QStringList& entryIDs, int raceIndex, int race,
                        Assignments& groups);
    // Fills m_plainOffset once the races are in place.
    void MakePlainOffsets(const QStringList& entryIDs);

    bool m_ownGroupStarts = true;
    SeriesParticipation m_participation;
    // The distinct "ClassesAssignedToYacht" of each entry whose start in a race follows from it and from
    // whether it sails the race (it has no participation element of its own for a group); -1 for the
    // others.
    std::vector<int> m_assignmentOfEntry;
    std::vector<RaceStarts> m_races;
    // The index into m_races of each race number from 0 up, -1 for none: every yacht of every race asks.
    std::vector<int> m_indexOfRace;
    // [index into m_races * m_entryCount + entry]: the offset of the entry's group start in seconds, or
    // -1 where YachtStartTime has more to do (no start, starts that differ, a blank ID).
    int m_entryCount = 0;
    std::vector<int> m_plainOffset;
};
