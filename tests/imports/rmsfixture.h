#pragma once
// Small RMS certificate files made by the tests: fixed-column lines with the fields the imports read.

#include "core/ansicodepage.h"
#include "imports/rmssearch.h"

#include <QByteArray>
#include <QList>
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
        put(340, 7, gph.rightJustified(7, u' ', true)); // a number stands to the right of its columns
        put(1294, 12, referenceno);
        return line;
    }

    // Where the values beyond the head of a published line stand: their first column and how many
    // columns the number fills, to its right (the per-wind blocks of seven numbers one by one, the
    // 8-column fields of 7-column values ending in the column before the next field).
    struct Slot {
        int start;
        int width;
    };
    static QList<Slot> PublishedNumberSlots()
    {
        QList<Slot> slots{{347, 7}, {354, 7}, {361, 7}, {368, 7}};
        for (int c = 375; c < 704; c += 7) // wl, ol, cr, nsp, oc, the two angle blocks
            slots.append({c, 7});
        for (int c = 704; c < 1194; c += 7) // up to down
            slots.append({c, 7});
        for (int c : {1194, 1202, 1210, 1218, 1226})
            slots.append({c, 8});
        slots += QList<Slot>{{1234, 7}, {1241, 7}, {1248, 7}, {1255, 6}, {1261, 6}, {1267, 7}, {1274, 7},
                             {1281, 6}, {1287, 7}, {1306, 7}, {1313, 8}, {1321, 8}, {1329, 8}, {1337, 8},
                             {1345, 8}, {1353, 8}};
        for (int c = 1361; c < 1444; c += 7) // the time-on-distance values to GDHTOT
            slots.append({c, 7});
        return slots;
    }
    // The line as the rating office publishes it: every value filled, the last one ending in column 1444,
    // the line's end. `blankFrom` leaves the values from that slot on blank (a certificate without them).
    QString Published(qsizetype blankFrom = -1) const
    {
        QString line = Text().left(1444);
        const QList<Slot> slots = PublishedNumberSlots();
        for (qsizetype i = 0; i < slots.size() && (blankFrom < 0 || i < blankFrom); ++i) {
            const QString value = QString::number(100.0 + double(i) / 10, 'f', 2).rightJustified(slots[i].width, u' ');
            line.replace(slots[i].start - 1, slots[i].width, value);
        }
        return line;
    }
};

// The line without the blanks at its end, as an editor or a mail program leaves it.
inline QString WithoutTrailingBlanks(const QString& line)
{
    qsizetype end = line.size();
    while (end > 0 && line[end - 1] == u' ')
        --end;
    return line.left(end);
}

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
