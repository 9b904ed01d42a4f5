#include "imports/certificaterefresh.h"

#include "core/certificates.h"
#include "core/racefile.h"
#include "core/zrg_datetime.h"
#include "imports/rmssearch.h"

#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <utility>

namespace {

// Upper case of the letters a to z only, as the identifications are compared.
QString UpperAZ(const QString& text)
{
    QString upper = text;
    for (QChar& c : upper)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return upper;
}

} // namespace

TCertificateRefreshResult RefreshCertificates(TData_RaceFile& rf, const QStringList& rmsFiles, bool updateAll)
{
    TCertificateRefreshResult result;
    QStringList& log = result.log;
    log << QStringLiteral("Results of the global certificate refresh: ") << QString();
    QList<CertificateToCheckType> certificates;
    for (const QString& id : rf.SectionsWithPrefix(u"M ")) {
        if (rf.Getkey(id, QStringLiteral("Imsbrief_Version"), 0, 0).isEmpty())
            continue;
        const QString nat = UpperAZ(rf.Getkey(id, QStringLiteral("Imsbrief_nat"), 0, 0)).trimmed();
        const QString certnr = UpperAZ(rf.Getkey(id, QStringLiteral("Imsbrief_certnr"), 0, 0)).trimmed();
        const QString fileID = UpperAZ(rf.Getkey(id, QStringLiteral("Imsbrief_fileID"), 0, 0)).trimmed();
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
        QStringList lines;
        QString error;
        if (!ReadRmsFileLines(path, lines, error)) {
            log << QStringLiteral("Unexpected error: ") + error;
            continue;
        }
        for (const QString& line : lines) {
            // Every line is read for its identification and date, and whole only when it renews a record.
            const QString nat = UpperAZ(RMSField(line, &RMSdatatype::nat).trimmed());
            const QString key1 = nat + UpperAZ(RMSField(line, &RMSdatatype::fileID).trimmed());
            const QString key2 =
                nat == u"GER" ? nat + UpperAZ(RMSField(line, &RMSdatatype::certnr).trimmed()) : QString();
            int lineDate = 0;
            // A date that does not exist (31 February, 25:61) is no issue date: it would count on into
            // another day and could pass for a newer certificate.
            const QString dateText = RMSField(line, &RMSdatatype::hh_mm_ss).left(8) + u' '
                                   + RMSField(line, &RMSdatatype::dd_mm_yyyy).left(10);
            if (!IsExactDateTime(dateText) || DateTimeTextToSeconds(dateText, lineDate) != 0) {
                log << QStringLiteral("  Ignoring RMS-File certificate: \"") + key1
                           + QStringLiteral("\" due error in certificate's date");
                continue;
            }
            ++result.read;
            QList<qsizetype> matching = byIdentification.value(key1);
            if (!key2.isEmpty() && key2 != key1) {
                matching += byIdentification.value(key2);
                std::sort(matching.begin(), matching.end());
            }
            RMSdatatype rms;
            bool parsed = false;
            for (const qsizetype index : std::as_const(matching)) {
                CertificateToCheckType& record = certificates[index];
                ++result.matched;
                if (!updateAll && record.date >= lineDate)
                    continue;
                if (!std::exchange(parsed, true))
                    ParseRMSLine(line, rms);
                rf.SetRMSDataToID(rms, record.id);
                record.date = lineDate;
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
