/*
 * Gathers the values that the race file's code page would alter and turns them into one message.
 * Note receives them from the race file's ValueNotStorable handler, set for this object's
 * lifetime, and from Check.
 */
#include "imports/importvalues.h"

#include "core/ansicodepage.h"
#include "core/keynames.h"
#include "core/racefile.h"
#include "core/texthelpers.h"

namespace {

constexpr int kListed = 30;

// The entry as the officer knows it; the section's own name for one that is no entry or has no name.
QString UnstorableValueOwner(TData_RaceFile& rf, const QString& ID)
{
    if (!TrimBlanks(rf.Getkey(ID, QStringLiteral("Segelnr"), 0, 0)).isEmpty())
        return rf.Getkey(ID, kNatSegelnr, 0, 0).simplified();
    if (const QString boat = TrimBlanks(rf.Getkey(ID, QStringLiteral("Bootsname"), 0, 0)); !boat.isEmpty())
        return boat;
    return ID;
}

} // namespace

TUnstorableValues::TUnstorableValues(TData_RaceFile& rf) : m_rf(rf)
{
    // The handler holds `this`, and a race file has one at a time: a second collector on the same
    // file would displace the first.
    m_rf.ValueNotStorable = [this](const QString& ID, const QString& key, const QString& value) {
        Note(ID, key, value);
    };
}

TUnstorableValues::~TUnstorableValues()
{
    m_rf.ValueNotStorable = nullptr;
}

void TUnstorableValues::Check(const QString& ID, const QString& key, const QString& value)
{
    if (ThroughAnsi(value) != value)
        Note(ID, key, value);
}

void TUnstorableValues::Note(const QString& ID, const QString& key, const QString& value)
{
    // Counting goes on past the thirty kept: after 33 values Report lists 30 and adds "und 3
    // weitere".
    if (++m_count <= kListed)
        m_noted.append({ID, key, value});
}

QString TUnstorableValues::Report() const
{
    if (m_count == 0)
        return QString();
    QString text = QStringLiteral("Die Regattadatei kann nicht jedes Zeichen speichern; statt der fehlenden steht \"?\":");
    // The owner is looked up now, not when the value was noted, so a sail number written later
    // still names the entry.
    for (const Noted& noted : m_noted)
        text += u'\r'
                + QStringLiteral("%1, %2: \"%3\" wird als \"%4\" gespeichert.")
                      .arg(UnstorableValueOwner(m_rf, noted.ID), noted.key, noted.value, ThroughAnsi(noted.value));
    if (m_count > kListed)
        text += QStringLiteral("\r… und %1 weitere.").arg(m_count - kListed);
    return text;
}
