#pragma once
// Values an import brings that the race file cannot hold as they stand: the race file's code page lacks
// a character (a "Ł" from a UTF-8 file), which is stored as "?". The import names each such value with
// its entry and field, so the user learns of it at the import and not from a printed list.

#include <QString>
#include <QStringList>

class TData_RaceFile;

class TUnstorableValues {
public:
    // Collects what `rf`'s Setkey cannot store as given, until destroyed.
    explicit TUnstorableValues(TData_RaceFile& rf);
    ~TUnstorableValues();
    TUnstorableValues(const TUnstorableValues&) = delete;
    TUnstorableValues& operator=(const TUnstorableValues&) = delete;

    // For values written past Setkey: notes `value` when the code page cannot hold it.
    void Check(const QString& ID, const QString& key, const QString& value);
    // Empty when every value was stored as given; else a heading and one line per value (the first few
    // dozen, the rest counted).
    QString Report() const;

private:
    void Note(const QString& ID, const QString& key, const QString& value);

    TData_RaceFile& m_rf;
    QStringList m_lines;
    int m_count = 0;
};
