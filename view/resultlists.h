#pragma once
// The result lists: finishing order, race result, overall (series) result, ORCint handicap calculation,
// scratch sheets and team result, written from the scoring engine's records through the page frame
// (listwriter.h). The writer asks the engine once per pass (all entries, or each ticked scoring group)
// and shows an engine error of a pass as the link to its help page, the other passes going on.

#include "view/generatedlist.h"
#include "view/listwriter.h"
#include "view/viewoptions.h"

#include "scoring/resultrecords.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>
#include <array>
#include <functional>
#include <map>

class TData_RaceFile;

// The engine as the writer calls it; tests hand in records the engine cannot produce yet.
struct ResultListEngine {
    std::function<void(TData_RaceFile&, const QString& groupID, const QString& mode, const QString& race,
                       bool preliminary, wErgType&, wDataType&, QString& errText)>
        singleRace;
    std::function<void(TData_RaceFile&, const QString& groupID, const QString& mode, const QString& races,
                       gErgType&, gDataType&, QString& errText)>
        series;
    std::function<void(TData_RaceFile&, const QString& groupID, const QString& mode, const QString& races,
                       gErgType&, gDataType&, QString& errText)>
        team;
    // `series` makes over every record of the rows it is handed (as the program's series does), so the
    // passes of a list hand it the rows of the pass before. False: every pass starts from no rows.
    bool seriesMakesRowsOver = false;

    // The program's scoring engine.
    static ResultListEngine Default();
};

// List types 1 to 6 as HTML ("tempE.html") or CSV lines. Nothing is written (an empty page name and no
// CSV lines) when no group is ticked ("Keine Gruppe selektiert !") or the list type is no result list;
// the message goes through the race file's CoreUi.
// The page names `now` as its generation time; without it the program's clock is read.
GeneratedList CreateResultList(const ViewOptions& options, TData_RaceFile& racefile, ListOutput output);
GeneratedList CreateResultList(const ViewOptions& options, TData_RaceFile& racefile, ListOutput output,
                               const ResultListEngine& engine, const QDateTime& now);

// True when no line of the group check list is ticked.
bool NoGroupChecked(const ViewOptions& options);

// The calculation mode of a pass: by list type, whether a group item of the entry mode is selected and
// the pass's group ID.
QString ResultPassMode(TData_RaceFile& racefile, int listType, bool groupItemSelected, const QString& groupID);

// The footnote flags of one pass, set while cells are written and read by the legends.
struct ResultFootnotes {
    bool notScored = false; // 1)
    bool notTakingPart = false; // 2)
    bool scp = false; // s)
    bool rdg = false; // r)
    bool zfp = false; // z)
    bool dpi = false; // p)
};

// The texts of ListNumber by value and notation: a series page shows the same few points thousands of
// times, and the locale's number formatting costs more than the rest of a cell. A text depends on the
// locale alone, so the texts are kept from list to list (in each thread) for as long as the locale's
// number format stays; a cache looks at the locale when it is made, at the start of a list.
class ListNumberCache {
public:
    ListNumberCache();
    const QString& Text(double value, int digits, int decimals);
    // QString::number(value), made once for the places of a list.
    const QString& Whole(int value);
    // Grows whenever the texts of the thread are made afresh (another locale, or too many of them):
    // texts made from this cache's are the same while it stays.
    quint64 Generation() const { return m_generation; }

private:
    struct Texts;
    Texts& m_texts;
    quint64 m_generation = 0;  // of m_texts when m_lastTexts was taken
    int m_lastNotation = -1;   // a list asks in one notation many times in a row
    QHash<quint64, QString>* m_lastTexts = nullptr;
    QList<QString> m_wholes;   // by value from 0
    QString m_other;           // a value beyond the table, made afresh
};

// What a cell needs besides the column's name.
struct ResultCellContext {
    const ViewOptions& options;
    TData_RaceFile& rf;
    bool csv;
    QString groupID;              // empty without a group
    bool groupItemSelected;       // a group item of the entry mode is selected
    const wDataType& raceHeader;  // the last single-race calculation
    const gDataType& seriesHeader;
    ResultFootnotes& flags;
    bool& buoyFlag;
    ListNumberCache* numbers = nullptr; // null: every number formatted afresh
};

// The columns of a pass's table, "ID" first.
ResultColumns DefineResultColumns(const ResultCellContext& context, const QString& mode,
                                  const QStringList& raceLabels, int maxCrew);

// Inside a CSV cell value: the boundary between two fields of a cell that adds fields on purpose (the
// helm's address). No value carries it; the writer quotes each field on its own.
constexpr QChar CsvFieldBreak = QChar(0x1F);

// One cell of a race row (list types 1, 2, 4, 5) and of a series row (3, 6): for HTML markup with the
// values escaped, for CSV the plain text. `rowIndex` counts from 0.
QString RaceCellValue(const ResultCellContext& context, const QString& column, const wErgInhType& row,
                      int rowIndex);
QString SeriesCellValue(const ResultCellContext& context, const QString& column, const gErgInhType& row,
                        const QStringList& raceLabels);

// A series column settled once per table, so the rows of a long list do not compare column names: its
// cells are SeriesColumnValue(context, plan, row), the same text SeriesCellValue gives.
struct SeriesColumnPlan {
    enum Kind { EntryKey, Place, Points, PlacePoints, TotalPoints, TotalPlace, Other };
    Kind kind = Other;
    QString column;
    QString key;  // EntryKey: the entry's key shown as it is
    int race = -1; // Place, Points, PlacePoints: the race's index among the series races
};
SeriesColumnPlan PlanSeriesColumn(const ResultCellContext& context, const QString& column,
                                  const QStringList& raceLabels);
QString SeriesColumnValue(const ResultCellContext& context, const SeriesColumnPlan& plan, const gErgInhType& row,
                          const QStringList& raceLabels);

// The text of a series row's total points ("G-PKT"), as SeriesColumnValue gives it: the list's number
// text, or one made into `scratch` without a number cache.
const QString& SeriesTotalPointsText(const ResultCellContext& context, const gErgInhType& row, QString& scratch);
// A discarded race's cell text on an HTML page stands between these two.
inline constexpr QStringView kStruckOpening = u"<span style=\"text-decoration: line-through;\">";
inline constexpr QStringView kStruckClosing = u"</span>";
// Whether a race's status (not empty) shows as itself in the place column of a series, setting no
// footnote: then the cell's text depends on the status (and the strike) alone.
bool PlainStatusPlace(const QString& status);

// The number notation of the lists: the locale's format with thousands separators and `decimals`
// decimals; exponent form when the value has more than `digits` digits before the separator.
QString ListNumber(double value, int digits, int decimals);
