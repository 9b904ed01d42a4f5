#include "imports/rmssearch.h"

#include "core/ansicodepage.h"
#include "core/certificates.h"
#include "core/inidocument.h"
#include "core/texthelpers.h"
#include "core/textlistfile.h"
#include "imports/racefileimport.h"

#include <QFile>
#include <algorithm>
#include <cstring>

QStringList ReadRmsFileList(const IniDocument& ini)
{
    using namespace RmsTexte;
    return ReadFileList(ini, Section, CountKey, PathKey);
}

void SaveRmsFileList(IniDocument& ini, const QStringList& paths)
{
    using namespace RmsTexte;
    SaveFileList(ini, Section, CountKey, PathKey, paths);
}

bool ReadRmsFileLineBytes(const QString& fileName, QString& error, const std::function<void(QByteArrayView)>& take)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    if (file.size() > MaxTextFileBytes) {
        error = TooLargeFileText();
        return false;
    }
    // In pieces of 1 MB: the lines of a certificate file, decoded (twice its bytes), are what a search
    // holds, and the file's bytes beside them would take the working set beyond what the C library keeps
    // for reuse, so every search would fault it in afresh. A piece holds the unfinished line of the one
    // before it; a CR at a piece's end waits for the next piece, which may begin with its LF.
    constexpr qint64 kPiece = 1 << 20;
    QByteArray buffer;
    qint64 total = 0;
    qsizetype line = 0; // line 0 is the column titles
    for (bool atEnd = false; !atEnd;) {
        const qsizetype kept = buffer.size();
        buffer.resize(kept + kPiece);
        const qint64 got = file.read(buffer.data() + kept, kPiece);
        if (got < 0) {
            error = file.errorString();
            return false;
        }
        buffer.resize(kept + got);
        total += got;
        if (total > MaxTextFileBytes) {
            error = TooLargeFileText();
            return false;
        }
        atEnd = got == 0;
        const char* const data = buffer.constData();
        const qsizetype n = buffer.size();
        // The next CR and the next LF, each found by the C library's search and kept while lines end
        // before it (a file with LF alone is searched for a CR once per piece).
        const auto next = [data, n](char c, qsizetype from) {
            const void* found = std::memchr(data + from, c, size_t(n - from));
            return found ? qsizetype(static_cast<const char*>(found) - data) : n;
        };
        qsizetype nextCr = -1, nextLf = -1;
        qsizetype start = 0;
        while (start < n) {
            if (nextCr < start)
                nextCr = next('\r', start);
            if (nextLf < start)
                nextLf = next('\n', start);
            const qsizetype end = std::min(nextCr, nextLf);
            if (!atEnd && (end == n || (end + 1 == n && data[end] == '\r')))
                break;
            if (line++ > 0)
                take(QByteArrayView(data + start, end - start));
            start = end + (end + 1 < n && data[end] == '\r' && data[end + 1] == '\n' ? 2 : 1);
        }
        buffer.remove(0, std::min(start, n));
    }
    return true;
}

bool TRmsSearch::IsEmpty() const
{
    return nat.isEmpty() && fileID.isEmpty() && certno.isEmpty() && segelnr.isEmpty() && bootsname.isEmpty()
        && klasse.isEmpty();
}

namespace {

QString Cleaned(const QString& text)
{
    QString cleaned = text;
    cleaned.remove(u' ').remove(u'-');
    return cleaned.toUpper();
}

} // namespace

namespace {

// A search's texts made ready for comparing once, so that a file of ten thousand lines costs the line's
// fields alone; a field no search text asks for is not read.
class RmsLineMatcher {
public:
    explicit RmsLineMatcher(const TRmsSearch& search)
        : m_nat(search.nat.toUpper()), m_fileID(search.fileID.toUpper()), m_certno(search.certno.toUpper()),
          m_natFileID(m_nat + m_fileID), m_natCertno(m_nat + m_certno), m_segelnr(Cleaned(search.segelnr)),
          m_bootsname(Cleaned(search.bootsname)), m_klasse(Cleaned(search.klasse)),
          m_hasSegelnr(!search.segelnr.isEmpty()), m_hasBootsname(!search.bootsname.isEmpty()),
          m_hasKlasse(!search.klasse.isEmpty())
    {
    }

