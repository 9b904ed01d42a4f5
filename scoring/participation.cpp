#include "scoring/participation.h"

#include "core/keynames.h"
#include "core/meldeliste.h"
#include "core/racefile.h"
#include "core/racelist.h"
#include "core/texthelpers.h"
#include "core/zrg_datetime.h"
#include "scoring/calculationarithmetic.h"
#include "scoring/enginemessages.h"
#include "scoring/racecalculationerror.h"

#include <QHash>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace {

bool OwnGroupStarts(TData_RaceFile& rf)
{
    return TrimBlanks(rf.Getkey(kStammdaten, QStringLiteral("Zentral_Gruppen"), 0, 0)) != QStringView(u"N");
}

// The entry IDs of a start line, each followed by ";". Whole IDs are compared, so "M 1" is never
// found in a line of "M 11".
bool LineHoldsEntry(QStringView ids, const QString& ID)
{
    for (qsizetype from = 0;;) {
        const qsizetype end = ids.indexOf(u';', from);
        if ((end < 0 ? ids.sliced(from) : ids.sliced(from, end - from)) == ID)
            return true;
        if (end < 0)
            return false;
        from = end + 1;
    }
}

// The groups of "ClassesAssignedToYacht" in which the entry sails at least one of `races` (every
// listed group when `races` is empty): sailing the race at all (element 0) and, where the group has a
// "ParticipationsOfYacht" element of its own, in that element too.
QStringList GroupsSailingRaces(TData_RaceFile& rf, const QString& ID, const QList<int>& races)
{
    QStringList assigned = rf.Getkey(ID, QStringLiteral("ClassesAssignedToYacht"), 0, 0).split(u';');
    assigned.removeLast(); // the text after the last ";" is no group
    QStringList sailed;
    for (const QString& group : assigned) {
        if (group.isEmpty())
            continue;
        if (races.isEmpty()) {
            sailed.append(group);
            continue;
        }
        if (rf.MeldungSegeltGruppeInEinerWettfahrt(ID, group, races))
            sailed.append(group);
    }
    return sailed;
}

// A group's offset ("hh:mm:ss") in seconds; false when it cannot be read. The yachts of a group ask for
// the same text one after the other, so the last answer is kept.
bool ReadGroupOffset(QStringView text, int& seconds)
{
    struct Parsed {
        bool filled = false;
        QString text;
        bool valid = false;
        int seconds = 0;
    };
    thread_local Parsed last;
    if (!last.filled || last.text != text) {
        const QString copy = text.toString();
        int value = 0;
        const bool valid = TimeTextToSeconds(copy, value) == 0;
        last = Parsed{true, copy, valid, value};
    }
    seconds = last.seconds;
    return last.valid;
}

// The race start in seconds: a date and time, or with `singleDay` a time of day, read as a finish is
// (RaceTimeToSeconds); false when it cannot be read. Every yacht of a race asks for the same text, so
// the last answer is kept.
bool ReadRaceStart(const QString& text, bool singleDay, int& seconds)
{
    struct Parsed {
        bool filled = false;
        QString text;
        bool singleDay = false;
        bool valid = false;
        int seconds = 0;
    };
    thread_local Parsed last;
    if (!last.filled || last.singleDay != singleDay || last.text != text) {
        int value = 0;
        const bool valid = RaceTimeToSeconds(text, singleDay, value);
        last = Parsed{true, text, singleDay, valid, value};
    }
    seconds = last.seconds;
    return last.valid;
}

} // namespace

bool ParticipatesInRace(TData_RaceFile& rf, const QString& ID, int Race, const QString& GroupID)
{
    if (rf.Getkey(ID, kParticipationsOfYacht, 0, Race) == QStringView(u"N"))
        return false;
    if (GroupID.isEmpty())
        return true;
    for (int k = 1;; ++k) {
        const QString group = rf.Getkey(ID, kParticipationsOfYacht, k, 0);
        if (group.isEmpty())
            return true; // not listed under the group: nothing excludes it
        if (group == GroupID)
            return rf.Getkey(ID, kParticipationsOfYacht, k, Race) != QStringView(u"N");
    }
}

