#include "core/keytable.h"

#include <QHash>
#include <QStringList>

const std::array<KEYDEF_type, RaceFileKeyCount + 1> RaceFileKeyTable = {{
    {u"", u"", _strkey},
#include "core/keytable_rows.inc"
}};

namespace {

QHash<QString, int> BuildIndex()
{
    QHash<QString, int> index;
    index.reserve(RaceFileKeyCount);
    for (int row = RaceFileKeyCount; row >= 1; --row) // the first row wins for a repeated name
        index.insert(QString::fromUtf16(RaceFileKeyTable[row].key), row);
    return index;
}

} // namespace

int GetKeyID(const QString& key)
{
    static const QHash<QString, int> index = BuildIndex();
    return index.value(key, 0);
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