    TRmsMatch Match(const QString& line) const
    {
        TRmsMatch match;
        if (RMSField(line, &RMSdatatype::c_type).isEmpty())
            return match;
        const auto upper = [&line](QString RMSdatatype::*field) { return RMSField(line, field).trimmed().toUpper(); };
        if (!m_fileID.isEmpty() || !m_certno.isEmpty()) {
            const QString nat = upper(&RMSdatatype::nat);
            const QString fileID = m_fileID.isEmpty() ? QString() : upper(&RMSdatatype::fileID);
            const QString certnr = m_certno.isEmpty() ? QString() : upper(&RMSdatatype::certnr);
            if (!m_nat.isEmpty()) {
                if (!m_fileID.isEmpty() && m_natFileID == nat + fileID)
                    match.identification = true;
                else if (!m_certno.isEmpty() && m_natCertno == nat + certnr)
                    match.identification = true;
            } else {
                // A file ID that does not fit the line leaves the certificate number to decide, as with a
                // nation.
                match.identification = (!m_fileID.isEmpty() && m_fileID == fileID)
                                    || (!m_certno.isEmpty() && m_certno == certnr);
            }
        }
        if (m_hasSegelnr)
            match.sailNumber = Cleaned(RMSField(line, &RMSdatatype::sailnumb)).contains(m_segelnr);
        if (m_hasBootsname || m_hasKlasse) {
            const bool name = !m_hasBootsname || Cleaned(RMSField(line, &RMSdatatype::name)).contains(m_bootsname);
            const bool klasse =
                !m_hasKlasse || (name && Cleaned(RMSField(line, &RMSdatatype::type_)).contains(m_klasse));
            match.nameAndClass = name && klasse;
        }
        return match;
    }

private:
    QString m_nat, m_fileID, m_certno, m_natFileID, m_natCertno, m_segelnr, m_bootsname, m_klasse;
    bool m_hasSegelnr, m_hasBootsname, m_hasKlasse;
};

} // namespace

TRmsMatch MatchRmsLine(const QString& line, const TRmsSearch& search)
{
    return RmsLineMatcher(search).Match(line);
}

QList<TRmsHit> SearchRmsLines(const QList<TRmsFileLines>& files, const TRmsSearch& search)
{
    const bool listAll = search.IsEmpty();
    const RmsLineMatcher matcher(search);
    QList<QList<TRmsMatch>> matches;
    for (const TRmsFileLines& file : files) {
        QList<TRmsMatch> fileMatches;
        fileMatches.reserve(file.lines.size());
        for (const QString& line : file.lines)
            fileMatches.append(matcher.Match(line));
        matches.append(fileMatches);
    }
    QList<TRmsHit> hits;
    for (int pass = 0; pass < 4; ++pass) {
        for (qsizetype f = 0; f < files.size(); ++f) {
            for (qsizetype l = 0; l < files[f].lines.size(); ++l) {
                const TRmsMatch& m = matches[f][l];
                const bool add = (pass == 0 && m.identification) || (pass == 1 && m.sailNumber && !m.identification)
                              || (pass == 2 && m.nameAndClass && !m.identification && !m.sailNumber)
                              || (pass == 3 && listAll);
                if (add)
                    hits.append({files[f].fileName, files[f].lines[l]});
            }
        }
    }
    return hits;
}

bool ReadRmsSearchLines(const QString& fileName, const TRmsSearch& search, QStringList& lines, QString& error)
{
    // The fields a search compares lie in the first 265 columns, the certificate type ending them.
    constexpr qsizetype kSearchedBytes = 265;
    lines.clear();
    const bool listAll = search.IsEmpty();
    const RmsLineMatcher matcher(search);
    const bool read = ReadRmsFileLineBytes(fileName, error, [&](QByteArrayView bytes) {
        if (!listAll) {
            const TRmsMatch match = matcher.Match(
                FromAnsi(QByteArray::fromRawData(bytes.data(), std::min(bytes.size(), kSearchedBytes))));
            if (!match.identification && !match.sailNumber && !match.nameAndClass)
                return;
        }
        lines.append(FromAnsi(QByteArray::fromRawData(bytes.data(), bytes.size())));
    });
    if (!read)
        lines.clear();
    return read;
}

QStringList RmsResultCells(const QString& line)
{
    RMSdatatype rms;
    ParseRMSLine(line, rms);
    const QString& d = rms.dd_mm_yyyy;
    const QString& t = rms.hh_mm_ss;
    const QString date = d.mid(6, 4) + u'-' + d.mid(3, 2) + u'-' + d.mid(0, 2) + u' ' + t.mid(0, 2) + u':'
                       + t.mid(3, 2) + u':' + t.mid(6, 2);
    return {rms.nat.trimmed(),  rms.fileID.trimmed(), rms.certnr.trimmed(), date,
            rms.c_type.trimmed(), rms.sailnumb.trimmed(), rms.name.trimmed(), rms.owner.trimmed(),
            rms.type_.trimmed(), rms.gph.trimmed(), rms.d.trimmed(), rms.referenceno.trimmed()};
}
