#pragma once
// Small free text helpers shared by many areas.

#include <QString>

// The trimmed text read as a signed 32-bit whole number (decimal, optional sign); `def` when the text is
// empty, is not a whole number as a whole, or does not fit.
int TrimmedStrToIntDef(const QString& text, int def);

// The text without leading and trailing characters up to U+0020 (the race file's notion of a blank).
QString TrimBlanks(const QString& text);
