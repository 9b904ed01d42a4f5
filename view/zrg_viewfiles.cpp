/*
 * Cuts a finished page into pieces, saves a page under a chosen name together with its logos, and
 * keeps memo texts in the race file. Both ways of saving put the page in place first and copy the
 * logos only if that worked; paths and failures gather in one SaveAsHtmlResult, from which the
 * note on what to pass on is made. Memo lines go through a marking step when written, and reading
 * undoes it, so the two must be changed together.
 */
#include "view/zrg_viewfiles.h"

#include "core/keynames.h"
#include "core/racefile.h"
#include "core/texthelpers.h"
#include "core/zrg_tools.h"
#include "core/zrgsettings.h"
#include "core/errors.h"
#include "core/safefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr int kMaxMemoLines = 250;

// Files that both exist are compared by canonical path, which also resolves links. That path is
// empty for a missing file, so otherwise the cleaned absolute paths decide: "x/../b.htm" and
// "b.htm" count as the same.
bool SameFile(const QString& a, const QString& b)
{
    const QFileInfo fa(a), fb(b);
    if (fa.exists() && fb.exists())
        return fa.canonicalFilePath() == fb.canonicalFilePath();
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

} // namespace

// A piece ends with the line that contains "<HR ", in capitals and with the blank. Text after the
// last such line goes into no piece, so a page without one gives an empty list.
QList<QByteArray> ScratchSheetPieces(const QByteArray& page)
{
    QList<QByteArray> pieces;
    QByteArray piece;
    qsizetype start = 0;
    while (start < page.size()) {
        qsizetype end = page.indexOf('\n', start);
        // The line break stays with its line; a last line without one runs to the end of the page.
        end = end < 0 ? page.size() : end + 1;
        const QByteArray line = page.mid(start, end - start);
        piece += line;
        if (line.contains("<HR ")) {
            pieces.append(piece);
            piece.clear();
        }
        start = end;
    }
    return pieces;
}

// The number goes before the last suffix: "out/list.html" with 2 gives "out/list2.html", and
// "out/list" gives "out/list2".
QString ScratchSheetPieceName(const QString& pagePath, int k)
{
    const QFileInfo info(pagePath);
    const QString suffix = info.suffix();
    const QString base = suffix.isEmpty() ? info.fileName() : info.completeBaseName();
    return info.dir().filePath(base + QString::number(k) + (suffix.isEmpty() ? QString() : u'.' + suffix));
}

namespace {

void CopyLogos(SaveAsHtmlResult& result, const QString& target, const LogoChoice& logos, const QString& settingsFile);

} // namespace

SaveAsHtmlResult SavePageAs(const QByteArray& page, const QString& target, const LogoChoice& logos,
                            const QString& settingsFile)
{
    SaveAsHtmlResult result;
    try {
        WriteChosenFileSafely(target, page);
    } catch (const EFileWriteError& e) {
        result.failures.append(e.message());
        return result;
    }
    result.savedPage = target;
    CopyLogos(result, target, logos, settingsFile);
    return result;
}

SaveAsHtmlResult SavePageAs(const QString& sourcePage, const QString& target, const LogoChoice& logos,
                            const QString& settingsFile)
{
    SaveAsHtmlResult result;
    if (SameFile(sourcePage, target)) {
        // The page is already where it is to be saved; deleting the target first would lose it.
        if (QFileInfo::exists(sourcePage))
            result.savedPage = target;
        else
            result.failures.append(QStringLiteral("Die Seite \"%1\" ist nicht vorhanden.").arg(sourcePage));
    } else {
        const QString failure = CopyFileThroughSaveFile(sourcePage, target);
        if (failure.isEmpty())
            result.savedPage = target;
        else
            result.failures.append(failure);
    }
    // An empty savedPage means the page did not arrive, so no logos are copied for it.
    if (result.savedPage.isEmpty())
        return result;
    CopyLogos(result, target, logos, settingsFile);
    return result;
}