SeriesParticipation::SeriesParticipation(TData_RaceFile& rf, const QStringList& entryIDs, const QList<int>& races)
    : m_raceCount(int(races.size())), m_holds(std::size_t(entryIDs.size()), 0), m_firstRow(std::size_t(entryIDs.size()) + 1, 0)
{
    // The store refuses a blank ID and a negative race with a message at every read: such entries (every
    // entry, for a negative race) are left to the callers, which read them as before and so give the
    // messages where they always came.
    const bool racesReadable = std::none_of(races.begin(), races.end(), [](int r) { return r < 0; });
    // Each element read in one pass: its sub-element 0 (the group an element from 1 on is for), then
    // one per race.
    QList<int> subElements = races;
    subElements.prepend(0);
    std::vector<QStringView> views(std::size_t(subElements.size()));
    // The groups named so far: each row shares the text of its group instead of a copy of its own.
    QStringList groups;
    for (qsizetype e = 0; e < entryIDs.size(); ++e) {
        m_firstRow[std::size_t(e)] = int(m_rowGroup.size());
        const QString& ID = entryIDs[e];
        if (!racesReadable || IsBlankText(ID))
            continue;
        TData_RaceFile::KeyHandle participation;
        // The views of element `k`, false for an address the store refuses.
        const auto read = [&](int k) {
            return rf.GetkeySubElementViews(participation, ID, kParticipationsOfYacht, k, subElements, views.data());
        };
        const auto addRow = [&](const QString& group) {
            m_rowGroup.push_back(group);
            for (std::size_t r = 1; r < views.size(); ++r)
                m_sails.push_back(views[r] != QStringView(u"N"));
        };
        if (!read(0))
            continue;
        addRow(QString());
        // The walk of ParticipatesInRace ends at the first element that names no group. (Once the
        // handle has been resolved, the store refuses none of the later reads.)
        for (int k = 1; read(k) && !views[0].isEmpty(); ++k) {
            qsizetype known = groups.indexOf(views[0]);
            if (known < 0) {
                groups.append(views[0].toString());
                known = groups.size() - 1;
            }
            addRow(groups[known]);
        }
        m_holds[std::size_t(e)] = 1;
    }
    m_firstRow.back() = int(m_rowGroup.size());
}

bool SeriesParticipation::GroupElementSails(int entry, int raceIndex, const QString& groupID) const
{
    for (int row = m_firstRow[std::size_t(entry)] + 1; row < m_firstRow[std::size_t(entry) + 1]; ++row) {
        if (m_rowGroup[std::size_t(row)] == groupID)
            return Sails(row, raceIndex);
    }
    return true; // not listed under the group: nothing excludes it
}

void SeriesParticipation::OutsideTable(int entry, int raceIndex)
{
    throw EInternalCalculationError(
        QStringLiteral("participation of entry %1 in race %2 not in the table").arg(entry).arg(raceIndex));
}

