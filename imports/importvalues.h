#pragma once
// Values an import brings that the race file cannot hold as they stand: the race file's code page lacks
// a character (a "Ł" from a UTF-8 file), which is stored as "?". The import names each such value with
// its entry and field, so the user learns of it at the import and not from a printed list. The entry is
// named as the officer knows it: by its sail number, else its boat's name, the program's own key only
// where it has neither.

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
    // dozen, the rest counted). Asked once the import has written its entries.
    QString Report() const;

private:
    void Note(const QString& ID, const QString& key, const QString& value);

    struct Noted {
        QString ID;
        QString key;
        QString value;
    };
    TData_RaceFile& m_rf;
    QList<Noted> m_noted;
    int m_count = 0;
};
