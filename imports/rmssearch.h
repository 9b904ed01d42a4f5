#pragma once
// The rating office's RMS certificate files: the installation's list of them ("zrg.ini" section
// "OSTRELNG", "ZRG_IMSCount" and "ZRG_IMS0" ...), reading their lines, and the certificate search over
// them in its four passes.

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class IniDocument;

// The listed paths in index order; the count is bounded by the keys present, a missing key gives "".
QStringList ReadRmsFileList(const IniDocument& ini);
// Writes the count and one key per path; keys above the new count stay and are never read.
void SaveRmsFileList(IniDocument& ini, const QStringList& paths);

// Hands every line after the header line to `take` as its bytes, without the line end (CR LF, LF or CR;
// a last line end gives no empty line after it), with its number in the file (the header line is 1). The file is read in pieces: its bytes are never held
// whole. False with the error text when the file cannot be opened or read, is larger than
// MaxTextFileBytes or is no text file (a control character: CheckTextFileBytes); lines before the error
// have been handed on by then, and a caller takes none of them.
// A file saved in UTF-8 (with its mark, or without one where the census of its bytes says so,
// TUtf8Census) is decoded before its columns are cut: each of its lines is handed on as its letters in
// the DOS code page, one byte each (AnsiToDosCodePage; a byte that is no UTF-8 and a letter the DOS
// code page lacks a "?"), and `utf8` is set before the first line; RmsLineText reads them.
bool ReadRmsFileLineBytes(const QString& fileName, QString& error, const std::function<void(QByteArrayView, int)>& take,
                          bool* utf8 = nullptr);
// The text of a line ReadRmsFileLineBytes handed on (of a file in UTF-8 where `utf8`), as ParseRMSLine
// takes it.
QString RmsLineText(QByteArrayView bytes, bool utf8);

// The six search texts, trimmed by the caller.
struct TRmsSearch {
    QString nat, fileID, certno, segelnr, bootsname, klasse;
    bool IsEmpty() const;
};

// Which passes a certificate line belongs to.
struct TRmsMatch {
    bool identification = false;
    bool sailNumber = false;
    bool nameAndClass = false;
};
TRmsMatch MatchRmsLine(const QString& line, const TRmsSearch& search);

// The lines of an RMS file (after its header line) that a search lists, in file order: those that
// MatchRmsLine puts into a pass, every line when all search texts are empty. What SearchRmsLines makes of
// them is what it makes of all the file's lines, and a search holds only what it lists. A line is decoded
// as far as the fields searched and whole only when it is listed. A line the search would list that was
// cut off inside its certificate's data (IsCutRmsLine) is no certificate: it is not listed, and
// `cutLines`, when given, gets why (RmsCutLineText). False with the error text when the file cannot be read; `lines` is then empty.
bool ReadRmsSearchLines(const QString& fileName, const TRmsSearch& search, QStringList& lines, QString& error,
                        QStringList* cutLines = nullptr);
// The message for the lines of the file at `path` a search did not list because they were cut
// (`cutLines` from ReadRmsSearchLines, not empty): the first few named, the rest counted.
QString RmsCutLinesText(const QString& path, const QStringList& cutLines);

// One row of the result: the file it came from and the raw line.
struct TRmsHit {
    QString fileName;
    QString line;
};
// One file's lines, read once and searched in every pass.
struct TRmsFileLines {
    QString fileName;
    QStringList lines;
};
// The rows in pass order: identification matches of every file, then sail-number matches, then name
// and class matches; every line when all search texts are empty.
QList<TRmsHit> SearchRmsLines(const QList<TRmsFileLines>& files, const TRmsSearch& search);

// The result list's cells of a line (columns 1 to 12: nation, file ID, certificate number, date,
// certificate type, sail number, name, owner, class, GP, R/C, reference number).
QStringList RmsResultCells(const QString& line);

namespace RmsTexte {
inline const QString Section = QStringLiteral("OSTRELNG");
inline const QString CountKey = QStringLiteral("ZRG_IMSCount");
inline const QString PathKey = QStringLiteral("ZRG_IMS");
inline const QString NoFiles = QStringLiteral("No *.rms files in list!");
inline const QString FileNotFound = QStringLiteral("File not found: ");
inline const QString NoneSelected = QStringLiteral("No certificate was selected.");
} // namespace RmsTexte
