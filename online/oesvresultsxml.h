#pragma once
// The federation's results XML: the series result that the results view last computed, for the whole
// regatta (master data) or for one scoring group (the values a calendar take-over wrote into the group's
// "Name"). Plain functions, so that the lines and the bytes can be checked without a window.

#include "scoring/resultrecords.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

class TData_RaceFile;

struct TOeSVResultsSource {
    // Empty: the regatta from the master data; otherwise the scoring group whose "Name" is read.
    QString GroupID;
};

struct TOeSVResultsXml {
    QStringList Lines;
    bool RH_NULL = false; // no federation regatta number: the federation window refuses to send it
};

// The lines of the file, in order, each value escaped as XML character data.
TOeSVResultsXml BuildOeSVResultsXml(TData_RaceFile& raceFile, const TOeSVResultsSource& source,
                                    const gDataType& gdata, const gErgType& gerg);

// Points: rounded to 5 significant digits, two decimals, a point as the decimal sign and no thousands
// separator, whatever the user's locale ("1234.50").
QString OeSVPointsText(double points);

// The lines as the file's bytes: ISO-8859-1 as the declaration says, every character outside it as a
// character reference, control characters (which XML 1.0 forbids) left out, CR LF line ends.
QByteArray EncodeOeSVResultsXml(const QStringList& lines);

// The file's name: the race file's name (never a dot of a folder) up to its first ".", "_", the time as
// "yyyymmdd_hhmmss", ".xml".
QString OeSVResultsFileName(const QString& raceFileName, const QDateTime& now);

// Writes the file into `folder` (created when missing) and returns its path; throws EFileWriteError when
// it cannot be written.
QString WriteOeSVResultsXml(const QString& folder, const QString& raceFileName, const QDateTime& now,
                            const QStringList& lines);
