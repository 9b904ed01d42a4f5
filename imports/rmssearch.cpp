#include "imports/rmssearch.h"

#include "core/ansicodepage.h"
#include "core/certificates.h"
#include "core/inidocument.h"
#include "core/textencoding.h"
#include "core/texthelpers.h"
#include "core/textfilerules.h"
#include "core/textlistfile.h"
#include "imports/racefileimport.h"

#include <QFile>
#include <QStringView>
#include <algorithm>
#include <array>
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

namespace {

// In pieces of 1 MB: the lines of a certificate file, decoded (twice its bytes), are what a search
// holds, and the file's bytes beside them would take the working set beyond what the C library keeps
// for reuse, so every search would fault it in afresh.
constexpr qint64 kRmsPiece = 1 << 20;

// Whether the open file is UTF-8: with its mark, or without one where its UTF-8 letters outnumber its
// other bytes (TUtf8Census). The rating office's files are in the DOS code page. The file is read to
// its end once more for this; it is left at its start.
bool IsUtf8RmsFile(QFile& file, QString& error)
{
    if (file.peek(3) == "\xEF\xBB\xBF")
        return true;
    TUtf8PieceCensus census;
    QByteArray piece;
    for (qint64 total = 0;;) {
        piece.resize(kRmsPiece);
        const qint64 got = file.read(piece.data(), kRmsPiece);
        if (got < 0) {
            error = file.errorString();
            return false;
        }
        total += got;
        if (got == 0 || total > MaxTextFileBytes)
            break;
        census.Add(QByteArrayView(piece).first(got));
    }
    file.seek(0);
    return census.Finish().ReadsAsUtf8();
}

} // namespace

bool ReadRmsFileLineBytes(const QString& fileName, QString& error, const std::function<void(QByteArrayView, int)>& take,
                          bool* utf8)
{
    QFile file(fileName);
    if (!OpenBoundedFile(file, error))
        return false;
    error.clear();
    const bool lettersInUtf8 = IsUtf8RmsFile(file, error);
    if (!error.isEmpty())
        return false;
    if (utf8)
        *utf8 = lettersInUtf8;
    QByteArray dosLine; // a line of a file in UTF-8, in the letters the lines of a DOS file have
    // A piece holds the unfinished line of the one before it; a CR at a piece's end waits for the next
    // piece, which may begin with its LF.
    constexpr qint64 kPiece = kRmsPiece;
    QByteArray buffer;
    qint64 total = 0;
    int line = 0; // line 0 is the column titles
    for (bool atEnd = false; !atEnd;) {
        const qsizetype kept = buffer.size();
        buffer.resize(kept + kPiece);
        const qint64 got = file.read(buffer.data() + kept, kPiece);
        if (got < 0) {
            error = file.errorString();
            return false;
        }
        buffer.resize(kept + got);
        // A control character (a zero byte of a crash, a picture) makes it no text file: no line of it
        // is a certificate. Each byte is looked at once, as it comes in.
        if (!CheckTextFileBytes(QByteArrayView(buffer).sliced(kept), total, error))
            return false;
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
            if (line++ > 0) {
                const QByteArrayView bytes(data + start, end - start);
                if (!lettersInUtf8) {
                    take(bytes, line);
                } else {
                    // Its columns are its letters: each is one character here, as in a DOS file.
                    dosLine = AnsiToDosCodePage(Utf8WithReplacements(bytes)).toLatin1();
                    take(dosLine, line);
                }
            }
            start = end + (end + 1 < n && data[end] == '\r' && data[end + 1] == '\n' ? 2 : 1);
        }
        buffer.remove(0, std::min(start, n));
    }
    return true;
}

