#pragma once
// The race file's vocabulary: the 278 legal keys with their defaults and value types.

#include <QString>
#include <QStringList>
#include <array>

enum KEYTYP_type { _strkey, _integerkey, _floatkey };

struct KEYDEF_type {
    const char16_t* key;
    const char16_t* def;
    KEYTYP_type typ;
};

constexpr int RaceFileKeyCount = 278;

// Rows 1 to 278; row 0 is unused so that row numbers index the table directly.
extern const std::array<KEYDEF_type, RaceFileKeyCount + 1> RaceFileKeyTable;

// The default of row `row` (1 to RaceFileKeyCount) as a string, made once.
const QString& KeyDefault(int row);

// Row of the key whose name equals `key` exactly (case included); 0 when there is none.
int GetKeyID(const QString& key);

// The names of rows that collide when upper-cased (the table has none); each name once, upper-cased.
QStringList DoublyDefinedKeys();