namespace {

// The start lines over `candidates` (null: every entry of the race file), in the candidates' order.
GroupStartLines StartLines(TData_RaceFile& rf, int Race, const QStringList* candidates)
{
    GroupStartLines lines;
    if (!OwnGroupStarts(rf))
        return lines;
    TData_Wertungsgruppenliste groups(rf);
    groups.GetWertungsgruppenListe(QString(), QString(), false, QString(), 0, 0);
    const QString raceText = QString::number(Race);

    // The groups with a valid start in the race, each with the groups it takes in.
    struct Start {
        QString line;
        QString listing; // ";G 1;G 5;"
    };
    std::vector<Start> starts;
    for (int g = 0; g < groups.anzahl(); ++g) {
        const QString groupID = groups.id(g);
        const QString time = TrimBlanks(rf.Getkey(groupID, QStringLiteral("RelStartzeit"), Race, 0));
        int seconds = 0;
        if (time.isEmpty() || TimeTextToSeconds(time, seconds) != 0)
            continue;
        QString listing;
        rf.AddGroupListingRecursive(groupID, listing);
        starts.push_back({groupID + u';' + time + u';', u';' + listing});
    }
    if (starts.empty())
        return lines;

    // One pass over the entries of the race, each placed in every line that one of its sailing groups
    // belongs to: the same members, in the same order, as one group entry list per line, without
    // reading every entry once per group.
    const QList<int> races = ParseRaceList(raceText);
    QStringList sailing;
    if (candidates) {
        // The entry list's race filter: an entry that sails none of the races is in no line.
        for (const QString& ID : *candidates) {
            if (races.isEmpty() || std::any_of(races.begin(), races.end(), [&](int r) {
                    return rf.Getkey(ID, kParticipationsOfYacht, 0, r) != QStringView(u"N");
                }))
                sailing.append(ID);
        }
    } else {
        TData_Meldeliste entries(rf);
        entries.GetMeldeliste(QString(), raceText, QString(), QString(), false, QString(), 0, 0);
        for (int e = 0; e < entries.anzahl(); ++e)
            sailing.append(entries.id(e));
    }
    for (const QString& ID : sailing) {
        QStringList sailed = GroupsSailingRaces(rf, ID, races);
        if (sailed.isEmpty())
            continue;
        for (QString& group : sailed)
            group = u';' + group + u';';
        for (Start& start : starts) {
            const bool member = std::any_of(sailed.begin(), sailed.end(),
                                            [&](const QString& group) { return start.listing.contains(group); });
            if (member)
                start.line.append(ID).append(u';');
        }
    }
    for (Start& start : starts)
        lines.append(std::move(start.line));
    return lines;
}

} // namespace

GroupStartLines BuildGroupStartLines(TData_RaceFile& rf, int Race)
{
    return StartLines(rf, Race, nullptr);
}

GroupStartLines BuildGroupStartLines(TData_RaceFile& rf, int Race, const QStringList& entryIDs)
{
    return StartLines(rf, Race, &entryIDs);
}

namespace {

// The part of YachtStartTime after the group offset: the race start plus `offset` (-1: none found).
// `raceStart`: the race's "wettfahrtstart" when the caller read it already.
int StartFromOffset(TData_RaceFile& rf, const QString& ID, int Race, bool SingleDay, bool NoStartNeeded, int offset,
                    const QString* raceStart = nullptr)
{
    const auto yacht = [&] { return Quoted(rf.Getkey(ID, QStringLiteral("Nat+Segelnr"), 0, 0)); };
    const auto inRace = [&] { return InRace(Race); };
    if (NoStartNeeded && offset < 0)
        offset = 0;
    if (offset < 0)
        throw ERaceCalculationError(QStringLiteral("[E:611] Yacht ") + yacht()
                                    + QStringLiteral(" is not assigned a class with a valid starting time")
                                    + inRace());

    const QString startText = raceStart ? *raceStart : rf.Getkey(kStammdaten, QStringLiteral("wettfahrtstart"), Race, 0);
    int start = 0;
    if (!ReadRaceStart(startText, SingleDay, start))
        throw ERaceCalculationError(QStringLiteral("[E:608] Time of race start ") + Quoted(startText)
                                    + QStringLiteral(" invalid") + inRace());
    if (SingleDay)
        start %= kSecondsPerDay;

    const std::int64_t sum = std::int64_t(start) + offset;
    const int result = sum >= std::numeric_limits<int>::min() && sum <= std::numeric_limits<int>::max()
                           ? int(sum)
                           : CheckedAdd(start, offset, QStringLiteral("start time of yacht ") + yacht());
    if (SingleDay && result > kSecondsPerDay)
        throw ERaceCalculationError(QStringLiteral("[E:609] Start time of yacht ") + yacht()
                                    + QStringLiteral(" is longer than one day. Time of global start+class time= ")
                                    + Quoted(SecondsToDisplayTime(result))
                                    + QStringLiteral(" which is not allowed for ") + Quoted(QStringLiteral("one-day-race"))
                                    + QStringLiteral(" setting"));
    return result;
}

[[noreturn]] void VariousStartingTimes(TData_RaceFile& rf, const QString& ID, int Race, const QString& firstGroup,
                                       const QString& firstTime, const QString& group, const QString& time)
{
    const auto label = [&](const QString& groupID, const QString& t) {
        return rf.Getkey(groupID, kName, 0, 0) + u'[' + t + u']';
    };
    throw ERaceCalculationError(QStringLiteral("[E:610] Various starting times assigned to yacht ")
                                + Quoted(rf.Getkey(ID, QStringLiteral("Nat+Segelnr"), 0, 0))
                                + InRace(Race) + QStringLiteral(": ")
                                + label(firstGroup, firstTime) + QStringLiteral(", ") + label(group, time));
}

} // namespace