namespace {

void CopyLogos(SaveAsHtmlResult& result, const QString& target, const LogoChoice& logos, const QString& settingsFile)
{
    const ZrgSettings settings(settingsFile);
    const QDir folder = QFileInfo(target).absoluteDir();
    const std::pair<bool, const char*> places[] = {
        {logos.oben, "oben"}, {logos.unten, "unten"}, {logos.links, "links"}, {logos.rechts, "rechts"}};
    // A missing or failed logo is noted and the loop goes on, so the page and the other logos are
    // still delivered.
    for (const auto& [ticked, key] : places) {
        if (!ticked)
            continue;
        const QString logo = settings.ReadString(QStringLiteral("Logos"), QString::fromLatin1(key));
        if (logo.isEmpty() || !QFileInfo(logo).isFile()) {
            result.failures.append(QStringLiteral("Logo \"%1\" nicht gefunden: %2").arg(QString::fromLatin1(key), logo));
            continue;
        }
        const QString copy = folder.filePath(QFileInfo(logo).fileName());
        // A logo that already lies in the target folder is not copied onto itself, but it is still
        // listed, because it has to be passed on with the page.
        const QString failure = SameFile(logo, copy) ? QString() : CopyFileThroughSaveFile(logo, copy);
        if (failure.isEmpty())
            result.copiedLogos.append(copy);
        else
            result.failures.append(failure);
    }
}

} // namespace

// programPath is joined without a separator and so has to end with one.
QString SaveAsHtmlNote(const SaveAsHtmlResult& result, const QString& programPath)
{
    QStringList lines{QStringLiteral("HINWEIS:"), QStringLiteral("Zur Weitergabe der fehlerfreien html-Seite"),
                      QStringLiteral("müssen folgende Dateien übergeben werden:"), result.savedPage,
                      programPath + QStringLiteral("Flaggen/*.jpg")};
    lines += result.copiedLogos;
    return lines.join(u'\n');
}

namespace {

// The store trims every value and an empty element ends the memo: a line that is empty or has blanks at
// either end is kept between two of these marks. Lines without them are stored as they are, as before.
constexpr char16_t kMemoLineMark = u'\u00A6';

// A line that begins with the mark needs marks as well; otherwise a typed "¦x¦" would come back as
// "x".
bool NeedsMemoMarks(const QString& line)
{
    return line.isEmpty() || line != TrimBlanks(line) || line.startsWith(kMemoLineMark);
}

QString StoredMemoLine(const QString& line)
{
    return NeedsMemoMarks(line) ? kMemoLineMark + line + kMemoLineMark : line;
}

// Needs two characters, so a single mark is returned as it is. The stored "¦¦" gives the empty
// line back.
QString MemoLineOfStored(const QString& stored)
{
    if (stored.size() >= 2 && stored.startsWith(kMemoLineMark) && stored.endsWith(kMemoLineMark))
        return stored.mid(1, stored.size() - 2);
    return stored;
}

} // namespace

QStringList ReadMemoLines(TData_RaceFile& racefile, const QString& key)
{
    QStringList lines;
    for (int i = 0; i < kMaxMemoLines; ++i) {
        const QString line = racefile.Getkey(kStammdaten, key, i, 0);
        // An element without text ends the memo; empty memo lines do not stop the reading, since
        // they are stored as two marks.
        if (line.isEmpty())
            break;
        lines.append(MemoLineOfStored(line));
    }
    return lines;
}

void WriteMemoLines(TData_RaceFile& racefile, const QString& key, const QStringList& lines)
{
    // Elements beyond the memo's lines are emptied first, so the key holds exactly these lines.
    int stored = 0;
    // Counts the old elements up to the first empty one. With five stored and three new lines,
    // elements 3 and 4 are emptied, so no old lines follow the new ones.
    while (stored < 10000 && !racefile.Getkey(kStammdaten, key, stored, 0).isEmpty())
        ++stored;
    for (int i = int(lines.size()); i < stored; ++i)
        racefile.Setkey(kStammdaten, key, i, 0, QString());
    for (int i = 0; i < lines.size(); ++i)
        racefile.Setkey(kStammdaten, key, i, 0, StoredMemoLine(lines[i]));
}

QStringList MemoTextLines(const QString& text)
{
    // Splitting an empty text would give one empty line, which would then be stored as a memo
    // line; no text has to give no lines.
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}
