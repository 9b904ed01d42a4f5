#include "imports/certificaterefresh.h"

#include "core/certificates.h"
#include "core/keynames.h"
#include "core/racefile.h"
#include "core/texthelpers.h"
#include "core/zrg_datetime.h"
#include "imports/rmssearch.h"

#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// The columns a line is read in for its identification and date: nation, certificate number and file ID
// lead the line, the date and time end at column 292.
constexpr qsizetype kHeadBytes = 292;

int Digits(QStringView text, qsizetype at, qsizetype count)
{
    int value = 0;
    for (qsizetype i = at; i < at + count; ++i)
        value = value * 10 + (text[i].unicode() - u'0');
    return value;
}

// The issue date and time "hh:mm:ss dd.mm.yyyy" in seconds since 2002, when it names a moment that
// exists (IsExactDateTime). The file's own form, digits in their places, is read here directly, the day
// checked by turning its number back into the date; any other text goes through the general readers.
bool IssueDateSeconds(const QString& text, int& seconds)
{
    static constexpr char16_t kForm[] = u"00:00:00 00.00.0000";
    bool plain = text.size() == qsizetype(std::size(kForm) - 1);
    for (qsizetype i = 0; plain && i < text.size(); ++i)
        plain = kForm[i] == u'0' ? text[i] >= u'0' && text[i] <= u'9' : text[i] == kForm[i];
    if (!plain)
        return IsExactDateTime(text) && DateTimeTextToSeconds(text, seconds) == 0;
    const int hour = Digits(text, 0, 2), minute = Digits(text, 3, 2), second = Digits(text, 6, 2);
    const int day = Digits(text, 9, 2), month = Digits(text, 12, 2), year = Digits(text, 15, 4);
    if (hour >= 24 || minute >= 60 || second >= 60)
        return false;
    const int dayNumber = DayNumberOfDate(day, month, year);
    if (dayNumber < 0)
        return false;
    int d = 0, m = 0, y = 0;
    DateOfDayNumber(dayNumber, d, m, y);
    if (d != day || m != month || y != year)
        return false; // 31 February
    seconds = dayNumber * 86400 + hour * 3600 + minute * 60 + second;
    return true;
}

} // namespace

