#include "core/meldegeld.h"

#include "core/keyedvalues.h"
#include "core/keynames.h"
#include "core/numberparsers.h"
#include "core/racefile.h"
#include "core/texthelpers.h"

#include <algorithm>
#include <limits>

namespace {

using MeldegeldKeys::RuleKeys;
using MeldegeldKeys::Section;


// Lengths are decimal metres typed by hand; this much slack keeps a boat of exactly the limit inside.
constexpr float kLengthTolerance = 0.000001f;

float SingleOrZero(const QString& text)
{
    float value = 0;
    return TextToSingle(text, value) == 0 ? value : 0.0f;
}

int IntegerOrZero(const QString& text)
{
    int value = 0;
    return TextToInteger(text, value) == 0 ? value : 0;
}

struct EntryValues {
    float length = 0;
    bool paysSurcharge = false;
    QString categories; // upper case, with a blank before and after every word
    QString assignedGroups;
};

struct FeeRule {
    QString group;
    QString category; // upper case, trimmed
    int race = 0;     // 0: the rule does not depend on a race
    float lengthFrom = 0;
    float lengthTo = 0;
    float amount = 0;
    float surcharge = 0;
};

FeeRule ReadRule(TData_RaceFile& rf, int j, int numRaces)
{
    FeeRule rule;
    rule.group = rf.Getkey(Section, MeldegeldKeys::Group, j, 0);
    rule.category = TrimBlanks(rf.Getkey(Section, MeldegeldKeys::Category, j, 0)).toUpper();
    rule.race = IntegerOrZero(rf.Getkey(Section, MeldegeldKeys::Race, j, 0));
    // A race the regatta does not have (a later race removed, or a number typed into the file) makes
    // the rule race-independent.
    if (rule.race > numRaces || rule.race < 0)
        rule.race = 0;
    rule.lengthFrom = SingleOrZero(rf.Getkey(Section, MeldegeldKeys::LengthFrom, j, 0));
    rule.lengthTo = SingleOrZero(rf.Getkey(Section, MeldegeldKeys::LengthTo, j, 0));
    rule.amount = SingleOrZero(rf.Getkey(Section, MeldegeldKeys::Amount, j, 0));
    rule.surcharge = SingleOrZero(rf.Getkey(Section, MeldegeldKeys::AdditionalCharge, j, 0));
    return rule;
}

// The entry sails the race itself and, for a group rule, in that group's participation element too.
bool SailsRace(TData_RaceFile& rf, const QString& ID, const FeeRule& rule)
{
    if (rf.Getkey(ID, kParticipationsOfYacht, 0, rule.race) == u"N")
        return false;
    if (rule.group.isEmpty())
        return true;
    for (int k = 1;; ++k) {
        const QString group = rf.Getkey(ID, kParticipationsOfYacht, k, 0);
        if (group.isEmpty())
            return true;
        if (group == rule.group)
            return rf.Getkey(ID, kParticipationsOfYacht, k, rule.race) != u"N";
    }
}

bool Matches(TData_RaceFile& rf, const QString& ID, const EntryValues& entry, const FeeRule& rule)
{
    // "G 1;" is not found in "G 11;": the separator ends the ID.
    if (!rule.group.isEmpty() && !entry.assignedGroups.contains(rule.group + u';'))
        return false;
    // Blanks around both sides make a category match whole words only.
    if (!rule.category.isEmpty() && !entry.categories.contains(u' ' + rule.category + u' '))
        return false;
    if (rule.race != 0 && !SailsRace(rf, ID, rule))
        return false;
    if (rule.lengthFrom > kLengthTolerance && !(entry.length - rule.lengthFrom > -kLengthTolerance))
        return false;
    if (rule.lengthTo > kLengthTolerance && !(rule.lengthTo - entry.length > -kLengthTolerance))
        return false;
    return true;
}

} // namespace

int StoredFeeRules(TData_RaceFile& rf)
{
    qsizetype stored = 0;
    for (const QString& key : RuleKeys)
        stored = std::max(stored, rf.MemIniFile.ReadString(Section, key).count(QChar(ElementSeparator)) + 1);
    return int(std::min<qsizetype>(stored, std::numeric_limits<int>::max()));
}

float MeldegeldAmountDue(TData_RaceFile& rf, const QString& ID)
{
    EntryValues entry;
    entry.length = SingleOrZero(rf.Getkey(ID, QStringLiteral("Bootslaenge"), 0, 0));
    TextToYesNo(rf.Getkey(ID, QStringLiteral("Meldung_AdditionalCharge"), 0, 0), entry.paysSurcharge);
    entry.categories = u' ' + rf.Getkey(ID, QStringLiteral("Meldung_FeeCategory"), 0, 0).toUpper() + u' ';
    entry.assignedGroups = rf.Getkey(ID, QStringLiteral("ClassesAssignedToYacht"), 0, 0);
    const int numRaces = rf.AnzWf(); // bounded to the race limit when the file is read

    // Rules beyond the stored ones hold nothing and add nothing.
    const int ruleCount =
        std::min(IntegerOrZero(rf.Getkey(Section, MeldegeldKeys::Counter, 0, 0)), StoredFeeRules(rf));
    float sum = 0;
    for (int j = 0; j < ruleCount; ++j) {
        const FeeRule rule = ReadRule(rf, j, numRaces);
        if (!Matches(rf, ID, entry, rule))
            continue;
        sum += rule.amount;
        if (entry.paysSurcharge)
            sum += rule.surcharge;
    }
    return sum;
}
