#include "entries/feerules.h"

#include "core/keyedvalues.h"
#include "core/numberparsers.h"
#include "core/racefile.h"

#include <algorithm>
#include <limits>

using namespace MeldegeldKeys;

int RegattaNumRaces(TData_RaceFile& rf)
{
    int races = 0;
    TextToInteger(rf.Getkey(QStringLiteral("STAMMDATEN"), QStringLiteral("anzahl_wettfahrten"), 0, 0), races);
    return races;
}

int StoredFeeRules(TData_RaceFile& rf)
{
    qsizetype stored = 0;
    for (const QString& key : RuleKeys)
        stored = std::max(stored, rf.MemIniFile.ReadString(Section, key).count(QChar(ElementSeparator)) + 1);
    return int(std::min<qsizetype>(stored, std::numeric_limits<int>::max()));
}

int TFeeRules::StoredCounter() const
{
    int n = 0;
    TextToInteger(m_rf.Getkey(Section, Counter, 0, 0), n);
    return qMax(n, 0);
}

int TFeeRules::Count() const
{
    const int counter = StoredCounter();
    const int stored = StoredFeeRules(m_rf);
    return qint64(counter) <= qint64(stored) + MaxEmptyRulesAtEnd ? counter : stored;
}

QString TFeeRules::Value(int rule, const QString& key) const
{
    return m_rf.Getkey(Section, key, rule, 0);
}

void TFeeRules::SetValue(int rule, const QString& key, const QString& value)
{
    m_rf.Setkey(Section, key, rule, 0, value);
}

int TFeeRules::Add()
{
    const int n = Count() + 1;
    m_rf.Setkey(Section, Counter, 0, 0, QString::number(n));
    return n;
}

void TFeeRules::Remove(int rule)
{
    const int n = Count();
    if (rule < 0 || rule >= n)
        return;
    for (int k = rule + 1; k < n; ++k)
        for (const QString& key : RuleKeys)
            SetValue(k - 1, key, Value(k, key));
    for (const QString& key : RuleKeys)
        SetValue(n - 1, key, QString());
    m_rf.Setkey(Section, Counter, 0, 0, QString::number(n - 1));
}

int TFeeRules::Race(int rule, int numRaces) const
{
    int race = 0;
    if (TextToInteger(Value(rule, MeldegeldKeys::Race), race) != 0 || race < 0 || race > numRaces)
        return 0;
    return race;
}