TCertificateRefreshResult RefreshCertificates(TData_RaceFile& rf, const QStringList& rmsFiles, bool updateAll)
{
    TCertificateRefreshResult result;
    QStringList& log = result.log;
    log << QStringLiteral("Results of the global certificate refresh: ") << QString();
    QList<CertificateToCheckType> certificates;
    for (const QString& id : rf.SectionsWithPrefix(u"M ")) {
        if (rf.Getkey(id, kImsbriefVersion, 0, 0).isEmpty())
            continue;
        const QString nat = UpperAsciiLetters(rf.Getkey(id, QStringLiteral("Imsbrief_nat"), 0, 0)).trimmed();
        const QString certnr = UpperAsciiLetters(rf.Getkey(id, QStringLiteral("Imsbrief_certnr"), 0, 0)).trimmed();
        const QString fileID = UpperAsciiLetters(rf.Getkey(id, QStringLiteral("Imsbrief_fileID"), 0, 0)).trimmed();
        const QString yacht = rf.Getkey(id, QStringLiteral("Nat+Segelnr"), 0, 0);
        CertificateToCheckType record;
        record.id = id;
        if (!nat.isEmpty() && !fileID.isEmpty())
            record.identification = nat + fileID;
        else if (nat == u"GER" && !certnr.isEmpty())
            record.identification = nat + certnr;
        if (record.identification.isEmpty()) {
            log << QStringLiteral("  Skipping ORCint certificate of yacht ") + yacht
                       + QStringLiteral(": Invalid Nat/FileID/Certno.");
            continue;
        }
        if (DateTimeTextToSeconds(rf.Getkey(id, QStringLiteral("Imsbrief_datum"), 0, 0), record.date) != 0) {
            record.date = 0;
            log << QStringLiteral("  Invalid date of ORCint certificate of yacht ") + yacht
                       + QStringLiteral(" is considered to be old.");
        }
        certificates.append(record);
    }
    // The records of each identification in record order, so a line finds its records without a pass
    // over all of them.
    QHash<QString, QList<qsizetype>> byIdentification;
    for (qsizetype i = 0; i < certificates.size(); ++i)
        byIdentification[certificates[i].identification].append(i);
    log << QStringLiteral("There are %1 valid certificates (ORCint + ORC Club) in OstrelNG to be checked for updates.")
               .arg(certificates.size())
        << QString();

    for (const QString& path : rmsFiles) {
        if (!QFileInfo(path).isFile()) {
            log << QStringLiteral("RMS-File not found: ") + path + QStringLiteral(". Skipped.");
            continue;
        }
        log << QStringLiteral("Reading RMS file: ") + path;
        // A file is read to its end before any record changes, so one that fails to read changes nothing:
        // what its lines bring (a log line for a wrong date, the lines that match a record) waits in
        // file order. Each line is decoded only as far as its identification and date.
        struct Pending {
            QString ignoredKey; // a line whose date is wrong or that was cut off: its identification
            QString cut;        // for a line cut off, why it is no certificate
            QByteArray line;    // otherwise the line, which matches the records
            QList<qsizetype> matching;
            int lineDate = 0;
        };
        QList<Pending> pending;
        int read = 0;
        QString error;
        bool utf8 = false;
        const bool fileRead = ReadRmsFileLineBytes(path, error, [&](QByteArrayView bytes, int lineNumber) {
            const QString head = RmsLineText(bytes.first(std::min(bytes.size(), kHeadBytes)), utf8);
            const QString nat = UpperAsciiLetters(RMSField(head, &RMSdatatype::nat).trimmed());
            const QString key1 = nat + UpperAsciiLetters(RMSField(head, &RMSdatatype::fileID).trimmed());
            // Part of a certificate would replace the whole one the entry has.
            if (IsCutRmsLine(bytes)) {
                pending.append({key1, RmsCutLineText(lineNumber, bytes), {}, {}, 0});
                return;
            }
            const QString key2 =
                nat == u"GER" ? nat + UpperAsciiLetters(RMSField(head, &RMSdatatype::certnr).trimmed()) : QString();
            int lineDate = 0;
            // A date that does not exist (31 February, 25:61) is no issue date: it would count on into
            // another day and could pass for a newer certificate.
            const QString dateText = RMSField(head, &RMSdatatype::hh_mm_ss).left(8) + u' '
                                   + RMSField(head, &RMSdatatype::dd_mm_yyyy).left(10);
            if (!IssueDateSeconds(dateText, lineDate)) {
                pending.append({key1, {}, {}, {}, 0});
                return;
            }
            ++read;
            QList<qsizetype> matching = byIdentification.value(key1);
            if (!key2.isEmpty() && key2 != key1) {
                matching += byIdentification.value(key2);
                std::sort(matching.begin(), matching.end());
            }
            if (!matching.isEmpty())
                pending.append({QString(), QString(), bytes.toByteArray(), matching, lineDate});
        }, &utf8);
        if (!fileRead) {
            log << QStringLiteral("Unexpected error: ") + error;
            continue;
        }
        result.read += read;
        for (const Pending& line : std::as_const(pending)) {
            if (!line.cut.isEmpty()) {
                log << QStringLiteral("  Ignoring RMS-File certificate: \"") + line.ignoredKey + QStringLiteral("\": ")
                           + line.cut + QStringLiteral(" of ") + path;
                continue;
            }
            if (line.line.isNull()) {
                log << QStringLiteral("  Ignoring RMS-File certificate: \"") + line.ignoredKey
                           + QStringLiteral("\" due error in certificate's date");
                continue;
            }
            RMSdatatype rms;
            bool parsed = false;
            for (const qsizetype index : line.matching) {
                CertificateToCheckType& record = certificates[index];
                ++result.matched;
                if (!updateAll && record.date >= line.lineDate)
                    continue;
                if (!std::exchange(parsed, true))
                    ParseRMSLine(RmsLineText(line.line, utf8), rms);
                rf.SetRMSDataToID(rms, record.id);
                record.date = line.lineDate;
                ++result.updated;
                log << QStringLiteral("  Certificate of yacht ") + rf.Getkey(record.id, QStringLiteral("Nat+Segelnr"), 0, 0)
                           + (updateAll ? QStringLiteral(" updated.(ALL)") : QStringLiteral(" updated."));
            }
        }
    }
    log << QString() << QStringLiteral("SUMMARY: ")
        << QStringLiteral("%1 certificates in RMS-files read.").arg(result.read)
        << QStringLiteral("%1 certificates in RMS-files match to certificates in OstrelNG.").arg(result.matched)
        << QStringLiteral("%1 certificates in OSTRELng were updated.").arg(result.updated) << QString()
        << QStringLiteral("Global certificate refresh completed.") << QString();
    return result;
}
