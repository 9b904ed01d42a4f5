#include "races/raceresultcsv.h"

#include "core/coreui.h"
#include "core/csvfield.h"
#include "core/textlistfile.h"
#include "core/typedinput.h"
#include "core/zrg_datetime.h"
#include "core/errors.h"
#include "core/textfilerules.h"
#include "core/safefile.h"
#include "core/texthelpers.h"

#include <QFile>

#include <algorithm>
#include <limits>
#include <optional>

namespace {

const QString kHeaderStart = QStringLiteral("ZRGID");
const QString kSemicolon = QStringLiteral(";");

// A result file is a few lines per entry; anything far larger is not one.
constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

bool IsStatusToSet(const QString& text)
{
    static const QStringList codes = {"DNE", "OCS", "DNS", "DNC", "BFD", "DGM", "DSQ", "DNF"};
    return codes.contains(text);
}

bool IsRefusedStatus(const QString& text)
{
    static const QStringList codes = {"ZFP", "RET", "DPI", "SCP"};
    return codes.contains(text);
}

// A value as one field of an export line: the import reads the file line by line, so a line break in a
// name becomes a blank before the field writer quotes and guards it.
QString ExportField(const QString& value)
{
    return CsvFieldText(ListFieldText(value, u'\r', u' '));
}

QString ErrorInLine(int index, int count, const QString& line)
{
    return QStringLiteral("Error in Line ") + QString::number(index) + u'/' + QString::number(count) + u'\r' + line;
}

// The whole number a result text is ("12", "+3", "-1", "900000", or more digits than any place has),
// as a 64-bit number that no count of digits overflows; none for any other text.
std::optional<qint64> WholeNumberIn(const QString& text)
{
    const qsizetype sign = text.startsWith(u'+') || text.startsWith(u'-') ? 1 : 0;
    if (text.size() == sign)
        return std::nullopt;
    for (qsizetype i = sign; i < text.size(); ++i)
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
    bool fits = false;
    const qint64 value = text.toLongLong(&fits);
    if (fits)
        return value;
    return text.startsWith(u'-') ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
}

// The highest place the lines may give: the race's highest place before the import, then, taking the
// file's places in the order of their numbers, each at most one more than the highest so far (as the
// correction dialog allows a place), so an export sorted by sail number reads back whole.
qint64 HighestPlaceAllowed(qint64 highestBefore, QList<qint64> places)
{
    std::sort(places.begin(), places.end());
    qint64 highest = highestBefore;
    for (const qint64 place : places) {
        if (place > highest + 1 || place > std::numeric_limits<int>::max())
            break;
        highest = std::max(highest, place);
    }
    return highest;
}

// Why the line `lineNumber` (from 1) gives no place: `result` is none, or lies beyond `highestPlace` + 1.
QString PlaceRefusal(int lineNumber, const QString& result, bool noPlace, qint64 highestPlace)
{
    if (noPlace)
        return QStringLiteral("Zeile %1: %2 ist kein Platz (die Plätze zählen ab 1); die Zeile wird nicht eingelesen.")
            .arg(lineNumber)
            .arg(result);
    return QStringLiteral("Zeile %1: Platz %2 liegt hinter der Wettfahrt (höchstens Platz %3); die Zeile wird nicht "
                          "eingelesen.")
        .arg(lineNumber)
        .arg(result)
        .arg(std::min<qint64>(highestPlace + 1, std::numeric_limits<int>::max()));
}

} // namespace

TCsvText ReadCsvText(const QByteArray& bytes)
{
    TCsvText result;
    QString text;
    if (!DecodeTextChecked(bytes, text, result.encoding, result.error))
        return result;
    result.cutLine = TextCutOffAtEnd(text, TBlankTail::Cut).line;
    result.lines = SplitTextLines(text);
    return result;
}

QByteArray CsvTextBytes(const TCsvText& text)
{
    QString joined;
    for (const QString& line : text.lines)
        joined += line + QStringLiteral("\r\n");
    return IniDocument::Encode(joined, text.encoding);
}

void WriteCsvFile(const QString& fileName, const TCsvText& text)
{
    WriteChosenFileSafely(fileName, CsvTextBytes(text));
}

void WriteCsvExport(const QString& fileName, const QStringList& lines)
{
    WriteChosenFileSafely(fileName, CsvFileBytes(lines));
}

QString CsvResultSuffix(bool placeMode)
{
    return placeMode ? QStringLiteral(";Result") : QStringLiteral(";Result-Time;Result-Day");
}

QStringList ExportOpenListLines(OpenListSort sort, bool placeMode, const QList<OpenListItem>& items)
{
    QStringList lines = {kCsvImportCode, kCsvComment};
    if (!placeMode)
        lines << kCsvComment;
    QString header;
    switch (sort) {
    case OpenListSort::StartNr: header = QStringLiteral("ZRGID;Startno;Sailno;helmsman"); break;
    case OpenListSort::Steuermann: header = QStringLiteral("ZRGID;Boatname;Sailno;helmsman"); break;
    default: header = QStringLiteral("ZRGID;Sailno;helmsman;Boatname"); break;
    }
    lines << header + CsvResultSuffix(placeMode);
    for (const OpenListItem& item : items)
        lines << ExportField(item.ID) + u';' + ExportField(item.text);
    return lines;
}

