#include "imports/importvalues.h"

#include "core/ansicodepage.h"
#include "core/racefile.h"

namespace {
constexpr int kListed = 30;
} // namespace

TUnstorableValues::TUnstorableValues(TData_RaceFile& rf) : m_rf(rf)
{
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
    if (++m_count <= kListed)
        m_lines.append(QStringLiteral("%1, %2: \"%3\" wird als \"%4\" gespeichert.")
                           .arg(ID, key, value, ThroughAnsi(value)));
}

QString TUnstorableValues::Report() const
{
    if (m_count == 0)
        return QString();
    QString text = QStringLiteral("Die Regattadatei kann nicht jedes Zeichen speichern; statt der fehlenden steht \"?\":");
    for (const QString& line : m_lines)
        text += u'\r' + line;
    if (m_count > kListed)
        text += QStringLiteral("\r… und %1 weitere.").arg(m_count - kListed);
    return text;
}
