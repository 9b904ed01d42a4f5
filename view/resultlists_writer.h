#pragma once
// The writer of a result list, whose steps the result-list files share: its passes, headings and
// tables (view/resultlists.cpp) and the protocol under a table (view/resultlists_protocol.cpp).

#include "view/resultlists.h"

#include "view/seriesrows.h"
#include "core/entrykeyvalues.h"
#include "core/inidocument.h"
#include "core/keynames.h"
#include "core/keptsettingsfile.h"
#include "core/racelist.h"

#include <exception>
#include <map>
#include <memory>
#include <vector>

namespace ResultListParts {

class TResultListWriter {
public:
    TResultListWriter(const ViewOptions& options, TData_RaceFile& rf, ListOutput output, const ResultListEngine& engine,
                      const QDateTime& now)
        : m_options(options), m_rf(rf), m_settings(KeptSettingsFile(rf.SettingsFileName())), m_page(options, rf, *m_settings, output, now),
          m_engine(engine), m_csv(output == ListOutput::Csv)
    {
    }

    GeneratedList Run();

private:
    void Pass(int lineIndex, bool groupListChosen);
    // Whether the pass of the group line at `lineIndex` writes a table (or an error block).
    bool PassRuns(int lineIndex, bool groupListChosen) const;
    QString PassGroupID(int lineIndex) const;
    // The series or team result of a pass into `rows` and `header`, the engine's message in `errText`
    // (empty when there is none); `rows` come in as what a series that makes over its rows may use.
    void ScoreSeries(const QString& groupID, const QString& mode, gErgType& rows, gDataType& header,
                     QString& errText) const;
    // Every pass's series scored before the first table is written: one after the other they find what
    // they read still in the cache, which the writing of a table pushes out; each is handed the records
    // its group's series left in the series list before, which mostly stand in its ranking already.
    void ScoreEverySeriesFirst();
    void WriteErrorBlock(int lineIndex, bool groupListChosen, const QString& errText);
    void WriteSheet(const QString& mode, const QString& scratchID);
    void WriteHeading(const QString& mode);
    void WriteScoringSettings();
    void WriteTable(const QString& mode);
    void WriteRowCells(const std::vector<ResultCellFrame>& frames, const std::function<QString(int column)>& value);
    void WriteTeamRow(const ResultColumns& columns, const gErgInhType& row, const QString& team);
    void WriteLegends();
    void WriteProtocol();
    // The steps of the protocol: the CSV lines, the rows of one race, the rows of a series' races.
    void WriteCsvProtocol(int start, const QString& shownStart);
    void WriteRaceProtocolRows(int start, const QString& shownStart);
    void WriteSeriesProtocolRows();
    // The group's key with a group item selected, else the regatta's.
    QString ProtocolKey(const QString& groupKey, const QString& stammKey, int r) const;
    void WriteCourseLegs();
    void WriteSeriesProtocolRow(const QString& label, const std::function<QString(int race)>& value, const QString& suffix,
                                bool leftAligned = false);
    QString GroupStartText(int race) const;
    QString Stamm(const QString& key, int idx1 = 0, int idx2 = 0) const { return m_rf.Getkey(kStammdaten, key, idx1, idx2); }
    ResultCellContext Context()
    {
        return {m_options, m_rf, m_csv, m_groupID, m_groupItemSelected, m_wdata, m_gdata, m_flags, m_buoyFlag};
    }
    bool SeriesList() const
    {
        return m_options.listType == ListGesamtergebnis || m_options.listType == ListTeamErgebnis;
    }

    const ViewOptions& m_options;
    TData_RaceFile& m_rf;
    std::shared_ptr<const IniDocument> m_settings; // read before the page, which reads it
    TListWriter m_page;
    const ResultListEngine& m_engine;
    bool m_csv;

    bool m_groupItemSelected = false;
    bool m_vorgezogen = false;
    QString m_groupID;
    QString m_groupLineText;
    ResultFootnotes m_flags;
    bool m_buoyFlag = false;
    QString m_lastTeam;
    bool m_hasSeries = false;
    wErgType m_werg;
    wDataType m_wdata;
    gErgType m_gerg;
    gDataType m_gdata;
    // ScoreEverySeriesFirst's results by group line, taken by the passes.
    struct PassSeries {
        bool scored = false;
        gErgType rows;
        gDataType header;
        QString errText;
        std::exception_ptr failure;
    };
    std::vector<PassSeries> m_passSeries;
    QStringList m_raceLabels;
    Twettfahrtenliste m_labelledRaces; // the races of m_raceLabels, in the file's state of m_labelsRevision
    quint64 m_labelsRevision = 0;
    bool m_labelsMade = false;
    QString m_shownLabels; // m_raceLabels as the series heading shows them
    std::map<int, QString> m_protocolRaceLabels; // RaceGroupLabel by race, as the protocol shows them
    bool m_shownLabelsMade = false;
    int m_maxCrew = -1;
    ListNumberCache m_numbers;
    SeriesRowWriter m_seriesRows; // keeps its cell lines from table to table
    EntryKeyValues m_entryValues{m_rf};
};

} // namespace ResultListParts
