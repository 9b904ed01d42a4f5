#include "imports/yardsticktable.h"

#include "core/texthelpers.h"

#include <QLocale>
#include <algorithm>

const QStringList& YardstickFieldNames()
{
    static const QStringList names{QStringLiteral("Bootsklasse"), QStringLiteral("Yardstick"),
                                   QStringLiteral("Bootsname"), QStringLiteral("Bemerkung"),
                                   QStringLiteral("Segelnr")};
    return names;
}

QString YardstickTableFileName(const QString& programFolder)
{
    return programFolder + QStringLiteral("yardstick/Ostrelngystdb.csv");
}

QString YardstickKeyword(const QString& line)
{
    const qsizetype semicolon = line.indexOf(u';');
    return semicolon < 0 ? line : line.left(semicolon);
}

QString YardstickField(const QString& line, int field)
{
    qsizetype start = 0;
    for (int i = 0; i < field; ++i) {
        const qsizetype semicolon = line.indexOf(u';', start);
        if (semicolon < 0)
            return QString();
        start = semicolon + 1;
    }
    const qsizetype end = line.indexOf(u';', start);
    return end < 0 ? line.mid(start) : line.mid(start, end - start);
}

QString YardstickUpper(const QString& text)
{
    return UpperAsciiLetters(text);
}

namespace {

bool IsRecord(const QString& line)
{
    return line.contains(u';');
}

} // namespace

bool TYardstickTable::Load(const QString& fileName, QString* error)
{
    return ReadTextListFile(fileName, m_file, error);
}

void TYardstickTable::Save(const QString& fileName) const
{
    WriteTextListFile(fileName, m_file);
}

void TYardstickTable::SaveAppending(const QString& fileName, QStringView recordLines) const
{
    WriteTextListFile(fileName, m_file, recordLines);
}

QList<int> TYardstickTable::UnreadableLines() const
{
    QList<int> unreadable;
    for (int i = 0; i < m_file.lines.size(); ++i)
        if (!m_file.lines[i].trimmed().isEmpty() && !IsRecord(m_file.lines[i]))
            unreadable.append(i + 1);
    return unreadable;
}

QStringList TYardstickTable::Keywords() const
{
    QStringList keywords;
    QStringList folded;
    for (const QString& line : m_file.lines) {
        if (!IsRecord(line))
            continue;
        const QString keyword = YardstickKeyword(line);
        const QString key = QLocale().toUpper(keyword);
        if (!folded.contains(key)) {
            folded.append(key);
            keywords.append(keyword);
        }
    }
    std::sort(keywords.begin(), keywords.end(), [](const QString& a, const QString& b) {
        return QString::localeAwareCompare(QLocale().toLower(a), QLocale().toLower(b)) < 0;
    });
    return keywords;
}

QStringList TYardstickTable::Search(const QString& keyword, const QString& text, int field) const
{
    const QString filter = YardstickUpper(keyword);
    const QString searched = YardstickUpper(text);
    QStringList found;
    for (const QString& line : m_file.lines) {
        if (!IsRecord(line))
            continue;
        if (!filter.isEmpty() && YardstickUpper(YardstickKeyword(line)) != filter)
            continue;
        if (!searched.isEmpty()) {
            const QString haystack = field <= 0 ? line : YardstickField(line, field);
            if (!YardstickUpper(haystack).contains(searched))
                continue;
        }
        found.append(line);
    }
    return found;
}

int TYardstickTable::RenameKeyword(const QString& oldKeyword, const QString& newKeyword)
{
    int changed = 0;
    for (QString& line : m_file.lines) {
        if (!IsRecord(line) || YardstickKeyword(line) != oldKeyword)
            continue;
        line = newKeyword + line.mid(line.indexOf(u';'));
        ++changed;
    }
    return changed;
}

int TYardstickTable::DeleteKeyword(const QString& keyword)
{
    int removed = 0;
    for (qsizetype i = m_file.lines.size() - 1; i >= 0; --i) {
        if (IsRecord(m_file.lines[i]) && YardstickKeyword(m_file.lines[i]) == keyword) {
            m_file.lines.removeAt(i);
            ++removed;
        }
    }
    return removed;
}

