#include "imports/ircsearch.h"

#include "core/certificates.h"

#include <QLocale>
#include <algorithm>
#include <vector>

namespace {

// Cleans texts as CleanIrcSearchText does. Where the locale upper-cases the letters a to z as A to Z (not
// so in Turkish, where "i" becomes a dotted capital), a text of ASCII alone is cleaned in one pass without
// the locale, which costs more than the rest of the search.
class IrcTextCleaner {
public:
    IrcTextCleaner() : m_plainAscii(m_locale.toUpper(QStringLiteral("abcdefghijklmnopqrstuvwxyz"))
                                    == QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"))
    {
    }

    void Append(QStringView text, QString& out) const
    {
        const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
        if (!m_plainAscii || !ascii) {
            QString cleaned = m_locale.toUpper(text.toString()).trimmed();
            cleaned.remove(u' ');
            cleaned.remove(u'-');
            out += cleaned;
            return;
        }
        qsizetype b = 0, e = text.size();
        while (b < e && text[b].isSpace())
            ++b;
        while (e > b && text[e - 1].isSpace())
            --e;
        const qsizetype at = out.size();
        out.resize(at + e - b);
        char16_t* const to = reinterpret_cast<char16_t*>(out.data()) + at;
        qsizetype kept = 0;
        for (qsizetype i = b; i < e; ++i) {
            const char16_t c = text[i].unicode();
            if (c != u' ' && c != u'-')
                to[kept++] = c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c;
        }
        out.truncate(at + kept);
    }

    QString Cleaned(QStringView text) const
    {
        QString out;
        Append(text, out);
        return out;
    }

private:
    QLocale m_locale;
    bool m_plainAscii;
};

} // namespace

QString CleanIrcSearchText(const QString& text)
{
    return IrcTextCleaner().Cleaned(text);
}

bool IrcSearchListsAll(const TIrcSearchCriteria& criteria)
{
    return criteria.showAll
           || (CleanIrcSearchText(criteria.certNo).isEmpty() && CleanIrcSearchText(criteria.sailNo).isEmpty()
               && CleanIrcSearchText(criteria.boatName).isEmpty());
}

int IrcSearchProgressEnd(const TIrcSearchCriteria& criteria, qsizetype lineCount)
{
    return int(std::max<qsizetype>(0, IrcSearchListsAll(criteria) ? lineCount - 1 : 3 * lineCount - 3));
}

QList<int> SearchIrcLines(const QStringList& lines, const TIrcSearchCriteria& criteria,
                          const std::function<void()>& step, QList<int>* cut)
{
    const IrcTextCleaner cleaner;
    const QString certNo = cleaner.Cleaned(criteria.certNo);
    const QString sailNo = cleaner.Cleaned(criteria.sailNo);
    const QString boatName = cleaner.Cleaned(criteria.boatName);
    QList<int> listed;
    if (cut)
        cut->clear();
    // The lines found, without those cut off before their last field.
    const auto whole = [&](QList<int> found) {
        for (const int i : found) {
            const int fields = IrcFieldCount(lines[i]);
            if (fields == 0 || fields >= IrcLineFieldCount)
                listed.append(i);
            else if (cut)
                cut->append(i);
        }
        return listed;
    };
    QList<int> found;
    if (criteria.showAll || (certNo.isEmpty() && sailNo.isEmpty() && boatName.isEmpty())) {
        for (int i = 0; i < lines.size(); ++i) {
            found.append(i);
            if (step)
                step();
        }
        return whole(found);
    }
    // What each line matches, read once for all passes; its texts are cleaned into the same three
    // strings line after line.
    enum : unsigned char { CertMatch = 1, SailMatch = 2, PartialMatch = 4 };
    std::vector<unsigned char> matches;
    matches.reserve(size_t(lines.size()));
    QString lineBoatName, lineSailNo, lineCertNo;
    for (const QString& line : lines) {
        IrcFieldReader reader(line); // the boat name, sail number and certificate number lead the line
        for (QString* field : {&lineBoatName, &lineSailNo, &lineCertNo}) {
            field->truncate(0);
            cleaner.Append(reader.Next(), *field);
        }
        const bool partialMatch = (!sailNo.isEmpty() && lineSailNo.contains(sailNo))
                                  || (!boatName.isEmpty() && lineBoatName.contains(boatName));
        matches.push_back((!certNo.isEmpty() && lineCertNo == certNo ? CertMatch : 0)
                          | (!sailNo.isEmpty() && lineSailNo == sailNo ? SailMatch : 0)
                          | (partialMatch ? PartialMatch : 0));
    }
    for (int pass = 0; pass < 3; ++pass) {
        for (int i = 0; i < lines.size(); ++i) {
            if (step)
                step();
            const unsigned char m = matches[size_t(i)];
            const bool take = pass == 0   ? (m & CertMatch) != 0
                              : pass == 1 ? m == SailMatch || m == (SailMatch | PartialMatch)
                                          : m == PartialMatch;
            if (take)
                found.append(i);
        }
    }
    return whole(found);
}

QString IrcCutLinesText(const QString& fileName, const QList<int>& cut)
{
    // A file of another layout is cut in every line: the first few tell it.
    constexpr qsizetype kNamed = 5;
    QStringList named;
    for (qsizetype k = 0; k < std::min(cut.size(), kNamed); ++k)
        named.append(QString::number(cut[k] + 1));
    QString lines = named.join(QStringLiteral(", "));
    if (cut.size() > kNamed)
        lines += QStringLiteral(" and %1 more").arg(cut.size() - kNamed);
    return QStringLiteral("%1: %2 %3 before the last field of a certificate (%4 fields); not listed.")
        .arg(fileName, cut.size() == 1 ? QStringLiteral("line ") + lines : QStringLiteral("lines ") + lines,
             cut.size() == 1 ? QStringLiteral("ends") : QStringLiteral("end"))
        .arg(IrcLineFieldCount);
}
