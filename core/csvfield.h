#pragma once
// The one field writer of every CSV file the program writes (the results window's export, the race
// window's exports): values from the race file, imports and servers are data, so each field is quoted
// where it would break its record and marked as text where a spreadsheet would run it as a formula, and
// the file is UTF-8 with its byte-order mark, which a spreadsheet takes for the encoding on any system.

#include <QByteArray>
#include <QString>
#include <QStringList>

// One CSV field as it goes into a ";"-separated file: a field holding ";", '"', CR or LF is put in double
// quotes with inner quotes doubled, so a ";" in a boat name never shifts the later columns. A field starting
// (also behind blanks and tabs) with "=", "+", "-" or "@" that is not a signed number gets an apostrophe in
// front and is quoted, so a spreadsheet never runs it as a formula.
QString CsvFieldText(const QString& value);
// The values as one record: each as CsvFieldText makes it, joined by ";".
QString CsvRecord(const QStringList& values);
// The bytes of a CSV file of `lines` (each already made of CsvFieldText fields): UTF-8 with its
// byte-order mark, every line ended by CR LF.
QByteArray CsvFileBytes(const QStringList& lines);
