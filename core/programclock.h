#pragma once
// The program's clock: every window and writer that shows, stores or names a date or a time reads it
// here (or is handed what was read here), so a test can set the time. The race window's corrected clock
// reads it too.
//
// Dates the program shows or writes are German whatever the desktop's locale ("17.12.26").

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <functional>

using ProgramNowFunction = std::function<QDateTime()>;

// The computer's local date and time, or what the function set last gives.
QDateTime ProgramNow();
QDate ProgramToday();
// Replaces the clock; an empty function goes back to the computer's clock.
void SetProgramNowFunction(ProgramNowFunction now);

// The program's German locale (calendars, dates in windows, lists and files).
QLocale GermanLocale();
// A date in the German short form, "17.12.26"; empty for an invalid date.
QString GermanShortDate(const QDate& date);
