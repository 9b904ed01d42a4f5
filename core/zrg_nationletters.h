#pragma once
// The sailing nations: three-letter codes in capitals with the country's English name. A sail number
// whose first three characters form one of these codes carries its nation in front.

#include <QString>
#include <span>

struct TNationRow {
    const char16_t* code;
    const char16_t* name;
};

// The 120 rows, in the order a linear search looks at them.
std::span<const TNationRow> NationTable();

// The English name of the nation with `Code` (only the letters a to z are upper-cased first);
// empty when no row has that code.
QString NationName(const QString& Code);
