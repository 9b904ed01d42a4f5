#include "imports/ircsearch.h"

#include "core/certificates.h"

#include <QLocale>
#include <algorithm>

QString CleanIrcSearchText(const QString& text)
{
    QString cleaned = QLocale().toUpper(text).trimmed();
    cleaned.remove(u' ');
    cleaned.remove(u'-');
    return cleaned;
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
                          const std::function<void()>& step)
{
    const QString certNo = CleanIrcSearchText(criteria.certNo);
    const QString sailNo = CleanIrcSearchText(criteria.sailNo);
    const QString boatName = CleanIrcSearchText(criteria.boatName);
    QList<int> found;
    if (IrcSearchListsAll(criteria)) {
        for (int i = 0; i < lines.size(); ++i) {
            found.append(i);
            if (step)
                step();
        }
        return found;
    }
    // The three cleaned texts of each line, read once for all passes.
    struct Cleaned {
        QString certNo, sailNo, boatName;
    };
    QList<Cleaned> cleanedLines;
    cleanedLines.reserve(lines.size());
    for (const QString& line : lines) {
        IRCdatatype data;
        ParseIRCLine(line, data);
        cleanedLines.append(
            {CleanIrcSearchText(data.CertNo), CleanIrcSearchText(data.SailNo), CleanIrcSearchText(data.BoatName)});
    }
    for (int pass = 0; pass < 3; ++pass) {
        for (int i = 0; i < cleanedLines.size(); ++i) {
            if (step)
                step();
            const Cleaned& c = cleanedLines[i];
            const bool certMatch = !certNo.isEmpty() && c.certNo == certNo;
            const bool sailMatch = !sailNo.isEmpty() && c.sailNo == sailNo;
            const bool partialMatch = (!sailNo.isEmpty() && c.sailNo.contains(sailNo))
                                      || (!boatName.isEmpty() && c.boatName.contains(boatName));
            const bool take = pass == 0   ? certMatch
                              : pass == 1 ? sailMatch && !certMatch
                                          : partialMatch && !certMatch && !sailMatch;
            if (take)
                found.append(i);
        }
    }
    return found;
}
