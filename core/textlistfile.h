#pragma once
// Reference text files read whole as a list of lines: a leading byte-order mark decides the encoding,
// else the ANSI code page; the list is written back in the encoding it was read in.

#include "core/inidocument.h"

#include <QString>
#include <QStringList>

struct TTextListFile {
    QStringList lines;
    IniDocument::Encoding encoding = IniDocument::Encoding::Ansi;
};

// The text of `bytes`: a leading byte-order mark (UTF-8, UTF-16 LE or BE) decides the encoding, else
// the ANSI code page. Bytes that do not decode become replacement characters.
QString DecodeTextWithBom(const QByteArray& bytes, IniDocument::Encoding& encoding);

// False with `error` set when the file exists but cannot be read; a missing file gives an empty list.
// Lines end in CR LF, LF or CR; a last line break gives no extra empty line.
bool ReadTextListFile(const QString& fileName, TTextListFile& list, QString* error = nullptr);
// The lines in the list's encoding, each ended by CR LF.
QByteArray TextListFileBytes(const TTextListFile& list);
// Writes through a temporary file, so a failed write leaves the file on disk as it was; throws
// EFileWriteError. Creates the folder when it is missing.
void WriteTextListFile(const QString& fileName, const TTextListFile& list);