namespace {

// Calls `cell` with each ticked field's index and its cell of the line, in field order (see
// SplitYardstickImportLine); fields after the line's end get no call.
template <typename Cell>
void ForEachImportCell(QStringView line, QChar separator, const std::array<bool, kYardstickFieldCount>& ticked,
                       Cell cell)
{
    // Plain loops over the characters: the cells are short, a library call costs more than they do.
    // Blanks are what QString::trimmed takes away.
    const QChar* const chars = line.data();
    const qsizetype size = line.size();
    const auto trimmedCell = [chars](qsizetype from, qsizetype to) {
        while (from < to && chars[from].isSpace())
            ++from;
        while (to > from && chars[to - 1].isSpace())
            --to;
        return QStringView(chars + from, to - from);
    };
    qsizetype start = 0;
    for (int i = 0; i < kYardstickFieldCount; ++i) {
        if (!ticked[i])
            continue;
        qsizetype at = start;
        while (at < size && chars[at] != separator)
            ++at;
        cell(i, trimmedCell(start, at));
        if (at == size)
            return;
        start = at + 1;
    }
}

// Writes `text` at `to` as YardstickRecordField makes it; the end of what was written.
char16_t* PutRecordField(char16_t* to, QStringView text)
{
    const char16_t* from = text.utf16();
    const char16_t* const end = from + text.size();
    for (; from != end; ++from, ++to) {
        const char16_t u = *from;
        *to = u == u';' ? u',' : u < 0x20 ? u' ' : u;
    }
    return to;
}

// What every record of an import shares: the keyword as the record's first field with its ";", the
// separator and the fields ticked.
struct ImportPlan {
    ImportPlan(const QString& keyword, QChar separator, const std::array<bool, kYardstickFieldCount>& ticked)
        : keywordField(YardstickRecordField(keyword) + u';'), separator(separator.unicode()), ticked(ticked)
    {
        for (int i = 0; i < kYardstickFieldCount; ++i)
            if (ticked[i])
                last = i;
        ticksFromFirst = last >= 0 && std::all_of(ticked.begin(), ticked.begin() + last + 1, [](bool t) { return t; });
    }

    QString keywordField;
    const char16_t* keywordChars = reinterpret_cast<const char16_t*>(keywordField.constData());
    char16_t separator;
    std::array<bool, kYardstickFieldCount> ticked;
    int last = -1;
    // Every field up to the last ticked one is ticked: each takes the line's next cell.
    bool ticksFromFirst = false;
};

// 1 where `c`, not a separator, may be white space that trimming takes off a cell: a blank, a control
// character (written as a blank) or anything beyond ASCII, which the exact test then decides. Without a
// branch, so that a loop of it becomes vector instructions.
inline unsigned MayBeBlank(char16_t c)
{
    return unsigned(c <= u' ') | unsigned(c >= 0x80);
}

// Writes the record of `line` at `to` (room for the keyword field, the line and one ";" per field); the
// end of what was written.
char16_t* PutImportRecord(char16_t* to, const ImportPlan& plan, QStringView line)
{
    to = std::copy(plan.keywordChars, plan.keywordChars + plan.keywordField.size(), to);
    // Most lines have a cell for each ticked field, from the first on, and no blank at a cell's ends: the
    // record is then the line itself, written as a field (YardstickRecordField) with its separators made
    // ";". The line is written so in one pass that the compiler does in vector instructions, and kept
    // when it turns out so; else it is written over cell by cell.
    const char16_t* const from = line.utf16();
    const qsizetype size = line.size();
    const char16_t separator = plan.separator;
    unsigned separators = 0; // a file is far below 2^32 characters
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = from[i];
        const unsigned isSeparator = unsigned(c == separator);
        separators += isSeparator;
        to[i] = isSeparator ? u';' : c == u';' ? u',' : c < 0x20 ? u' ' : c;
    }
    if (plan.ticksFromFirst && separators <= unsigned(plan.last)) {
        // A cell's ends lie next to a separator or at the line's ends.
        const auto blankAt = [&](qsizetype i) { return MayBeBlank(from[i]) & unsigned(from[i] != separator); };
        unsigned blankAtEnd = size > 0 ? blankAt(0) | blankAt(size - 1) : 0;
        for (qsizetype i = 1; i + 1 < size; ++i)
            blankAtEnd |= MayBeBlank(from[i]) & unsigned(from[i] != separator)
                        & (unsigned(from[i - 1] == separator) | unsigned(from[i + 1] == separator));
        if (blankAtEnd == 0) {
            to += size;
            // The fields from the line's last cell to the last ticked one end with ";" (but "Segelnr").
            for (int field = int(separators); field <= std::min(plan.last, kYardstickFieldCount - 2); ++field)
                *to++ = u';';
            return to;
        }
    }
    // Every field up to the last ticked one is ended by its ";" (but "Segelnr"), empty or not.
    int next = 0;
    const auto endFieldsBefore = [&](int field) {
        for (; next < field; ++next)
            if (next < kYardstickFieldCount - 1)
                *to++ = u';';
    };
    // The cells as SplitYardstickImportLine cuts them, each written as it is read: one pass along the line.
    ForEachImportCell(line, QChar(plan.separator), plan.ticked, [&](int i, QStringView cell) {
        endFieldsBefore(i);
        to = PutRecordField(to, cell);
    });
    endFieldsBefore(plan.last + 1);
    return to;
}

} // namespace

