#pragma once
// The fee rules of the race file's section "MELDEGELD", edited rule by rule without a screen: rule j is
// element j of each rule key, and "fee_counter" says how many there are. Every change is written at once.

#include "core/meldegeld.h"

#include <QString>
#include <QStringList>

class TData_RaceFile;

namespace MeldegeldTexte {
inline const QString Caption = QStringLiteral("Ostrel RS Meldegeld");
inline const QString AlleGruppen = QStringLiteral("<not group dependend>");
inline const QString AlleWettfahrten = QStringLiteral("<not race depended>");
// The group box of a rule whose group was deleted: the rule matches no entry, so it must not look like
// a rule for every group.
inline QString GeloeschteGruppe(const QString& id)
{
    return QStringLiteral("<deleted group %1>").arg(id);
}
inline QString ZaehlerBegrenzt(int counter, int shown)
{
    return QStringLiteral("Der Zähler der Meldegeld-Regeln (fee_counter = %1) ist größer als die Zahl der "
                          "gespeicherten Regeln. Es werden %2 Regeln angezeigt.")
        .arg(counter)
        .arg(shown);
}
// A fee rule's amount or length below 0.
inline QString NieNegativ(const QString& text)
{
    return QStringLiteral("Ein Betrag oder eine Länge ist nie negativ: ") + text.trimmed();
}
} // namespace MeldegeldTexte

// The four number columns (lengths, amount, surcharge) hold nothing or a number from 0 on: an entry's
// amount due reads any other text as 0, and a negative amount would lower every other fee.
bool IsFeeNumberKey(const QString& key);
// Why the typed text cannot be stored in such a column; empty when it can.
QString FeeNumberRefusal(const QString& text);
// The text stored for an accepted one: the decimal separator as the engine reads it.
QString FeeNumberToStore(const QString& text);

// The hint of an entry's fee category: how categories are typed, then the category of every fee rule
// (trimmed, in capitals), one a line.
QString FeeCategoryHint(TData_RaceFile& rf);

// STAMMDATEN "anzahl_wettfahrten", 0 when it is no whole number.
int RegattaNumRaces(TData_RaceFile& rf);

class TFeeRules {
public:
    explicit TFeeRules(TData_RaceFile& raceFile) : m_rf(raceFile) {}

    // A new rule holds nothing, so nothing of it is stored until a value is typed: this many such rules
    // at the end are rules, more of them are a damaged counter.
    static constexpr int MaxEmptyRulesAtEnd = 100;

    // "fee_counter" as stored, 0 when it is no whole number; never negative.
    int StoredCounter() const;
    // The rules there are: the counter, while it exceeds the stored rules by at most MaxEmptyRulesAtEnd;
    // a counter beyond that is damaged, and only the stored rules are rules.
    int Count() const;
    QString Value(int rule, const QString& key) const;
    void SetValue(int rule, const QString& key, const QString& value);
    // Appends a rule; it holds whatever its elements hold (normally nothing). Gives the new count.
    int Add();
    // Removes rule `rule` (0 to Count() - 1): the later rules move up, the last elements are emptied.
    void Remove(int rule);
    // The rule's race (1 to `numRaces`), 0 when it is not race-dependent or names no race of the regatta.
    int Race(int rule, int numRaces) const;

private:
    TData_RaceFile& m_rf;
};
