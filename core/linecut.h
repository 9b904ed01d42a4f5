#pragma once
// Where a text ends inside a line. Every file the program writes ends its last line with a line end, so
// one whose last line has none was cut off (a copy broken off, a full stick), and its last record may
// read as another ("9" for "90", a day of December as the 1st): nothing in the bytes tells what was lost.

#include <QStringView>

// The number (from 1) of the line `text` ends inside: its last line has no line end (CR, LF or both).
// 0 where the text ends with a line end or is empty. Blanks count too: cut inside the blanks in front of
// its first number, a line holds nothing else.
inline int LineTheTextEndsInside(QStringView text)
{
    qsizetype last = text.size();
    while (last > 0 && text[last - 1] != u'\n' && text[last - 1] != u'\r')
        --last;
    if (last == text.size())
        return 0;
    int line = 1;
    for (qsizetype i = 0; i < last; ++i)
        if (text[i] == u'\n' || (text[i] == u'\r' && (i + 1 >= last || text[i + 1] != u'\n')))
            ++line;
    return line;
}
