#pragma once
// Recording the results of one race: which entries still have to finish and which have a result,
// finishing by place or by clock time, statuses, deleting a result with the renumbering of the places
// behind it, and the one-second nudge of a finishing time. Every change is written key by key into the
// race file at once ("Zielplatz", "Zielzeit", "Status" of the race's element); writing the working copy
// is the caller's step. The race window is a thin layer over this class.

#include "core/meldeliste.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <Qt>
#include <vector>

class TData_RaceFile;

// The sorts of the open list, in the order of the window's "ComboBoxSort".
enum class OpenListSort { NatSegelnr, Segelnr, StartNr, Bootsname, Steuermann };
// The sorts of the result list, in the order of the window's "ComboBoxSortErg".
enum class ResultListSort { Ergebnis, NatSegelnr, Segelnr, StartNr, Bootsname, Steuermann };

// One entry of the open list: its ID and the text shown for it.
struct OpenListItem {
    QString ID;
    QString text;
};

struct ResultColumn {
    QString caption;
    int width = 0; // pixels; 0 for the hidden columns "?" and "ID"
    Qt::Alignment alignment = Qt::AlignLeft;
    bool autoSize = false; // widened to its texts
};

// One row of the result list: a cell per column, "?" empty and "ID" the entry's ID.
struct ResultRow {
    QString ID;
    QStringList cells;
};

struct ResultTable {
    QList<ResultColumn> columns;
    QList<ResultRow> rows;
    int Row(const QString& ID) const; // -1 when the entry is not listed
};

class TRaceFinishing {
public:
    explicit TRaceFinishing(TData_RaceFile& rf);

    // The entry list that both lists build; it always holds the list built last. The open list with a
    // filter text filters this list as it stands instead of building it anew.
    TData_Meldeliste Meldeliste;

    // How a race is scored. Place mode: a class-only regatta, a kangaroo start or "High Point";
    // otherwise time mode.
    bool IsPlaceMode(int race) const;
    bool IsHighPoint() const;
    bool IsKangarooStart(int race) const;
    bool IsOneDayRace(int race) const; // "Y" unless set to "N"
    bool ScoresAtMarks(int race) const;
    bool IsClassOnly() const;
    // Zielplatz, Zielzeit or Status of the race set.
    bool HasResult(const QString& ID, int race) const;

    // The entries of the race without a result, in list order. An empty filter builds the entry list
    // anew by `sort`; a filter keeps the entries whose sail number holds it (case-sensitive).
    QList<OpenListItem> FillMeldungenOhneErgebnis(int race, OpenListSort sort, const QString& filter);
    // The one item of `items` whose whole sail number is `filter` (the "Segelnr", or "Nat+Segelnr" with
    // or without its blanks), however many others hold it; empty when no item or several are.
    QString ExactFilterMatch(const QList<OpenListItem>& items, const QString& filter) const;
    // The entries of the race with a result, in the order of `sort`, with the columns of the race's
    // layout; `listWidth` is the list's width in pixels (the sail-number column fills what is left).
    ResultTable FillPlatzierteMeldungen(int race, ResultListSort sort, int listWidth);
    // The highest place of the race, 0 when no entry has a place.
    int HoechsterPlatz(int race) const;
    // One more than the highest place of the race, 1 when no entry has a place; the highest place a
    // place can be where one is stored as that already.
    int NaechsterPlatz(int race) const;

