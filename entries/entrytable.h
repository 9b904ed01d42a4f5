#pragma once
// The entry list's table view without its window: which columns the settings and the handicap menu
// switch on, what a cell shows, what a sort item sorts by (and which column it switches on), and a
// read-only table model that holds the texts of one rebuild, so a long entry list costs one pass over
// the race file and no widget per cell.

#include "core/meldeliste.h"
#include "entries/entrysettings.h"

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <vector>

class TData_RaceFile;

enum class TTableColumn {
    ID, StartNr, Nation, Segelnr, Bootsname, Steuermann, Bootsklasse, Team, Yardstick, Tcf, Irc, DhTot, DhTod,
    OrcIntGp, OrcIntIlc, TriNum, Catstick, ClubKz, Club, ClubLangname, Meldedatum
};

// The ticks of the handicap menu, entry by entry.
struct THandicapTicks {
    bool yardstick = false, orcIntGp = false, orcIntIlc = false, orcIntTriNum = false, orcClubGp = false,
         orcClubTriNum = false, dhTod = false, dhTot = false, catstick = false, tcf = false, irc = false;
};

// The handicap menu entries kept in the settings' switch slots: the ticks from the slots, and back. The
// entries without a slot (both TriNum entries and IRC) keep their tick.
void TicksFromSettings(const TEntryDialogSettings& settings, THandicapTicks& ticks);
void TicksIntoSettings(const THandicapTicks& ticks, TEntryDialogSettings& settings);

struct TTableColumnSpec {
    TTableColumn column;
    QString header;
};

// What a sort item of the table's sort box sorts by, and what choosing it switches on.
struct TTableSortChoice {
    enum class Effect { None, TickBootsklasse, TickBootsname, TickStartnr, ShowTeam, TickYardstick,
                        TickOrcIntGp, TickDhTod, TickDhTot, TickCatstick, TickTcf, TickIrc };
    QString sortKey;
    int idx1 = 0;
    Effect effect = Effect::None;
};
TTableSortChoice TableSortChoiceForItem(const QString& itemText);
// Carries the effect into the settings boxes, the menu ticks or the team column.
void ApplyTableSortEffect(TTableSortChoice::Effect effect, TEntryDialogSettings& settings, THandicapTicks& ticks,
                          bool& showTeam);

// The columns left to right, the hidden ID column first.
std::vector<TTableColumnSpec> TableColumns(const TEntryDialogSettings& settings, const THandicapTicks& ticks,
                                           bool showTeam);
QString TableCellText(TData_RaceFile& raceFile, const QString& ID, TTableColumn column);

class TEntryTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TEntryTableModel(TData_RaceFile& raceFile, QObject* parent = nullptr);

    // The entries of `groupID` (empty: all) that pass `filterText`, sorted as `sortItemText` says, in
    // `columns`.
    void Rebuild(const QString& groupID, const QString& filterText, const QString& sortItemText,
                 const std::vector<TTableColumnSpec>& columns);
    QString IDOfRow(int row) const;
    int RowOfID(const QString& ID) const;
    const std::vector<TTableColumnSpec>& Columns() const { return m_columns; }
    int ColumnOf(TTableColumn column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    TData_RaceFile& m_rf;
    TData_Meldeliste m_list;
    std::vector<TTableColumnSpec> m_columns;
    std::vector<QStringList> m_cells; // by row, then column
};
