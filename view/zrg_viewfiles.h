#pragma once
// The file work of the results window, kept apart from the window: cutting the scratch sheets into
// pieces, saving a page with its logos, and the memo texts in the race file.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class TData_RaceFile;

// The page cut after every line that holds "<HR " (with the blank): piece k runs from the line after
// the previous cut up to and including its "<HR " line; lines after the last one belong to no piece.
// Lines keep their line ends, so a piece is byte for byte what the page held.
QList<QByteArray> ScratchSheetPieces(const QByteArray& page);
// Piece k (from 1) of `pagePath`: the page's name with k before the extension ("tempE1.html").
QString ScratchSheetPieceName(const QString& pagePath, int k);

// What "Save as HTML" did: the files written and what went wrong.
struct SaveAsHtmlResult {
    QString savedPage;         // the page's full path in the target folder, empty when not written
    QStringList copiedLogos;   // full paths in the target folder
    QStringList failures;      // one text per failure
};
// The logo places in the order they are copied, with their "zrg.ini" keys in section "Logos".
struct LogoChoice {
    bool oben = false, unten = false, links = false, rechts = false;
};
// Copies the page `sourcePage` to `target` (never deleting the page itself when both are the same file)
// and the ticked logos named in "zrg.ini" (`settingsFile`) into the target's folder, every file through
// a temporary file, so a failed copy leaves what was there.
SaveAsHtmlResult SavePageAs(const QString& sourcePage, const QString& target, const LogoChoice& logos,
                            const QString& settingsFile);
// The same with the page's bytes: `page` is written to `target` as it stands.
SaveAsHtmlResult SavePageAs(const QByteArray& page, const QString& target, const LogoChoice& logos,
                            const QString& settingsFile);
// The note of what must travel with the saved page.
QString SaveAsHtmlNote(const SaveAsHtmlResult& result, const QString& programPath);

// The memo lines of STAMMDATEN `key` ("memoTop", "memoBottom"): from element 0 up to the first empty
// element, at most 250 lines.
QStringList ReadMemoLines(TData_RaceFile& racefile, const QString& key);
// Stores `lines` so that the key holds exactly these lines, line i in element i.
void WriteMemoLines(TData_RaceFile& racefile, const QString& key, const QStringList& lines);
// The lines of a memo's text; an empty memo holds no line at all.
QStringList MemoTextLines(const QString& text);
