#pragma once
// Small RMS certificate files made by the tests: fixed-column lines with the fields the imports read.

#include "core/ansicodepage.h"
#include "imports/rmssearch.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

struct RmsFixtureLine {
    QString nat, certnr, fileID, sailnumb, name, type_, owner, c_type = QStringLiteral("INTL"), d = QStringLiteral("R");
    QString date = QStringLiteral("15.03.2024"), time = QStringLiteral("10:20:30"), gph = QStringLiteral("612.3");
    QString referenceno;
    // The line as the file holds it, in the race file's code page (DOS letters are the test's business).
    QString Text() const
    {
        QString line(1445, u' ');
        const auto put = [&line](int start, int length, const QString& text) {
            line.replace(start - 1, length, text.leftJustified(length, u' ', true));
        };
        put(1, 3, nat);
        put(4, 6, certnr);
        put(10, 8, fileID);
        put(18, 12, sailnumb);
        put(30, 24, name);
        put(54, 18, type_);
        put(149, 36, owner);
        put(257, 9, c_type);
        put(266, 2, d);
        put(273, 11, date);
        put(284, 9, time);
        put(340, 7, gph);
        put(1294, 12, referenceno);
        return line;
    }
};

// Every line of an RMS file after its header line, each as the line reader hands it on and RmsLineText
// reads it (in the race file's code page, a file in UTF-8 in its DOS letters); empty with the error text
// when the file cannot be read.
inline bool ReadRmsFileLines(const QString& fileName, QStringList& lines, QString& error)
{
    lines.clear();
    bool utf8 = false;
    const bool read = ReadRmsFileLineBytes(fileName, error, [&lines, &utf8](QByteArrayView line, int) {
        lines.append(RmsLineText(line, utf8));
    }, &utf8);
    if (!read)
        lines.clear();
    return read;
}
