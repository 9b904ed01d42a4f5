/*
 * Maps crew members to stored keys: kCrewKeys names the key and sub-element of each field, and
 * reading, writing, counting and deleting all go through that table. Nothing is cached, so each
 * call sees the race file as it is. A new field needs a table row as well as its place in
 * TCrewMember.
 */
#include "entries/crewrules.h"

#include "core/keyedvalues.h"
#include "core/keynames.h"
#include "core/numberparsers.h"
#include "core/racefile.h"

namespace {

// `idx2` is the sub-element within the member's element: name and member number share the key
// "Vorschoter" at 0 and 3.
struct TCrewKey {
    TCrewField field;
    const char16_t* key;
    int idx2;
};

// In the order in which a deletion moves them.
constexpr TCrewKey kCrewKeys[] = {
    {TCrewField::Name, u"Vorschoter", 0},
    {TCrewField::ClubNumber, u"VorschoterClub", 0},
    {TCrewField::ClubAbbreviation, u"VorschoterClubKz", 0},
    {TCrewField::MemberID, u"Vorschoter", 3},
    {TCrewField::BirthYear, u"VorschoterJG", 0},
    {TCrewField::Accreditation, u"CrewAkreditierungen", 0},
};

const TCrewKey& KeyOf(TCrewField field)
{
    for (const TCrewKey& k : kCrewKeys)
        if (k.field == field)
            return k;
    // Reached only by a field missing from the table, which would then be read and written as the
    // name.
    return kCrewKeys[0];
}

} // namespace

bool TCrewMember::IsEmpty() const
{
    return name.isEmpty() && memberID.isEmpty() && birthYear.isEmpty() && accreditation.isEmpty()
           && clubAbbreviation.isEmpty() && clubNumber.isEmpty();
}

QString TCrewMember::Value(TCrewField field) const
{
    switch (field) {
    case TCrewField::Name: return name;
    case TCrewField::MemberID: return memberID;
    case TCrewField::BirthYear: return birthYear;
    case TCrewField::Accreditation: return accreditation;
    case TCrewField::ClubAbbreviation: return clubAbbreviation;
    case TCrewField::ClubNumber: return clubNumber;
    }
    return QString();
}

int TCrewRules::CrewMinimumSetting(TData_RaceFile& raceFile)
{
    int minimum = 0;
    const QString stored = raceFile.Getkey(kStammdaten, QStringLiteral("DiaDataYachtsDiologSettings"), 24, 0);
    if (stored.isEmpty() || TextToInteger(stored, minimum) != 0)
        return 0;
    // A stored 7 gives 5.
    return qBound(0, minimum, 5);
}

TCrewMember TCrewRules::Member(const QString& ID, int n)
{
    auto get = [&](TCrewField field) {
        const TCrewKey& k = KeyOf(field);
        return m_rf.Getkey(ID, QString::fromUtf16(k.key), n, k.idx2);
    };
    TCrewMember member;
    member.name = get(TCrewField::Name);
    member.memberID = get(TCrewField::MemberID);
    member.birthYear = get(TCrewField::BirthYear);
    member.accreditation = get(TCrewField::Accreditation);
    member.clubAbbreviation = get(TCrewField::ClubAbbreviation);
    member.clubNumber = get(TCrewField::ClubNumber);
    return member;
}

// Finds an upper bound from the longest of the keys, then steps down to the first member with a
// value. Three separators mean four elements, 0 to 3; element 0 is no crew member, so members 3, 2
// and 1 are tried.
int TCrewRules::LastMember(const QString& ID)
{
    if (ID.isEmpty())
        return 0;
    int elements = 0;
    for (const TCrewKey& k : kCrewKeys) {
        const QString stored = m_rf.MemIniFile.ReadString(ID, QString::fromUtf16(k.key));
        if (!stored.isEmpty())
            elements = qMax(elements, int(stored.count(QChar(ElementSeparator))) + 1);
    }
    for (int n = elements - 1; n >= 1; --n)
        if (!Member(ID, n).IsEmpty())
            return n;
    return 0;
}

int TCrewRules::VisibleCrewCount(const QString& ID, int minimum)
{
    if (ID.isEmpty())
        return 0;
    return qMax(LastMember(ID), qMax(minimum, 0));
}

void TCrewRules::WriteField(const QString& ID, int n, TCrewField field, const QString& text)
{
    // Members count from 1, so element 0 is never written here.
    if (ID.isEmpty() || n < 1)
        return;
    const TCrewKey& k = KeyOf(field);
    m_rf.Setkey(ID, QString::fromUtf16(k.key), n, k.idx2, text);
}

void TCrewRules::DeleteCrewMember(const QString& ID, int n, int rowCount)
{
    if (ID.isEmpty() || n < 1 || n > rowCount)
        return;
    // A member stored behind the rows shown moves up with the others instead of staying behind a gap.
    const int last = qMax(rowCount, LastMember(ID));
    // Runs upwards so that each element is read before it is overwritten. Deleting 2 of 4 copies 3
    // to 2, 4 to 3 and 5 to 4; the loop below then empties 4.
    for (int a = n; a <= last; ++a) {
        for (const TCrewKey& k : kCrewKeys) {
            const QString key = QString::fromUtf16(k.key);
            m_rf.Setkey(ID, key, a, k.idx2, m_rf.Getkey(ID, key, a + 1, k.idx2));
        }
    }
    for (const TCrewKey& k : kCrewKeys)
        m_rf.Setkey(ID, QString::fromUtf16(k.key), last, k.idx2, QString());
}