QString RmsLineText(QByteArrayView bytes, bool utf8)
{
    const QByteArray line = QByteArray::fromRawData(bytes.data(), bytes.size());
    return utf8 ? QString::fromLatin1(line) : FromAnsi(line);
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

// One character of a line as the search compares it: in the DOS code page's letters (as RMSField gives
// the fields), upper-cased as QString::toUpper does ("ß" becomes "SS"), trimmed off the ends of an
// identification field when it is white space, left out of a cleaned field (Cleaned) when it is " " or
// "-". Each character's form depends on it alone, so a field's form is its characters' forms one after
// the other, without a string per field: a search goes through every line of files of ten thousand.
struct RmsCharForm {
    char16_t upper[3] = {};
    quint8 size = 0;
    quint8 cleanedSize = 0; // `size`, or 0 where cleaning leaves the character out
    bool space = false;
};

RmsCharForm FormOfDosText(const QString& converted)
{
    RmsCharForm form;
    const QString upper = converted.toUpper();
    // One character upper-cases to at most two ("ß"); the third place is room to spare.
    form.size = quint8(std::min<qsizetype>(upper.size(), std::size(form.upper)));
    for (quint8 i = 0; i < form.size; ++i)
        form.upper[i] = upper[i].unicode();
    form.space = converted.size() == 1 && converted[0].isSpace();
    form.cleanedSize = converted == u" " || converted == u"-" ? 0 : form.size;
    return form;
}

// The forms of a file's bytes (each byte decoded as FromAnsi does, then in the DOS letters) and of a
// decoded line's characters below U+0100, taken from the functions themselves once.
struct RmsCharForms {
    std::array<RmsCharForm, 256> ofByte, ofChar;
};

const RmsCharForms& CharForms()
{
    static const RmsCharForms forms = [] {
        RmsCharForms f;
        for (int c = 0; c < 256; ++c) {
            f.ofByte[c] = FormOfDosText(DosCodePageToAnsi(FromAnsi(QByteArray(1, char(c)))));
            f.ofChar[c] = FormOfDosText(DosCodePageToAnsi(QString(QChar(char16_t(c)))));
        }
        return f;
    }();
    return forms;
}

// A field's form is written into a buffer on the stack: three characters for each of at most 24 columns
// (the name, the widest field searched), twice for the nation before an identification. A wider field
// would be cut there rather than written past the buffer.
constexpr qsizetype kFieldUnits = 24;
constexpr qsizetype kFormBuffer = 3 * 2 * kFieldUnits;

// A line as its bytes in the file or as its decoded text: the same fields and the same forms.
template <typename Unit>
class RmsLineUnits {
public:
    // `characters`: bytes that are characters each (RmsLineText of a UTF-8 file's line), not bytes in
    // the code page; a decoded line's units always are.
    RmsLineUnits(const Unit* data, qsizetype size, bool characters = false)
        : m_data(data), m_size(size),
          m_forms(characters || sizeof(Unit) > 1 ? CharForms().ofChar : CharForms().ofByte)
    {
    }

    qsizetype size() const { return m_size; }

    // The units of a field in the columns RMSField takes (QString::mid: cut at the line's end).
    std::pair<qsizetype, qsizetype> Field(RmsColumnRange column) const
    {
        const qsizetype from = std::min<qsizetype>(column.start - 1, m_size);
        return {from, std::min<qsizetype>(from + std::min<qsizetype>(column.length, kFieldUnits), m_size)};
    }

    // Whether unit `i` is the blank that pads a field to its columns: in the file's bytes and in the
    // decoded text alike it is a blank, which trimming and cleaning both leave out.
    bool IsPadding(qsizetype i) const { return m_data[i] == u' '; }

    RmsCharForm Form(qsizetype i) const
    {
        if constexpr (sizeof(Unit) == 1) {
            return m_forms[m_data[i]];
        } else {
            const char16_t c = m_data[i];
            return c < 0x100 ? m_forms[c] : FormOfDosText(DosCodePageToAnsi(QString(QChar(c))));
        }
    }

private:
    const Unit* m_data;
    qsizetype m_size;
    const std::array<RmsCharForm, 256>& m_forms;
};


// A search's texts made ready for comparing once, so that a file of ten thousand lines costs the line's
// fields alone; a field no search text asks for is not read.
class RmsLineMatcher {
public:
    explicit RmsLineMatcher(const TRmsSearch& search)
        : m_nat(search.nat.toUpper()), m_fileID(search.fileID.toUpper()), m_certno(search.certno.toUpper()),
          m_natFileID(m_nat + m_fileID), m_natCertno(m_nat + m_certno), m_segelnr(Cleaned(search.segelnr)),
          m_bootsname(Cleaned(search.bootsname)), m_klasse(Cleaned(search.klasse)),
          m_hasSegelnr(!search.segelnr.isEmpty()), m_hasBootsname(!search.bootsname.isEmpty()),
          m_hasKlasse(!search.klasse.isEmpty()), m_natColumns(RmsFieldColumns(&RMSdatatype::nat)),
          m_fileIDColumns(RmsFieldColumns(&RMSdatatype::fileID)), m_certnrColumns(RmsFieldColumns(&RMSdatatype::certnr)),
          m_sailnumbColumns(RmsFieldColumns(&RMSdatatype::sailnumb)), m_nameColumns(RmsFieldColumns(&RMSdatatype::name)),
          m_typeColumns(RmsFieldColumns(&RMSdatatype::type_)), m_cTypeColumns(RmsFieldColumns(&RMSdatatype::c_type))
    {
    }

    template <typename Unit>
    TRmsMatch Match(const RmsLineUnits<Unit>& line) const
    {
        TRmsMatch match;
        // A line that ends before the certificate type has none: no certificate.
        const auto [typeFrom, typeTo] = line.Field(m_cTypeColumns);
        if (typeFrom == typeTo)
            return match;
        if (!m_fileID.isEmpty() || !m_certno.isEmpty()) {
            char16_t buffer[kFormBuffer];
            const qsizetype natSize = PutTrimmedUpper(line, m_natColumns, buffer);
            const auto is = [&](RmsColumnRange field, const QString& wanted, const QString& natWanted) {
                if (wanted.isEmpty())
                    return false;
                const bool withNat = !m_nat.isEmpty();
                const qsizetype from = withNat ? natSize : 0;
                const qsizetype size = from + PutTrimmedUpper(line, field, buffer + from);
                return QStringView(buffer, size) == (withNat ? natWanted : wanted);
            };
            // A file ID that does not fit the line leaves the certificate number to decide, with a nation
            // or without.
            match.identification =
                is(m_fileIDColumns, m_fileID, m_natFileID) || is(m_certnrColumns, m_certno, m_natCertno);
        }
        if (m_hasSegelnr)
            match.sailNumber = CleanedContains(line, m_sailnumbColumns, m_segelnr);
        if (m_hasBootsname || m_hasKlasse) {
            const bool name = !m_hasBootsname || CleanedContains(line, m_nameColumns, m_bootsname);
            const bool klasse = !m_hasKlasse || (name && CleanedContains(line, m_typeColumns, m_klasse));
            match.nameAndClass = name && klasse;
        }
        return match;
    }

private:
    // Writes all three places of the form (the buffers have room for that), the same steps for every
    // character; the caller moves on by as many as count.
    static void PutForm(const RmsCharForm& form, char16_t* to)
    {
        to[0] = form.upper[0];
        to[1] = form.upper[1];
        to[2] = form.upper[2];
    }

    // The end of a field without the blanks that pad it, which trimming and cleaning leave out anyway:
    // most of a field's columns are padding.
    template <typename Unit>
    static qsizetype EndOfText(const RmsLineUnits<Unit>& line, qsizetype from, qsizetype end)
    {
        while (end > from && line.IsPadding(end - 1))
            --end;
        return end;
    }

    // The field trimmed and upper-cased, as RMSField(...).trimmed().toUpper(), at `to`; its size.
    template <typename Unit>
    static qsizetype PutTrimmedUpper(const RmsLineUnits<Unit>& line, RmsColumnRange field, char16_t* to)
    {
        auto [from, end] = line.Field(field);
        end = EndOfText(line, from, end);
        while (from < end && line.Form(from).space)
            ++from;
        while (end > from && line.Form(end - 1).space)
            --end;
        qsizetype size = 0;
        for (qsizetype i = from; i < end; ++i) {
            const RmsCharForm form = line.Form(i);
            PutForm(form, to + size);
            size += form.size;
        }
        return size;
    }

    // Whether Cleaned(RMSField(line, field)) contains `wanted`.
    template <typename Unit>
    static bool CleanedContains(const RmsLineUnits<Unit>& line, RmsColumnRange field, const QString& wanted)
    {
        char16_t buffer[kFormBuffer];
        const auto [from, fieldEnd] = line.Field(field);
        const qsizetype end = EndOfText(line, from, fieldEnd);
        qsizetype size = 0;
        for (qsizetype i = from; i < end; ++i) {
            const RmsCharForm form = line.Form(i);
            PutForm(form, buffer + size);
            size += form.cleanedSize;
        }
        return QStringView(buffer, size).contains(wanted);
    }

    QString m_nat, m_fileID, m_certno, m_natFileID, m_natCertno, m_segelnr, m_bootsname, m_klasse;
    bool m_hasSegelnr, m_hasBootsname, m_hasKlasse;
    RmsColumnRange m_natColumns, m_fileIDColumns, m_certnrColumns, m_sailnumbColumns, m_nameColumns, m_typeColumns,
        m_cTypeColumns;
};

RmsLineUnits<char16_t> UnitsOf(const QString& line)
{
    return {reinterpret_cast<const char16_t*>(line.utf16()), line.size()};
}

RmsLineUnits<unsigned char> UnitsOf(QByteArrayView bytes, bool characters = false)
{
    return {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), characters};
}

} // namespace

