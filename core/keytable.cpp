#include "core/keytable.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <string>

const std::array<KEYDEF_type, RaceFileKeyCount + 1> RaceFileKeyTable = {{
    {u"", u"", _strkey},
#include "core/keytable_rows.inc"
}};

namespace {

// The key names in an open-addressing table under a cheap hash of their characters: every value read or
// written looks its key up, and most of them in a loop over many entries.
class KeyIndex {
public:
    KeyIndex()
    {
        for (int row = 1; row <= RaceFileKeyCount; ++row) {
            const char16_t* name = RaceFileKeyTable[row].key;
            m_lengths[row] = std::char_traits<char16_t>::length(name);
            size_t slot = Hash(name, m_lengths[row]);
            while (m_rows[slot] != 0 && !Matches(m_rows[slot], name, m_lengths[row]))
                slot = (slot + 1) % kSlots;
            if (m_rows[slot] == 0) // the first row wins for a repeated name
                m_rows[slot] = quint16(row);
        }
    }
    int Find(const QString& key) const
    {
        const auto* name = reinterpret_cast<const char16_t*>(key.constData());
        const qsizetype length = key.size();
        for (size_t slot = Hash(name, length);; slot = (slot + 1) % kSlots) {
            const int row = m_rows[slot];
            if (row == 0 || Matches(row, name, length))
                return row;
        }
    }

private:
    // Four times the rows: a look-up rarely meets another name on its way.
    static constexpr size_t kSlots = 1024;
    // The length and five characters spread over the name tell the names of the table apart well
    // enough, at a fixed cost whatever the name's length.
    static size_t Hash(const char16_t* name, qsizetype length)
    {
        quint32 h = quint32(length) * 2654435761u;
        if (length > 0) {
            for (const qsizetype i : {qsizetype(0), length / 4, length / 2, length - 2 - length / 8, length - 1})
                h = (h ^ name[std::max<qsizetype>(i, 0)]) * 16777619u; // FNV-1a steps
        }
        return (h ^ (h >> 15)) % kSlots;
    }
    bool Matches(int row, const char16_t* name, qsizetype length) const
    {
        return m_lengths[row] == length && std::equal(name, name + length, RaceFileKeyTable[row].key);
    }

    std::array<quint16, kSlots> m_rows{}; // 0: a free slot
    std::array<qsizetype, RaceFileKeyCount + 1> m_lengths{};
};

} // namespace

int GetKeyID(const QString& key)
{
    static const KeyIndex index;
    return index.Find(key);
}

QStringList DoublyDefinedKeys()
{
    QStringList doubled;
    QHash<QString, int> seen;
    for (int row = 1; row <= RaceFileKeyCount; ++row) {
        const QString upper = QString::fromUtf16(RaceFileKeyTable[row].key).toUpper();
        if (seen.contains(upper) && !doubled.contains(upper))
            doubled.append(upper);
        seen.insert(upper, row);
    }
    return doubled;
}

const QString& KeyDefault(int row)
{
    static const std::array<QString, RaceFileKeyCount + 1> defaults = [] {
        std::array<QString, RaceFileKeyCount + 1> d;
        for (int i = 1; i <= RaceFileKeyCount; ++i)
            d[i] = QString::fromUtf16(RaceFileKeyTable[i].def);
        return d;
    }();
    return defaults[row];
}