int YachtStartTime(TData_RaceFile& rf, const GroupStartLines& Lines, const QString& ID, int Race,
                   bool SingleDay, bool NoStartNeeded)
{
    // Called for every yacht of every race: the texts below are read and built only for a failure.
    const auto label = [&](const QString& groupID, const QString& time) {
        return rf.Getkey(groupID, kName, 0, 0) + u'[' + time + u']';
    };
    // A blank ID is a caller's fault the store reports as it is read; it still is, failure or not.
    if (IsBlankText(ID))
        rf.Getkey(ID, QStringLiteral("Nat+Segelnr"), 0, 0);

    int offset = -1;
    if (OwnGroupStarts(rf)) {
        QString firstGroup;
        QString firstTime;
        for (const QString& line : Lines) {
            // The line's parts read in place: group ID, time text, then the entry IDs.
            const qsizetype groupEnd = line.indexOf(u';');
            const qsizetype timeEnd = groupEnd < 0 ? -1 : line.indexOf(u';', groupEnd + 1);
            if (timeEnd < 0 || !LineHoldsEntry(QStringView(line).sliced(timeEnd + 1), ID))
                continue;
            const QStringView group = QStringView(line).first(groupEnd);
            const QStringView time = QStringView(line).sliced(groupEnd + 1, timeEnd - groupEnd - 1);
            int seconds = 0;
            if (!ReadGroupOffset(time, seconds))
                continue;
            if (IsBlankText(group))
                label(group.toString(), time.toString()); // reported by the store as above
            if (offset < 0) {
                offset = seconds;
                firstGroup = group.toString();
                firstTime = time.toString();
            } else if (seconds != offset) {
                VariousStartingTimes(rf, ID, Race, firstGroup, firstTime, group.toString(), time.toString());
            }
        }
    } else {
        offset = 0;
    }
    return StartFromOffset(rf, ID, Race, SingleDay, NoStartNeeded, offset);
}

GroupStartTable::GroupStartTable(TData_RaceFile& rf, const QStringList& entryIDs, const QList<int>& races)
    : GroupStartTable(rf, entryIDs, races, SeriesParticipation(rf, entryIDs, races))
{
}

// Each distinct "ClassesAssignedToYacht" once (the entries of a group share theirs): its groups (the
// text after the last ";" is no group), each with the groups whose listing holds it.
struct GroupStartTable::Assigned {
    QString group;
    std::vector<int> inListingOf; // group indexes
};

// What the constructor reads of the entries once for every race: their distinct assignments, and for
// the entries the participation table does not hold, their participation elements.
struct GroupStartTable::EntryAssignments {
    std::vector<std::vector<Assigned>> assignments;
    std::vector<int> assignmentOfEntry;
    // The entries the participation table does not hold are read from the store race by race, so the
    // store reports their addresses where it always did. For each of their assigned groups: the group's
    // participation element as MeldungSegeltGruppeInEinerWettfahrt finds it, 0 without one.
    std::vector<TData_RaceFile::KeyHandle> participations;
    std::vector<std::vector<int>> elementsOfEntry;
};

