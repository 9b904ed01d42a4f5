#pragma once
// Free helpers for the edges of the program: Base64 for the service logins and embedded files, HTML
// entities for German umlauts, the link from a numbered calculation error to its help page, and two
// conversions of decimal texts. None keeps state.

#include <QByteArray>
#include <QString>

class QIODevice;

// The standard Base64 form (no line breaks, "=" padding) of the text as 7-bit ASCII: a character above
// U+007F is sent as "?", which is what the services' logins have always received.
QString Base64EncodeText(const QString& Text);
// The bytes decoded from Base64 read as 7-bit ASCII (a byte above 127 becomes "?"); characters outside
// the Base64 alphabet are skipped.
QString Base64DecodeText(const QString& Text);
// The Base64 form of the stream's whole content, read from its start.
QString Base64EncodeStream(QIODevice& Stream);
// The Base64 form of a file's bytes; throws EZrgError naming the file when it cannot be read.
QString Base64EncodeFile(const QString& FileName);

// Mode 0 or less: "ä", "Ä", "ü", "Ü", "ö", "Ö" and "ß" as their HTML entities; Mode above 0: unchanged.
// Nothing else is escaped.
QString UmlautsToHtmlEntities(const QString& Text, int Mode);

// An HTML fragment showing a numbered calculation error ("[E:504] ...") as a link to its explanation in
// the local help; empty when the message holds no "]". The message quotes entry and import data, so it
// is HTML-escaped, and the anchor is percent-encoded (the brackets and ":" of the error code stay).
QString ErrorHelpLink(const QString& Message);

// A number text prepared for the locale's text-to-number conversion: trimmed ("0" when empty); a text
// with "." but no "," gets its one "." turned into the locale separator when that is not "."; anything
// else comes back trimmed.
QString NormalizeDecimalText(const QString& Text);

// Value in fixed notation with Decimals decimals, right-aligned in at least Width characters, with ","
// for "." when the locale separator is not ".".
QString FloatToFixedText(int Width, int Decimals, double Value);

// Copies `source` over `target` through a temporary file and a rename: a copy that fails half-way never
// leaves `target` missing or cut short. Empty on success, else the failure's text.
QString CopyFileThroughSaveFile(const QString& source, const QString& target);
