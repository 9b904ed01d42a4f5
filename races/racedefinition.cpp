/*
 * Turns the stored master data of a race into the ten cells of a grid row and turns typed cells
 * back into stored keys. One key table ties the columns to their keys, and the start date and
 * start time are two views of the same key. RaceDefRow reads a row, RaceDefCellRefusal judges a
 * typed start without storing it, RaceDefSetCell normalises and stores a cell, and
 * RaceDefInvalidRow checks rows as they are shown. The state lives in the race file that the
 * callers pass in.
 */
#include "races/racedefinition.h"

#include "core/keynames.h"
#include "core/racefile.h"
#include "core/typedinput.h"
#include "core/zrg_datetime.h"
#include "races/editmasks.h"

namespace {

// Indexed by TRaceDefColumn, so the order must follow the enum. The row number has no key, and the
// date and time columns share "wettfahrtstart", which holds both parts.
const char* const kKeys[RaceDefColumnCount] = {"",           "wettfahrtname",  "wettfahrtgruppenkennzeichen",
                                               "Zentral_EintaegigeWf", "Zentral_Tonnenwertung", "wettfahrtstart",
                                               "wettfahrtstart", "wettfahrtpunktefak", "Zentral_RaceDiscardable",
                                               "KanguruhStart"};

QString Key(int column)
{
    return QString::fromLatin1(kKeys[column]);
}

QString YesNo(const QString& text, const QString& other)
{
    if (text == u"J" || text == u"j" || text == u"y" || text == u"Y")
        return QStringLiteral("Y");
    if (text == u"n" || text == u"N")
        return QStringLiteral("N");
    // Only text that is neither yes nor no gets this far. A lone blank is not empty and so gives
    // `other`.
    return text.isEmpty() ? QString() : other;
}

bool HasDigit(const QString& text)
{
    for (const QChar c : text)
        if (c.isDigit())
            return true;
    return false;
}

} // namespace

const QStringList& RaceDefHeaders()
{
    static const QStringList headers = {"Nr.",       "Wettfahrtname", "Kürzel",       "Day-Race",
                                        "Tonnenwertung", "StartDatum",  "Start-Zeit",   "Wf-Gewichung",
                                        "streichbare Wettfahrt", "Kängeruh"};
    return headers;
}

QString YesNoOtherAsYes(const QString& text) { return YesNo(text, QStringLiteral("Y")); }
QString YesNoOtherAsNo(const QString& text) { return YesNo(text, QStringLiteral("N")); }

bool HandicapSystemInUse(TData_RaceFile& rf)
{
    // A switch counts as on unless it reads exactly "N", so an empty value is on too. The search
    // below ends at the first one that is on.
    const auto on = [&rf](const char* key, int idx2) {
        return rf.Getkey(kStammdaten, QString::fromLatin1(key), 0, idx2) != u"N";
    };
    return on("Zentral_YSZFunktionen", 0) || on("Zentral_YSZFunktionen", 1) || on("Zentral_BAZFunktionen", 0)
           || on("Zentral_CATFunktionen", 0) || on("Zentral_ORCFunktionen", 0) || on("Zentral_IMSFunktionen", 0)
           || on("Zentral_TCFFunktionen", 0) || on("Zentral_DHFunktionen", 0);
}

QStringList RaceDefRow(TData_RaceFile& rf, int race)
{
    const auto stamm = [&](int column) { return rf.Getkey(kStammdaten, Key(column), race, 0); };
    QString name = stamm(ColName);
    // A blank name gets a substitute for display only, such as "3.Wettfahrt" for race 3; nothing
    // is written back.
    if (name.trimmed().isEmpty())
        name = QString::number(race) + QStringLiteral(".Wettfahrt");
    const QString start = stamm(ColStartDatum);
    // The order must match TRaceDefColumn, because RaceDefInvalidRow picks cells by those values.
    return {QString::number(race),
            name,
            stamm(ColKuerzel),
            stamm(ColDayRace),
            stamm(ColTonnenwertung),
            DateTextToDisplay(ExtractDateToken(start), RegattaDateFormat(rf)),
            TimeTextToDisplay(ExtractTimeToken(start)),
            stamm(ColGewichtung),
            stamm(ColStreichbar),
            stamm(ColKanguruh)};
}

QString RaceDefEditMask(TData_RaceFile& rf, int column)
{
    switch (column) {
    case ColStartDatum:
        return FormMaskToQtMask(RegattaDateFormat(rf) == u"dd.mm.yyyy" ? QStringLiteral("!99.99.9999;1;_")
                                                                       : QStringLiteral("!9999-99-99;1;_"));
    case ColStartZeit: return FormMaskToQtMask(QStringLiteral("!99\\:99\\:99;1;_"));
    case ColGewichtung: return FormMaskToQtMask(QStringLiteral("!0.00;1;0"));
    default: return QString();
    }
}

QString RaceDefSetCell(TData_RaceFile& rf, int race, int column, const QString& text, const QString& dateText,
                       const QString& timeText)
{
    QString shown = text;
    switch (column) {
    case ColName:
    case ColKuerzel:
    case ColGewichtung: rf.Setkey(kStammdaten, Key(column), race, 0, text); return shown;
    case ColDayRace:
    case ColStreichbar: shown = YesNoOtherAsYes(text); break;
    case ColTonnenwertung:
        // Without a handicap system the typed text is replaced by "N" first, so even an emptied
        // cell stores "N"; with one, empty stays empty.
        if (!HandicapSystemInUse(rf))
            shown = QStringLiteral("N");
        shown = YesNoOtherAsNo(shown);
        break;
    case ColKanguruh: shown = YesNoOtherAsNo(text); break;
    case ColStartDatum:
    case ColStartZeit: {
        // A part counts only when it reads back as typed: "31.02.2024" is no date, not 2 March.
        QString date, time;
        if (!ReadTypedDate(dateText, date)
            || DateTextToDisplay(date, RegattaDateFormat(rf)) != dateText.trimmed())
            date.clear();
        if (TimeTextToFileFormat(timeText, time) != 0 || TimeTextToDisplay(time) != timeText.trimmed())
            time.clear();
        // One key holds both parts, so the caller must pass the untouched cell along or its half
        // is lost. With no valid date and 10:00:00 as the time, "10:00:00" alone is stored; with
        // neither, an empty text.
        rf.Setkey(kStammdaten, Key(ColStartDatum), race, 0, (date + u' ' + time).trimmed());
        return shown;
    }
    default: return shown;
    }
    rf.Setkey(kStammdaten, Key(column), race, 0, shown);
    return shown;
}

int RaceDefInvalidRow(TData_RaceFile& rf, const QList<QStringList>& rows, int& column)
{
    const QString format = RegattaDateFormat(rf);
    for (int row = 0; row < rows.size(); ++row) {
        const QString date = rows[row].value(ColStartDatum);
        // A cell of bare mask separators has no digit and passes. The date is tested before the
        // time, so a row with both wrong reports the date column.
        if (HasDigit(date) && DateTextToDisplay(date, format) != date) {
            column = ColStartDatum;
            return row;
        }
        const QString time = rows[row].value(ColStartZeit);
        if (HasDigit(time) && TimeTextToDisplay(time) != time) {
            column = ColStartZeit;
            return row;
        }
    }
    column = -1;
    return -1;
}

QString RaceDefCellRefusal(int column, const QString& text)
{
    if (column == ColStartZeit)
        return TypedTimeOfDayRefusal(text);
    QString date;
    if (column == ColStartDatum && !IsTypedDateEmpty(text) && !ReadTypedDate(text, date))
        return NotADateMessage(text);
    return QString();
}
