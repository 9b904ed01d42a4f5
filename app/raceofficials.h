#pragma once
// The race officials (race officer, jury, scorer, ...) kept as a table in STAMMDATEN "organisation":
// [0,1] the number n of rows, [1..5, r] task, first name, name, club and licence number of row r
// (r = 1..n). Older files held four single texts instead; reading converts them into rows once.

#include <QList>
#include <QString>

class TData_RaceFile;

namespace RaceOfficialsKeys {
inline const QString Wettfahrtleiter = QStringLiteral("wettfahrtleiter");
inline const QString Schiedsgericht = QStringLiteral("schiedsgericht");
inline const QString Auswertung = QStringLiteral("auswertung");
} // namespace RaceOfficialsKeys

struct TRaceOfficial {
    QString Aufgabe;
    QString Vorname;
    QString Name;
    QString Club;
    QString Lizenznr;

    bool operator==(const TRaceOfficial&) const = default;
};

class TRaceOfficials {
public:
    // The rows of the race file; rows without first name and name are left out. A file without a row
    // count gets the former single texts as rows, written back at once so that they survive the next
    // reading (the single-text keys stay as they are).
    static TRaceOfficials Read(TData_RaceFile& raceFile);
    // Writes every row and the count; cells of rows beyond the count that an earlier, longer table left
    // behind are cleared.
    void Write(TData_RaceFile& raceFile) const;

    // Appends a row unless first name and name are both empty; true when appended.
    bool ROplus(const QString& Aufgabe, const QString& Vorname, const QString& Name, const QString& Club,
                const QString& ID);
    // Appends a row as it is, empty or not (the add dialog's result).
    void Append(const TRaceOfficial& row) { m_rows.append(row); }
    // Rows are counted from 0; false when `row` is no row (or the move has nowhere to go).
    bool Replace(int row, const TRaceOfficial& values);
    bool Remove(int row);
    bool MoveUp(int row);
    bool MoveDown(int row);

    const QList<TRaceOfficial>& rows() const { return m_rows; }
    int count() const { return static_cast<int>(m_rows.size()); }

private:
    QList<TRaceOfficial> m_rows;
};
