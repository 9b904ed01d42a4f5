/*
 * Checks typed fee numbers and edits the numbered fee rules of the race file. TFeeRules caches
 * nothing: each call goes to the file, and Count decides afresh how many elements are rules.
 * FeeNumberRefusal belongs before FeeNumberToStore, which converts without checking.
 */
#include "entries/feerules.h"

#include "core/keyedvalues.h"
#include "core/keynames.h"
#include "core/numberparsers.h"
#include "core/racefile.h"
#include "core/typedinput.h"

#include <algorithm>
#include <limits>

bool IsFeeNumberKey(const QString& key)
{
    return key == MeldegeldKeys::LengthFrom || key == MeldegeldKeys::LengthTo || key == MeldegeldKeys::Amount
           || key == MeldegeldKeys::AdditionalCharge;
}

QString FeeNumberToStore(const QString& text)
{
    QString stored = text.trimmed();
    // "12,50" becomes "12.50".
    stored.replace(u',', u'.').replace(u'\'', u'.');
    return stored;
}

QString FeeNumberRefusal(const QString& text)
{
    if (text.trimmed().isEmpty())
        return QString();
    if (!IsTypedNumber(text))
        return NotANumberMessage(text);
    // The sign is tested on the converted text, the same form that gets stored.
    float value = 0;
    TextToSingle(FeeNumberToStore(text), value);
    // "-0" is 0, and no fee is lowered by it.
    return value < 0 ? MeldegeldTexte::NieNegativ(text) : QString();
}

QString FeeCategoryHint(TData_RaceFile& rf)
{
    QString hint = QStringLiteral("Kategorien mit Leerzeichen trennen.");
    const TFeeRules rules(rf);
    const int n = rules.Count();
    // A rule without a category still adds its line, left blank.
    for (int j = 0; j < n; ++j)
        hint += u'\n' + rules.Value(j, MeldegeldKeys::Category).trimmed().toUpper();
    return hint;
}

int RegattaNumRaces(TData_RaceFile& rf)
{
    int races = 0;
    TextToInteger(rf.Getkey(kStammdaten, QStringLiteral("anzahl_wettfahrten"), 0, 0), races);
    return races;
}

int TFeeRules::StoredCounter() const
{
    int n = 0;
    TextToInteger(m_rf.Getkey(MeldegeldKeys::Section, MeldegeldKeys::Counter, 0, 0), n);
    return qMax(n, 0);
}

int TFeeRules::Count() const
{
    const int counter = StoredCounter();
    const int stored = StoredFeeRules(m_rf);
    // With 5 stored rules a counter of 105 is accepted, while 106 gives 5. A counter of 3 gives 3.
    // The sum is 64-bit so it cannot overflow.
    return qint64(counter) <= qint64(stored) + MaxEmptyRulesAtEnd ? counter : stored;
}

QString TFeeRules::Value(int rule, const QString& key) const
{
    return m_rf.Getkey(MeldegeldKeys::Section, key, rule, 0);
}

void TFeeRules::SetValue(int rule, const QString& key, const QString& value)
{
    m_rf.Setkey(MeldegeldKeys::Section, key, rule, 0, value);
}

int TFeeRules::Add()
{
    // Starts from Count(), so a damaged counter is replaced. The new rule's index is the result
    // minus 1.
    const int n = Count() + 1;
    m_rf.Setkey(MeldegeldKeys::Section, MeldegeldKeys::Counter, 0, 0, QString::number(n));
    return n;
}

void TFeeRules::Remove(int rule)
{
    const int n = Count();
    if (rule < 0 || rule >= n)
        return;
    // Runs upwards so each element is read before it is overwritten. Removing rule 1 of 4 copies 2
    // to 1 and 3 to 2, then empties 3.
    for (int k = rule + 1; k < n; ++k)
        for (const QString& key : MeldegeldKeys::RuleKeys)
            SetValue(k - 1, key, Value(k, key));
    for (const QString& key : MeldegeldKeys::RuleKeys)
        SetValue(n - 1, key, QString());
    m_rf.Setkey(MeldegeldKeys::Section, MeldegeldKeys::Counter, 0, 0, QString::number(n - 1));
}

int TFeeRules::Race(int rule, int numRaces) const
{
    int race = 0;
    if (TextToInteger(Value(rule, MeldegeldKeys::Race), race) != 0 || race < 0 || race > numRaces)
        return 0;
    return race;
}
