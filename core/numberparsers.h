#pragma once
// Texts of the race file and of input fields read as numbers and switches, and the sort order of
// result statuses. None of them throws: a failure is reported through the result, 0 meaning success and
// any other value the 1-based position of the first bad character in the trimmed text (its length + 1
// when the text ends where a digit is still required, so an empty text gives 1).

#include <QString>
#include <QtGlobal>

// A decimal number with the user's decimal separator or "."; a number beyond the single-precision range
// fails at position 1. `Value` is 0 after a failure.
int TextToSingle(const QString& Text, float& Value);
int TextToDouble(const QString& Text, double& Value);
// A 32-bit signed whole number, decimal or hexadecimal after "$", "x", "X", "0x" or "0X"; the digit that
// makes it overflow is the error position. `Value` is 0 after a failure.
int TextToInteger(const QString& Text, int& Value);
// "Y" gives true and "N" false (trimmed, upper case only), result 0; any other text gives 1 and leaves
// `Value` as it was, so callers set their default before the call.
int TextToYesNo(const QString& Text, bool& Value);

// Orders result statuses: no status first, then "NochNichtDurchsZiel", "DPI", "RDG", "SCP", "RAF" and
// "RET", "DNF" and "NSC", "OCS", "ZFP", "BFD", "DGM", "DSQ", "DNE", "DNS", "DNC", "UFD", "NimmtNichtTeil"; within one
// status the entry number of `ID` ("M " and the number) decides. The low 32 bits are 0, the high ones
// hold rank x 2^18 + number x 2^5.
qint64 StatusSortKey(const QString& ID, const QString& Status);
// The same key from the ID's StatusSortKeyNumber, worked out once per entry by a caller that sorts many rows.
qint64 StatusSortKeyOfNumber(int entryNumber, const QString& Status);
// The entry number's part of that key: the number of "M n" modulo 8192, 8191 for an ID without one.
// Rows whose parts all differ never share a key.
int StatusSortKeyNumber(const QString& ID);