    // Finishing in place mode: the place given is `highPointPlace` under "High Point" (so two entries
    // may share it), else the next place. Returns the place written.
    int FinishByPlace(const QString& ID, int race, int highPointPlace);
    // Finishing at a place given from outside (a result file): that place, shared with any entry that
    // holds it already.
    void FinishAtPlace(const QString& ID, int race, int place);
    // Finishing in time mode from the corrected clock: "hh:mm:ss" in a one-day race, else the clock's
    // own date and time as "yyyy-mm-dd hh:mm:ss", both from the same corrected date-time so a finish
    // near midnight is never stored a day off. Returns the text written (empty: the key is cleared).
    QString FinishByClock(const QString& ID, int race, const QDateTime& clock);
    // Clears Zielplatz, Status and Zielzeit; in a class-only regatta, and in a kangaroo start when the
    // entry had a place, the places behind move up one.
    void DeleteResult(const QString& ID, int race);
    // Closes up the places behind `oldPlace`, which an entry has just given up: every entry of the race
    // whose place is at least `oldPlace` gets a place one lower; nothing for 0. An entry still at
    // `oldPlace` (it shared the place) keeps it, and only the places after it move, and only when no
    // entry holds the place right after it.
    void PlatzKorrektur(int race, int oldPlace);
    // Moves a finishing time that is a plain time of day by `seconds`, hours counted modulo 24; a time
    // with a date, an empty one, and any time in a class-only regatta stay. True when it moved.
    bool NudgeTime(const QString& ID, int race, int seconds);
    // Writes a plain status code, replacing the old one; place, time and penalty details stay.
    void SetzeStatus(const QString& ID, int race, const QString& code);

    // The hint of an entry: its non-empty sail number, start number, boat name, helm, class, colour and
    // club, one a line.
    QString HintText(const QString& ID) const;
    // "Status" of the race with the number of penalties after "ZFP" and "SCP".
    QString StatusText(const QString& ID, int race) const;
    // The time cell of the time layout.
    QString TimeCellText(const QString& ID, int race) const;

private:
    QString Key(const QString& ID, const QString& key, int race = 0) const;
    // The entries whose race results changed since `revision` (sections upper-cased); false when more
    // than results changed, or the document's journal does not reach back so far.
    bool ResultChangesSince(quint64 revision, QSet<QString>& changed) const;
    // The text of an entry in the open list.
    QString OpenText(const QString& ID, OpenListSort sort, int width) const;
    QString Helm(const QString& ID) const;
    // The cells of an entry's row ("?" empty, its ID, then the columns shown); empty when the entry has
    // no result.
    QStringList RowCells(const QString& ID, int race, ResultListSort sort, bool placeLayout, bool sailColumn) const;
    // What a list kept of each entry, by the entry's place among the file's entries (its position in the
    // entry list), so a list made again after one entry's change looks each entry up without hashing
    // its ID: only the changed entries are found by their IDs.
    template <class Row>
    struct RowsByPosition {
        std::vector<Row> rows;
        std::vector<char> made;
        QHash<QString, qsizetype> positions; // upper-cased ID to position, made when first needed
        void Clear()
        {
            rows.clear();
            made.clear();
            positions.clear();
        }
        // The row kept for `position`, or null.
        Row* Kept(qsizetype position)
        {
            return position >= 0 && std::size_t(position) < made.size() && made[std::size_t(position)]
                       ? &rows[std::size_t(position)]
                       : nullptr;
        }
        Row& Keep(qsizetype position, Row row)
        {
            if (std::size_t(position) >= rows.size()) {
                rows.resize(std::size_t(position) + 1);
                made.resize(std::size_t(position) + 1);
            }
            made[std::size_t(position)] = 1;
            return rows[std::size_t(position)] = std::move(row);
        }
        // Forgets the rows of the entries `changed` names (upper-cased IDs).
        void Forget(const QSet<QString>& changed, const TData_RaceFile& rf);
    };
    // The rows of the last result list, for the file's revision it was made at: an entry whose own
    // values and the regatta's did not change since keeps its row (the document's journal tells).
    struct KeptRows {
        quint64 revision = 0;
        int race = 0;
        ResultListSort sort = ResultListSort::Ergebnis;
        RowsByPosition<QStringList> cells; // the row's cells; empty for an entry without a result
    };
    KeptRows m_kept;
    // The open list built last without a filter: per entry whether it still has to finish, and its text.
    struct KeptOpenRow {
        bool open = false;
        QString text;
    };
    struct KeptOpenRows {
        quint64 revision = 0;
        int race = 0;
        OpenListSort sort = OpenListSort::NatSegelnr;
        int width = 0; // of the longest "Nat+Segelnr"
        RowsByPosition<KeptOpenRow> rows;
    };
    KeptOpenRows m_keptOpen;

    TData_RaceFile& m_rf;
};
