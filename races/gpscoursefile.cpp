#include "races/gpscoursefile.h"

#include "core/errors.h"
#include "core/textfilerules.h"
#include "core/safefile.h"
#include "core/textlistfile.h"
#include "races/gpscalculation.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace {

const QString kBlank = QStringLiteral(" ");
// A course file of 99 legs takes some 10 KB; anything far larger is no course file.
constexpr qint64 kMaxCourseFileBytes = 1024 * 1024;
constexpr int kShownLineLength = 60;

QString Fixed(double value, int width, int decimals)
{
    return QString::asprintf("%*.*f", width, decimals, value);
}

QString LatitudeField(const QString& cell)
{
    double value = 0;
    return ParseLatitude(cell, value) == 0 ? Fixed(value, 10, 6) : kBlank;
}

QString LongitudeField(const QString& cell)
{
    double value = 0;
    return ParseLongitude(cell, value) == 0 ? Fixed(value, 10, 6) : kBlank;
}

QString NonNegativeField(const QString& cell, int width, int decimals)
{
    double value = 0;
    return ParseNonNegative(cell, value) == 0 ? Fixed(value, width, decimals) : kBlank;
}

QString AngleField(const QString& cell)
{
    double radians = 0;
    return ParseAngle(cell, radians) == 0 ? Fixed(radians * 180 / std::numbers::pi, 6, 1) : kBlank;
}

QString MarkLine(const TCourseMark& mark)
{
    return LatitudeField(mark.breite) + u'\t' + LongitudeField(mark.laenge);
}

QString LegLine(const TCourseLeg& leg, TLegLayout layout)
{
    QString line = NonNegativeField(leg.laenge, 8, 4) + u'\t' + AngleField(leg.kurs);
    if (layout == TLegLayout::OrcInt)
        line += u'\t' + AngleField(leg.winddir) + u'\t' + NonNegativeField(leg.stromges, 6, 2) + u'\t'
                + AngleField(leg.stromdir);
    return line;
}

// One line's fields as numbers: nullopt for an empty field and for one that is no number, so a damaged
// cell stays empty and the rest of the file still loads. The decimal point is always "." whatever the
// user's locale.
QList<std::optional<double>> ReadFields(const QString& line, int wanted)
{
    QList<std::optional<double>> fields;
    const QStringList parts = line.split(u'\t');
    for (int i = 0; i < wanted; ++i) {
        const QString text = i < parts.size() ? parts[i].trimmed() : QString();
        bool ok = false;
        const double value = text.isEmpty() ? 0 : QLocale::c().toDouble(text, &ok);
        if (ok && std::isfinite(value))
            fields.append(value);
        else
            fields.append(std::nullopt);
    }
    return fields;
}

QString CellText(const std::optional<double>& value, int decimals)
{
    return value ? Fixed(*value, 3, decimals) : QString();
}

// A line of nothing but blanks: no field, not even an empty one (the program writes an empty cell as a
// blank beside its tab, so a line it writes always holds a tab).
bool IsBlank(const QString& line)
{
    return !line.contains(u'\t') && line.trimmed().isEmpty();
}

// `message` with its last place taken by the line as a message can show it: tabs as blanks, a long one cut.
QString ShownLine(const QString& message, const QString& line)
{
    QString shown = line;
    shown.replace(u'\t', u' ');
    if (shown.size() > kShownLineLength)
        shown = shown.left(kShownLineLength) + QStringLiteral("...");
    return message.arg(shown.trimmed());
}

QString LineFault(int lineNumber, const QString& line)
{
    return ShownLine(QStringLiteral("Zeile %1 ist fehlerhaft: \"%2\"").arg(lineNumber), line);
}

// Why the lines are no course file, empty when they are one. The program writes every line of a course
// file with a tab between its fields, a blank standing for a cell it could not read, and the first line
// is the start mark, latitude and longitude: a result list, a club list or any other text chosen in the
// dialog by mistake has no such line, and read as one it would put empty legs in place of the course.
// A damaged number in a line of that form is no reason to refuse the file: its cell stays empty.
QString NotACourseFile(const QStringList& lines)
{
    const QStringList start = lines[0].split(u'\t');
    const auto readable = [](const QString& field) {
        const QString trimmed = field.trimmed();
        bool number = false;
        QLocale::c().toDouble(trimmed, &number);
        return trimmed.isEmpty() || number;
    };
    // The program writes a course of no legs and no start as one line of two empty cells: that is a
    // course file. Lines of blanks alone are none.
    if (std::all_of(lines.cbegin(), lines.cend(), IsBlank))
        return QStringLiteral("Die Datei ist leer; sie ist keine Kursdatei.");
    if (start.size() != 2 || (!readable(start[0]) && !readable(start[1])))
        return ShownLine(QStringLiteral("Zeile 1 ist keine Startmarke (Breite und Länge, durch einen Tabulator getrennt); "
                                        "die Datei ist keine Kursdatei: \"%1\""),
                         lines[0]);
    for (int k = 1; k < lines.size(); ++k)
        if (!IsBlank(lines[k]) && !lines[k].contains(u'\t'))
            return ShownLine(QStringLiteral("Zeile %1 ist keine Zeile einer Kursdatei: \"%2\"").arg(k + 1), lines[k]);
    return QString();
}

} // namespace

