#pragma once
// Reading the text files that entries are imported from: the encoding from a leading byte-order mark,
// else the race file's code page, and records cut into fields at a separator. A field that begins with
// the quote character runs to its closing quote, so a separator or a line break inside it stays in the
// field; two quote characters inside it stand for one.

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

// The file's bytes, false with the error text when the file cannot be opened or read.
bool ReadImportBytes(const QString& fileName, QByteArray& bytes, QString& error);
// The whole file as text: UTF-8 or UTF-16 when it begins with their byte-order mark, else Windows-1252.
// False with the error text when the file cannot be opened or read.
bool ReadImportText(const QString& fileName, QString& text, QString& error);

// One record of a delimited file.
struct TImportRecord {
    QStringList fields;
    int line = 0;  // the file line (from 1) on which the record begins
    QString fault; // why the record cannot be read; empty for a sound record
};

// Cuts `text` into records. Without a quote character (a null QChar) every line is one record. Fields:
// the text before each separator is a field, the rest after the last separator is the last field when
// it is not empty, so a trailing separator adds no field and a line without separator is one field.
// A line ending (CR LF, LF or CR) after the last record adds no record.
QList<TImportRecord> SplitImportRecords(const QString& text, QChar separator, QChar quote);

// The fault texts of a record, as the import reports them.
namespace ImportTextFaults {
inline const QString OpenQuote = QStringLiteral("Texterkennungszeichen ohne Ende");
inline const QString TextAfterQuote = QStringLiteral("Text nach dem schließenden Texterkennungszeichen");
} // namespace ImportTextFaults
