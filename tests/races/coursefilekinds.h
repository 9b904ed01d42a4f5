#pragma once
// Files an officer may choose in the course dialogs by mistake, and a real course file saved again by an
// editor with a byte-order mark.

#include <QByteArray>
#include <QString>
#include <QStringEncoder>
#include <cstddef>
#include <vector>

// A literal's bytes, the zero bytes in it included.
template <std::size_t N>
QByteArray LiteralBytes(const char (&text)[N])
{
    return QByteArray(text, qsizetype(N - 1));
}

struct CourseFileKind {
    const char* what;
    const char* fileName;
    QByteArray bytes;
};

// None of these is a course file as the program writes one (of another kind, or cut off): each is refused
// with a message and changes nothing.
inline std::vector<CourseFileKind> FilesThatAreNoCourse()
{
    const QString resultList = QString::fromUtf8("Platz;Segelnr;Steuermann;Punkte\r\n1;AUT 11;Jürgen Maier;1\r\n");
    return {
        {"the program's own result list", "Ergebnis.csv", QByteArray("\xEF\xBB\xBF") + resultList.toUtf8()},
        {"a result list in UTF-16 without a mark", "Ergebnis16.csv",
         QStringEncoder(QStringEncoder::Utf16LE)(resultList)},
        {"a picture", "Kurs.png",
         LiteralBytes("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x02\0\0\0\x90\x91h6")},
        {"a course with NUL bytes", "Kaputt.csv", LiteralBytes(" 47.000000\t  9.000000\r\n  2.5000\0\0\t  45.0\r\n")},
        {"another kind's heading, by tabs", "Liste.csv", "Platz\tSegelnr\tName\r\n1\tAUT 11\tHans\r\n"},
        {"a plain text", "Notiz.txt", "Kurs am Samstag: Dreieck\r\n"},
        {"a mark line, then a line of another kind", "Halb.csv", " 47.000000\t  9.000000\r\nPlatz;Segelnr\r\n"},
        {"an empty file", "Leer.csv", ""},
        {"blank lines", "Blank.csv", "\r\n  \r\n"},
        {"two columns of names", "Namen.csv", "Vorname\tName\r\nHans\tMaier\r\nEva\tMeier\r\n"},
        {"a course cut inside its last mark", "Halbkurs.csv", " 47.000000\t  9.000000\r\n  2.5000\t  45.0\r\n 47.02"},
        {"a course cut after its last leg", "Ohneziel.csv", " 47.000000\t  9.000000\r\n  2.5000\t  90.0\r\n"},
        {"a course whose last line lacks its line end", "Ohneende.csv",
         " 47.000000\t  9.000000\r\n  2.5000\t  45.0\r\n 47.029437\t  9.041324"},
    };
}

// One leg of 2.5 nautical miles on course 45 from 47° N 9° E to the mark at its end, in the GPS window's layout.
inline QString OneLegCourseText()
{
    return QStringLiteral(" 47.000000\t  9.000000\r\n  2.5000\t  45.0\r\n 47.029437\t  9.041324\r\n");
}

// That course as an editor saves it again, with a byte-order mark: read as the course it is.
inline std::vector<CourseFileKind> MarkedCourseFiles()
{
    const QString text = OneLegCourseText();
    return {
        {"UTF-8 with its mark", "Kurs8.csv", QByteArray("\xEF\xBB\xBF") + text.toUtf8()},
        {"UTF-16 LE with its mark", "Kurs16le.csv", QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom)(text)},
        {"UTF-16 BE with its mark", "Kurs16be.csv", QStringEncoder(QStringEncoder::Utf16BE, QStringEncoder::Flag::WriteBom)(text)},
    };
}