std::array<QString, kYardstickFieldCount> SplitYardstickImportLine(const QString& line, QChar separator,
                                                                   const std::array<bool, kYardstickFieldCount>& ticked)
{
    std::array<QString, kYardstickFieldCount> cells;
    ForEachImportCell(line, separator, ticked, [&cells](int i, QStringView cell) { cells[i] = cell.toString(); });
    return cells;
}

QString YardstickImportRecord(const QString& keyword, QStringView line, QChar separator,
                              const std::array<bool, kYardstickFieldCount>& ticked)
{
    // The cells are parts of the line, and a record has at most one ";" per field besides them.
    QString record(keyword.size() + line.size() + kYardstickFieldCount + 1, Qt::Uninitialized);
    char16_t* const begin = reinterpret_cast<char16_t*>(record.data());
    record.truncate(PutImportRecord(begin, ImportPlan(keyword, separator, ticked), line) - begin);
    return record;
}

QString YardstickImportLines(const QString& keyword, QStringView text, qsizetype first, QChar separator,
                             const std::array<bool, kYardstickFieldCount>& ticked)
{
    // Room for every line's record: its characters, the keyword, a ";" per field and CR LF. A line ends at
    // a CR or LF, so there are at most one more lines than these; a CR LF counts twice, room to spare.
    // U+000A to U+000D are counted, in blocks as wide as a character, which the compiler does in vector
    // instructions.
    const char16_t* const chars = text.utf16();
    constexpr qsizetype kBlock = 32;
    qsizetype breaks = 0, at = 0;
    for (; at + kBlock <= text.size(); at += kBlock) {
        char16_t inBlock = 0;
        for (qsizetype i = 0; i < kBlock; ++i)
            inBlock += char16_t(char16_t(chars[at + i] - u'\n') < 4);
        breaks += inBlock;
    }
    for (; at < text.size(); ++at)
        breaks += qsizetype(char16_t(chars[at] - u'\n') < 4);
    const ImportPlan plan(keyword, separator, ticked);
    QString records(text.size() + (breaks + 1) * (plan.keywordField.size() + kYardstickFieldCount + 2),
                    Qt::Uninitialized);
    char16_t* const begin = reinterpret_cast<char16_t*>(records.data());
    char16_t* to = begin;
    qsizetype line = 0;
    ForEachTextLine(text, [&](QStringView lineText) {
        if (line++ < first)
            return;
        to = PutImportRecord(to, plan, lineText);
        *to++ = u'\r';
        *to++ = u'\n';
    });
    records.truncate(to - begin);
    return records;
}

QString YardstickRecordField(const QString& text)
{
    return ListFieldText(text, u';', u',');
}

QString YardstickFederationRecord(const QString& keyword, const QString& boatClass, const QString& number)
{
    return YardstickRecordField(keyword) + u';' + YardstickRecordField(boatClass) + u';' + YardstickRecordField(number);
}

QString YardstickFederationNumber(const TYardstickDownloadItem& item, bool deepWater)
{
    return QString::number(deepWater ? item.YS_Tiefwasser : item.YS_NeusiedlerSee);
}

QStringList YardstickFederationRecords(const QString& keyword, const QList<TYardstickDownloadItem>& items,
                                       bool deepWater, int startRow)
{
    QStringList records;
    for (int i = std::max(startRow - 1, 0); i < items.size(); ++i)
        records.append(
            YardstickFederationRecord(keyword, items[i].YS_Klasse, YardstickFederationNumber(items[i], deepWater)));
    return records;
}

QString YardstickFederationKeyword(const QString& listName, const QString& date)
{
    return QStringLiteral("ÖSV-") + listName + u'(' + date + u')';
}