QStringList ExportResultListLines(bool placeMode, const QList<TCsvResultRow>& rows)
{
    QStringList lines = {kCsvImportCode};
    if (!placeMode)
        lines << kCsvComment;
    lines << QStringLiteral("ZRGID;Sailno;") + CsvResultSuffix(placeMode);
    for (const TCsvResultRow& row : rows) {
        const QString lead = ExportField(row.ID) + u';' + ExportField(row.natSegelnr) + u';';
        if (placeMode) {
            lines << lead + ExportField(row.status.isEmpty() ? row.place : row.status);
        } else if (!row.status.isEmpty()) {
            lines << lead + ExportField(row.status);
        } else {
            QString day;
            DateTextToFileFormat(ExtractDateToken(row.finish), day);
            lines << lead + u';' + ExportField(TimeTextToDisplay(ExtractTimeToken(row.finish))) + u';'
                         + ExportField(day);
        }
    }
    return lines;
}

QStringList CsvFields(const QString& line)
{
    // As a spreadsheet writes a record: a field in double quotes (blanks around them allowed) may hold
    // ";" and doubled quotes, the rest of a field is taken as it stands.
    QStringList fields;
    const qsizetype size = line.size();
    qsizetype at = 0;
    while (true) {
        qsizetype start = at;
        while (start < size && line[start] == u' ')
            ++start;
        QString field;
        qsizetype end = at;
        bool quoted = false;
        if (start < size && line[start] == u'"') {
            qsizetype i = start + 1;
            for (; i < size; ++i) {
                if (line[i] != u'"') {
                    field += line[i];
                } else if (i + 1 < size && line[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    break;
                }
            }
            qsizetype after = i + 1;
            while (after < size && line[after] == u' ')
                ++after;
            // A closing quote followed by the field's end makes the field a quoted one; anything else
            // (a quote left open, text after it) is no quoting, and the field is read as it stands.
            quoted = i < size && (after == size || line[after] == u';');
            end = after;
        }
        if (!quoted) {
            end = line.indexOf(u';', at);
            if (end < 0)
                end = size;
            field = line.mid(at, end - at);
        }
        fields << field;
        if (end >= size)
            return fields;
        at = end + 1;
    }
}

TCsvLine ClassifyCsvLine(const QString& line, int timeColumn, int dayColumn)
{
    TCsvLine result;
    QStringList fields = CsvFields(line);
    if (timeColumn > 0)
        result.time = fields.value(timeColumn).trimmed();
    if (dayColumn > 0)
        result.day = fields.value(dayColumn).trimmed();
    if (fields.size() < 2) {
        const bool note = fields.value(0).startsWith(QStringLiteral("Bib"));
        result.kind = note ? TCsvLine::Kind::Skip : TCsvLine::Kind::Malformed;
        return result;
    }
    result.ID = fields.first();
    // The note of an earlier run is no part of the result.
    if (fields.last() == kCsvTaken)
        fields.removeLast();
    // The result is the second field, or, where there are more, all of them after it.
    const QString rest = fields.size() <= 2 ? fields.value(1) : fields.mid(2).join(u';');
    result.result = rest.trimmed();
    if (IsStatusToSet(result.result))
        result.kind = TCsvLine::Kind::Status;
    else if (IsRefusedStatus(result.result))
        result.kind = TCsvLine::Kind::Refused;
    else
        result.kind = TCsvLine::Kind::Finish;
    return result;
}

bool ImportRaceResultCsv(const QString& fileName, CoreUi& ui, const QString& supportContact,
                         const TCsvImportHandlers& h)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes) {
        ui.ErrorBox(QStringLiteral("Unknown Import - Contact ") + supportContact);
        return false;
    }
    TCsvText text = ReadCsvText(file.readAll());
    file.close();
    if (!text.error.isEmpty()) {
        // Never written back: the user's bytes would be lost to replacement characters.
        ui.ErrorBox(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2").arg(fileName, text.error));
        return false;
    }
    if (text.lines.isEmpty() || !text.lines.first().startsWith(kCsvImportCode)) {
        ui.ErrorBox(QStringLiteral("Unknown Import - Contact ") + supportContact);
        return false;
    }
    if (text.cutLine > 0) {
        // Its last line may name another place, time or day than it was written with ("2026-12-1").
        ui.ErrorBox(QStringLiteral("Die Datei \"%1\" endet in Zeile %2 ohne Zeilenende; sie ist abgeschnitten und "
                                   "wird nicht eingelesen:")
                        .arg(fileName)
                        .arg(text.cutLine)
                    + u'\r' + text.lines.value(text.cutLine - 1));
        return false;
    }
    if (!ui.QuestionYesNo(QStringLiteral("Einlesen ??")))
        return false;

    QStringList& lines = text.lines;
    const int count = int(lines.size());
    int header = -1;
    for (int i = 0; i < count && header < 0; ++i)
        if (CsvFields(lines[i]).value(0).startsWith(kHeaderStart))
            header = i;
    const int firstData = header < 0 ? 1 : header + 1;
    const QStringList headerFields = header < 0 ? QStringList() : CsvFields(lines[header]);
    const int timeColumn = int(headerFields.indexOf(QStringLiteral("Result-Time")));
    const int dayColumn = int(headerFields.indexOf(QStringLiteral("Result-Day")));
    int unknownIDs = 0;
    const bool readsPlaces = h.placeMode && h.FinishAtPlace;
    qint64 highestPlace = 0;
    if (readsPlaces) {
        QList<qint64> places;
        for (int i = firstData; i < count; ++i) {
            const TCsvLine line = ClassifyCsvLine(lines[i], timeColumn, dayColumn);
            if (line.kind != TCsvLine::Kind::Finish)
                continue;
            if (const std::optional<qint64> place = WholeNumberIn(line.result); place && *place > 0)
                places.append(*place);
        }
        highestPlace = HighestPlaceAllowed(h.HighestPlace ? h.HighestPlace() : 0, places);
    }

    // The refused lines are told in one message after the run, not one box per line of a long file.
    QStringList refused;
    h.StartProgress(count - 1);
    for (int i = firstData; i < count; ++i) {
        const TCsvLine line = ClassifyCsvLine(lines[i], timeColumn, dayColumn);
        if (line.kind == TCsvLine::Kind::Skip)
            continue;
        if (line.kind == TCsvLine::Kind::Malformed) {
            refused << ErrorInLine(i, count, lines[i]);
            continue;
        }
        h.Progress(i);
        // An entry with a result, outside the list's filter or not in the file at all stays as it is.
        if (!h.SelectOpenEntry(line.ID)) {
            if (h.IsEntry && !h.IsEntry(line.ID))
                ++unknownIDs;
            continue;
        }
        if (line.kind == TCsvLine::Kind::Refused) {
            refused << QStringLiteral("ACHTUNG Status ") + line.result + QStringLiteral(" kann nicht importiert werden!")
                           + u'\r' + QStringLiteral("Segelnummer:") + h.SelectedText() + QStringLiteral(" (") + line.ID
                           + u')';
            continue;
        }
        if (line.kind == TCsvLine::Kind::Status) {
            h.SetzeStatus(line.result);
        } else {
            // The place the file holds is the place: the row order of an export sorted by sail number
            // is no finishing order.
            if (const std::optional<qint64> place = readsPlaces ? WholeNumberIn(line.result) : std::nullopt) {
                if (*place < 1 || *place > highestPlace) {
                    refused << PlaceRefusal(i + 1, line.result, *place < 1, highestPlace) + u'\r' + lines[i];
                    continue;
                }
                h.FinishAtPlace(int(*place));
                if (!lines[i].contains(kCsvTaken))
                    lines[i] += u';' + kCsvTaken;
                continue;
            }
            // The line's own time (and day) where it holds one, else the clock; a time or day no clock
            // or calendar shows is refused as when typed.
            QDateTime clock = h.clock;
            if (!line.time.isEmpty()) {
                if (IsTypedTimeOutOfRange(line.time, true) || !IsTypedTimeWhole(line.time)) {
                    refused << (IsTypedTimeOutOfRange(line.time, true) ? OutOfRangeTimeMessage(line.time, true)
                                                                       : IncompleteTimeMessage(line.time))
                                   + u'\r' + lines[i];
                    continue;
                }
                int seconds = 0;
                TimeTextToSeconds(line.time, seconds);
                clock.setTime(QTime(0, 0).addSecs(seconds));
            }
            if (h.severalDays && !line.day.isEmpty()) {
                QString day;
                if (!ReadTypedDate(line.day, day)) {
                    refused << NotADateMessage(line.day) + u'\r' + lines[i];
                    continue;
                }
                clock.setDate(QDate::fromString(day, QStringLiteral("yyyy-MM-dd")));
            }
            h.Finish(clock);
        }
        if (!lines[i].contains(kCsvTaken))
            lines[i] += u';' + kCsvTaken;
    }
    h.EndProgress();
    if (!refused.isEmpty())
        ui.ErrorBox(refused.join(u'\r'));
    ui.InfoBox(unknownIDs == 0 ? QStringLiteral("Done!")
                               : QStringLiteral("Done!") + u'\r' + QString::number(unknownIDs)
                                     + QStringLiteral(" Zeilen ohne passende ID"));

    try {
        WriteCsvFile(fileName, text);
    } catch (const EFileWriteError& e) {
        ui.ErrorBox(QStringLiteral("Datei kann nicht geschrieben werden: ") + fileName + u'\r' + e.message());
        return true;
    }
    ui.InfoBox(QStringLiteral("Import ready and result is written to file:") + u'\r' + fileName);
    return true;
}
