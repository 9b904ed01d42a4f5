#include "races/gpscoursefile.h"

#include "core/errors.h"
#include "core/safefile.h"
#include "races/gpscalculation.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>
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

bool IsBlank(const QString& line)
{
    return line.trimmed().isEmpty();
}

QString LineFault(int lineNumber, const QString& line)
{
    QString shown = line;
    shown.replace(u'\t', u' ');
    if (shown.size() > kShownLineLength)
        shown = shown.left(kShownLineLength) + QStringLiteral("...");
    return QStringLiteral("Zeile %1 ist fehlerhaft: \"%2\"").arg(lineNumber).arg(shown.trimmed());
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
    QStringList lines = QString::fromLatin1(bytes).split(u'\n');
    for (QString& line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    const int legFields = layout == TLegLayout::OrcInt ? 5 : 2;

    TCourseDefinition read;
    read.SetLegCount(0);
    const auto readMark = [&](int index, TCourseMark& mark) {
        if (index >= lines.size())
            return true; // a missing mark line reads as empty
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
