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
    QString upper = text;
    for (QChar& c : upper)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    return upper;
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
    int last = -1;
    for (int i = 0; i < kYardstickFieldCount; ++i)
        if (ticked[i])
            last = i;
    // The cells are parts of the line, and a record has at most one ";" per field besides them.
    QString record(keyword.size() + line.size() + kYardstickFieldCount, Qt::Uninitialized);
    char16_t* const begin = reinterpret_cast<char16_t*>(record.data());
    char16_t* to = PutRecordField(begin, keyword);
    *to++ = u';';
    // Every field up to the last ticked one is ended by its ";" (but "Segelnr"), empty or not.
    int next = 0;
    const auto endFieldsBefore = [&](int field) {
        for (; next < field; ++next)
            if (next < kYardstickFieldCount - 1)
                *to++ = u';';
    };
    // The cells as SplitYardstickImportLine cuts them, each written as it is read: one pass along the line.
    ForEachImportCell(line, separator, ticked, [&](int i, QStringView cell) {
        endFieldsBefore(i);
        to = PutRecordField(to, cell);
    });
    endFieldsBefore(last + 1);
    record.truncate(to - begin);
    return record;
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
