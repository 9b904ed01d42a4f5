#pragma once
// The entry fee an entry owes under the fee rules of the race file's section "MELDEGELD", and the keys
// of those rules. Plain logic over the race file (reads only), used by the entry detail editor, the fee
// rules and the lists.

#include <QString>
#include <QStringList>

class TData_RaceFile;

namespace MeldegeldKeys {
inline const QString Section = QStringLiteral("MELDEGELD");
inline const QString Counter = QStringLiteral("fee_counter");
inline const QString Group = QStringLiteral("fee_group");
inline const QString Category = QStringLiteral("fee_category");
inline const QString Race = QStringLiteral("fee_race");
inline const QString LengthFrom = QStringLiteral("fee_lengthfrom");
inline const QString LengthTo = QStringLiteral("fee_lengthto");
inline const QString Amount = QStringLiteral("fee_amount");
inline const QString AdditionalCharge = QStringLiteral("fee_additionalcharge");
// The seven rule keys in column order.
inline const QStringList RuleKeys = {Group, Category, Race, LengthFrom, LengthTo, Amount, AdditionalCharge};
} // namespace MeldegeldKeys

// The rules the file stores: the most elements any rule key holds (an absent key counts as one). The
// counter comes from the file too, and a damaged one must drive no loop beyond these.
int StoredFeeRules(TData_RaceFile& rf);

// The sum, in single precision and in rule order, of the amounts of every rule the entry matches, each
// with its late-entry surcharge when the entry pays surcharges ("Meldung_AdditionalCharge" "Y"). A rule
// matches unless its group, category, race or boat-length limits exclude the entry; an empty condition
// excludes nobody and an unreadable number counts as 0. 0 without rules.
float MeldegeldAmountDue(TData_RaceFile& rf, const QString& ID);