// The groups' IDs and the handles their starts are read through, race by race.
struct GroupStartTable::GroupStartReads {
    QStringList groupIDs;
    std::vector<TData_RaceFile::KeyHandle> groupStarts;
};

GroupStartTable::GroupStartTable(TData_RaceFile& rf, const QStringList& entryIDs, const QList<int>& races,
                                 SeriesParticipation entriesParticipation)
    : m_participation(std::move(entriesParticipation))
{
    m_ownGroupStarts = OwnGroupStarts(rf);
    if (!m_ownGroupStarts) {
        for (const int race : races) {
            if (race >= 0 && RaceIndex(race) < 0)
                AddRace(rf, race);
        }
        IndexRaces();
        MakePlainOffsets(entryIDs);
        return;
    }
    TData_Wertungsgruppenliste groups(rf);
    groups.GetWertungsgruppenListe(QString(), QString(), false, QString(), 0, 0);
    // Each group's listing (itself and the groups it takes in), read once for every race.
    GroupStartReads groupReads;
    QStringList& groupIDs = groupReads.groupIDs;
    QStringList listings;
    for (int g = 0; g < groups.anzahl(); ++g) {
        groupIDs.append(groups.id(g));
        QString listing;
        rf.AddGroupListingRecursive(groups.id(g), listing);
        listings.append(u';' + listing);
    }
    groupReads.groupStarts = std::vector<TData_RaceFile::KeyHandle>(std::size_t(groupIDs.size()));
    EntryAssignments read;
    ReadAssignments(rf, entryIDs, listings, read);
    for (int raceIndex = 0; raceIndex < int(races.size()); ++raceIndex) {
        const int race = races[raceIndex];
        if (RaceIndex(race) >= 0)
            continue; // named again: the first time answers
        ReadRaceStarts(rf, entryIDs, groupReads, raceIndex, race, read);
    }
    IndexRaces();
    MakePlainOffsets(entryIDs);
}

// The race start of every race, read and parsed once. Without own group starts the table holds
// nothing else; a negative race is then left to YachtStartTime, whose read of it the store reports.
GroupStartTable::RaceStarts* GroupStartTable::AddRace(TData_RaceFile& rf, int race)
{
    RaceStarts& table = m_races.emplace_back();
    table.race = race;
    table.raceStart = rf.Getkey(kStammdaten, QStringLiteral("wettfahrtstart"), race, 0);
    table.dated.valid = RaceTimeToSeconds(table.raceStart, false, table.dated.seconds);
    table.singleDay.valid = RaceTimeToSeconds(table.raceStart, true, table.singleDay.seconds);
    return &table;
}

void GroupStartTable::IndexRaces()
{
    m_indexOfRace.assign(MaxRaces + 1, -1);
    for (int i = 0; i < int(m_races.size()); ++i) {
        const int race = m_races[i].race;
        if (race >= 0 && race <= MaxRaces)
            m_indexOfRace[std::size_t(race)] = i;
    }
}

