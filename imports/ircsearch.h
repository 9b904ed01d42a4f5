#pragma once
// Finding IRC certificates in the lines of one IRC certificate file. Every line, the first included, is
// read as a certificate; a header line is found only when its texts match.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Upper case by the locale, trimmed, every blank and every "-" removed: "12-345 " and "12345" are equal.
QString CleanIrcSearchText(const QString& text);

struct TIrcSearchCriteria {
    QString certNo;
    QString sailNo;
    QString boatName;
    // Every line, in file order, whatever the texts.
    bool showAll = false;
};

// With showAll, or with all three texts empty after cleaning, the search lists every line.
bool IrcSearchListsAll(const TIrcSearchCriteria& criteria);
// The end of the progress bar's range for a search over `lineCount` lines: one step short of the calls of
// `step`, one per line when every line is listed, three otherwise; never below 0.
int IrcSearchProgressEnd(const TIrcSearchCriteria& criteria, qsizetype lineCount);

// The indexes of the matching lines in the order they are listed. When IrcSearchListsAll, every line.
// Otherwise three passes over the lines: equal certificate numbers
// first, then equal sail numbers, then sail numbers or boat names that contain the searched text; a line
// is listed once, in the first pass it matches. `step` (may be empty) is called once per line and pass.
// A line that ends before its last field (IrcFieldCount) is part of a certificate, which applied would
// replace the whole one an entry has: it is not listed, and `cut`, when given, gets its index where the
// search would have listed it.
QList<int> SearchIrcLines(const QStringList& lines, const TIrcSearchCriteria& criteria,
                          const std::function<void()>& step = {}, QList<int>* cut = nullptr);
// The message naming the lines (indexes into the file's lines) the search left out as cut off.
QString IrcCutLinesText(const QString& fileName, const QList<int>& cut);
