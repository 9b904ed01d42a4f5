#pragma once
// What the windows accept as a typed time or number, and the messages that refuse the rest. The readers
// of stored texts (zrg_datetime.h, numberparsers.h) take more, on purpose: a file keeps being read as it
// always was. A user, though, never gets a time no clock shows or a text the engine cannot read as a
// number into the race file.

#include <QString>

// Whether a typed time has minutes or seconds over 59, or, in a field that holds a time of day, hours
// over 23 (a time with a date is always one). Text that does not read as a time at all is not judged.
bool IsTypedTimeOutOfRange(const QString& Text, bool TimeOfDay);
QString OutOfRangeTimeMessage(const QString& Text, bool TimeOfDay);
// The message of a time of day that lacks places of "hh:mm:ss" ("11:44:").
QString IncompleteTimeMessage(const QString& Text);

// A number as the engine reads it once stored, with "," or "." as its decimal separator.
bool IsTypedNumber(const QString& Text);
// A text that is no number yet but becomes one when the user types on ("", "-", "1,").
bool IsTypedNumberIncomplete(const QString& Text);
QString NotANumberMessage(const QString& Text);

// A whole number from 0 on, as the penalty percentages are read.
bool IsTypedPercentage(const QString& Text);
QString NotAPercentageMessage(const QString& Text);

// The one reading of a typed date for every window. True, with `FileDate` in the file's form
// ("yyyy-mm-dd"), when `Text` is a date whose day its month has; false for any other text, an impossible
// day ("31.02.2024") included, which the stored readers would count on into the next month.
bool ReadTypedDate(const QString& Text, QString& FileDate);
// Whether a typed date field holds nothing but its separators and blanks.
bool IsTypedDateEmpty(const QString& Text);
QString NotADateMessage(const QString& Text);

// Whether a typed time field holds nothing but its separators and blanks.
bool IsTypedTimeEmpty(const QString& Text);
// Whether a typed time has every place of "hh:mm:ss" (the hours may be one digit): a half-typed time
// ("11:44:") is no time at all, whatever a stored-file reader would make of it.
bool IsTypedTimeWhole(const QString& Text);
// The refusal of a time of day typed into a field: empty for an empty field and for a whole time a clock
// shows, else the message of a time out of range or, for a time no clock refuses that only lacks places,
// the message of an incomplete time.
QString TypedTimeOfDayRefusal(const QString& Text);