// The entries' assignments into `read`, and m_assignmentOfEntry.
void GroupStartTable::ReadAssignments(TData_RaceFile& rf, const QStringList& entryIDs, const QStringList& listings,
                                      EntryAssignments& read)
{
    std::vector<std::vector<Assigned>>& assignments = read.assignments;
    QHash<QString, int> assignmentOfText;
    std::vector<int>& assignmentOfEntry = read.assignmentOfEntry;
    assignmentOfEntry.assign(std::size_t(entryIDs.size()), 0);
    m_assignmentOfEntry.assign(std::size_t(entryIDs.size()), -1);
    std::vector<TData_RaceFile::KeyHandle>& participations = read.participations;
    participations = std::vector<TData_RaceFile::KeyHandle>(std::size_t(entryIDs.size()));
    std::vector<std::vector<int>>& elementsOfEntry = read.elementsOfEntry;
    elementsOfEntry.assign(std::size_t(entryIDs.size()), {});
    // Element `k`, race `r` of the entry's participation, compared before the next read.
    const auto participation = [&](qsizetype e, int k, int r) {
        return rf.GetkeyView(participations[std::size_t(e)], entryIDs[e], kParticipationsOfYacht, k, r);
    };
    for (qsizetype e = 0; e < entryIDs.size(); ++e) {
        const QString text = rf.Getkey(entryIDs[e], QStringLiteral("ClassesAssignedToYacht"), 0, 0);
        auto known = assignmentOfText.constFind(text);
        if (known == assignmentOfText.constEnd()) {
            QStringList parts = text.split(u';');
            parts.removeLast();
            std::vector<Assigned> assigned;
            for (const QString& group : parts) {
                if (group.isEmpty())
                    continue;
                Assigned a{group, {}};
                const QString needle = u';' + group + u';';
                for (int g = 0; g < int(listings.size()); ++g) {
                    if (listings[g].contains(needle))
                        a.inListingOf.push_back(g);
                }
                assigned.push_back(std::move(a));
            }
            assignments.push_back(std::move(assigned));
            known = assignmentOfText.insert(text, int(assignments.size()) - 1);
        }
        assignmentOfEntry[std::size_t(e)] = *known;
        // Without an element of its own for any group, an entry that sails a race sails it in every
        // group it is assigned to: its start is that of its assignment.
        if (m_participation.Holds(int(e)) && !m_participation.ListsGroups(int(e)))
            m_assignmentOfEntry[std::size_t(e)] = *known;
        if (m_participation.Holds(int(e)))
            continue;
        for (const Assigned& a : assignments[std::size_t(*known)]) {
            int element = 0;
            for (int k = 1;; ++k) {
                const QStringView listed = participation(e, k, 0);
                if (listed.isEmpty())
                    break;
                if (listed == a.group) {
                    element = k;
                    break;
                }
            }
            elementsOfEntry[std::size_t(e)].push_back(element);
        }
    }
}

