#include "races/raceresultcsv.h"

#include "core/coreui.h"
#include "core/csvfield.h"
#include "core/textlistfile.h"
#include "core/typedinput.h"
#include "core/zrg_datetime.h"
#include "core/errors.h"
#include "core/safefile.h"
#include "core/texthelpers.h"

#include <QFile>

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

} // namespace

TCsvText ReadCsvText(const QByteArray& bytes)
{
    TCsvText result;
    QString text;
    if (!DecodeTextChecked(bytes, text, result.encoding, result.error))
        return result;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.lines = text.split(u'\n');
    if (!result.lines.isEmpty() && result.lines.last().isEmpty())
        result.lines.removeLast();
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
            bool isPlace = false;
            const int place = line.result.toInt(&isPlace);
            if (h.placeMode && h.FinishAtPlace && isPlace && place > 0) {
                h.FinishAtPlace(place);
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
