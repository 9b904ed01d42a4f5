#pragma once
// The race tests write texts with umlauts, degree signs and the like as UTF-8 literals; this reads one.

#include <QString>

inline QString Utf8(const char* text)
{
    return QString::fromUtf8(text);
}