TRmsMatch MatchRmsLine(const QString& line, const TRmsSearch& search)
{
    return RmsLineMatcher(search).Match(UnitsOf(line));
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
            fileMatches.append(matcher.Match(UnitsOf(line)));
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

QString RmsCutLinesText(const QString& path, const QStringList& cutLines)
{
    // A file of an older layout is cut in every line: the first few tell it.
    constexpr qsizetype kNamed = 5;
    QString named = cutLines.mid(0, kNamed).join(QStringLiteral("; "));
    if (cutLines.size() > kNamed)
        named += QStringLiteral("; and %1 more").arg(cutLines.size() - kNamed);
    return QStringLiteral("%1: certificates not listed: %2").arg(path, named);
}

bool ReadRmsSearchLines(const QString& fileName, const TRmsSearch& search, QStringList& lines, QString& error,
                        QStringList* cutLines)
{
    lines.clear();
    const bool listAll = search.IsEmpty();
    const RmsLineMatcher matcher(search);
    QStringList cut;
    bool utf8 = false;
    const bool read = ReadRmsFileLineBytes(fileName, error, [&](QByteArrayView bytes, int lineNumber) {
        if (!listAll) {
            // Matched on the file's bytes; decoded only when listed.
            const TRmsMatch match = matcher.Match(UnitsOf(bytes, utf8));
            if (!match.identification && !match.sailNumber && !match.nameAndClass)
                return;
        }
        // Part of a certificate, which applied would replace the whole one an entry has.
        if (IsCutRmsLine(bytes)) {
            cut.append(RmsCutLineText(lineNumber, bytes));
            return;
        }
        lines.append(RmsLineText(bytes, utf8));
    }, &utf8);
    if (!read)
        lines.clear();
    if (cutLines)
        *cutLines = read ? cut : QStringList();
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
