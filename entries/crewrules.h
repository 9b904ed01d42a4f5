#pragma once
// The crew of an entry without any control: crew member n (1, 2, ...) is element n of six entry keys.
// Which members get a row on the "Crew" tab, how one field is written, and how deleting a member moves
// the members behind it up by one.

#include <QString>

class TData_RaceFile;

// One field of a crew member, in the order of the row's edits.
enum class TCrewField { Name, MemberID, BirthYear, Accreditation, ClubAbbreviation, ClubNumber };

struct TCrewMember {
    QString name;             // "Vorschoter"[n,0]
    QString memberID;         // "Vorschoter"[n,3]
    QString birthYear;        // "VorschoterJG"[n]
    QString accreditation;    // "CrewAkreditierungen"[n]
    QString clubAbbreviation; // "VorschoterClubKz"[n]
    QString clubNumber;       // "VorschoterClub"[n]

    bool IsEmpty() const;
    QString Value(TCrewField field) const;
};

class TCrewRules {
public:
    explicit TCrewRules(TData_RaceFile& raceFile) : m_rf(raceFile) {}

    // The minimum number of crew rows: settings slot 24, a whole number from 0 to 5 (0 when unreadable).
    static int CrewMinimumSetting(TData_RaceFile& raceFile);

    TCrewMember Member(const QString& ID, int n);
    // The highest member number with any value, 0 for an entry without crew. Bounded by the stored
    // element counts, so no loop runs past what the file holds.
    int LastMember(const QString& ID);
    // The rows the tab shows: every member up to the last one that has a value, so a member behind an
    // empty one stays reachable, and at least `minimum` rows.
    int VisibleCrewCount(const QString& ID, int minimum);

    void WriteField(const QString& ID, int n, TCrewField field, const QString& text);

    // Deletes member `n` of the `rowCount` rows shown: members n+1 .. rowCount+1 move up by one and the
    // last row is emptied. Only the six crew values move; the other sub-elements of a member's
    // "Vorschoter" element stay where they are.
    void DeleteCrewMember(const QString& ID, int n, int rowCount);

private:
    TData_RaceFile& m_rf;
};
