/*
 * Prepares the ORC certificate search for an entry and applies its outcome. BuildOrcSearchRequest
 * turns the editor's texts into search terms, the two take-over methods parse a chosen line and
 * store it in the entry, and DiscardCertificate clears it again. All storage goes through the race
 * file.
 */
#include "entries/entrycertificates.h"

#include "core/certificates.h"
#include "core/coreui.h"
#include "core/keynames.h"
#include "core/keytable.h"
#include "core/racefile.h"

TOrcSearchRequest BuildOrcSearchRequest(const TOrcSearchFields& fields, bool byIdentity)
{
    TOrcSearchRequest request;
    request.segelnr = fields.nation + u' ' + fields.segelnr;
    if (byIdentity) {
        request.nat = fields.certificateNat;
        request.fileID = fields.certificateFileID;
        request.certno = fields.certificateNo;
    }
    // One missing part is enough to fall back to class, boat name and sail number; the parts that
    // are there are still sent along.
    if (!request.nat.isEmpty() && !request.fileID.isEmpty() && !request.certno.isEmpty()) {
        request.segelnr.clear();
    } else {
        request.klasse = fields.klasse;
        request.bootsname = fields.bootsname;
    }
    return request;
}

bool TEntryCertificates::TakeOverRmsLine(const QString& ID, const QString& line)
{
    if (ID.isEmpty() || line.trimmed().isEmpty())
        return false;
    RMSdatatype record;
    ParseRMSLine(line, record);
    // Only the parsed record tells a title line from a certificate, so the check comes after
    // parsing and before anything is stored.
    if (IsRMSHeaderLine(record)) {
        m_rf.ui().ErrorBox(EntryCertificateTexts::KeinMessbrief);
        return false;
    }
    m_rf.SetRMSDataToID(record, ID);
    return true;
}

bool TEntryCertificates::TakeOverIrcLine(const QString& ID, const QString& line)
{
    if (ID.isEmpty() || line.trimmed().isEmpty())
        return false;
    IRCdatatype record;
    ParseIRCLine(line, record);
    m_rf.SetIRCDataToID(record, ID);
    return true;
}

void TEntryCertificates::DiscardCertificate(const QString& ID)
{
    if (ID.isEmpty() || !m_rf.MemIniFile.SectionExists(ID))
        return;
    // Storing an empty certificate record would be taken for a file's title line and store nothing, so
    // every certificate key of the key table is removed, all its elements.
    const QString prefix = QStringLiteral("Imsbrief_");
    // The rows of the key table are counted from 1, with RaceFileKeyCount as the last one
    // included.
    for (int row = 1; row <= RaceFileKeyCount; ++row) {
        const QString key = QString::fromUtf16(RaceFileKeyTable[row].key);
        if (key.startsWith(prefix) && m_rf.MemIniFile.ValueExists(ID, key))
            m_rf.Truncatekey(ID, key, 0, 0);
    }
    // These keys lack the prefix, so the loop above misses them and they are emptied by name.
    for (const char16_t* key : {u"Bootslaenge", u"Bootsfarbe", u"Ukw"})
        m_rf.Setkey(ID, QString::fromUtf16(key), 0, 0, QString());
}

bool TEntryCertificates::HasCertificate(const QString& ID)
{
    return !ID.isEmpty() && !m_rf.Getkey(ID, kImsbriefVersion, 0, 0).isEmpty();
}
