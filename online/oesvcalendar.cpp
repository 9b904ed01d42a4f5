/*
 * Keeps the fetched calendar as text lines and brings one of them into a race file. On the way in,
 * CalendarCacheLine makes a line from a regatta and WriteCalendarCache stores the lines together.
 * On the way out, ReadCalendarCache returns them, CutCalendarLine splits one into fields,
 * CalendarLineMatches tests them against a search and TakeOverCalendarRow writes them to their
 * keys. The field order set by CalendarCacheLine binds these steps, because the take-over reads
 * fields by position.
 */
#include "online/oesvcalendar.h"

#include "core/inidocument.h"
#include "core/keynames.h"
#include "core/racefile.h"
#include "core/texthelpers.h"
#include "core/textlistfile.h"
#include "core/textfilerules.h"
#include "core/errors.h"
#include "core/safefile.h"

#include <QDir>
#include <QFile>
#include <QLocale>

namespace {
// A cache larger than any calendar is not read: it cannot come from a fetch.
constexpr qint64 kMaxCacheBytes = 16 * 1024 * 1024;
} // namespace

// Dates go in as display text and not in a neutral form, so they stay as written when the locale
// changes later. An invalid date leaves its field empty.
QString CalendarCacheLine(const Coesv_RegattaDO& r)
{
    const QLocale locale;
    auto date = [&](const QDate& d) { return d.isValid() ? locale.toString(d, QLocale::ShortFormat) : QString(); };
    // The service's texts may hold ";" and line breaks; in the cache they would forge or shift records.
    auto text = [](const QString& t) { return ListFieldText(t, u';', u','); };
    return QStringList{QString::number(r.RH_No), text(r.RH_Bezeichnung), text(r.RH_YCKBez),
                       text(date(r.RH_DatVon)),  text(date(r.RH_DatBis)), text(r.RH_KLKBez),
                       text(r.RH_Type)}
        .join(u';');
}

// The loop cuts six fields, the seventh follows, and the eighth takes whatever is left, further
// ";" included. CalendarCacheLine writes seven fields, so the eighth is empty for its lines. A
// line that ends early has its last piece in the seventh field: "12;Cup" gives "12", five empty
// fields, "Cup" and an empty one.
QStringList CutCalendarLine(const QString& line)
{
    QStringList fields;
    QString rest = line;
    for (int i = 0; i < 6; ++i) {
        const qsizetype p = rest.indexOf(u';');
        if (p < 0) {
            fields << QString();
        } else {
            fields << rest.left(p);
            rest = rest.mid(p + 1);
        }
    }
    const qsizetype p = rest.indexOf(u';');
    if (p < 0) {
        fields << rest;
        rest.clear();
    } else {
        fields << rest.left(p);
        rest = rest.mid(p + 1);
    }
    fields << rest;
    return fields;
}

bool CalendarLineMatches(const QString& search, const QStringList& fields)
{
    if (search.isEmpty())
        return true;
    const QString needle = search.toUpper();
    for (const QString& f : fields) {
        if (f.toUpper().contains(needle))
            return true;
    }
    return false;
}

QString OeSVCalendarPath(const QString& oesvFolder)
{
    return QDir(oesvFolder).filePath(OeSVCalendarFileName);
}

bool WriteCalendarCache(const QString& oesvFolder, const QStringList& lines, QString* failure)
{
    // `failure` stays untouched when the folder cannot be created; only a failed write fills it.
    if (!QDir().mkpath(oesvFolder))
        return false;
    // UTF-8 with a signature keeps names outside the ANSI code page; the reader honours it.
    QString text;
    for (const QString& l : lines)
        text += l + QStringLiteral("\r\n");
    const QByteArray bytes = IniDocument::Encode(text, IniDocument::Encoding::Utf8);
    try {
        WriteFileSafely(OeSVCalendarPath(oesvFolder), bytes);
    } catch (const EFileWriteError& e) {
        if (failure)
            *failure = e.message();
        return false;
    }
    return true;
}

QStringList ReadCalendarCache(const QString& oesvFolder, bool* readable)
{
    QFile file(OeSVCalendarPath(oesvFolder));
    // Set beforehand for the early return below: a missing file counts as readable and empty, an
    // existing one as unreadable until it has been opened and found small enough.
    if (readable)
        *readable = !file.exists();
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxCacheBytes)
        return {};
    if (readable)
        *readable = true;
    IniDocument::Encoding encoding;
    QString text = DecodeTextWithBom(file.readAll(), encoding);
    // A control character would reach the regatta's name or club with a take-over.
    if (QString notText; !CheckTextFileCharacters(text, notText)) {
        if (readable)
            *readable = false;
        return {};
    }
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(u'\n');
    // The writer ends each line with a line break, so splitting two lines gives a third, empty
    // piece that is no regatta.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void TakeOverCalendarRow(TData_RaceFile& rf, const QString& Wospeichern, const QString& grID,
                         const QStringList& f)
{
    auto field = [&](int i) { return i < f.size() ? f[i] : QString(); };
    const QString number = field(0), name = field(1), club = field(2), from = field(3), to = field(4),
                  boatClass = field(5), type = field(6);
    if (Wospeichern == u"Stammdaten") {
        rf.Setkey(kStammdaten, QStringLiteral("regatta"), 2, 0, number);
        rf.Setkey(kStammdaten, QStringLiteral("OeSVSettings"), 0, 0, number);
        rf.Setkey(kStammdaten, QStringLiteral("regatta"), 0, 0, name);
        rf.Setkey(kStammdaten, QStringLiteral("Zentral_Verbandsclub"), 0, 0, club);
        rf.Setkey(kStammdaten, QStringLiteral("ueberschrift"), 1, 0, from);
        rf.Setkey(kStammdaten, QStringLiteral("ueberschrift"), 2, 0, to);
        rf.Setkey(kStammdaten, QStringLiteral("OeSVSettings"), 8, 0, boatClass);
        rf.Setkey(kStammdaten, QStringLiteral("HeaderBoatType"), 0, 0, boatClass);
    } else if (Wospeichern == u"Gruppe" && !grID.isEmpty()) {
        // The same eight values in the same order as the master data keys above, here at positions
        // 1 to 8, which is why number and boat class appear twice.
        const QStringList values = {number, number, name, club, from, to, boatClass, boatClass};
        for (int i = 0; i < values.size(); ++i)
            rf.Setkey(grID, kName, 0, i + 1, values[i]);
    }
    // Anything but exactly "YST", an empty type included, selects the class settings. These keys
    // go to the master data even when the row was taken over into a group.
    const bool yardstick = type == u"YST";
    rf.Setkey(kStammdaten, QStringLiteral("Zentral_ZRGTyp"), 0, 0,
              yardstick ? QStringLiteral("Mixed") : QStringLiteral("Klasse"));
    rf.Setkey(kStammdaten, QStringLiteral("Zentral_YSZFunktionen"), 0, 1,
              yardstick ? QStringLiteral("Y") : QStringLiteral("N"));
    rf.Setkey(kStammdaten, QStringLiteral("DiaDataYachtsDiologSettings"), 9, 1,
              yardstick ? QStringLiteral("Y") : QStringLiteral("N"));
}