// The group starts of the race `race` (at `raceIndex` of the races) and the start lines of the
// entries in it, as a new race of the table.
void GroupStartTable::ReadRaceStarts(TData_RaceFile& rf, const QStringList& entryIDs, GroupStartReads& groupReads,
                                     int raceIndex, int race, EntryAssignments& read)
{
    const QStringList& groupIDs = groupReads.groupIDs;
    std::vector<TData_RaceFile::KeyHandle>& groupStarts = groupReads.groupStarts;
    const std::vector<std::vector<Assigned>>& assignments = read.assignments;
    const std::vector<int>& assignmentOfEntry = read.assignmentOfEntry;
    std::vector<TData_RaceFile::KeyHandle>& participations = read.participations;
    const std::vector<std::vector<int>>& elementsOfEntry = read.elementsOfEntry;
    // Element `k`, race `r` of the entry's participation, compared before the next read.
    const auto participation = [&](qsizetype e, int k, int r) {
        return rf.GetkeyView(participations[std::size_t(e)], entryIDs[e], kParticipationsOfYacht, k, r);
    };
    RaceStarts& table = *AddRace(rf, race);
    // The groups with a valid start in the race; start index per group index, -1 without.
    std::vector<int> startOfGroup(groupIDs.size(), -1);
    for (int g = 0; g < int(groupIDs.size()); ++g) {
        const QString time = TrimBlanks(
            rf.GetkeyElement(groupStarts[std::size_t(g)], groupIDs[g], QStringLiteral("RelStartzeit"), race));
        int seconds = 0;
        if (time.isEmpty() || TimeTextToSeconds(time, seconds) != 0)
            continue;
        startOfGroup[g] = int(table.starts.size());
        table.starts.push_back({groupIDs[g], time, seconds});
    }
    if (table.starts.empty()) {
        table.entries.resize(entryIDs.size()); // no group starts in the race: nobody is in a line
        return;
    }
    // The entry list's race filter over this race alone: the race itself, or nothing for a number
    // that is no race, which filters nothing. For a race the participation table answers.
    const QList<int> raceOnly = ParseRaceList(QString::number(race));
    table.participationIndex = raceOnly.isEmpty() ? -1 : raceIndex;

    // The start of an entry from the assigned groups it sails the race in: the lines of every group
    // whose listing holds one of them, in group order, as YachtStartTime meets them.
    std::vector<char> member(table.starts.size());
    const auto startOf = [&](const std::vector<Assigned>& assigned, const auto& sails) {
        std::fill(member.begin(), member.end(), 0);
        for (std::size_t i = 0; i < assigned.size(); ++i) {
            if (!sails(i))
                continue;
            for (const int g : assigned[i].inListingOf) {
                if (startOfGroup[g] >= 0)
                    member[startOfGroup[g]] = 1;
            }
        }
        EntryStart start;
        for (int s = 0; s < int(member.size()); ++s) {
            if (!member[s])
                continue;
            if (start.first < 0) {
                start.first = s;
            } else if (table.starts[s].seconds != table.starts[start.first].seconds) {
                start.conflict = s;
                break;
            }
        }
        return start;
    };
    if (table.participationIndex >= 0) {
        table.ofAssignment.reserve(assignments.size());
        for (const std::vector<Assigned>& assigned : assignments)
            table.ofAssignment.push_back(startOf(assigned, [](std::size_t) { return true; }));
    }

    // The entries whose start does not follow from their assignment alone, one by one.
    for (qsizetype e = 0; e < entryIDs.size(); ++e) {
        if (table.participationIndex >= 0 && m_assignmentOfEntry[std::size_t(e)] >= 0)
            continue;
        if (table.entries.empty())
            table.entries.resize(entryIDs.size());
        const std::vector<Assigned>& assigned = assignments[std::size_t(assignmentOfEntry[std::size_t(e)])];
        if (m_participation.Holds(int(e))) {
            if (table.participationIndex < 0) {
                // No race number: the race filter lets every entry in, in every group.
                table.entries[std::size_t(e)] = startOf(assigned, [](std::size_t) { return true; });
            } else if (m_participation.SailsRace(int(e), raceIndex)) {
                // An entry that sails none of the races is in no line.
                table.entries[std::size_t(e)] = startOf(assigned, [&](std::size_t i) {
                    return m_participation.Participates(int(e), raceIndex, assigned[i].group);
                });
            }
            continue;
        }
        if (!raceOnly.isEmpty() && std::none_of(raceOnly.begin(), raceOnly.end(), [&](int r) {
                return participation(e, 0, r) != QStringView(u"N");
            }))
            continue;
        // MeldungSegeltGruppeInEinerWettfahrt with the element found above.
        const std::vector<int>& elements = elementsOfEntry[std::size_t(e)];
        table.entries[std::size_t(e)] = startOf(assigned, [&](std::size_t i) {
            return raceOnly.isEmpty() || elements[i] == 0
                   || std::any_of(raceOnly.begin(), raceOnly.end(), [&](int r) {
                          return participation(e, 0, r) != QStringView(u"N")
                                 && participation(e, elements[i], r) != QStringView(u"N");
                      });
        });
    }
}

int GroupStartTable::SearchRace(int Race) const
{
    for (int i = 0; i < int(m_races.size()); ++i) {
        if (m_races[i].race == Race)
            return i;
    }
    return -1;
}

const GroupStartTable::EntryStart& GroupStartTable::StartOf(int r, int entryIndex) const
{
    static const EntryStart noStart;
    const RaceStarts& table = m_races[std::size_t(r)];
    const int assignment = table.participationIndex < 0 ? -1 : m_assignmentOfEntry[std::size_t(entryIndex)];
    return assignment < 0 ? table.entries[std::size_t(entryIndex)]
           : m_participation.SailsRace(entryIndex, table.participationIndex) ? table.ofAssignment[std::size_t(assignment)]
                                                                            : noStart;
}

