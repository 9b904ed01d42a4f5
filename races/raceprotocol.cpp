/*
 * Works out what the race window displays and decides what it may store, without touching a
 * widget. Group columns, finishes and average speed are read or calculated from the race file. A
 * typed start or finish is checked by ProtocolStartRefusal, joined by JoinDateTime and written
 * under the key that ProtocolFieldKey assigns. PlaceScored decides both whether the race's own
 * finishes come from storage and whether they may be edited. Building the group columns is not a
 * pure read, since it can store derived finishes.
 */
#include "races/raceprotocol.h"

#include "core/keynames.h"
#include "core/localesettings.h"
#include "core/numberparsers.h"
#include "core/racefile.h"
#include "core/typedinput.h"
#include "core/zrg_datetime.h"
#include "scoring/racelabels.h"

namespace {

const QString kNotInRace = QStringLiteral("***");

QString Stamm(TData_RaceFile& rf, const char* key, int race)
{
    return rf.Getkey(kStammdaten, QString::fromLatin1(key), race, 0);
}

bool PlaceScored(TData_RaceFile& rf, int race)
{
    // Either condition makes the stored finishes the source: ProtocolFinishes then skips the
    // calculation and ProtocolFinishesEditable allows typing.
    return rf.NurKlassenwertungen() || Stamm(rf, "KanguruhStart", race) == u"Y";
}

} // namespace

const QStringList& ProtocolGridLabels()
{
    static const QStringList labels = {"Gruppe", "ID", "Wertungsart:", "Startzeit Tag:", "Startzeit Zeit:",
                                       "rel.Startversch.:", "Startzeit", "Zielzeit Platz 1", "Zielzeit Letzter"};
    return labels;
}

QString GroupStartText(int seconds)
{
    if (seconds == -1)
        return QString();
    return seconds < kSecondsPerDay ? SecondsToDisplayTime(seconds) : SecondsToDisplayDateTime(seconds);
}

QList<TProtocolGroupColumn> ProtocolGroupColumns(TData_RaceFile& rf, const QStringList& groupIDs, int race)
{
    QList<TProtocolGroupColumn> columns;
    const QString raceStart = DateTimeTextToDisplay(Stamm(rf, "wettfahrtstart", race), RegattaDateFormat(rf));
    for (const QString& id : groupIDs) {
        const auto key = [&](const char* name, int idx1) { return rf.Getkey(id, QString::fromLatin1(name), idx1, 0); };
        QString includes = key("includes", 0);
        if (includes.isEmpty())
            includes = QStringLiteral("0");
        const bool out = key("freigabe", race) != u"Y" || includes != u"0";
        TProtocolGroupColumn column;
        // Cells are appended in the row order of ProtocolGridLabels. Both branches below add
        // exactly three, so that the group start lands in row 6 and the finishes in rows 7 and 8.
        column.cells << key("Name", 0) << id << key("Wertungsart", 0);
        if (out) {
            column.cells << kNotInRace << kNotInRace << kNotInRace;
        } else {
            const QString rel = key("RelStartzeit", race);
            const QString relText = rel.isEmpty() ? QStringLiteral("undefiniert") : TimeTextToDisplay(rel);
            column.cells << raceStart << raceStart << relText;
        }
        column.cells << GroupStartText(rf.GetWertungsgruppenStartzeit(id, race));
        QString first, last;
        if (rf.NurKlassenwertungen()) {
            first = DateTimeTextToDisplay(key("ClassWettfahrterster", race), RegattaDateFormat(rf));
            last = DateTimeTextToDisplay(key("ClassWettfahrtende", race), RegattaDateFormat(rf));
        } else {
            FirstAndLastFinish(rf, race, id, first, last);
            // The computed finishes are converted to the file form for storing; where that yields
            // nothing, the computed text itself is stored.
            QString firstStored, lastStored;
            DateTimeTextToFileFormat(first, firstStored);
            DateTimeTextToFileFormat(last, lastStored);
            // Derived from the results for the lists: a look at the race is no change of the regatta.
            rf.SetkeyDerived(id, QStringLiteral("ClassWettfahrterster"), race, 0, firstStored.isEmpty() ? first : firstStored);
            rf.SetkeyDerived(id, QStringLiteral("ClassWettfahrtende"), race, 0, lastStored.isEmpty() ? last : lastStored);
        }
        column.cells << first << last;
        columns << column;
    }
    return columns;
}

bool ProtocolFinishesEditable(TData_RaceFile& rf, int race)
{
    return PlaceScored(rf, race);
}

void ProtocolFinishes(TData_RaceFile& rf, int race, QString& first, QString& last)
{
    first.clear();
    last.clear();
    if (!PlaceScored(rf, race))
        FirstAndLastFinish(rf, race, QString(), first, last);
    // Each end falls back on its own, so a computed first finish can stand beside a stored last
    // one.
    if (first.isEmpty())
        first = Stamm(rf, "wettfahrterster", race);
    if (last.isEmpty())
        last = Stamm(rf, "wettfahrtende", race);
}

