#pragma once
// The federation's regatta calendar as the program keeps it: a cache file of ";"-separated lines in the
// folder "oesv", the cutting of a line into the grid's fields, the search, and the take-over of one
// regatta into the master data or a scoring group. Plain functions, usable without a window.

#include "online/oesvdataobjects.h"

#include <QString>
#include <QStringList>

class TData_RaceFile;

inline const QString OeSVCalendarFileName = QStringLiteral("OeSVKalender.csv");

// The dates in the user's short date format. Every field has its ";" turned into "," and its line breaks
// into blanks, so a line is one regatta with its fields in place.
QString CalendarCacheLine(const Coesv_RegattaDO& regatta);
// Eight fields.
QStringList CutCalendarLine(const QString& line);
bool CalendarLineMatches(const QString& search, const QStringList& fields);

// "<folder>/OeSVKalender.csv".
QString OeSVCalendarPath(const QString& oesvFolder);
// Replaces the cache whole (the folder created when missing); false when it cannot be written, and the
// old cache is then kept.
bool WriteCalendarCache(const QString& oesvFolder, const QStringList& lines, QString* failure = nullptr);
// The cache's lines (a BOM decides the encoding, else the ANSI code page); empty when there is none.
// `readable` is false when the file is there but cannot be read (or is far too large for a calendar).
QStringList ReadCalendarCache(const QString& oesvFolder, bool* readable = nullptr);

// Fields 1 to 7 of a grid row written into the race file. `Wospeichern` "Stammdaten" writes the master
// data, "Gruppe" the group `grID`'s "Name"; any other value only the type-dependent keys.
void TakeOverCalendarRow(TData_RaceFile& raceFile, const QString& Wospeichern, const QString& grID,
                         const QStringList& fields);
