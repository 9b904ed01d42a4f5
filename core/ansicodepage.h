#pragma once
// The race file's single-byte character set. Race files and "zrg.ini" are Windows-1252 text, so the
// value separators U+00FE and U+00FF are the bytes 0xFE and 0xFF on disk and files from Windows
// installations read unchanged.

#include <QByteArray>
#include <QString>
#include <QStringView>

// Encodes to Windows-1252; a character outside the code page becomes "?".
QByteArray ToAnsi(const QString& text);
// Decodes Windows-1252; the five undefined bytes map to U+0081, U+008D, U+008F, U+0090, U+009D.
QString FromAnsi(const QByteArray& bytes);
// A text as it reads back after being stored in the code page.
QString ThroughAnsi(const QString& text);
// Whether the code page holds every character of `text`, so that it reads back as it was written.
bool AnsiHolds(QStringView text);
// The characters of `text` that read back otherwise from the code page, each once: for a file a peer
// reads in the code page (the RaceOffice upload), named before it is written.
QString CharactersOutsideCodePage(const QString& text);
// Each of `characters` in double quotes, joined by ", " (a character beyond the basic plane whole).
QString QuotedCharacterList(const QString& characters);


