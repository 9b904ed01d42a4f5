#pragma once
// The entry keys a list shows as they are stored ("Bootsname", "Segelnr" ...), for the rows of its
// tables. Where a table shows a good part of the file, each key is read for every entry at once (the
// store keeps that answer while the document stays as it is), so a cell costs a look-up instead of a
// read of the store; a small table of a large file reads its cells one by one, as before.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>
#include <deque>
#include <memory>

#include "core/racefile.h"

class EntryListState;

class EntryKeyValues {
public:
    explicit EntryKeyValues(TData_RaceFile& rf) : m_rf(rf) {}

    // A table of `rows` rows follows: from one that shows at least an eighth of the file's sections on,
    // the keys are read for every entry.
    void PrepareFor(qsizetype rows);

    // Getkey(ID, key, 0, 0), "Nat+Segelnr" composed as the store composes it. The view points into the
    // store or into `scratch`; it is valid until the document changes or `scratch` does.
    // `position`, where the caller knows it, is the entry's place among the file's entries (the order of the
    // store's answers), which spares finding the ID.
    QStringView Value(const QString& ID, const QString& key, QString& scratch, qsizetype position = -1);

    // A key settled once for the rows of a table, so that a cell neither finds its key's answer nor its
    // entry's place in it again: `values` is the answer for every entry (null: read one by one), for
    // "Nat+Segelnr" the nations, composed with `sails`.
    struct Column {
        QString key;
        quint64 revision = 0; // of the document the answers were read from
        const QList<TData_RaceFile::SectionValue>* values = nullptr;
        const QList<TData_RaceFile::SectionValue>* sails = nullptr;
    };
    Column ColumnOf(const QString& key);
    // The entry's place in the answers of the columns, -1 when it has none (or values are read one by one).
    qsizetype PositionOf(const QString& ID);
    // Value(ID, column.key, scratch), `position` from PositionOf. A column of an earlier state of the
    // document reads the store.
    QStringView Value(const Column& column, const QString& ID, qsizetype position, QString& scratch);

    // "Nation" and "Segelnr" as the store composes "Nat+Segelnr", written at `out`, which has room for
    // ComposedSize characters; returns the end. For a writer that puts the value straight into its page.
    static qsizetype ComposedSize(QStringView nation, QStringView sail);
    static QChar* Compose(QStringView nation, QStringView sail, QChar* out);

private:
    // The values of `key` by position of m_positions, null when the key is not read for every entry.
    const QList<TData_RaceFile::SectionValue>* Every(const QString& key);
    // The value of the entry in the answer of `key`, null when it is not there.
    const QStringView* Find(const QString& ID, const QString& key, qsizetype position = -1);

    // "Nation" and "Segelnr" composed into `scratch` as the store composes "Nat+Segelnr".
    static QStringView Composed(QStringView nation, QStringView sail, QString& scratch);

    TData_RaceFile& m_rf;
    bool m_wholeFile = false;
    quint64 m_revision = 0; // of the document the answers below were read from
    // The entries of that state, whose places are those of each answer.
    std::shared_ptr<EntryListState> m_entries;
    QString m_lastID;                         // the ID asked for last, and its position (-1: none)
    qsizetype m_lastPosition = -1;
    struct Answer {
        QString key;
        QList<TData_RaceFile::SectionValue> values;
    };
    std::deque<Answer> m_answers; // grows without moving the answers handed out
};
