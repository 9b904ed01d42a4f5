#pragma once
// Small free text helpers shared by many areas.

#include <QString>

// The trimmed text read as a signed 32-bit whole number (decimal, optional sign); `def` when the text is
// empty, is not a whole number as a whole, or does not fit.
int TrimmedStrToIntDef(const QString& text, int def);
// Whether `text` is one to nine decimal digits and nothing else, with their value in `value`: the form of
// counters and record numbers, read without the general conversion (it cannot overflow).
bool ReadPlainDigits(QStringView text, int& value);

// Whether `c` is one of the decimal digits 0 to 9 (no other script's digits).
inline bool IsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The text without leading and trailing characters up to U+0020 (the race file's notion of a blank).
QString TrimBlanks(const QString& text);
// The same as a view into `text`.
QStringView TrimBlanksView(QStringView text);
// Empty or nothing but such characters: what TrimBlanks makes empty.
bool IsBlankText(QStringView text);

// Every character of the text ORed together: no character is at or above a power of two that the result
// stays below (below 0x80: pure ASCII). Long pages are checked this way in vector instructions before
// anything looks at single characters.
char16_t OredCharacters(QStringView text);

// The letters a to z upper-cased, every other character as it is: codes and keys are compared this way,
// so the comparison never depends on the locale's idea of upper case (no "ß" to "SS", "ö" stays "ö").
QString UpperAsciiLetters(const QString& text);

// The text with every blank (U+0020) removed; other white space stays. Club numbers are compared this way.
QString RemoveBlanks(const QString& text);

// `text` fit to be one field of a line-based list whose fields are cut at `separator`: the separator
// becomes `replacement`, every line break and other control character a blank, so the field can neither
// end its line nor move the fields after it, and the list reads back as the records written.
QString ListFieldText(const QString& text, QChar separator, QChar replacement);

// A line read from a DOS text file (IBM code page 850, as certificate files are written) in the
// program's character set, one character for one character. Characters that the race file's code page
// cannot hold become blanks, so a certificate line keeps its fixed columns.
QString DosCodePageToAnsi(const QString& line);
// The other way: a text of letters (a certificate file saved in UTF-8, decoded) as the line DosCodePageToAnsi
// takes to it, one character for one character, so such a file's lines go the way of those of the DOS
// file; "?" for a letter the DOS code page lacks, which DosCodePageToAnsi makes of it too.
QString AnsiToDosCodePage(const QString& text);
