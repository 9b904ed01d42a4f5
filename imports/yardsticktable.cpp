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

std::array<QString, kYardstickFieldCount> SplitYardstickImportLine(const QString& line, QChar separator,
                                                                   const std::array<bool, kYardstickFieldCount>& ticked)
{
    std::array<QString, kYardstickFieldCount> cells;
    QStringView rest = line;
    bool exhausted = false;
    for (int i = 0; i < kYardstickFieldCount; ++i) {
        if (!ticked[i] || exhausted)
            continue;
        const qsizetype at = rest.indexOf(separator);
        if (at < 0) {
            cells[i] = rest.trimmed().toString();
            exhausted = true;
        } else {
            cells[i] = rest.first(at).trimmed().toString();
            rest = rest.sliced(at + 1);
        }
    }
    return cells;
}

QString YardstickImportRecord(const QString& keyword, const std::array<QString, kYardstickFieldCount>& cells,
                              const std::array<bool, kYardstickFieldCount>& ticked)
{
    int last = -1;
    for (int i = 0; i < kYardstickFieldCount; ++i)
        if (ticked[i])
            last = i;
    QString record = YardstickRecordField(keyword) + u';';
    for (int i = 0; i <= last; ++i) {
        if (ticked[i])
            record += YardstickRecordField(cells[i]);
        if (i < kYardstickFieldCount - 1)
            record += u';';
    }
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