void GroupStartTable::MakePlainOffsets(const QStringList& entryIDs)
{
    m_entryCount = int(entryIDs.size());
    m_plainOffset.assign(m_races.size() * entryIDs.size(), -1);
    std::vector<char> blank(entryIDs.size());
    for (qsizetype e = 0; e < entryIDs.size(); ++e)
        blank[std::size_t(e)] = IsBlankText(entryIDs[e]); // reported by the store at every read
    for (std::size_t r = 0; r < m_races.size(); ++r) {
        RaceStarts& table = m_races[r];
        table.dated.plainSeconds = table.dated.seconds;
        table.singleDay.plainSeconds = table.singleDay.seconds % kSecondsPerDay;
        int* offsets = m_plainOffset.data() + r * std::size_t(m_entryCount);
        // The offset of each assignment's start, -1 without one or with starts that differ.
        std::vector<int> ofAssignment(table.ofAssignment.size(), -1);
        for (std::size_t a = 0; a < ofAssignment.size(); ++a) {
            const EntryStart& start = table.ofAssignment[a];
            if (start.conflict < 0 && start.first >= 0)
                ofAssignment[a] = table.starts[std::size_t(start.first)].seconds;
        }
        for (int e = 0; e < m_entryCount; ++e) {
            if (blank[std::size_t(e)])
                continue;
            if (!m_ownGroupStarts) {
                offsets[e] = 0;
                continue;
            }
            // As StartOf finds the entry's start.
            const int assignment = table.participationIndex < 0 ? -1 : m_assignmentOfEntry[std::size_t(e)];
            if (assignment >= 0) {
                if (m_participation.SailsRace(e, table.participationIndex))
                    offsets[e] = ofAssignment[std::size_t(assignment)];
                continue;
            }
            const EntryStart& start = table.entries[std::size_t(e)];
            if (start.conflict < 0 && start.first >= 0)
                offsets[e] = table.starts[std::size_t(start.first)].seconds;
        }
    }
}

int GroupStartTable::YachtStartTime(TData_RaceFile& rf, int entryIndex, const QString& ID, int Race, bool SingleDay,
                                    bool NoStartNeeded) const
{
    if (IsBlankText(ID))
        rf.Getkey(ID, QStringLiteral("Nat+Segelnr"), 0, 0); // reported by the store, as YachtStartTime does
    const int r = RaceIndex(Race);
    int offset = 0;
    if (m_ownGroupStarts) {
        if (r < 0 || entryIndex < 0 || entryIndex >= int(m_assignmentOfEntry.size()))
            throw EInternalCalculationError(
                QStringLiteral("start of %1 in race %2 not in the start table").arg(ID).arg(Race));
        const RaceStarts& table = m_races[r];
        const EntryStart& start = StartOf(r, entryIndex);
        if (start.conflict >= 0) {
            const GroupStart& a = table.starts[start.first];
            const GroupStart& b = table.starts[start.conflict];
            VariousStartingTimes(rf, ID, Race, a.groupID, a.time, b.groupID, b.time);
        }
        offset = start.first < 0 ? -1 : table.starts[start.first].seconds;
    } else if (r < 0) {
        return StartFromOffset(rf, ID, Race, SingleDay, NoStartNeeded, 0);
    }
    const RaceStarts& table = m_races[r];
    // The start worked out in integers when nothing fails; every failing case goes to StartFromOffset,
    // which raises its error with the texts it always had.
    const RaceStart& raceStart = SingleDay ? table.singleDay : table.dated;
    if (raceStart.valid && (offset >= 0 || NoStartNeeded)) {
        const int start = SingleDay ? raceStart.seconds % kSecondsPerDay : raceStart.seconds;
        const std::int64_t sum = std::int64_t(start) + std::max(offset, 0);
        const bool fits = sum >= std::numeric_limits<int>::min() && sum <= std::numeric_limits<int>::max();
        if (fits && !(SingleDay && sum > kSecondsPerDay))
            return int(sum);
    }
    return StartFromOffset(rf, ID, Race, SingleDay, NoStartNeeded, offset, &table.raceStart);
}
