#pragma once
// The RaceOffice result file: a small sectioned text whose last section carries the generated list
// page in Base64, written into the folder "RaceOffice" of the user's home and uploaded with the
// regatta's event ID. Plain functions, so the file's lines can be checked without a window.

#include <QDateTime>
#include <QString>
#include <QStringList>

// The service's name in messages and captions.
inline const QString RaceOfficeServiceName = QStringLiteral("RaceOffice");
// The service's address: https, the host from "zrg.ini" (section "RaceOffice", key "Host"; a host name
// or IP address with an optional ":port", nothing else), and the fixed path. Empty when no valid host
// is set.
QString RaceOfficeResultsUrl();
QString RaceOfficeHost();

// The fields of the event data line, in the heading's order.
struct TRaceOfficeHeader {
    QString Sid;
    QString Regatta;
    QString Klasse;
    QString Listentyp;
    QString Listenart;
    int Streicher = 0;
    QString Jahrgang;
    int SumStarter = 0;
    QDateTime DateTime;
    QString Rlpunkte;
};

// The event data line: twelve fields joined by ";" (the comment empty, Medalrace "N"), no ";" at the end.
// A ";" or line break inside a value would shift the service's columns, so it becomes a blank.
QString BuildRaceOfficeHeader(const TRaceOfficeHeader& header);
// Lines 1 to 8 of the file.
QStringList RaceOfficeResultHead(const TRaceOfficeHeader& header);

// The folder "RaceOffice" in the user's home.
QString RaceOfficeFolder();
// The file's name: the race file's name up to its first "." (the name only, never a dot of a folder),
// "_", the time as "yyyymmdd_hhmmss", ".csv".
QString RaceOfficeResultFileName(const QString& raceFileName, const QDateTime& now);
