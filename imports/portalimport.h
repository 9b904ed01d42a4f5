#pragma once
// The entry portal's CSV export (UTF-8, ";", no quoting, a header line): a preview that flags each
// registration as new or as present in the race file (by the registration ID kept in element 1 of the
// entry's "Nation"), then new entries created and, on request, present ones rewritten.

#include "imports/previewfields.h"

#include <QString>
#include <QStringList>
#include <QStringView>

class TData_RaceFile;

inline constexpr int PortalImportColumnCount = 25;
QString PortalImportColumnName(int column);

// The preview: row 0 the 25 column names, then one row per registration line; column 0 holds the
// present entry's ID or "Neu", columns 1 to 24 the line's fields.
struct TPortalPreview {
    TPreviewCells cells;
    // The first registration line that ends before its last field (a file cut off inside it), counted from
    // 1 in the file's lines, with the fields it has; 0 when every line is whole. Such a preview imports
    // nothing.
    int cutLine = 0;
    int cutLineFields = 0;
};
// The fields of a registration line: the registration ID to the fourth crew member's first name.
inline constexpr int PortalLineFieldCount = PortalImportColumnCount - 1;
// The preview of the file's text (ReadPortalFileText), which it keeps: its non-empty lines from the second
// on; a line equal to "INFO" or without ";" is left out.
TPortalPreview BuildPortalPreviewOfText(TData_RaceFile& rf, const QString& text);
// Why a preview with a cut line imports nothing, naming the line; empty when it has none.
QString PortalCutLineText(const TPortalPreview& preview);
// The entry whose "Nation" element 1 equals the registration ID exactly (the first by sail number);
// "Neu" when none is or the ID is empty.
QString FindEntryByPortalID(TData_RaceFile& rf, const QString& registrationID);

struct TPortalImportResult {
    int created = 0;
    int updated = 0;
    QString refusal; // why nothing was imported (PortalCutLineText), else empty
};
// Creates the rows marked "Neu" and, unless `onlyNew`, rewrites the present ones (empty values clear). A
// preview with a cut line changes nothing: a registration that ends early would clear what the entry held
// in the fields it lacks.
TPortalImportResult ImportPortalPreview(TData_RaceFile& rf, const TPortalPreview& preview, bool onlyNew);
// The counts, then the values the race file could not hold; the refusal, when there is one.
QString PortalImportResultMessage(const TPortalImportResult& result);

// The file's text, read as UTF-8 (a byte-order mark decides where there is one). False with the error
// text when the file cannot be read, is too large, is not the text it claims to be or is no text file (a
// control character: CheckTextFileCharacters).
bool ReadPortalFileText(const QString& fileName, QString& text, QString& error);
