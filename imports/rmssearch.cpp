#include "imports/rmssearch.h"

#include "core/ansicodepage.h"
#include "core/certificates.h"
#include "core/inidocument.h"
#include "core/texthelpers.h"
#include "core/textlistfile.h"
#include "imports/racefileimport.h"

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

bool ReadRmsFileLines(const QString& fileName, QStringList& lines, QString& error)
{
    lines.clear();
    QByteArray bytes;
    if (!ReadBoundedFile(fileName, bytes, error))
        return false;
    // Each line is decoded on its own: one decoded text of a whole certificate file, twice its bytes, is
    // a block beyond what the C library keeps for reuse and would be faulted in afresh at every read. CR
    // and LF are the same bytes in the code page, so the lines are those TextLineViews cuts of the text.
    const char* const data = bytes.constData();
    const qsizetype n = bytes.size();
    for (qsizetype start = 0, line = 0; start < n; ++line) {
        qsizetype end = start;
        while (end < n && data[end] != '\n' && data[end] != '\r')
            ++end;
        if (line > 0) // the first line is the column titles
            lines.append(FromAnsi(QByteArray::fromRawData(data + start, end - start)));
        start = end + (end + 1 < n && data[end] == '\r' && data[end + 1] == '\n' ? 2 : 1);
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

TRmsMatch MatchRmsLine(const QString& line, const TRmsSearch& search)
{
    TRmsMatch match;
    // Only the fields searched are read: a line has 83, and a file some ten thousand lines.
    RMSdatatype rms;
    rms.c_type = RMSField(line, &RMSdatatype::c_type);
    if (rms.c_type.isEmpty())
        return match;
    for (QString RMSdatatype::*field : {&RMSdatatype::nat, &RMSdatatype::certnr, &RMSdatatype::fileID,
                                        &RMSdatatype::sailnumb, &RMSdatatype::name, &RMSdatatype::type_})
        rms.*field = RMSField(line, field);
    const QString nat = rms.nat.trimmed().toUpper();
    const QString certnr = rms.certnr.trimmed().toUpper();
    const QString fileID = rms.fileID.trimmed().toUpper();
    const QString searchNat = search.nat.toUpper();
    const QString searchFileID = search.fileID.toUpper();
    const QString searchCertno = search.certno.toUpper();
    if (!searchNat.isEmpty()) {
        if (!searchFileID.isEmpty() && searchNat + searchFileID == nat + fileID)
            match.identification = true;
        else if (!searchCertno.isEmpty() && searchNat + searchCertno == nat + certnr)
            match.identification = true;
    } else {
        // A file ID that does not fit the line leaves the certificate number to decide, as with a nation.
        match.identification = (!searchFileID.isEmpty() && searchFileID == fileID)
                            || (!searchCertno.isEmpty() && searchCertno == certnr);
    }
    if (!search.segelnr.isEmpty())
        match.sailNumber = Cleaned(rms.sailnumb).contains(Cleaned(search.segelnr));
    if (!search.bootsname.isEmpty() || !search.klasse.isEmpty()) {
        const bool name = search.bootsname.isEmpty() || Cleaned(rms.name).contains(Cleaned(search.bootsname));
        const bool klasse = search.klasse.isEmpty() || Cleaned(rms.type_).contains(Cleaned(search.klasse));
        match.nameAndClass = name && klasse;
    }
    return match;
}

QList<TRmsHit> SearchRmsLines(const QList<TRmsFileLines>& files, const TRmsSearch& search)
{
    const bool listAll = search.IsEmpty();
    QList<QList<TRmsMatch>> matches;
    for (const TRmsFileLines& file : files) {
        QList<TRmsMatch> fileMatches;
        for (const QString& line : file.lines)
            fileMatches.append(MatchRmsLine(line, search));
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
