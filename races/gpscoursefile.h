#pragma once
// GPS course files: one course as tab-separated lines, the start mark, then each leg and the mark at its
// end (2N+1 lines for N legs), numbers with a decimal point right-aligned in fixed widths, positions in
// decimal degrees (south and west negative). The GPS course length window writes two leg fields (length
// and course), the ORCint course window five (with wind direction and current); each reads the other's
// files. A cell that cannot be read is written as one blank and read back as an empty cell.

#include "races/coursedefinition.h"

#include <QByteArray>
#include <QString>

enum class TLegLayout {
    GpsWindow, // length, course
    OrcInt,    // length, course, wind direction, current speed, current direction
};

// The most legs a course file may hold (the race file keeps marks up to 100 per race).
inline constexpr int kMaxCourseFileLegs = 99;

// The file's bytes (ASCII, CR LF after every line).
QByteArray CourseFileText(const TCourseDefinition& course, TLegLayout layout);
// Writes the file through a temporary file; throws EFileWriteError.
void WriteCourseFile(const QString& fileName, const TCourseDefinition& course, TLegLayout layout);

struct TCourseFileReadResult {
    bool read = false; // false: `course` was left alone
    QString error;     // empty when the file does not exist (nothing to read) or was read
};
// Reads the text of a course file into `course`, with the leg fields of `layout`. A byte-order mark (UTF-8,
// UTF-16) is read as such. A field that is no number leaves its cell empty. A file that is no text, whose
// first line is no start mark (two fields parted by a tab, not both text) or with any other line without a
// tab is no course file, and so is one of blank lines alone (the program writes a course of no legs and
// no start as one line of two empty cells, which loads as that course). A file whose last line lacks its
// line end, or that ends after a leg without the mark at its end, is cut off. Each of these, a position
// too large to show or more than kMaxCourseFileLegs legs give the error (naming the line) and leave
// `course` as it was.
TCourseFileReadResult ParseCourseFileText(const QByteArray& text, TLegLayout layout, TCourseDefinition& course);
// The same from a file; a file that does not exist gives neither `read` nor an error.
TCourseFileReadResult ReadCourseFile(const QString& fileName, TLegLayout layout, TCourseDefinition& course);
