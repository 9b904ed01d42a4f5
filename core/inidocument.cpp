#include "core/inidocument.h"

#include "core/ansicodepage.h"
#include "core/errors.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// "Blank" in the reading rules is every character up to U+0020.
bool IsBlank(QChar c)
{
    return c.unicode() <= 0x20;
}

QStringView TrimBlanks(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

QStringView TrimBlanksRight(QStringView s)
{
    qsizetype e = s.size();
    while (e > 0 && IsBlank(s[e - 1]))
        --e;
    return s.left(e);
}

QStringView TrimBlanksLeft(QStringView s)
{
    qsizetype b = 0;
    while (b < s.size() && IsBlank(s[b]))
        ++b;
    return s.mid(b);
}

} // namespace

int IniDocument::Section::Find(const QString& key) const
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].key.compare(key, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

IniDocument::IniDocument(const QString& fileName)
{
    LoadFromFile(fileName);
}

void IniDocument::LoadFromFile(const QString& fileName)
{
    m_fileName = fileName;
    QFile file(fileName);
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) {
        Clear();
        m_encoding = Encoding::Ansi;
        return;
    }
    LoadFromBytes(file.readAll());
}

void IniDocument::LoadFromBytes(const QByteArray& bytes)
{
    Clear();
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        m_encoding = Encoding::Utf8;
        text = QString::fromUtf8(bytes.mid(3));
    } else if (bytes.startsWith("\xFF\xFE")) {
        m_encoding = Encoding::Utf16LE;
        auto decode = QStringDecoder(QStringDecoder::Utf16LE);
        text = decode(bytes.mid(2));
    } else if (bytes.startsWith("\xFE\xFF")) {
        m_encoding = Encoding::Utf16BE;
        auto decode = QStringDecoder(QStringDecoder::Utf16BE);
        text = decode(bytes.mid(2));
    } else {
        m_encoding = Encoding::Ansi;
        text = FromAnsi(bytes);
    }

    Section* current = nullptr;
    bool skipping = false; // inside a repeated header, whose keys are ignored
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r')
            ++end;
        const QStringView line = TrimBlanks(QStringView(text).mid(start, end - start));
        start = (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
                    ? end + 2
                    : end + 1;
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            const QString name = TrimBlanks(line.mid(1, line.size() - 2)).toString();
            skipping = SectionExists(name);
            if (!skipping) {
                m_sectionIndex.insert(Fold(name), static_cast<int>(m_sections.size()));
                m_sections.push_back(Section{name, {}});
                current = &m_sections.back();
            }
            continue;
        }
        if (skipping || !current)
            continue; // lines before the first header belong to no section
        const qsizetype eq = line.indexOf(u'=');
        const QString key = eq < 0 ? line.toString() : TrimBlanksRight(line.left(eq)).toString();
        const QString value = eq < 0 ? QString() : TrimBlanksLeft(line.mid(eq + 1)).toString();
        if (current->Find(key) < 0) // the first of two equal keys is the one that reads
            current->entries.push_back(Entry{key, value});
    }
}

QByteArray IniDocument::ToBytes() const
{
    QString text;
    for (const Section& section : m_sections) {
        text += u'[' + section.name + QStringLiteral("]\r\n");
        for (const Entry& entry : section.entries)
            text += entry.key + u'=' + entry.value + QStringLiteral("\r\n");
        text += QStringLiteral("\r\n");
    }
    switch (m_encoding) {
    case Encoding::Utf8:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case Encoding::Utf16LE: {
        auto encode = QStringEncoder(QStringEncoder::Utf16LE);
        return QByteArray("\xFF\xFE") + QByteArray(encode(text));
    }
    case Encoding::Utf16BE: {
        auto encode = QStringEncoder(QStringEncoder::Utf16BE);
        return QByteArray("\xFE\xFF") + QByteArray(encode(text));
    }
    case Encoding::Ansi:
        break;
    }
    return ToAnsi(text);
}

void IniDocument::UpdateFile() const
{
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EFileWriteError(m_fileName, file.errorString());
    const QByteArray bytes = ToBytes();
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw EFileWriteError(m_fileName, file.errorString());
}

const IniDocument::Section* IniDocument::FindSection(const QString& section) const
{
    const auto it = m_sectionIndex.constFind(Fold(section));
    return it == m_sectionIndex.constEnd() ? nullptr : &m_sections[*it];
}

IniDocument::Section* IniDocument::FindSection(const QString& section)
{
    const auto it = m_sectionIndex.constFind(Fold(section));
    return it == m_sectionIndex.constEnd() ? nullptr : &m_sections[*it];
}

bool IniDocument::SectionExists(const QString& section) const
{
    return FindSection(section) != nullptr;
}

bool IniDocument::ValueExists(const QString& section, const QString& key) const
{
    const Section* s = FindSection(section);
    return s && s->Find(key) >= 0;
}

QString IniDocument::ReadString(const QString& section, const QString& key, const QString& def) const
{
    const Section* s = FindSection(section);
    if (!s)
        return def;
    const int i = s->Find(key);
    return i < 0 ? def : s->entries[i].value;
}

void IniDocument::WriteString(const QString& section, const QString& key, const QString& rawValue)
{
    ++m_revision;
    // A line break cannot stand inside a key line: it would start new keys or sections on reload.
    QString value = rawValue;
    value.replace(u'\r', u' ').replace(u'\n', u' ');
    Section* s = FindSection(section);
    if (!s) {
        m_sectionIndex.insert(Fold(section), static_cast<int>(m_sections.size()));
        m_sections.push_back(Section{section, {}});
        s = &m_sections.back();
    }
    const int i = s->Find(key);
    if (i >= 0)
        s->entries[i].value = value;
    else
        s->entries.push_back(Entry{key, value});
}

void IniDocument::DeleteKey(const QString& section, const QString& key)
{
    ++m_revision;
    Section* s = FindSection(section);
    if (!s)
        return;
    const int i = s->Find(key);
    if (i >= 0)
        s->entries.erase(s->entries.begin() + i);
}

void IniDocument::EraseSection(const QString& section)
{
    ++m_revision;
    const auto it = m_sectionIndex.constFind(Fold(section));
    if (it == m_sectionIndex.constEnd())
        return;
    const int removed = *it;
    m_sections.erase(m_sections.begin() + removed);
    m_sectionIndex.erase(it);
    for (auto& position : m_sectionIndex)
        if (position > removed)
            --position;
}

QStringList IniDocument::ReadSections() const
{
    QStringList names;
    names.reserve(static_cast<qsizetype>(m_sections.size()));
    for (const Section& s : m_sections)
        names.append(s.name);
    return names;
}

QStringList IniDocument::ReadSection(const QString& section) const
{
    QStringList keys;
    if (const Section* s = FindSection(section))
        for (const Entry& e : s->entries)
            keys.append(e.key);
    return keys;
}

void IniDocument::Clear()
{
    ++m_revision;
    m_sections.clear();
    m_sectionIndex.clear();
}
