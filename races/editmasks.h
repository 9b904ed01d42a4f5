#pragma once
// Input masks written in the notation of the race windows' forms, turned into Qt's. The two notations
// differ in their placeholders: there "0" is a required digit and "9" an optional one, in Qt the other
// way round; "L"/"l" (letter) are Qt's "A"/"a", "A"/"a" (letter or digit) Qt's "N"/"n", "C"/"c" (any
// character) Qt's "X"/"x". "/" and ":" stand for the date and the time separator. "!" (keep leading
// blanks) has no Qt counterpart and is dropped, and so is the middle field of "mask;1;_": Qt always
// keeps the literals in the text. A literal that Qt would read as a placeholder is escaped.

#include <QChar>
#include <QString>

QString FormMaskToQtMask(const QString& formMask, QChar dateSeparator = u'.', QChar timeSeparator = u':');