QByteArray CourseFileText(const TCourseDefinition& course, TLegLayout layout)
{
    QString text = MarkLine(course.marks.value(0)) + QStringLiteral("\r\n");
    for (int i = 0; i < course.legCount(); ++i) {
        text += LegLine(course.legs[i], layout) + QStringLiteral("\r\n");
        text += MarkLine(course.marks.value(i + 1)) + QStringLiteral("\r\n");
    }
    return text.toLatin1();
}

void WriteCourseFile(const QString& fileName, const TCourseDefinition& course, TLegLayout layout)
{
    WriteFileSafely(fileName, CourseFileText(course, layout));
}

TCourseFileReadResult ParseCourseFileText(const QByteArray& bytes, TLegLayout layout, TCourseDefinition& course)
{
    TCourseFileReadResult result;
    // A mark at the start is read as a mark: an editor that saves the file as UTF-8 or UTF-16 writes one,
    // and read as letters it would cost the start its latitude. A picture or any other file that is no
    // text never becomes a course.
    QString text;
    IniDocument::Encoding encoding = IniDocument::Encoding::Ansi;
    if (!DecodeTextChecked(bytes, text, encoding, result.error))
        return result;
    QStringList lines = SplitTextLines(text);
    if (lines.isEmpty())
        lines.append(QString());
    // A file cut inside its last line is told as cut where the lines before it are a course file's (or
    // it is the start line alone): a leg or a mark read from it would be another one.
    const int cutLine = TextCutOffAtEnd(text, TBlankTail::Cut).line;
    QStringList whole = lines;
    if (cutLine > 1)
        whole.removeLast();
    if (const QString refusal = NotACourseFile(whole); !refusal.isEmpty()) {
        result.error = refusal;
        return result;
    }
    if (cutLine > 0) {
        result.error = ShownLine(QStringLiteral("Die Datei endet in Zeile %1 ohne Zeilenende; sie ist abgeschnitten: \"%2\"")
                                     .arg(cutLine),
                                 lines.last());
        return result;
    }
    const int legFields = layout == TLegLayout::OrcInt ? 5 : 2;

    TCourseDefinition read;
    read.SetLegCount(0);
    const auto readMark = [&](int index, TCourseMark& mark) {
        const auto f = ReadFields(lines[index], 2);
        try {
            if (f[0])
                mark.breite = FormatLatitude(*f[0]);
            if (f[1])
                mark.laenge = FormatLongitude(*f[1]);
        } catch (const EGPSRangeError&) {
            return false;
        }
        return true;
    };
    int lastNonBlank = -1;
    for (int k = 0; k < lines.size(); ++k)
        if (!IsBlank(lines[k]))
            lastNonBlank = k;
    const auto restIsBlank = [&](int from) { return from > lastNonBlank; };

    if (!readMark(0, read.marks[0])) {
        result.error = LineFault(1, lines[0]);
        return result;
    }
    int index = 1;
    while (!restIsBlank(index)) {
        if (read.legCount() >= kMaxCourseFileLegs) {
            result.error = QStringLiteral("Mehr als %1 Schenkel ab Zeile %2").arg(kMaxCourseFileLegs).arg(index + 1);
            return result;
        }
        const auto f = ReadFields(lines[index], legFields);
        TCourseLeg leg;
        leg.laenge = CellText(f[0], 3);
        leg.kurs = CellText(f[1], 0);
        if (layout == TLegLayout::OrcInt) {
            leg.winddir = CellText(f[2], 0);
            leg.stromges = CellText(f[3], 2);
            leg.stromdir = CellText(f[4], 0);
        }
        // Every leg is written with the mark at its end: a file that ends after a leg lost that mark.
        if (restIsBlank(index + 1)) {
            result.error = ShownLine(QStringLiteral("Der Schenkel in Zeile %1 hat keine Marke an seinem Ende; die Datei "
                                                    "ist abgeschnitten: \"%2\"")
                                         .arg(index + 1),
                                     lines[index]);
            return result;
        }
        TCourseMark mark;
        if (!readMark(index + 1, mark)) {
            result.error = LineFault(index + 2, lines[index + 1]);
            return result;
        }
        read.legs.append(leg);
        read.marks.append(mark);
        index += 2;
    }
    course = read;
    result.read = true;
    return result;
}

TCourseFileReadResult ReadCourseFile(const QString& fileName, TLegLayout layout, TCourseDefinition& course)
{
    TCourseFileReadResult result;
    if (!QFileInfo::exists(fileName))
        return result;
    const QString failed = QStringLiteral("Die Kursdatei \"%1\" wurde nicht geladen: ").arg(fileName);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = failed + file.errorString();
        return result;
    }
    if (file.size() > kMaxCourseFileBytes) {
        result.error = failed + QStringLiteral("Die Datei ist zu groß.");
        return result;
    }
    result = ParseCourseFileText(file.readAll(), layout, course);
    if (!result.error.isEmpty())
        result.error = failed + result.error;
    return result;
}