QString AverageSpeedText(TData_RaceFile& rf, int race)
{
    float speed = 0;
    if (rf.NurKlassenwertungen()) {
        // Date and time are added into one count of seconds, so a race past midnight still gives a
        // positive span: 23:00 to 01:00 on the next day is 7200.
        const auto seconds = [](const QString& text) {
            int date = 0, time = 0;
            DateTextToSeconds(ExtractDateToken(text), date);
            TimeTextToSeconds(ExtractTimeToken(text), time);
            return qint64(date) + time;
        };
        const qint64 elapsed = seconds(Stamm(rf, "wettfahrterster", race)) - seconds(Stamm(rf, "wettfahrtstart", race));
        double length = 0;
        if (TextToDouble(Stamm(rf, "wettfahrtbahnl", race), length) != 0)
            length = 0;
        // Without time between start and first finish there is no speed to show.
        if (elapsed <= 0)
            return QString();
        // Length times 3600 over seconds gives length per hour: 10 in 7200 seconds is 5, shown as
        // "  5.0".
        speed = length > 0 ? float(length * 3600.0 / double(elapsed)) : 0.0f;
    } else {
        float maxSpeed = 0, minSpeed = 0;
        int notFinished = 0;
        QString error;
        CourseSpeedCalculation(rf, QString(), race, maxSpeed, speed, minSpeed, notFinished, error);
        if (!error.isEmpty())
            return QString();
    }
    if (speed < 0)
        return QString();
    return QString::asprintf("%5.1f", double(speed));
}

QString RepairDateTimeText(const QString& text, bool isDate)
{
    QString normalized;
    const int error = isDate ? DateTextToFileFormat(text, normalized) : TimeTextToFileFormat(text, normalized);
    if (error == 0)
        return text;
    // Blanks are replaced one for one, so the text keeps its length: an invalid "1 :30:00" becomes
    // "10:30:00". The result is not checked again.
    QString repaired = text;
    repaired.replace(u' ', u'0');
    return repaired;
}

QString ProtocolStartRefusal(TData_RaceFile& rf, int race, const QString& dateText, const QString& timeText,
                             bool typedDate)
{
    // Only the part just typed is validated. When that is the time, the date is not looked at, so
    // the time may be entered first even in a race of several days.
    if (!typedDate)
        return TypedTimeOfDayRefusal(timeText);
    QString date;
    if (!IsTypedDateEmpty(dateText) && !ReadTypedDate(dateText, date))
        return NotADateMessage(dateText);
    // Only an explicit "N" means several days; an empty key does not.
    const bool severalDays = ReadProtocolField(rf, race, TProtocolField::OneDay) == u"N";
    if (severalDays && IsTypedDateEmpty(dateText) && !IsTypedTimeEmpty(timeText))
        return NotADateMessage(dateText);
    return QString();
}

QString JoinDateTime(const QString& dateText, const QString& timeText)
{
    // The return codes are ignored, relying on an invalid part leaving its string empty. Trimming
    // then drops the joining blank, so a date without a time gives "2024-05-01".
    QString date, time;
    ReadTypedDate(dateText, date);
    TimeTextToFileFormat(timeText, time);
    return (date + u' ' + time).trimmed();
}

QString StoredDatePart(TData_RaceFile& rf, const QString& stored)
{
    return DateTextToDisplay(ExtractDateToken(stored), RegattaDateFormat(rf));
}

QString StoredTimePart(const QString& stored)
{
    return TimeTextToDisplay(ExtractTimeToken(stored));
}

QString WeightingText(const QString& stored)
{
    double value = 0;
    if (TextToDouble(stored, value) != 0)
        value = 1;
    // QString::number writes a point whatever the locale, hence the swap: a stored 1.5 shows as
    // "1,50" where the separator is a comma.
    QString text = QString::number(value, 'f', 2);
    text.replace(u'.', LocaleDecimalSeparator());
    return text;
}

QString ProtocolFieldKey(TProtocolField field)
{
    switch (field) {
    case TProtocolField::Name: return QStringLiteral("wettfahrtname");
    case TProtocolField::FixDNF: return QStringLiteral("fixDNFpoints");
    case TProtocolField::Start: return QStringLiteral("wettfahrtstart");
    case TProtocolField::FirstFinish: return QStringLiteral("wettfahrterster");
    case TProtocolField::LastFinish: return QStringLiteral("wettfahrtende");
    case TProtocolField::CourseLength: return QStringLiteral("wettfahrtbahnl");
    case TProtocolField::WindDirection: return QStringLiteral("wettfahrtwindr");
    case TProtocolField::WindSpeed: return QStringLiteral("wettfahrtwinds");
    case TProtocolField::Weather: return QStringLiteral("wettfahrtwetter");
    case TProtocolField::OneDay: return kEintaegigeWf;
    case TProtocolField::MarkScoring: return QStringLiteral("Zentral_Tonnenwertung");
    case TProtocolField::Discardable: return QStringLiteral("Zentral_RaceDiscardable");
    case TProtocolField::Kangaroo: return QStringLiteral("KanguruhStart");
    case TProtocolField::ShortName: return QStringLiteral("wettfahrtgruppenkennzeichen");
    case TProtocolField::Weighting: return QStringLiteral("wettfahrtpunktefak");
    }
    // The switch has no default, so a compiler that warns about unhandled enumerators can point
    // out a new field without a key. Only a value outside the enum gets here.
    return QString();
}

QString ReadProtocolField(TData_RaceFile& rf, int race, TProtocolField field)
{
    return rf.Getkey(kStammdaten, ProtocolFieldKey(field), race, 0);
}

void WriteProtocolField(TData_RaceFile& rf, int race, TProtocolField field, const QString& value)
{
    // The tabs wrap this call in a handler for EZrgError, and a new caller needs one as well.
    rf.Setkey(kStammdaten, ProtocolFieldKey(field), race, 0, value);
}
